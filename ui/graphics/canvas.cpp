/*
 * Implements TCanvas drawing onto a 32-bit surface. Each call turns logical coordinates into
 * device ones by subtracting the window origin, then clips through Clip(). Clip() is the cached
 * intersection of the surface area, the optional system clip and the optional user clip, rebuilt
 * by UpdateClip after any of them changes. Shapes are drawn either as regions, with the brush
 * filling the interior and the pen painting the outer region minus the inner, or as Bresenham
 * lines with dash patterns. Bitmap copies all go through Blit, which applies raster operations, an
 * optional colour key and nearest-neighbour stretching.
 */
#include "ui/graphics/canvas.h"

#include "ui/graphics/bitmap.h"

#include <algorithm>
#include <cstring>

namespace qva {

namespace {

// Combines pen pixel p with destination pixel d bit by bit, one case per pen mode; unknown modes
// behave as pmCopy. For example, pmNot on d = 0x00112233 gives 0xFFEEDDCC, which is masked to
// 0x00EEDDCC.
inline uint32_t ApplyPenMode(TPenMode mode, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (mode) {
        case pmBlack: r = 0; break;
        case pmWhite: r = 0xFFFFFF; break;
        case pmNop: r = d; break;
        case pmNot: r = ~d; break;
        case pmCopy: r = p; break;
        case pmNotCopy: r = ~p; break;
        case pmMergePenNot: r = p | ~d; break;
        case pmMaskPenNot: r = p & ~d; break;
        case pmMergeNotPen: r = ~p | d; break;
        case pmMaskNotPen: r = ~p & d; break;
        case pmMerge: r = p | d; break;
        case pmNotMerge: r = ~(p | d); break;
        case pmMask: r = p & d; break;
        case pmNotMask: r = ~(p & d); break;
        case pmXor: r = p ^ d; break;
        case pmNotXor: r = ~(p ^ d); break;
        default: r = p; break;
    }
    // The inverting modes set the top byte, and the mask clears it so every result stays within
    // the low 24 bits.
    return r & 0xFFFFFF;
}

// Orders the corners so reversed input still gives a positive-size rectangle, e.g. (10,5,2,8)
// becomes {2,5,10,8}.
TRect Normalized(int x1, int y1, int x2, int y2) {
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Shrinks every side; an inset wider than half the rectangle inverts it, so callers test IsEmpty
// on the result.
TRect Inset(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy}; }

// Hatches repeat every 8 pixels and are anchored to device coordinates (x & 7), so neighbouring
// fills line up. For example, bsFDiagonal hits (3,3) and (11,3), and bsBDiagonal hits (0,7). Solid
// and unknown styles hit every pixel.
bool HatchHit(TBrushStyle style, int x, int y) {
    const int mx = x & 7, my = y & 7;
    switch (style) {
        case bsHorizontal: return my == 0;
        case bsVertical: return mx == 0;
        case bsFDiagonal: return mx == my;
        case bsBDiagonal: return mx == 7 - my;
        case bsCross: return mx == 0 || my == 0;
        case bsDiagCross: return mx == my || mx == 7 - my;
        default: return true;
    }
}

}  // namespace

// ---------------------------------------------------------------- surface and clipping

void TCanvas::SetSurface(TSurface* surface) {
    surface_ = surface;
    // The system clip belonged to the previous surface, so it is dropped and the area reverts to
    // the new surface's bounds.
    surfaceArea_ = surface ? TRgn(surface->BoundsRect()) : TRgn();
    systemClip_.reset();
    UpdateClip();
}

// This is the base that clip combinations start from when no user clip exists: the system clip if
// one is set, otherwise the whole surface.
const TRgn& TCanvas::SystemArea() const { return systemClip_ ? *systemClip_ : surfaceArea_; }

// Records the surface size in surfaceBounds_ so Clip() can notice a later resize. It then
// intersects the surface, system and user areas, taking the cheaper rectangle intersection
// whenever one side is a plain rectangle.
void TCanvas::UpdateClip() {
    surfaceBounds_ = surface_ ? surface_->BoundsRect() : TRect{};
    surfaceArea_ = TRgn(surfaceBounds_);
    TRgn c = systemClip_ ? (surfaceArea_.IsRect() ? systemClip_->Intersect(surfaceArea_.Bounds()) : *systemClip_ & surfaceArea_)
                         : surfaceArea_;
    if (userClip_) c = userClip_->IsRect() ? c.Intersect(userClip_->Bounds()) : c & *userClip_;
    clip_ = std::move(c);
}

// Reports the result as the platform's region codes: empty, a single rectangle, or several.
int TCanvas::ClipKind() const {
    if (clip_.IsEmpty()) return NULLREGION;
    return clip_.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

void TCanvas::SetSystemClip(std::optional<TRgn> rgn) {
    systemClip_ = std::move(rgn);
    UpdateClip();
}

int TCanvas::SelectClipRgn(const TRgn* rgn) { return ExtSelectClipRgn(rgn, TRgnOp::rgnCopy); }

// A null region with rgnCopy removes the user clip. A null region with any other operation returns
// ERROR_REGION before UpdateClip, so the clip is left unchanged.
int TCanvas::ExtSelectClipRgn(const TRgn* rgn, TRgnOp op) {
    if (!rgn) {
        if (op != TRgnOp::rgnCopy) return ERROR_REGION;
        userClip_.reset();
    } else if (op == TRgnOp::rgnCopy) {
        userClip_ = *rgn;
    } else {
        // Without a user clip, operations combine with the whole paintable area; for example,
        // rgnDiff of a 10x10 rectangle then removes that rectangle from everything else.
        const TRgn& base = userClip_ ? *userClip_ : SystemArea();
        userClip_ = TRgn::Combine(base, *rgn, op);
    }
    UpdateClip();
    return ClipKind();
}

int TCanvas::IntersectClipRect(const TRect& r) {
    // The rectangle is logical and is converted here; with WindowOrg (5,5), (10,10,20,20) becomes
    // device (5,5,15,15).
    TRect d = LogicalToDevice(r);
    const TRgn& base = userClip_ ? *userClip_ : SystemArea();
    userClip_ = base.Intersect(d);
    UpdateClip();
    return ClipKind();
}

int TCanvas::ExcludeClipRect(const TRect& r) {
    // Corners are ordered first, so a rectangle given with reversed corners still excludes its
    // area.
    TRect d = LogicalToDevice(Normalized(r.Left, r.Top, r.Right, r.Bottom));
    const TRgn& base = userClip_ ? *userClip_ : SystemArea();
    userClip_ = base - TRgn(d);
    UpdateClip();
    return ClipKind();
}

// Adds the origin back to turn the device bounds into logical coordinates.
TRect TCanvas::ClipRect() const { return clip_.Bounds().Offset(windowOrg_.X, windowOrg_.Y); }

bool TCanvas::RectVisible(const TRect& logical) const {
    bool any = false;
    // The callback runs only for clip rectangles that overlap the query, so any call at all means
    // part of the rectangle is visible.
    clip_.ForEachRectIn(LogicalToDevice(logical), [&](int, int, int, int) { any = true; });
    return any;
}

// ---------------------------------------------------------------- states and palettes

int TCanvas::SaveState() {
    // Pushes a full snapshot. The returned level is the stack depth after the push, so the first
    // save answers 1.
    saved_.push_back({userClip_, windowOrg_, Pen, Brush, Font, CopyMode, palette_, paletteBackground_, penPos_, PolyFillMode});
    return static_cast<int>(saved_.size());
}

bool TCanvas::RestoreState(int level) {
    int count = static_cast<int>(saved_.size());
    // Negative levels count from the top: with 3 saves, -1 selects 3 and -3 selects 1. Anything
    // outside 1..count fails and changes nothing.
    int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count) return false;
    State s = std::move(saved_[static_cast<size_t>(target - 1)]);
    // Restoring level N also discards N itself and every level saved after it.
    saved_.resize(static_cast<size_t>(target - 1));
    userClip_ = std::move(s.UserClip);
    windowOrg_ = s.WindowOrg;
    Pen = s.Pen;
    Brush = s.Brush;
    Font.Assign(s.Font);
    CopyMode = s.CopyMode;
    palette_ = std::move(s.Palette);
    paletteBackground_ = s.PaletteBackground;
    penPos_ = s.PenPos;
    PolyFillMode = s.PolyFillMode;
    // The user clip was replaced, so the effective clip must be rebuilt.
    UpdateClip();
    return true;
}

// Only records the palette and its background flag; the previous handle goes back to the caller.
HPALETTE TCanvas::SelectPalette(HPALETTE palette, bool forceBackground) {
    HPALETTE old = std::move(palette_);
    palette_ = std::move(palette);
    paletteBackground_ = forceBackground;
    return old;
}

int TCanvas::RealizePalette() { return 0; }

// ---------------------------------------------------------------- device primitives

void TCanvas::FillDeviceRect(const TRect& r, uint32_t pixel) {
    if (!surface_) return;
    Clip().ForEachRectIn(r, [&](int top, int bottom, int left, int right) {
        for (int y = top; y < bottom; ++y) std::fill_n(surface_->Row(y) + left, right - left, pixel);
    });
}

// Fills the half-open span [x0, x1) of one row. Hatched styles write only the pixels HatchHit
// selects and leave the rest of the row as it was.
void TCanvas::PatternSpan(uint32_t* row, int y, int x0, int x1, const TBrush& brush) {
    const uint32_t pixel = ColorToPixel(brush.Color);
    if (brush.Style == bsSolid) {
        std::fill(row + x0, row + x1, pixel);
        return;
    }
    for (int x = x0; x < x1; ++x)
        if (HatchHit(brush.Style, x, y)) row[x] = pixel;
}

void TCanvas::FillDeviceRgn(const TRgn& rgn, const TBrush& brush) {
    if (!surface_ || brush.Style == bsClear) return;
    Changing();
    // A rectangular region lets the clip list its own rectangles within the bounds, which avoids
    // building an intersection region.
    if (rgn.IsRect()) {
        Clip().ForEachRectIn(rgn.Bounds(), [&](int top, int bottom, int left, int right) {
            for (int y = top; y < bottom; ++y) PatternSpan(surface_->Row(y), y, left, right, brush);
        });
        return;
    }
    TRgn visible = rgn & Clip();
    visible.ForEachRectIn(visible.Bounds(), [&](int top, int bottom, int left, int right) {
        for (int y = top; y < bottom; ++y) PatternSpan(surface_->Row(y), y, left, right, brush);
    });
}

// Writes a one-pixel-high span through the clip. pmCopy fills directly; every other mode reads
// each destination pixel and writes it back through ApplyPenMode.
void TCanvas::PenSpan(int y, int x0, int x1) {
    const uint32_t p = ColorToPixel(Pen.Color);
    Clip().ForEachRectIn({x0, y, x1, y + 1}, [&](int, int, int left, int right) {
        uint32_t* row = surface_->Row(y);
        if (Pen.Mode == pmCopy) std::fill(row + left, row + right, p);
        else
            for (int x = left; x < right; ++x) row[x] = ApplyPenMode(Pen.Mode, p, row[x]);
    });
}

// Applies the pen colour and mode over a whole region, as PenSpan does; width and dash style do
// not matter here, only psClear.
void TCanvas::PenDeviceRgn(const TRgn& rgn) {
    if (!surface_ || Pen.Style == psClear) return;
    TRgn visible = rgn & Clip();
    const uint32_t p = ColorToPixel(Pen.Color);
    visible.ForEachRectIn(visible.Bounds(), [&](int top, int bottom, int left, int right) {
        for (int y = top; y < bottom; ++y) {
            uint32_t* row = surface_->Row(y);
            if (Pen.Mode == pmCopy) std::fill(row + left, row + right, p);
            else
                for (int x = left; x < right; ++x) row[x] = ApplyPenMode(Pen.Mode, p, row[x]);
        }
    });
}

void TCanvas::PlotPen(int x, int y) {
    if (Pen.Width <= 1) {
        PenSpan(y, x, x + 1);
        return;
    }
    // A wide pen stamps a w-by-w square around the point: w=3 gives h0=1 and covers x-1..x+1,
    // while w=4 gives h0=2 and covers x-2..x+1.
    const int w = Pen.Width, h0 = w / 2;
    for (int yy = y - h0; yy < y - h0 + w; ++yy) PenSpan(yy, x - h0, x - h0 + w);
}

// Bresenham walk from a to b that stops before plotting b. styleStep is passed by reference so a
// dash pattern carries on across consecutive segments.
void TCanvas::DeviceLine(TPoint a, TPoint b, int& styleStep) {
    if (!surface_ || Pen.Style == psClear) return;
    Changing();
    // On/off run lengths of the styled cosmetic pens.
    static const int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6}, kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    const int* pattern = nullptr;
    int patternLen = 0, patternTotal = 0;
    // Dash patterns apply only to thin pens; wider styled pens draw solid lines.
    if (Pen.Width <= 1) {
        switch (Pen.Style) {
            case psDash: pattern = kDash, patternLen = 2; break;
            case psDot: pattern = kDot, patternLen = 2; break;
            case psDashDot: pattern = kDashDot, patternLen = 4; break;
            case psDashDotDot: pattern = kDashDotDot, patternLen = 6; break;
            default: break;
        }
    }
    // The pattern's period, e.g. 24 for kDashDot.
    for (int i = 0; i < patternLen; ++i) patternTotal += pattern[i];
    // Unstyled thin horizontal lines become a single span. The reversed case shifts by one so a is
    // still drawn and b is not: a.X=10, b.X=4 draws pixels 5..10.
    if (!pattern && Pen.Width <= 1 && a.Y == b.Y) {
        if (a.X < b.X) PenSpan(a.Y, a.X, b.X);
        else if (a.X > b.X) PenSpan(a.Y, b.X + 1, a.X + 1);
        return;
    }
    // With a solid brush, the gaps between dashes are painted in the brush colour directly,
    // bypassing the pen mode.
    const bool opaqueGaps = Brush.Style == bsSolid;
    const uint32_t gapPixel = ColorToPixel(Brush.Color);
    int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y);
    int sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
    int err = dx + dy;
    int x = a.X, y = a.Y;
    while (x != b.X || y != b.Y) {
        bool on = true;
        if (pattern) {
            // Walks the run lengths to find which segment the step falls in; even segments are on.
            // With kDash, step 20 gives pos 20, minus 18 leaves 2 at k=1, so that pixel is off.
            int pos = styleStep % patternTotal, k = 0;
            while (pos >= pattern[k]) pos -= pattern[k++];
            on = (k % 2) == 0;
            ++styleStep;
        }
        if (on) PlotPen(x, y);
        else if (opaqueGaps && Clip().Contains(x, y)) surface_->SetPixel(x, y, gapPixel);
        // Standard all-octant error update; dy is kept negative so both tests share one error
        // term.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// ---------------------------------------------------------------- lines and shapes

void TCanvas::LineTo(int x, int y) {
    // Each LineTo restarts the dash pattern, because the step begins at zero.
    int step = 0;
    DeviceLine(LogicalToDevice(penPos_), LogicalToDevice(TPoint{x, y}), step);
    penPos_ = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    // A single point has no segment, so nothing is drawn.
    if (points.empty()) return;
    int step = 0;
    // One style pattern runs on across the joints; the pen position is left alone.
    for (size_t i = 1; i < points.size(); ++i) DeviceLine(LogicalToDevice(points[i - 1]), LogicalToDevice(points[i]), step);
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (!surface_) return;
    TRect r = LogicalToDevice(Normalized(x1, y1, x2, y2));
    if (r.IsEmpty()) return;
    Changing();
    if (Pen.Style == psClear) {
        // Without a pen the filled area is one pixel smaller, as the platform does it.
        FillDeviceRgn(TRgn(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}), Brush);
        return;
    }
    // The pen ring lies inside r and is w pixels thick, and the brush fills what is left; for r
    // (0,0,10,10) and w=2, the inner rectangle is (2,2,8,8).
    const int w = std::max(1, Pen.Width);
    TRect inner = Inset(r, w, w);
    if (!inner.IsEmpty()) FillDeviceRgn(TRgn(inner), Brush);
    if (Pen.Style == psSolid || Pen.Style == psInsideFrame || w > 1) {
        PenDeviceRgn(TRgn(r) - TRgn(inner));
    } else {
        // The four sides share one step so the dashes run around the corners. Each side omits its
        // endpoint, which the next side starts from, so every corner is drawn once.
        int step = 0;
        DeviceLine({r.Left, r.Top}, {r.Right - 1, r.Top}, step);
        DeviceLine({r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1}, step);
        DeviceLine({r.Right - 1, r.Bottom - 1}, {r.Left, r.Bottom - 1}, step);
        DeviceLine({r.Left, r.Bottom - 1}, {r.Left, r.Top}, step);
    }
}

