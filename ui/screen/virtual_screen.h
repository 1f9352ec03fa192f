// The virtual screen: one 32-bit framebuffer composed from the program's top-level surfaces.
//
// Every top-level window draws itself, in software, into its own TTopSurface (a TSurface with a
// position on the screen). The screen keeps the surfaces in z-order, in two bands: ordinary
// surfaces, and above all of them the "stay on top" ones. A surface may lie partly or wholly off
// the screen (a hidden main window parked at Left 3000, a panel sliding in from the edge) and may
// have a shape (a window region), outside which the surfaces below show through.
//
// Nothing is composed until Update(): drawing into a surface changes nothing on the screen until
// that area is invalidated; moving, resizing, showing, hiding, reordering or reshaping a surface
// invalidates what it uncovers and covers. Update() composes only the invalidated areas, each
// screen pixel written once from the topmost surface that covers it (or the desktop colour), and
// hands the display exactly those areas.
//
// Use (the windowing layer):
//
//     TVirtualScreen screen(system->Display());
//     TTopSurface form(screen, Bounds(100, 100, 400, 300));   // hidden until shown
//     PaintInto(form.Pixels());              // the window's own painting, in surface coordinates
//     form.Invalidate(paintedRect);          // or InvalidateAll()
//     form.SetVisible(true);
//     ...
//     screen.Update();                       // once per pass of the event loop, before waiting
//     TTopSurface* target = screen.SurfaceAt({x, y});          // which window gets the mouse
//
// A TTopSurface is owned by its window object and leaves the screen when destroyed. Its Tag is
// free for the owner (the window object, for hit-testing). The screen must outlive its surfaces.
#pragma once

#include "platform/geometry.h"
#include "ui/graphics/surface.h"

#include <cstdint>
#include <vector>

namespace qva {

class IDisplay;
class TVirtualScreen;

class TTopSurface {
public:
    // A hidden surface of the given size and place, at the top of the ordinary band.
    TTopSurface(TVirtualScreen& screen, const TRect& bounds);
    ~TTopSurface();
    TTopSurface(const TTopSurface&) = delete;
    TTopSurface& operator=(const TTopSurface&) = delete;

    // The window's pixels, in its own coordinates (0,0 is its top-left corner).
    TSurface& Pixels() { return SyncedPixels(); }
    const TSurface& Pixels() const { return SyncedPixels(); }

    // Where it lies on the screen.
    TRect Bounds() const { return bounds_; }
    // A new size keeps the pixels that still fit, top-left. The pixels are resized when next
    // used: a window read from a form file gets Left, Top, Width and Height one by one, and
    // resizing a screen-sized surface at each step cost a good part of start-up.
    void SetBounds(const TRect& bounds);
    void MoveTo(int left, int top) { SetBounds(qva::Bounds(left, top, bounds_.Width(), bounds_.Height())); }

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool StayOnTop() const { return stayOnTop_; }
    // Moves it to the top of its new band.
    void SetStayOnTop(bool stayOnTop);

    // Order within its band.
    void BringToFront();
    void SendToBack();
    // Just above or below `other`; ignored when `other` is in the other band or is this surface.
    void PlaceAbove(const TTopSurface& other);
    void PlaceBelow(const TTopSurface& other);

    // The window's shape: rectangles in its own coordinates whose union is where it shows (a
    // window region as a list of rectangles). Empty means the whole surface.
    void SetShape(std::vector<TRect> rects);
    const std::vector<TRect>& Shape() const { return shape_; }
    // True when the point (screen coordinates) lies on the surface's shape.
    bool ContainsScreenPoint(TPoint p) const;

    // Marks an area (own coordinates) as repainted: the next Update shows it.
    void Invalidate(const TRect& rect);
    void InvalidateAll() { Invalidate(LocalRect()); }

    void* Tag = nullptr;

private:
    friend class TVirtualScreen;
    // The screen area it shows on (bounds, or its shape moved to its position).
    void InvalidateCovered();
    TRect LocalRect() const { return qva::Bounds(0, 0, bounds_.Width(), bounds_.Height()); }
    TSurface& SyncedPixels() const;

    TVirtualScreen* screen_;
    mutable TSurface pixels_;  // its size lags behind bounds_ until SyncedPixels()
    TRect bounds_;
    std::vector<TRect> shape_;
    bool visible_ = false;
    bool stayOnTop_ = false;
};

class TVirtualScreen {
public:
    // The screen takes the display's size. The framebuffer starts in the desktop colour and the
    // first Update presents all of it.
    explicit TVirtualScreen(IDisplay& display, uint32_t desktopColor = 0);
    ~TVirtualScreen();
    TVirtualScreen(const TVirtualScreen&) = delete;
    TVirtualScreen& operator=(const TVirtualScreen&) = delete;

    int Width() const { return framebuffer_.Width(); }
    int Height() const { return framebuffer_.Height(); }
    TRect BoundsRect() const { return framebuffer_.BoundsRect(); }
    // The composed picture (what the last Update presented, where it was invalidated since).
    const TSurface& Framebuffer() const { return framebuffer_; }

    uint32_t DesktopColor() const { return desktopColor_; }
    void SetDesktopColor(uint32_t color);

    // Marks a screen area for composing.
    void Invalidate(const TRect& rect);
    bool HasChanges() const { return !dirty_.empty(); }
    // The areas waiting to be composed (disjoint or not; clipped to the screen).
    const std::vector<TRect>& DirtyAreas() const { return dirty_; }

    // Composes the invalidated areas and presents them; false when nothing had changed.
    bool Update();

    // The topmost visible surface whose shape holds the screen point; null for the desktop.
    TTopSurface* SurfaceAt(TPoint p) const;
    // Visible and hidden surfaces, bottom first.
    const std::vector<TTopSurface*>& ZOrder() const { return zorder_; }

private:
    friend class TTopSurface;
    void Attach(TTopSurface* s);
    void Detach(TTopSurface* s);
    void Reinsert(TTopSurface* s, size_t index);
    size_t IndexOf(const TTopSurface* s) const;
    // First index of the stay-on-top band.
    size_t TopBandStart() const;
    void Compose(const TRect& area);

    IDisplay& display_;
    TSurface framebuffer_;
    uint32_t desktopColor_;
    std::vector<TTopSurface*> zorder_;
    std::vector<TRect> dirty_;
};

}  // namespace qva
