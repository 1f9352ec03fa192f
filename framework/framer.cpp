/*
 * Lays out and paints eight-part frames, and supplies TFramer's parts from bitmap arrays.
 * PaintFrame walks the parts clockwise from the top-left corner. It places corners at the
 * rectangle's corners and hands the edges between them to PaintEdge, which cuts them into tiles
 * and skips those outside the canvas clip. Every corner and tile is painted by the descendant's
 * PaintPart. As a control, the framer answers no hit test, and on WM_EXCLUDECLIP it cuts its ring
 * out of the parent's clip. TFramer makes one source per part on first use; the group properties
 * read or set several sources at once.
 */
#include "framework/framer.h"

#include "core/class_registry.h"
#include "framework/framework_messages.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TFramePart, "fp_LeftTop", "fp_RightTop", "fp_RightBottom", "fp_LeftBottom", "fp_Top", "fp_Right",
                     "fp_Bottom", "fp_Left", "fpNone")

// ---- TAbstrFramer -----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TAbstrFramer) {
    // All eight parts are the published default, so a form file that omits FrameParts gets a full
    // frame.
    c.Set("FrameParts", &TAbstrFramer::FrameParts, &TAbstrFramer::SetFrameParts).Default(AllFrameParts);
}

TAbstrFramer::TAbstrFramer(TComponent* owner) : TGraphicControl(owner) {
    // A frame is a ring: what lies inside it belongs to the parent, and so does the mouse.
    controlStyle_ = {};
    SetBounds(0, 0, 185, 41);
}

void TAbstrFramer::SetFrameParts(TFrameParts parts) {
    if (parts == frameParts_) return;
    frameParts_ = parts;
    Invalidate();
}

// Only the edges count, not the corners: with Left 8 wide and Top 6 high, both present, r =
// (0,0,100,50) gives (8,6,...), while a missing Left edge leaves the left side at r.Left.
TRect TAbstrFramer::InnerRect(const TRect& r) const {
    TRect inner = r;
    if (frameParts_.Contains(fp_Left)) inner.Left += PartWidth(fp_Left);
    if (frameParts_.Contains(fp_Right)) inner.Right -= PartWidth(fp_Right);
    if (frameParts_.Contains(fp_Top)) inner.Top += PartHeight(fp_Top);
    if (frameParts_.Contains(fp_Bottom)) inner.Bottom -= PartHeight(fp_Bottom);
    return inner;
}

// Tiles run from `from` to `to` along one axis at the cross position `fixed`; each tile is one
// part-size step long.
bool TAbstrFramer::PaintEdge(TCanvas& canvas, TFramePart part, int from, int to, int fixed, bool horizontal) {
    const int w = PartWidth(part), h = PartHeight(part);
    const int step = horizontal ? w : h;
    auto tile = [&](int at, int length) { return horizontal ? Bounds(at, fixed, length, h) : Bounds(fixed, at, w, length); };
    // An empty span, where the two corners meet or overlap, paints nothing and lets the frame go
    // on.
    if (from >= to) return true;
    // The first tile is always asked for, visible or not: it tells whether the part can paint at
    // all, and a part that cannot ends the frame wherever the repaint lies. Without a tile size
    // there is nothing more to repeat.
    if (!PaintPart(canvas, part, tile(from, step > 0 ? std::min(step, to - from) : 0))) return false;
    if (step <= 0) return true;
    // A repaint of a small area (a button under the pointer) skips the tiles outside it.
    const TRect box = canvas.ClipRect();
    const int across = horizontal ? h : w;
    const int boxFrom = horizontal ? box.Top : box.Left, boxTo = horizontal ? box.Bottom : box.Right;
    // An edge wholly outside the clip box across its axis has nothing to repaint, but the frame
    // still goes on.
    if (fixed + across <= boxFrom || fixed >= boxTo) return true;
    // visibleTo is capped at `to`, so no tile starts past the end of the edge.
    const int visibleFrom = horizontal ? box.Left : box.Top, visibleTo = std::min(to, horizontal ? box.Right : box.Bottom);
    int at = from + step;
    // The start jumps to the last tile start at or before the clip while staying on the tile grid:
    // from 10, step 16, clip at 100 gives at = 26, then 26 + 74/16*16 = 90, a tile covering 90 to
    // 106.
    if (visibleFrom > at) at += (visibleFrom - at) / step * step;
    for (; at < visibleTo; at += step)
        if (!PaintPart(canvas, part, tile(at, std::min(step, to - at)))) return false;
    return true;
}