// A round rectangle whose corner ellipse spans the full width and height is an ellipse.
void TCanvas::Ellipse(int x1, int y1, int x2, int y2) { RoundRect(x1, y1, x2, y2, std::abs(x2 - x1), std::abs(y2 - y1)); }

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int ew, int eh) {
    if (!surface_) return;
    TRect r = LogicalToDevice(Normalized(x1, y1, x2, y2));
    if (r.IsEmpty()) return;
    Changing();
    // The clip's bounds are passed to the region builders as a limit.
    const TRect limit = Clip().Bounds();
    TRgn outer = TRgn::RoundRect(r, ew, eh, &limit);
    if (Pen.Style == psClear) {
        FillDeviceRgn(outer, Brush);
        return;
    }
    const int w = std::max(1, Pen.Width);
    TRect ir = Inset(r, w, w);
    // The inner corner ellipse shrinks by twice the pen width and stops at zero, so the pen ring
    // keeps a constant thickness.
    TRgn inner = ir.IsEmpty() ? TRgn() : TRgn::RoundRect(ir, std::max(0, ew - 2 * w), std::max(0, eh - 2 * w), &limit);
    FillDeviceRgn(inner, Brush);
    PenDeviceRgn(outer - inner);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    if (!surface_ || points.size() < 2) return;
    Changing();
    std::vector<TPoint> dev(points.size());
    for (size_t i = 0; i < points.size(); ++i) dev[i] = LogicalToDevice(points[i]);
    const TRect limit = Clip().Bounds();
    // Two points have no area, so they get only the outline: a line out and back.
    if (dev.size() >= 3) FillDeviceRgn(TRgn::Polygon(dev, PolyFillMode, &limit), Brush);
    int step = 0;
    // Wrapping back to index 0 closes the outline, and one shared step keeps the dash pattern
    // continuous.
    for (size_t i = 0; i < dev.size(); ++i) DeviceLine(dev[i], dev[(i + 1) % dev.size()], step);
}

