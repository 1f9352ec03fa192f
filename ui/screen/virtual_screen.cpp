/*
 * Composes top-level surfaces into one framebuffer. Each TTopSurface sits in its screen's z-order
 * list, ordinary surfaces first and the stay-on-top band after them, and every change to what
 * shows puts screen rectangles on the screen's dirty list. Update composes those rectangles, each
 * pixel from the topmost visible surface covering it or else the desktop colour, and presents only
 * them. The screen clears each surface's back pointer when it is destroyed, so later calls on
 * those surfaces do nothing.
 */
#include "ui/screen/virtual_screen.h"

#include "platform/display.h"
#include "ui/screen/rect_list.h"

#include <algorithm>
#include <cstring>

namespace qva {

// ---- TTopSurface ----------------------------------------------------------------------------

TTopSurface::TTopSurface(TVirtualScreen& screen, const TRect& bounds)
    : screen_(&screen),
      bounds_(qva::Bounds(bounds.Left, bounds.Top, std::max(bounds.Width(), 0), std::max(bounds.Height(), 0))) {
    // Attach inserts at TopBandStart, the top of the ordinary band, below any stay-on-top surface.
    screen.Attach(this);
}

// The area is invalidated before detaching so that the next Update recomposes it from the surfaces
// below.
TTopSurface::~TTopSurface() {
    if (!screen_) return;
    InvalidateCovered();
    screen_->Detach(this);
}

void TTopSurface::InvalidateCovered() {
    // A hidden surface covers nothing on the screen. Shape rectangles are clipped to the surface
    // and moved from its own coordinates to screen coordinates.
    if (!screen_ || !visible_) return;
    if (shape_.empty()) {
        screen_->Invalidate(bounds_);
        return;
    }
    for (const TRect& r : shape_) screen_->Invalidate(r.Intersect(LocalRect()).Offset(bounds_.Left, bounds_.Top));
}

// Both the old and the new area are invalidated, so what the move uncovers is redrawn as well. The
// pixels are not resized here; SyncedPixels does that lazily.
void TTopSurface::SetBounds(const TRect& bounds) {
    TRect b = qva::Bounds(bounds.Left, bounds.Top, std::max(bounds.Width(), 0), std::max(bounds.Height(), 0));
    if (b == bounds_) return;
    InvalidateCovered();
    bounds_ = b;
    InvalidateCovered();
}

// Going from 400x300 to 200x500 copies 200 pixels of each of the 300 old rows into the top-left of
// the new surface.
TSurface& TTopSurface::SyncedPixels() const {
    if (pixels_.Width() == bounds_.Width() && pixels_.Height() == bounds_.Height()) return pixels_;
    TSurface resized(bounds_.Width(), bounds_.Height());
    int w = std::min(bounds_.Width(), pixels_.Width());
    int h = std::min(bounds_.Height(), pixels_.Height());
    // A surface without width or height has no rows to keep (nor any memory to copy from).
    if (w > 0)
        for (int y = 0; y < h; ++y) std::memcpy(resized.Row(y), pixels_.Row(y), static_cast<size_t>(w) * sizeof(uint32_t));
    pixels_ = std::move(resized);
    return pixels_;
}

// InvalidateCovered does nothing while hidden, so it runs before hiding and after showing.
void TTopSurface::SetVisible(bool visible) {
    if (visible == visible_) return;
    if (visible_) InvalidateCovered();
    visible_ = visible;
    if (visible_) InvalidateCovered();
}

// The flag changes first so that BringToFront picks the index in the new band.
void TTopSurface::SetStayOnTop(bool stayOnTop) {
    if (stayOnTop == stayOnTop_) return;
    stayOnTop_ = stayOnTop;
    BringToFront();
}

// Detaching first means the index is computed on the list without this surface.
void TTopSurface::BringToFront() {
    if (!screen_) return;
    screen_->Detach(this);
    // The top of a band: the end of the list for the top band, the start of the top band otherwise.
    screen_->Reinsert(this, stayOnTop_ ? screen_->zorder_.size() : screen_->TopBandStart());
    InvalidateCovered();
}

// The bottom of a band: index 0 for the ordinary band, or the first stay-on-top index for the top
// band.
void TTopSurface::SendToBack() {
    if (!screen_) return;
    screen_->Detach(this);
    screen_->Reinsert(this, stayOnTop_ ? screen_->TopBandStart() : 0);
    InvalidateCovered();
}

void TTopSurface::PlaceAbove(const TTopSurface& other) {
    // IndexOf runs after Detach, so the index plus one is the place just above other.
    if (!screen_ || &other == this || other.screen_ != screen_ || other.stayOnTop_ != stayOnTop_) return;
    screen_->Detach(this);
    screen_->Reinsert(this, screen_->IndexOf(&other) + 1);
    InvalidateCovered();
}

void TTopSurface::PlaceBelow(const TTopSurface& other) {
    if (!screen_ || &other == this || other.screen_ != screen_ || other.stayOnTop_ != stayOnTop_) return;
    screen_->Detach(this);
    screen_->Reinsert(this, screen_->IndexOf(&other));
    InvalidateCovered();
}

// The old shape is invalidated before it is cleared and the new one after. SIZE_MAX keeps
// AddDisjointRect from collapsing the list into a bounding box, which would change the shape.
void TTopSurface::SetShape(std::vector<TRect> rects) {
    InvalidateCovered();
    shape_.clear();
    // Kept disjoint so that composing never writes a pixel twice.
    for (const TRect& r : rects) AddDisjointRect(shape_, r, SIZE_MAX);
    InvalidateCovered();
}

bool TTopSurface::ContainsScreenPoint(TPoint p) const {
    if (!bounds_.Contains(p)) return false;
    if (shape_.empty()) return true;
    // Shape rectangles are in the surface's own coordinates.
    TPoint local{p.X - bounds_.Left, p.Y - bounds_.Top};
    return std::any_of(shape_.begin(), shape_.end(), [&](const TRect& r) { return r.Contains(local); });
}

void TTopSurface::Invalidate(const TRect& rect) {
    if (!screen_ || !visible_) return;
    screen_->Invalidate(rect.Intersect(LocalRect()).Offset(bounds_.Left, bounds_.Top));
}

// ---- TVirtualScreen -------------------------------------------------------------------------

TVirtualScreen::TVirtualScreen(IDisplay& display, uint32_t desktopColor)
    : display_(display), framebuffer_(display.Width(), display.Height(), desktopColor), desktopColor_(desktopColor) {
    Invalidate(BoundsRect());
}

TVirtualScreen::~TVirtualScreen() {
    // Surfaces check screen_ before each screen call, so they can outlive the screen harmlessly.
    for (TTopSurface* s : zorder_) s->screen_ = nullptr;
}

void TVirtualScreen::SetDesktopColor(uint32_t color) {
    if (color == desktopColor_) return;
    desktopColor_ = color;
    Invalidate(BoundsRect());
}

// Clipped to the screen; past 64 dirty rectangles the list becomes one bounding box.
void TVirtualScreen::Invalidate(const TRect& rect) { AddDisjointRect(dirty_, rect.Intersect(BoundsRect())); }

void TVirtualScreen::Attach(TTopSurface* s) { Reinsert(s, TopBandStart()); }

void TVirtualScreen::Detach(TTopSurface* s) {
    auto it = std::find(zorder_.begin(), zorder_.end(), s);
    if (it != zorder_.end()) zorder_.erase(it);
}

void TVirtualScreen::Reinsert(TTopSurface* s, size_t index) {
    // The index is clamped to the list size, so size_t values past the end append.
    zorder_.insert(zorder_.begin() + static_cast<std::ptrdiff_t>(std::min(index, zorder_.size())), s);
}

size_t TVirtualScreen::IndexOf(const TTopSurface* s) const {
    // Returns the list size for a surface that is not listed.
    return static_cast<size_t>(std::find(zorder_.begin(), zorder_.end(), s) - zorder_.begin());
}

size_t TVirtualScreen::TopBandStart() const {
    size_t i = 0;
    while (i < zorder_.size() && !zorder_[i]->stayOnTop_) ++i;
    return i;
}

// The area is in screen coordinates and must lie inside both the destination and the source placed
// at (srcLeft, srcTop).
static void CopyArea(TSurface& dst, const TRect& area, const TSurface& src, int srcLeft, int srcTop) {
    if (area.IsEmpty()) return;
    size_t bytes = static_cast<size_t>(area.Width()) * sizeof(uint32_t);
    for (int y = area.Top; y < area.Bottom; ++y)
        std::memcpy(dst.Row(y) + area.Left, src.Row(y - srcTop) + (area.Left - srcLeft), bytes);
}

static void FillArea(TSurface& dst, const TRect& area, uint32_t color) {
    for (int y = area.Top; y < area.Bottom; ++y) std::fill_n(dst.Row(y) + area.Left, area.Width(), color);
}

void TVirtualScreen::Compose(const TRect& area) {
    // Top-down: each surface takes what it covers of the still-uncovered parts, so every pixel is
    // written exactly once.
    std::vector<TRect> remaining{area}, next;
    // The walk stops early once the area is fully covered.
    for (auto it = zorder_.rbegin(); it != zorder_.rend() && !remaining.empty(); ++it) {
        const TTopSurface& s = **it;
        if (!s.visible_ || s.bounds_.Intersect(area).IsEmpty()) continue;
        // Copies what the rectangle covers of each remaining piece and keeps only what is left
        // uncovered.
        auto cover = [&](const TRect& covered) {
            next.clear();
            for (const TRect& r : remaining) {
                TRect hit = r.Intersect(covered);
                if (hit.IsEmpty()) {
                    next.push_back(r);
                    continue;
                }
                CopyArea(framebuffer_, hit, s.SyncedPixels(), s.bounds_.Left, s.bounds_.Top);
                SubtractRect(r, hit, next);
            }
            remaining.swap(next);
        };
        if (s.shape_.empty()) {
            cover(s.bounds_);
        } else {
            // Shape rectangles are clipped to the surface first, so the copy never reads outside
            // its pixels.
            for (const TRect& r : s.shape_) cover(r.Intersect(s.LocalRect()).Offset(s.bounds_.Left, s.bounds_.Top));
        }
    }
    for (const TRect& r : remaining) FillArea(framebuffer_, r, desktopColor_);
}

bool TVirtualScreen::Update() {
    // When the display reports lost content, the whole screen is recomposed.
    if (display_.TakeContentLost()) Invalidate(BoundsRect());
    if (dirty_.empty()) return false;
    for (const TRect& r : dirty_) Compose(r);
    TPixelView view{framebuffer_.Data(), framebuffer_.Width(), framebuffer_.Height(), framebuffer_.Stride()};
    // The whole framebuffer goes to the display with the dirty list naming the areas that changed.
    display_.Present(view, dirty_);
    dirty_.clear();
    return true;
}

TTopSurface* TVirtualScreen::SurfaceAt(TPoint p) const {
    // Walks from the top so that overlapping surfaces resolve to the frontmost one.
    for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it)
        if ((*it)->visible_ && (*it)->ContainsScreenPoint(p)) return *it;
    return nullptr;
}

}  // namespace qva