// Absent corners count as zero in size, so an edge then runs on into the corner's place. A present
// corner is always painted at its own part size.
void TAbstrFramer::PaintFrame(TCanvas& canvas, const TRect& r, TFrameParts parts) {
    auto has = [&](TFramePart p) { return parts.Contains(p); };
    auto width = [&](TFramePart p) { return has(p) ? PartWidth(p) : 0; };
    auto height = [&](TFramePart p) { return has(p) ? PartHeight(p) : 0; };
    auto corner = [&](TFramePart p, int x, int y) { return PaintPart(canvas, p, Bounds(x, y, PartWidth(p), PartHeight(p))); };
    for (TFramePart part : {fp_LeftTop, fp_Top, fp_RightTop, fp_Right, fp_RightBottom, fp_Bottom, fp_LeftBottom, fp_Left}) {
        if (!has(part)) continue;
        bool painted = true;
        switch (part) {
            case fp_LeftTop: painted = corner(part, r.Left, r.Top); break;
            // Right and bottom corners are placed inward from the rectangle's edge by their own
            // size.
            case fp_RightTop: painted = corner(part, r.Right - PartWidth(part), r.Top); break;
            case fp_RightBottom: painted = corner(part, r.Right - PartWidth(part), r.Bottom - PartHeight(part)); break;
            case fp_LeftBottom: painted = corner(part, r.Left, r.Bottom - PartHeight(part)); break;
            case fp_Top:
                painted = PaintEdge(canvas, part, r.Left + width(fp_LeftTop), r.Right - width(fp_RightTop), r.Top, true);
                break;
            case fp_Bottom:
                painted = PaintEdge(canvas, part, r.Left + width(fp_LeftBottom), r.Right - width(fp_RightBottom),
                                    r.Bottom - PartHeight(part), true);
                break;
            case fp_Right:
                painted = PaintEdge(canvas, part, r.Top + height(fp_RightTop), r.Bottom - height(fp_RightBottom),
                                    r.Right - PartWidth(part), false);
                break;
            case fp_Left:
                painted = PaintEdge(canvas, part, r.Top + height(fp_LeftTop), r.Bottom - height(fp_LeftBottom), r.Left, false);
                break;
            default: break;
        }
        // The first part that cannot paint ends the whole frame; the parts after it in the
        // clockwise order are not tried.
        if (!painted) return;
    }
}

void TAbstrFramer::Paint() { PaintFrame(Canvas(), ClientRect(), frameParts_); }

void TAbstrFramer::WndProc(TMessage& m) {
    switch (m.Msg) {
        // HTNOWHERE keeps the framer from taking the mouse, as the cleared control style already
        // leaves the inside to the parent.
        case CM_HITTEST: m.Result = HTNOWHERE; return;
        case WM_EXCLUDECLIP: {
            // The ring, in the parent's coordinates: the parent paints no background under it.
            TCanvas* canvas = TWMExcludeClip{m}.Canvas();
            m.Result = 0;
            if (!canvas) return;
            const TRect bounds = BoundsRect();
            // The inner rectangle moves from client to parent coordinates by Left and Top: bounds
            // (10,10,110,60) with 4-pixel edges leave the ring between it and (14,14,106,56).
            TRgn ring = TRgn(bounds) - TRgn(InnerRect(ClientRect()).Offset(Left(), Top()));
            const TPoint org = canvas->WindowOrg();
            // The clip is set with the canvas's window origin taken off, so the ring is expressed
            // as the clip expects.
            ring.Offset(-org.X, -org.Y);
            canvas->ExtSelectClipRgn(&ring, TRgnOp::rgnDiff);
            // 1 tells the sender the ring was cut out; 0 stays when no canvas came with the
            // message.
            m.Result = 1;
            return;
        }
        case WM_PALETTECHANGED: Invalidate(); return;
        default: TGraphicControl::WndProc(m);
    }
}

// ---- TFramer ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TFramer) {
    // The part sources hold everything the groups set, so only they are written.
    c.Object("BLeftTop", &TFramer::BLeftTop)
     .Object("BRightTop", &TFramer::BRightTop)
     .Object("BRightBottom", &TFramer::BRightBottom)
     .Object("BLeftBottom", &TFramer::BLeftBottom)
     .Object("BTop", &TFramer::BTop)
     .Object("BRight", &TFramer::BRight)
     .Object("BBottom", &TFramer::BBottom)
     .Object("BLeft", &TFramer::BLeft)
     .Ref("GLines", &TFramer::GLines, &TFramer::SetGLines).Stored(false)
     .Ref("GCorners", &TFramer::GCorners, &TFramer::SetGCorners).Stored(false)
     .Ref("GBmpArray", &TFramer::GBmpArray, &TFramer::SetGBmpArray).Stored(false);
}