void TCanvas::FillRect(const TRect& r) {
    if (!surface_ || Brush.Style == bsClear) return;
    TRect d = LogicalToDevice(r);
    if (d.IsEmpty()) return;
    Changing();
    // Solid brushes use the direct rectangle fill; hatched brushes go through the region path for
    // their patterns.
    if (Brush.Style == bsSolid) FillDeviceRect(d, ColorToPixel(Brush.Color));
    else FillDeviceRgn(TRgn(d), Brush);
}

void TCanvas::FrameRect(const TRect& r) {
    if (!surface_) return;
    TRect d = LogicalToDevice(r);
    if (d.IsEmpty()) return;
    Changing();
    // Uses the brush colour only, whatever its style. The side strips skip the top and bottom rows
    // so the corners are not filled twice.
    const uint32_t p = ColorToPixel(Brush.Color);
    FillDeviceRect({d.Left, d.Top, d.Right, d.Top + 1}, p);
    FillDeviceRect({d.Left, d.Bottom - 1, d.Right, d.Bottom}, p);
    FillDeviceRect({d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1}, p);
    FillDeviceRect({d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1}, p);
}

void TCanvas::DrawFocusRect(const TRect& r) {
    if (!surface_) return;
    TRect d = LogicalToDevice(r);
    if (d.IsEmpty()) return;
    Changing();
    const TRgn& clip = Clip();
    auto dot = [&](int x, int y) {
        // Only pixels with even x+y in device coordinates are inverted, which gives the dotted
        // checkerboard. XOR with 0xFFFFFF means a second call restores them.
        if (((x + y) & 1) == 0 && clip.Contains(x, y)) surface_->Row(y)[x] ^= 0xFFFFFF;
    };
    for (int x = d.Left; x < d.Right; ++x) {
        dot(x, d.Top);
        // For a one-row or one-column rectangle, these tests keep a pixel from being XORed twice
        // in one call, which would cancel it out.
        if (d.Bottom - 1 > d.Top) dot(x, d.Bottom - 1);
    }
    for (int y = d.Top + 1; y < d.Bottom - 1; ++y) {
        dot(d.Left, y);
        if (d.Right - 1 > d.Left) dot(d.Right - 1, y);
    }
}

