// The display service: shows the virtual screen's framebuffer on the desktop (SDL backend) or keeps
// a copy in memory (headless backend).
#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qva {

// Read-only view of 0x00RRGGBB pixels; Stride counts pixels between row starts.
struct TPixelView {
    const uint32_t* Pixels = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    const uint32_t* Row(int y) const { return Pixels + static_cast<size_t>(y) * static_cast<size_t>(Stride); }
};

// How the virtual screen fills a desktop window of another size. All keep square pixels except
// Stretch; the enlargement is nearest-neighbour.
enum class TScaleMode : uint8_t {
    Fit,      // as large as fits, aspect kept, bars on two sides
    Integer,  // the largest whole multiple that fits (Fit when even 1x does not fit)
    Stretch,  // fills the window
};

// Where a virtual screen of screenW x screenH appears in an output area of outW x outH pixels.
TRect ScaledViewport(int outW, int outH, int screenW, int screenH, TScaleMode mode);
// The virtual-screen point under output pixel (x, y) for that viewport; points outside the
// viewport map outside the screen, so a drag that leaves the picture keeps its direction.
TPoint OutputToScreen(int x, int y, const TRect& viewport, int screenW, int screenH);

bool ParseScaleMode(const std::string& text, TScaleMode& mode);
const char* ScaleModeName(TScaleMode mode);

class IDisplay {
public:
    virtual ~IDisplay() = default;

    // The virtual screen's size, fixed at creation.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Shows the changed areas of the framebuffer (a full-screen framebuffer of Width x Height).
    // Only the pixels inside `changed` are read; the backend keeps everything else as it was.
    virtual void Present(const TPixelView& framebuffer, const std::vector<TRect>& changed) = 0;

    virtual bool IsFullScreen() const = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual TScaleMode ScaleMode() const = 0;
    virtual void SetScaleMode(TScaleMode mode) = 0;
    // The desktop window's caption.
    virtual void SetTitle(const std::string& title) = 0;
    // Iconifies the desktop window (or brings it back) when the application minimises itself;
    // a backend without a desktop window keeps only the flag.
    virtual void SetMinimized(bool on) { minimized_ = on; }
    bool IsMinimized() const { return minimized_; }
    // Brings the desktop window back when it is iconified, raises it above the other windows and
    // gives it the input focus, as a second start of the program asks. A backend without a desktop
    // window only counts the requests.
    virtual void RaiseWindow() { ++raiseCount_; }
    int RaiseCount() const { return raiseCount_; }

    // True once after the backend lost what it showed (a reset graphics device): the caller then
    // presents the whole framebuffer again.
    virtual bool TakeContentLost() { return false; }

protected:
    bool minimized_ = false;
    int raiseCount_ = 0;
};

}  // namespace qva
