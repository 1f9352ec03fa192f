#include "browsing/view_proc.h"

#include "core/format.h"
#include "media/sx_scrolling.h"
#include "ui/controls.h"

#include <algorithm>

namespace qva {

namespace {

// What the runtime answers when a handle names no viewer with an open title: the step that once
// loaded the runtime library, whose message the program keeps.
[[noreturn]] void RuntimeNotLoaded() { throw Exception("Error in loading mvcl14w.dll library"); }

TMedview& Bind(int32_t mv) {
    TMedview* viewer = TMedview::FromDisplayHandle(mv);
    if (!viewer) RuntimeNotLoaded();
    return *viewer;
}

}  // namespace

std::string MVErrorText(uint16_t code) {
    switch (code) {
        case kMVErrNoTopic: return "No topic is shown";
        case kMVErrNoRoom: return "The window has no room to lay the topic out";
        default: return {};
    }
}

TMVException::TMVException(const std::string& function, uint16_t code)
    : Exception(Format("Error in %s: \"%s\"", function, MVErrorText(code))), Code(code) {}

bool MV_GetPointInfo(int32_t mv, TPoint point, int flags, TMVPointInfo& info) {
    if (mv == 0) throw Exception("ViewProc.MV_GetPointInfo: MV=0");
    uint16_t error = 0;
    const bool found = Bind(mv).GetPointInfo(point.X, point.Y, flags, info, error);
    if (error != 0) throw TMVException("MV_GetPointInfo", error);
    return found;
}

int MV_Realize(int32_t mv, int flags) {
    uint16_t error = 0;
    const int result = Bind(mv).Realize(flags, error);
    if (result == 0) throw TMVException("MV_Realize", error);
    return result;
}

TPoint MV_GetScrollSizes(int32_t mv) { return Bind(mv).GetScrollSizes(); }

namespace {

// Grows one extent (the height, or the width) until the topic needs no scrolling that way, then
// narrows it back by halving steps to close above the smallest extent that fits, within minStep.
void FitMediaViewExtent(TMedview& viewer, bool vertical, int start, int minStep) {
    auto setExtent = [&](int v) {
        v = std::clamp(v, 0, kMaxWindowCoord);
        if (vertical)
            viewer.SetHeight(v);
        else
            viewer.SetWidth(v);
    };
    auto extent = [&] { return vertical ? viewer.Height() : viewer.Width(); };
    auto needs = [&] {
        MV_Realize(viewer.lpMVSR(), 0);
        const TPoint s = MV_GetScrollSizes(viewer.lpMVSR());
        return (vertical ? s.Y : s.X) != 0;
    };
    viewer.Hide();
    setExtent(start);
    // A step of at least one pixel, and no growing past the largest window: a topic that never
    // fits ends at that size instead of looping for ever.
    int step = std::max(1, start / 2);
    for (;;) {
        do {
            step = std::max(1, step * 2);
            setExtent(extent() + step);
        } while (needs() && extent() < kMaxWindowCoord);
        bool grow = false;
        while (!grow) {
            if (step < minStep || step <= 1) {
                viewer.Show();
                return;
            }
            step /= 2;
            setExtent(extent() - step);
            if (needs()) {
                step /= 4;
                grow = true;
            }
        }
    }
}

}  // namespace

TPoint AdjustMediaView(TMedview* viewer, TSXScrollBox* box, int maxVoidSpace) {
    if (box && !box->SXScrollBar()) return viewer ? TPoint{viewer->Width(), viewer->Height()} : TPoint{};
    if (!box && maxVoidSpace <= 0) throw Exception("AdjustMediaView: (SXScrollBox = nil) and (MaxVoidSpace =< 0)");
    // Without a box the viewer is fitted where it is, to within the void space allowed.
    const int boxWidth = box ? box->Width() : viewer->Width();
    const int boxHeight = box ? box->Height() : viewer->Height();
    const int clientHeight = box ? box->ClientHeight() : viewer->Height();
    const int barWidth = box ? box->SXScrollBar()->Width() : 0;
    viewer->SetBounds(0, 0, boxWidth, boxHeight);
    try {
        MV_Realize(viewer->lpMVSR(), 0);
    } catch (const Exception&) {
        // The first layout may fail (no topic yet); the scroll sizes tell what is needed.
    }
    TPoint s = MV_GetScrollSizes(viewer->lpMVSR());
    if (s.Y > 0) {
        viewer->SetWidth(boxWidth - barWidth);
        FitMediaViewExtent(*viewer, true, clientHeight, box ? clientHeight / 2 : maxVoidSpace);
    }
    if (s.X > 0) FitMediaViewExtent(*viewer, false, viewer->Width(), 30);
    return {viewer->Width(), viewer->Height()};
}

}  // namespace qva