void TCanvas::DrawEdge(TRect& r, uint32_t edge, uint32_t sides) {
    TRect rc = r;
    // Draws one-pixel sides and then shrinks rc for the next ring. Bottom and right run full
    // length first, and top and left stop short of them, so the corner pixels take the
    // bottom-right colour.
    auto ring = [&](TColor topLeft, TColor bottomRight) {
        if (rc.IsEmpty()) return;
        TBrush saved = Brush;
        Brush.Style = bsSolid;
        Brush.Color = bottomRight;
        if (sides & BF_BOTTOM) FillRect({rc.Left, rc.Bottom - 1, rc.Right, rc.Bottom});
        if (sides & BF_RIGHT) FillRect({rc.Right - 1, rc.Top, rc.Right, rc.Bottom});
        Brush.Color = topLeft;
        if (sides & BF_TOP) FillRect({rc.Left, rc.Top, rc.Right - ((sides & BF_RIGHT) ? 1 : 0), rc.Top + 1});
        if (sides & BF_LEFT) FillRect({rc.Left, rc.Top, rc.Left + 1, rc.Bottom - ((sides & BF_BOTTOM) ? 1 : 0)});
        Brush = saved;
        if (sides & BF_LEFT) ++rc.Left;
        if (sides & BF_TOP) ++rc.Top;
        if (sides & BF_RIGHT) --rc.Right;
        if (sides & BF_BOTTOM) --rc.Bottom;
    };
    // Flat and mono edges replace the 3-D shading with a single colour per ring; mono uses the
    // window-frame colour.
    const bool flat = (sides & (BF_FLAT | BF_MONO)) != 0;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        if (flat) ring((sides & BF_MONO) ? clWindowFrame : clBtnShadow, (sides & BF_MONO) ? clWindowFrame : clBtnShadow);
        else if (edge & BDR_RAISEDOUTER) ring(cl3DLight, cl3DDkShadow);
        else ring(clBtnShadow, clBtnHighlight);
    }
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        if (flat) ring(clBtnFace, clBtnFace);
        else if (edge & BDR_RAISEDINNER) ring(clBtnHighlight, clBtnShadow);
        else ring(cl3DDkShadow, cl3DLight);
    }
    if (sides & BF_MIDDLE) {
        TBrush saved = Brush;
        Brush.Style = bsSolid;
        Brush.Color = clBtnFace;
        FillRect(rc);
        Brush = saved;
    }
    // For example, EDGE_RAISED with BF_RECT|BF_ADJUST on (0,0,10,10) draws two rings and leaves r
    // at (2,2,8,8).
    if (sides & BF_ADJUST) r = rc;
}