TFramer::TFramer(TComponent* owner) : TAbstrFramer(owner) {}

TFramer::~TFramer() { Destroying(); }

// at() throws for an index outside the eight parts, such as fpNone. Each new source repaints the
// framer whenever it changes.
TBmpSource* TFramer::Source(TFramePart part) {
    auto& s = sources_.at(static_cast<size_t>(part));
    if (!s) {
        s = std::make_unique<TBmpSource>();
        s->OnChange = [this] { Invalidate(); };
    }
    return s.get();
}

TBmpArray* TFramer::ArrayOf(TFramePart part) const {
    // Out-of-range parts and missing sources give null, and so zero size and a part that cannot
    // paint.
    if (part < 0 || part >= FramePartCount) return nullptr;
    const auto& s = sources_[static_cast<size_t>(part)];
    return s ? s->BmpArray() : nullptr;
}

TBmpArray* TFramer::SharedArray(std::initializer_list<TFramePart> parts) const {
    // The first part's array is the candidate, and any part that differs gives null. When no
    // source has an array, all compare equal and the answer is null too.
    TBmpArray* shared = ArrayOf(*parts.begin());
    for (TFramePart p : parts)
        if (ArrayOf(p) != shared) return nullptr;
    return shared;
}

TBmpArray* TFramer::GLines() const { return SharedArray({fp_Top, fp_Right, fp_Bottom, fp_Left}); }
TBmpArray* TFramer::GCorners() const { return SharedArray({fp_LeftTop, fp_RightTop, fp_RightBottom, fp_LeftBottom}); }
TBmpArray* TFramer::GBmpArray() const {
    return SharedArray({fp_LeftTop, fp_RightTop, fp_RightBottom, fp_LeftBottom, fp_Top, fp_Right, fp_Bottom, fp_Left});
}

void TFramer::SetGLines(TBmpArray* array) {
    int column = 0;
    // Edges take columns 0 to 3 in the order Top, Right, Bottom, Left.
    for (TFramePart p : {fp_Top, fp_Right, fp_Bottom, fp_Left}) Source(p)->Set(array, column++);
}

void TFramer::SetGCorners(TBmpArray* array) {
    // The corners' enum values are 0 to 3, so each corner's own number is its column.
    for (TFramePart p : {fp_LeftTop, fp_RightTop, fp_RightBottom, fp_LeftBottom}) Source(p)->Set(array, p);
}

void TFramer::SetGBmpArray(TBmpArray* array) {
    for (int i = 0; i < FramePartCount; ++i) Source(static_cast<TFramePart>(i))->Set(array, i);
}

int TFramer::PartWidth(TFramePart part) const {
    TBmpArray* a = ArrayOf(part);
    return a ? a->CellWidth() : 0;
}

int TFramer::PartHeight(TFramePart part) const {
    TBmpArray* a = ArrayOf(part);
    return a ? a->CellHeight() : 0;
}

bool TFramer::PaintPart(TCanvas& canvas, TFramePart part, const TRect& rect) {
    TBmpArray* a = ArrayOf(part);
    if (!a || a->IsEmpty()) return false;
    // The source exists here, because ArrayOf found the array through it.
    const TRect cell = a->CellRectRC(0, sources_[static_cast<size_t>(part)]->Idx());
    const TBitmap& bmp = a->Bitmap();
    // Edges are painted tile by tile from the same bitmap: its palette is realised once.
    if (bmp.Palette() && (canvas.CurrentPalette() != bmp.Palette() || !canvas.PaletteIsBackground())) {
        canvas.SelectPalette(bmp.Palette(), true);
        canvas.RealizePalette();
    }
    // The copy starts at the cell's top left and is cut to the smaller size, never stretched: a
    // 5-pixel last tile of a 16-wide cell takes the cell's first 5 columns.
    const TRect source = Bounds(cell.Left, cell.Top, std::min(rect.Width(), cell.Width()), std::min(rect.Height(), cell.Height()));
    canvas.CopyRect(Bounds(rect.Left, rect.Top, source.Width(), source.Height()), bmp.Surface(), source);
    return true;
}

}  // namespace qva
