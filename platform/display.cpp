#include "platform/display.h"

#include <algorithm>
#include <cstdint>

namespace qva {

// Computes the centred rectangle the screen occupies in the output. Any non-positive size gives an
// empty rectangle.
TRect ScaledViewport(int outW, int outH, int screenW, int screenH, TScaleMode mode) {
    if (outW <= 0 || outH <= 0 || screenW <= 0 || screenH <= 0) return {};
    if (mode == TScaleMode::Stretch) return {0, 0, outW, outH};
    int w, h;
    // For example, with output 1920x1080 and screen 640x480, whole is min(3, 2) = 2. Integer mode
    // then gives 1280x960 at (320, 60). When whole is 0, Integer mode falls through to the Fit
    // branch.
    int whole = std::min(outW / screenW, outH / screenH);
    if (mode == TScaleMode::Integer && whole >= 1) {
        w = screenW * whole;
        h = screenH * whole;
    } else if (static_cast<int64_t>(outW) * screenH <= static_cast<int64_t>(outH) * screenW) {
        w = outW;  // bars above and below
        h = static_cast<int>(static_cast<int64_t>(outW) * screenH / screenW);
    } else {
        h = outH;  // bars left and right
        w = static_cast<int>(static_cast<int64_t>(outH) * screenW / screenH);
    }
    // Keeps at least one pixel when an extreme aspect ratio would round a side down to 0.
    w = std::max(w, 1);
    h = std::max(h, 1);
    int left = (outW - w) / 2;
    int top = (outH - h) / 2;
    return {left, top, left + w, top + h};
}

static int ScaleFloor(int64_t offset, int64_t num, int64_t den) {
    int64_t v = offset * num;
    // Rounds toward minus infinity so that a pixel left of the picture maps to -1, not 0.
    return static_cast<int>(v >= 0 ? v / den : -((-v + den - 1) / den));
}

TPoint OutputToScreen(int x, int y, const TRect& viewport, int screenW, int screenH) {
    // With an empty viewport the point passes through unchanged.
    if (viewport.IsEmpty()) return {x, y};
    return {ScaleFloor(x - viewport.Left, screenW, viewport.Width()),
            ScaleFloor(y - viewport.Top, screenH, viewport.Height())};
}

bool ParseScaleMode(const std::string& text, TScaleMode& mode) {
    // Unknown text leaves mode as it was and answers false.
    if (text == "fit") mode = TScaleMode::Fit;
    else if (text == "integer") mode = TScaleMode::Integer;
    else if (text == "stretch") mode = TScaleMode::Stretch;
    else return false;
    return true;
}

const char* ScaleModeName(TScaleMode mode) {
    switch (mode) {
    case TScaleMode::Fit: return "fit";
    case TScaleMode::Integer: return "integer";
    case TScaleMode::Stretch: return "stretch";
    }
    // Reached only by a value outside the enumeration.
    return "fit";
}

}  // namespace qva