void Frame3D(TCanvas& canvas, TRect& r, TColor topColor, TColor bottomColor, int width) {
    // The pen is forced to a one-pixel solid copy for the rings, and the caller's pen is restored
    // at the end.
    TPen saved = canvas.Pen;
    canvas.Pen.Width = 1;
    canvas.Pen.Style = psSolid;
    canvas.Pen.Mode = pmCopy;
    // Frames beyond the rectangle's own size draw only outside it, inside out: the rest of the
    // width just moves the edges, so a frame wider than any screen costs no more than one.
    const int drawn = std::clamp(std::max(r.Width(), r.Height()) + 1, 0, std::max(width, 0));
    // (bounded so the edges stay far beyond any rectangle without overflowing).
    const int rest = std::min(std::max(width, 0) - drawn, 1 << 20);
    width = drawn;
    // Right and Bottom become inclusive so the polylines reach the last column and row; they are
    // made exclusive again afterwards.
    --r.Bottom;
    --r.Right;
    for (; width > 0; --width) {
        canvas.Pen.Color = topColor;
        canvas.Polyline({{r.Left, r.Bottom}, {r.Left, r.Top}, {r.Right, r.Top}});
        canvas.Pen.Color = bottomColor;
        // The end point r.Left-1 lets the bottom edge include r.Left even though the last point of
        // a polyline is not drawn.
        canvas.Polyline({{r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left - 1, r.Bottom}});
        r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    r = {r.Left + rest, r.Top + rest, r.Right - rest, r.Bottom - rest};
    ++r.Bottom;
    ++r.Right;
    canvas.Pen = saved;
}

void TCanvas::FillRgn(const TRgn& rgn) {
    // The region is logical, so a copy is moved into device coordinates.
    TRgn d = rgn;
    d.Offset(-windowOrg_.X, -windowOrg_.Y);
    FillDeviceRgn(d, Brush);
}

void TCanvas::FrameRgn(const TRgn& rgn, int width, int height) {
    TRgn d = rgn;
    d.Offset(-windowOrg_.X, -windowOrg_.Y);
    TRgn inner = d;
    // Intersecting the region with four shifted copies erodes it by width horizontally and height
    // vertically. For the rectangle (0,0,10,10) with width 2 and height 1, inner becomes
    // (2,1,8,9).
    for (auto [dx, dy] : {std::pair{width, 0}, {-width, 0}, {0, height}, {0, -height}}) {
        TRgn moved = d;
        moved.Offset(dx, dy);
        inner = inner & moved;
    }
    TBrush solid = Brush;
    if (solid.Style == bsClear) return;
    // The frame is the region minus its eroded interior, painted with the brush including its
    // hatch style.
    FillDeviceRgn(d - inner, solid);
}

TColor TCanvas::Pixel(int x, int y) const {
    TPoint d = LogicalToDevice(TPoint{x, y});
    // Reads are limited by the surface bounds, not by the clip.
    if (!surface_ || !surface_->BoundsRect().Contains(d)) return clNone;
    return PixelToColor(surface_->Pixel(d.X, d.Y));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    TPoint d = LogicalToDevice(TPoint{x, y});
    // Writes, unlike reads, honour the clip.
    if (!surface_ || !Clip().Contains(d)) return;
    Changing();
    surface_->SetPixel(d.X, d.Y, ColorToPixel(color));
}

// ---------------------------------------------------------------- bitmaps and copies

namespace {

// Combines source s, destination d and brush pixel p for the listed raster codes; any other code
// copies the source. The result is masked to 24 bits.
inline uint32_t RopPixel(TCopyMode rop, uint32_t s, uint32_t d, uint32_t p) {
    uint32_t r;
    switch (rop) {
        case cmSrcCopy: r = s; break;
        case cmSrcAnd: r = s & d; break;
        case cmSrcPaint: r = s | d; break;
        case cmSrcInvert: r = s ^ d; break;
        case cmSrcErase: r = s & ~d; break;
        case cmNotSrcCopy: r = ~s; break;
        case cmNotSrcErase: r = ~(s | d); break;
        case cmMergeCopy: r = s & p; break;
        case cmMergePaint: r = ~s | d; break;
        case cmPatCopy: r = p; break;
        case cmPatPaint: r = p | ~s | d; break;
        case cmPatInvert: r = p ^ d; break;
        case cmDstInvert: r = ~d; break;
        case cmBlackness: r = 0; break;
        case cmWhiteness: r = 0xFFFFFF; break;
        default: r = s; break;
    }
    return r & 0xFFFFFF;
}

}  // namespace

// dest is in this surface's device coordinates and srcRect in the source surface's coordinates.
void TCanvas::Blit(const TRect& dest, const TSurface& srcSurface, const TRect& srcRect, TCopyMode rop,
                   std::optional<uint32_t> key) {
    if (!surface_ || dest.IsEmpty() || srcRect.IsEmpty()) return;
    Changing();
    // Copies within one surface read from a snapshot, so overlapping areas come out right.
    TSurface snapshot;
    const TSurface* src = &srcSurface;
    TRect sr = srcRect;
    // Only the part of the source rectangle that lies on the surface is copied into the snapshot;
    // sr is then rebased to the snapshot's origin.
    if (src == surface_) {
        TRect inside = sr.Intersect(src->BoundsRect());
        snapshot.Resize(sr.Width(), sr.Height());
        for (int y = inside.Top; y < inside.Bottom; ++y)
            std::memcpy(snapshot.Row(y - sr.Top) + (inside.Left - sr.Left), src->Row(y) + inside.Left,
                        sizeof(uint32_t) * static_cast<size_t>(inside.Width()));
        src = &snapshot;
        sr = {0, 0, sr.Width(), sr.Height()};
    }
    const uint32_t pat = ColorToPixel(Brush.Color);
    const TRect srcBounds = src->BoundsRect();
    const bool stretch = dest.Width() != sr.Width() || dest.Height() != sr.Height();
    if (!stretch) {
        // Only destination pixels whose source lies on the source surface are touched.
        TRect reach = srcBounds.Intersect(sr).Offset(dest.Left - sr.Left, dest.Top - sr.Top).Intersect(dest);
        const int ox = sr.Left - dest.Left, oy = sr.Top - dest.Top;
        Clip().ForEachRectIn(reach, [&](int top, int bottom, int left, int right) {
            const size_t n = static_cast<size_t>(right - left);
            for (int y = top; y < bottom; ++y) {
                uint32_t* d = surface_->Row(y) + left;
                const uint32_t* s = src->Row(y + oy) + left + ox;
                // Source pixels equal to the key are skipped, so the destination shows through.
                if (key) {
                    const uint32_t k = *key;
                    if (rop == cmSrcCopy) {
                        for (size_t i = 0; i < n; ++i)
                            if (s[i] != k) d[i] = s[i];
                    } else {
                        for (size_t i = 0; i < n; ++i)
                            if (s[i] != k) d[i] = RopPixel(rop, s[i], d[i], pat);
                    }
                } else if (rop == cmSrcCopy) {
                    std::memcpy(d, s, n * sizeof(uint32_t));
                } else {
                    for (size_t i = 0; i < n; ++i) d[i] = RopPixel(rop, s[i], d[i], pat);
                }
            }
        });
        return;
    }
    // Nearest-neighbour scaling: the destination pixel's centre picks the source pixel.
    const int dw = dest.Width(), dh = dest.Height(), sw = sr.Width(), shh = sr.Height();
    std::vector<int> mapX;
    Clip().ForEachRectIn(dest, [&](int top, int bottom, int left, int right) {
        // The column map is rebuilt for each clip rectangle because each one covers a different
        // column range.
        mapX.resize(static_cast<size_t>(right - left));
        for (int x = left; x < right; ++x)
            mapX[static_cast<size_t>(x - left)] = sr.Left + static_cast<int>((int64_t(x - dest.Left) * 2 + 1) * sw / (int64_t(dw) * 2));
        for (int y = top; y < bottom; ++y) {
            int syy = sr.Top + static_cast<int>((int64_t(y - dest.Top) * 2 + 1) * shh / (int64_t(dh) * 2));
            if (syy < srcBounds.Top || syy >= srcBounds.Bottom) continue;
            const uint32_t* srow = src->Row(syy);
            uint32_t* drow = surface_->Row(y);
            for (int x = left; x < right; ++x) {
                int sxx = mapX[static_cast<size_t>(x - left)];
                if (sxx < srcBounds.Left || sxx >= srcBounds.Right) continue;
                uint32_t s = srow[sxx];
                if (key && s == *key) continue;
                drow[x] = rop == cmSrcCopy ? s : RopPixel(rop, s, drow[x], pat);
            }
        }
    });
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    TRect dest = LogicalToDevice(Bounds(x, y, bitmap.Width(), bitmap.Height()));
    std::optional<uint32_t> key;
    // A transparent bitmap forces a plain source copy with the key and ignores CopyMode.
    if (bitmap.Transparent()) key = ColorToPixel(bitmap.TransparentColor());
    Blit(dest, bitmap.Surface(), bitmap.Surface().BoundsRect(), key ? cmSrcCopy : CopyMode, key);
}

void TCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
    if (bitmap.Empty()) return;
    std::optional<uint32_t> key;
    if (bitmap.Transparent()) key = ColorToPixel(bitmap.TransparentColor());
    Blit(LogicalToDevice(r), bitmap.Surface(), bitmap.Surface().BoundsRect(), key ? cmSrcCopy : CopyMode, key);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
    if (!source.surface_) return;
    // Each rectangle is converted with its own canvas's origin.
    Blit(LogicalToDevice(dest), *source.surface_, source.LogicalToDevice(sourceRect), CopyMode, std::nullopt);
}

void TCanvas::CopyRect(const TRect& dest, const TSurface& source, const TRect& sourceRect) {
    Blit(LogicalToDevice(dest), source, sourceRect, CopyMode, std::nullopt);
}

void TCanvas::BitBlt(int x, int y, int width, int height, const TSurface* source, int sx, int sy, TCopyMode rop) {
    TRect dest = LogicalToDevice(Bounds(x, y, width, height));
    if (!source) {
        // Operations without a source combine the brush and the destination only.
        TSurface none(width > 0 ? width : 0, height > 0 ? height : 0);
        Blit(dest, none, none.BoundsRect(), rop, std::nullopt);
        return;
    }
    Blit(dest, *source, Bounds(sx, sy, width, height), rop, std::nullopt);
}

void TCanvas::BitBlt(int x, int y, int width, int height, const TCanvas* source, int sx, int sy, TCopyMode rop) {
    if (!source || !source->surface_) {
        BitBlt(x, y, width, height, static_cast<const TSurface*>(nullptr), 0, 0, rop);
        return;
    }
    // Converts the source point with the source canvas's origin; the destination is converted with
    // this canvas's origin by the other overload.
    TPoint s = source->LogicalToDevice(TPoint{sx, sy});
    BitBlt(x, y, width, height, source->surface_, s.X, s.Y, rop);
}

void TCanvas::TransparentCopy(const TRect& dest, const TSurface& source, const TRect& sourceRect, TColor transparent) {
    // The key is converted to a pixel so it compares equal to stored pixels; CopyMode is ignored.
    Blit(LogicalToDevice(dest), source, sourceRect, cmSrcCopy, ColorToPixel(transparent));
}

void TCanvas::TransparentCopy(const TRect& dest, const TCanvas& source, const TRect& sourceRect, TColor transparent) {
    if (!source.surface_) return;
    Blit(LogicalToDevice(dest), *source.surface_, source.LogicalToDevice(sourceRect), cmSrcCopy, ColorToPixel(transparent));
}

}  // namespace qva
