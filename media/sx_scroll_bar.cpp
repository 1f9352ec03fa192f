/*
 * Implements a skinned scroll bar drawn from bitmap arrays, with an arrow at each end and a thumb
 * on the track between them. Position, Min and Max all go through SetParams, which checks the
 * range, clamps the position, moves the thumb and fires OnChange. By default OnChange forwards the
 * position to the scrolled control as a WM_VSCROLL or WM_HSCROLL message. The thumb's length comes
 * from the control's visible extent against the range, and its offset maps linearly to the
 * position both ways with rounding. A mouse press picks a part and starts a timer whose ticks
 * repeat steps or, while the thumb is dragged, update the position. The scrolled control is told
 * through WM_SXSCROLLBAR when it is linked or unlinked, and SetRange shows, hides and sizes the
 * bar from the control's range.
 */
#include "media/sx_scroll_bar.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "media/sx_scroll_grid.h"
#include "media/sx_scrolling.h"
#include "platform/exceptions.h"
#include "platform/virtual_keys.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TSBStyle, "ssZemfi")

namespace {

// num / den rounded to the nearest integer, halves to the even one (den > 0, num >= 0).
int64_t RoundedRatio(int64_t num, int64_t den) {
    // Ties round to the even quotient; for example, 5/2 gives 2, 7/2 gives 4 and 7/3 gives 2.
    const int64_t q = num / den, r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1))) return q + 1;
    return q;
}

}  // namespace

QVA_DEFINE_CLASS(TSXScrollBar) {
    // LargeChange defaults to kAutoLargeChange, which makes PageStep work the page out from the
    // scrolled control.
    c.Enum("Kind", &TSXScrollBar::Kind, &TSXScrollBar::SetKind).Default(sbVertical)
     .Int("Position", &TSXScrollBar::Position, &TSXScrollBar::SetPosition).Default(0)
     .Int("Min", &TSXScrollBar::Min, &TSXScrollBar::SetMin).Default(0)
     .Int("Max", &TSXScrollBar::Max, &TSXScrollBar::SetMax).Default(100)
     .Int("SmallChange", &TSXScrollBar::SmallChange, &TSXScrollBar::SetSmallChange).Default(1)
     .Int("LargeChange", &TSXScrollBar::LargeChange, &TSXScrollBar::SetLargeChange).Default(TSXScrollBar::kAutoLargeChange)
     .Ref("ScrolledControl", &TSXScrollBar::ScrolledControl, &TSXScrollBar::SetScrolledControl)
     .Event("OnChange", &TSXScrollBar::OnChange)
     .Event("OnScroll", &TSXScrollBar::OnScroll)
     .Ref("BodyBMP", &TSXScrollBar::BodyBMP, &TSXScrollBar::SetBodyBMP)
     .Ref("UpArrowBMP", &TSXScrollBar::UpArrowBMP, &TSXScrollBar::SetUpArrowBMP)
     .Int("UpArrowBMPColumn", &TSXScrollBar::UpArrowBMPColumn, &TSXScrollBar::SetUpArrowBMPColumn).Default(0)
     .Ref("DnArrowBMP", &TSXScrollBar::DnArrowBMP, &TSXScrollBar::SetDnArrowBMP)
     .Int("DnArrowBMPColumn", &TSXScrollBar::DnArrowBMPColumn, &TSXScrollBar::SetDnArrowBMPColumn).Default(0)
     .Ref("ThumbBMP", &TSXScrollBar::ThumbBMP, &TSXScrollBar::SetThumbBMP)
     .Int("ThumbTopSize", &TSXScrollBar::ThumbTopSize, &TSXScrollBar::SetThumbTopSize).Default(0)
     .Int("ThumbBottomsize", &TSXScrollBar::ThumbBottomsize, &TSXScrollBar::SetThumbBottomsize).Default(0)
     .Event("OnVisibleChanged", &TSXScrollBar::OnVisibleChanged)
     .Bool("AutoAlign", &TSXScrollBar::AutoAlign, &TSXScrollBar::SetAutoAlign).Default(true)
     .Set("SBStyle", &TSXScrollBar::SBStyle, &TSXScrollBar::SetSBStyle).Default(TSBStyles{});
}

TSXScrollBar::TSXScrollBar(TComponent* owner) : TCustomControl(owner), timer_(std::make_unique<TMyTimer>()) {
    controlStyle_ = {csCaptureMouse, csClickEvents, csFramed, csOpaque, csDoubleClicks};
    timer_->SetInterval(kRepeatInterval);
    timer_->OnTimer = [this](TObject* sender) { TimerTick(sender); };
    // This preset handler is what forwards the position to the control; assigning another
    // OnChange, from code or from a file, replaces that forwarding.
    OnChange = [this](TObject* sender) { ScrollControl(sender); };
    // The bar starts out vertical, 16 wide and 120 long.
    SetBounds(0, 0, 16, 120);
}

TSXScrollBar::~TSXScrollBar() {
    Destroying();
    // The timer is stopped first, so no tick can reach a bar that is being destroyed.
    timer_->SetEnabled(false);
    // The control no longer has this bar.
    if (TControl* c = scrolled_.Get(); c && !c->HasState(csDestroying)) {
        scrolled_ = nullptr;
        c->Perform(WM_SXSCROLLBAR, 0, 0);
    }
}

// ---- properties

void TSXScrollBar::SetKind(TScrollBarKind kind) {
    if (kind == kind_) return;
    kind_ = kind;
    // A bar turned across keeps its thickness and length, now the other way round.
    if (!HasState(csLoading)) SetBounds(Left(), Top(), Height(), Width());
    ComputeThumbSize();
    Invalidate();
}

void TSXScrollBar::SetParams(int position, int min, int max) {
    // While loading, the values are stored unchecked and without OnChange; Loaded checks them
    // later.
    if (HasState(csLoading)) {
        // A file gives Position, Min and Max one at a time, in that order: they are checked
        // together once the bar is read.
        position_ = position;
        min_ = min;
        max_ = max;
        return;
    }
    // A reversed range throws; otherwise the position is clamped, so with Min 0 and Max 100 a
    // position of 150 becomes 100.
    if (max < min) throw EInvalidOperation("TSXScrollBar.SetParams: Max < Min");
    position = std::clamp(position, min, max);
    const bool changed = position != position_;
    // When nothing changes at all, the method returns without moving the thumb or repainting.
    if (!changed && min == min_ && max == max_) return;
    position_ = position;
    min_ = min;
    max_ = max;
    // A dragged thumb stays where the pointer holds it.
    if (pressedPart_ != TSXScrollBarPart::Thumb) MoveThumb(OffsetFromPosition());
    // OnChange fires only for a new position, never for a change of range alone.
    if (changed) OnChange(this);
}

void TSXScrollBar::MoveThumb(int offset) {
    // An unchanged offset returns early, so nothing is repainted.
    if (offset == thumbOffset_) return;
    const TRect old = ThumbRect();
    thumbOffset_ = offset;
    // Only the track under the old and the new thumb changes.
    InvalidateRect(old);
    InvalidateRect(ThumbRect());
}

int TSXScrollBar::PageStep() const {
    // An explicit LargeChange wins; with no control the page is one small step.
    if (largeChange_ != kAutoLargeChange) return largeChange_;
    TControl* c = scrolled_.Get();
    if (!c) return smallChange_;
    int page = kind_ == sbVertical ? c->ClientHeight() : c->ClientWidth();
    // A grid scrolls by rows: its page is the rows it shows.
    if (auto* grid = dynamic_cast<TSXCustomGrid*>(c); grid && grid->DefaultRowHeight() > 0 && kind_ == sbVertical)
        page /= grid->DefaultRowHeight();
    // For example, a grid 200 high with 20-pixel rows gives 10, and with SmallChange 1 the page is
    // 9; the result is never below 1.
    return std::max(1, page - smallChange_);
}

void TSXScrollBar::SetScrolledControl(TControl* control) {
    TControl* old = scrolled_.Get();
    if (control == old) return;
    scrolled_ = control;
    // The old control gets a zero lParam, but only while it is not being destroyed; the new one
    // gets a pointer to this bar.
    if (old && !old->HasState(csDestroying)) old->Perform(WM_SXSCROLLBAR, 0, 0);
    if (control) control->Perform(WM_SXSCROLLBAR, 0, reinterpret_cast<LPARAM>(this));
}

void TSXScrollBar::RefArray(TComponentRef<TBmpArray>& ref, TBmpArray* a) {
    // Setting the same array again does nothing; any other array recomputes the thumb, since the
    // thumb bitmap can change its length.
    if (a == ref.Get()) return;
    ref = a;
    ComputeThumbSize();
    Invalidate();
}

void TSXScrollBar::SetBodyBMP(TBmpArray* a) { RefArray(body_, a); }
void TSXScrollBar::SetUpArrowBMP(TBmpArray* a) { RefArray(upArrow_, a); }
void TSXScrollBar::SetDnArrowBMP(TBmpArray* a) { RefArray(dnArrow_, a); }
void TSXScrollBar::SetThumbBMP(TBmpArray* a) { RefArray(thumb_, a); }

void TSXScrollBar::SetUpArrowBMPColumn(int v) {
    // A column change only repaints, because columns do not affect any size.
    upColumn_ = v;
    Invalidate();
}

void TSXScrollBar::SetDnArrowBMPColumn(int v) {
    dnColumn_ = v;
    Invalidate();
}

void TSXScrollBar::SetThumbTopSize(int v) {
    // Negative sizes are stored as 0.
    thumbTop_ = std::max(0, v);
    ComputeThumbSize();
    Invalidate();
}

void TSXScrollBar::SetThumbBottomsize(int v) {
    thumbBottom_ = std::max(0, v);
    ComputeThumbSize();
    Invalidate();
}

void TSXScrollBar::SetSBStyle(TSBStyles s) {
    sbStyle_ = s;
    ComputeThumbSize();
    Invalidate();
}

// ---- geometry

int TSXScrollBar::Length() const { return kind_ == sbVertical ? ClientHeight() : ClientWidth(); }

int TSXScrollBar::ArrowSize() const {
    // Taken from the bitmap each time: the array may load its picture after the bar was read.
    if (TBmpArray* a = upArrow_.Get(); a && !a->IsEmpty()) return kind_ == sbVertical ? a->CellHeight() : a->CellWidth();
    return kDefaultArrowSize;
}

// The free track is the room the thumb can move in, and it is never negative.
int TSXScrollBar::FreeTrack() const { return std::max(0, TrackLength() - std::max(0, thumbSize_)); }

TRect TSXScrollBar::Span(int from, int to) const {
    // Runs from..to along the bar and across its whole thickness.
    return kind_ == sbVertical ? TRect{0, from, ClientWidth(), to} : TRect{from, 0, to, ClientHeight()};
}

TRect TSXScrollBar::ThumbRect() const {
    // A size of zero or less gives an empty rectangle, which means there is no thumb.
    if (thumbSize_ <= 0) return {};
    const int start = ArrowSize() + thumbOffset_;
    return Span(start, start + thumbSize_);
}

int TSXScrollBar::OffsetFromPosition() const {
    const int free = FreeTrack();
    // The end checks come before the division, so Min equal to Max never divides by zero; for
    // example, with a free track of 80, range 0..100 and position 25 the offset is 20.
    if (position_ >= max_) return free;
    if (position_ <= min_) return 0;
    return static_cast<int>(
        RoundedRatio(int64_t(free) * (int64_t(position_) - min_), int64_t(max_) - min_));
}

int TSXScrollBar::PositionFromOffset() const {
    const int free = FreeTrack();
    // This is the inverse of OffsetFromPosition; for example, with a free track of 80, an offset
    // of 20 and range 0..100 the position is 25.
    if (thumbOffset_ <= 0 || free <= 0) return min_;
    if (thumbOffset_ >= free) return max_;
    return static_cast<int>(min_ + RoundedRatio((int64_t(max_) - min_) * thumbOffset_, free));
}

void TSXScrollBar::ComputeThumbSize() {
    const int track = TrackLength();
    TControl* c = scrolled_.Get();
    int size = kMinThumb;
    // Without a control, or with Max 0, the thumb keeps its minimum length.
    if (c && max_ != 0) {
        int64_t rowHeight = 1;
        if (auto* grid = dynamic_cast<TSXCustomGrid*>(c)) rowHeight = std::max(1, grid->DefaultRowHeight());
        const int64_t shown = std::max(0, kind_ == sbVertical ? c->ClientHeight() : c->ClientWidth());
        const int64_t whole = shown + rowHeight * std::max(0, max_);
        // The thumb's share of the track is the visible part over the whole; for example, a track
        // of 100 and a client 200 high with Max 300 gives whole 500 and a size of 40, and a grid
        // with 20-pixel rows and Max 10 gives whole 400 and a size of 50.
        size = whole > 0 ? static_cast<int>(int64_t(std::max(0, track)) * shown / whole) : track;
        size = std::max(size, kMinThumb);
        // The thumb leaves at least kMinThumb of free track; a track shorter than twice kMinThumb
        // ends up with zero or less, which ThumbRect treats as no thumb.
        if (track - size < kMinThumb) size = track - kMinThumb;
        TBmpArray* t = thumb_.Get();
        if (sbStyle_.Contains(ssZemfi) && t && !t->IsEmpty()) {
            const int d = thumbTop_ + thumbBottom_;
            const int f = kind_ == sbVertical ? t->CellHeight() : t->CellWidth();
            // The thumb is its two ends and whole repeats of the middle between them.
            const int middle = f - d;
            // For example, with ends of 4 and 4 and a cell 16 long, the middle is 8, so 37 becomes
            // 8 + 3*8 = 32 and 40 stays 40.
            if (middle > 0) size = d + std::max(1, (size - d) / middle) * middle;
            size = std::max(size, d);
            // A thumb that cannot fit the track is hidden.
            if (size > track) size = 0;
        }
    }
    if (size == thumbSize_) return;
    thumbSize_ = size;
    // While the thumb is being dragged, its offset is left where the pointer holds it.
    if (pressedPart_ != TSXScrollBarPart::Thumb) thumbOffset_ = OffsetFromPosition();
    Invalidate();
}

TSXScrollBarPart TSXScrollBar::PartAt(TPoint p) const {
    if (!ClientRect().Contains(p)) return TSXScrollBarPart::None;
    // The arrows are tested first, so on a bar too short for everything they win over the thumb
    // and the track.
    const int a = Along(p), arrow = ArrowSize();
    if (a < arrow) return TSXScrollBarPart::UpArrow;
    if (a >= Length() - arrow) return TSXScrollBarPart::DnArrow;
    if (a < arrow + thumbOffset_) return TSXScrollBarPart::PageBack;
    if (a >= arrow + thumbOffset_ + std::max(0, thumbSize_)) return TSXScrollBarPart::PageForward;
    return TSXScrollBarPart::Thumb;
}

// ---- range and placement

void TSXScrollBar::SetRange(int range, int position) {
    // A range of 0 or less hides the bar and resets the position to 0.
    const bool show = range > 0;
    const bool visibilityChanged = show != Visible();
    if (visibilityChanged) {
        SetVisible(show);
        if (!show) SetPosition(0);
    }
    TControl* c = scrolled_.Get();
    if (autoAlign_) {
        // Auto-alignment places the bar on the control; otherwise only a change of visibility is
        // reported through OnVisibleChanged.
        if (c) AlignToControl(c, visibilityChanged);
    } else if (visibilityChanged) {
        OnVisibleChanged(this, c);
    }
    if (!show) {
        // A hidden bar keeps the kInvisibleMax range, and never one below Min.
        SetParams(position_, min_, std::max(min_, kInvisibleMax));
        return;
    }
    SetParams(position_, min_, std::max(min_, range));
    ComputeThumbSize();
    // Only a grid passes its position here; other controls keep the clamped current position.
    if (dynamic_cast<TSXCustomGrid*>(c)) SetPosition(position);
}

void TSXScrollBar::AlignToControl(TControl* control, bool frameChanged) {
    if (!control) return;
    // Bounds are in parent coordinates, so the bar can sit over the control only when they share a
    // parent.
    if (control->Parent() != Parent())
        throw EInvalidOperation("TSXScrollBar.AlignToControl: ScrollBar.Parent <> ScrolledControl.Parent");
    if (kind_ == sbVertical)
        SetBounds(control->Left() + control->Width() - Width(), control->Top(), Width(), control->Height());
    else
        SetBounds(control->Left(), control->Top() + control->Height() - Height(), control->ClientWidth(), Height());
    // Brought to the front so that it lies on top of the control it covers.
    BringToFront();
    // When the bar appears or disappears, the control is told its frame changed so it can
    // recalculate its client area.
    if (frameChanged)
        if (auto* w = dynamic_cast<TWinControl*>(control)) w->FrameChanged();
}

void TSXScrollBar::Resize() {
    TCustomControl::Resize();
    // During loading the thumb is left alone; Loaded settles the geometry once all properties are
    // read.
    if (HasState(csLoading)) return;
    ComputeThumbSize();
    if (pressedPart_ != TSXScrollBarPart::Thumb) thumbOffset_ = OffsetFromPosition();
}

void TSXScrollBar::Loaded() {
    TCustomControl::Loaded();
    timer_->SetEnabled(false);
    if (TBmpArray* t = thumb_.Get(); t && !t->IsEmpty()) {
        // The thumb bitmap decides the bar's thickness, its cell width for a vertical bar and its
        // height for a horizontal one.
        if (kind_ == sbVertical)
            SetWidth(t->CellWidth());
        else
            SetHeight(t->CellHeight());
    }
    // Nothing to scroll until the control gives the bar its range.
    SetParams(position_, std::min(min_, kInvisibleMax), kInvisibleMax);
    SetVisible(false);
    TControl* c = scrolled_.Get();
    if (autoAlign_ && c) AlignToControl(c, false);
    // A control read before its bar has worked out its range already; it does so again now that
    // the bar is ready.
    if (c && !c->HasState(csLoading)) {
        if (auto* s = dynamic_cast<TSXScrollingWinControl*>(c)) s->UpdateScrollRanges();
        if (auto* g = dynamic_cast<TSXCustomGrid*>(c)) g->UpdateSXScrollBar();
    }
}

// ---- stepping

void TSXScrollBar::Step(TSXScrollBarPart part) {
    int code, target;
    switch (part) {
        case TSXScrollBarPart::UpArrow: code = scLineUp, target = position_ - smallChange_; break;
        case TSXScrollBarPart::DnArrow: code = scLineDown, target = position_ + smallChange_; break;
        case TSXScrollBarPart::PageBack: code = scPageUp, target = position_ - PageStep(); break;
        case TSXScrollBarPart::PageForward: code = scPageDown, target = position_ + PageStep(); break;
        default: return;
    }
    // The target is clamped before OnScroll, so the handler sees the value that will actually be
    // set.
    target = std::clamp(target, min_, max_);
    OnScroll(this, static_cast<TScrollCode>(code), target);
    SetPosition(target);
}

void TSXScrollBar::ScrollControl(TObject*) {
    TControl* c = scrolled_.Get();
    // A missing control, or one being destroyed, gets no message.
    if (!c || c->HasState(csDestroying)) return;
    c->Perform(kind_ == sbVertical ? WM_VSCROLL : WM_HSCROLL, MakeScrollWParam(SB_THUMBPOSITION, position_),
               reinterpret_cast<LPARAM>(this));
}

// ---- mouse and keys

void TSXScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // Only the left button starts a press; others only reach the base class.
    if (button != TMouseButton::Left) return;
    pressedPart_ = PartAt({x, y});
    if (pressedPart_ == TSXScrollBarPart::None) return;
    repeats_ = 0;
    // grab_ is the pointer's distance from the thumb's start; dragging keeps that distance, so the
    // thumb does not jump under the pointer.
    grab_ = Along({x, y}) - ArrowSize() - thumbOffset_;
    if (pressedPart_ == TSXScrollBarPart::UpArrow) InvalidateRect(Span(0, ArrowSize()));
    if (pressedPart_ == TSXScrollBarPart::DnArrow) InvalidateRect(Span(Length() - ArrowSize(), Length()));
    // The timer drives both the repeated steps and the position updates while dragging.
    timer_->SetEnabled(true);
}

void TSXScrollBar::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    if (pressedPart_ != TSXScrollBarPart::Thumb) return;
    // Dragging moves only the thumb; the position follows on timer ticks and on release.
    MoveThumb(std::clamp(Along({x, y}) - ArrowSize() - grab_, 0, FreeTrack()));
}

void TSXScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != TMouseButton::Left || pressedPart_ == TSXScrollBarPart::None) return;
    timer_->SetEnabled(false);
    const TSXScrollBarPart part = pressedPart_;
    // The press is cleared before SetPosition, so SetParams may move the thumb again; the later
    // MoveThumb also settles it when the position did not change.
    pressedPart_ = TSXScrollBarPart::None;
    if (part == TSXScrollBarPart::Thumb) {
        int pos = PositionFromOffset();
        OnScroll(this, scPosition, pos);
        SetPosition(pos);
        // The thumb settles where the position puts it.
        MoveThumb(OffsetFromPosition());
        return;
    }
    // A click shorter than one tick still steps once; a press that already repeated adds no extra
    // step.
    if (repeats_ == 0) Step(part);
    if (part == TSXScrollBarPart::UpArrow) InvalidateRect(Span(0, ArrowSize()));
    if (part == TSXScrollBarPart::DnArrow) InvalidateRect(Span(Length() - ArrowSize(), Length()));
}

void TSXScrollBar::TimerTick(TObject*) {
    if (pressedPart_ == TSXScrollBarPart::None) return;
    if (pressedPart_ == TSXScrollBarPart::Thumb) {
        // The control follows the thumb while it is dragged.
        int pos = PositionFromOffset();
        // OnScroll hears of tracking only when the position changes; the thumb stays put, because
        // the press is still on it.
        if (pos != position_) OnScroll(this, scTrack, pos);
        SetPosition(pos);
        return;
    }
    ++repeats_;
    Step(pressedPart_);
}

void TSXScrollBar::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // A key the bar handles is zeroed, so nothing else handles it again.
    if (ScrollByKey(key)) key = 0;
}

bool TSXScrollBar::ScrollByKey(uint16_t key) {
    const bool vertical = kind_ == sbVertical;
    switch (key) {
        case VK_UP:
        case VK_LEFT:
            // Only the arrows along the bar count: Up and Down for a vertical bar, Left and Right
            // for a horizontal one; the others give false.
            if ((key == VK_UP) != vertical) return false;
            Step(TSXScrollBarPart::UpArrow);
            return true;
        case VK_DOWN:
        case VK_RIGHT:
            if ((key == VK_DOWN) != vertical) return false;
            Step(TSXScrollBarPart::DnArrow);
            return true;
        case VK_PRIOR: Step(TSXScrollBarPart::PageBack); return true;
        case VK_NEXT: Step(TSXScrollBarPart::PageForward); return true;
        // Home and End set the position directly, without an OnScroll notice.
        case VK_HOME: SetPosition(min_); return true;
        case VK_END: SetPosition(max_); return true;
        default: return false;
    }
}

// ---- painting

void TSXScrollBar::Paint() {
    TCanvas& canvas = Canvas();
    const int arrow = ArrowSize();
    PaintArrow(canvas, true);
    PaintArrow(canvas, false);
    const TRect thumb = ThumbRect();
    if (thumb.IsEmpty()) {
        // With no thumb, the whole track between the arrows is one piece.
        PaintTrack(canvas, arrow, Length() - arrow);
        return;
    }
    const int start = arrow + thumbOffset_;
    PaintTrack(canvas, arrow, start);
    PaintTrack(canvas, start + thumbSize_, Length() - arrow);
    PaintThumb(canvas);
}

void TSXScrollBar::PaintArrow(TCanvas& canvas, bool up) {
    const int arrow = ArrowSize();
    const TRect r = up ? Span(0, arrow) : Span(Length() - arrow, Length());
    if (!canvas.RectVisible(r)) return;
    const bool pressed = pressedPart_ == (up ? TSXScrollBarPart::UpArrow : TSXScrollBarPart::DnArrow);
    TBmpArray* a = (up ? upArrow_ : dnArrow_).Get();
    const int column = up ? upColumn_ : dnColumn_;
    // The bitmap is used only when the column lies inside the array; otherwise the arrow is a
    // plain red block.
    if (a && !a->IsEmpty() && column >= 0 && column < a->Collumns()) {
        // Row 1 holds the pressed look; an array with one row has none.
        a->DrawCell(canvas, {r.Left, r.Top}, pressed && a->Rows() > 1 ? 1 : 0, column);
        return;
    }
    canvas.Brush.Color = clRed;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(r);
}

void TSXScrollBar::PaintTrack(TCanvas& canvas, int from, int to) {
    if (to <= from) return;
    const TRect area = Span(from, to);
    if (!canvas.RectVisible(area)) return;
    TBmpArray* body = body_.Get();
    if (!body || body->IsEmpty()) {
        canvas.Brush.Color = clTeal;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(area);
        return;
    }
    const int level = canvas.SaveState();
    // The scope guard restores the clip even on the early return for a zero tile.
    TScopeExit restore([&] { canvas.RestoreState(level); });
    canvas.IntersectClipRect(area);
    const int tile = kind_ == sbVertical ? body->CellHeight() : body->CellWidth();
    if (tile <= 0) return;
    // The tiles run from the track's start, so the pattern stays put as the thumb moves.
    const int arrow = ArrowSize();
    const TRect clip = canvas.ClipRect();
    const int lo = std::max(from, kind_ == sbVertical ? clip.Top : clip.Left);
    const int hi = std::min(to, kind_ == sbVertical ? clip.Bottom : clip.Right);
    // Tiling starts at the first tile boundary at or before the visible part; for example, with
    // arrow 16, tile 10 and lo 43, it starts at 36 and continues at 46 and so on.
    for (int at = arrow + (lo - arrow) / tile * tile; at < hi; at += tile)
        body->DrawCell(canvas, kind_ == sbVertical ? TPoint{0, at} : TPoint{at, 0}, 0, 0);
}

void TSXScrollBar::PaintThumb(TCanvas& canvas) {
    const TRect r = ThumbRect();
    if (r.IsEmpty() || !canvas.RectVisible(r)) return;
    TBmpArray* t = thumb_.Get();
    if (!t || t->IsEmpty()) {
        canvas.Brush.Color = clYellow;
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(r);
        return;
    }
    const TRect cell = t->CellRect(0, 0);
    const TSurface& src = t->Bitmap().Surface();
    const bool vertical = kind_ == sbVertical;
    const int f = vertical ? cell.Height() : cell.Width();
    // The two ends are clamped so that together they never exceed the cell's length.
    const int head = std::min(thumbTop_, f), tail = std::min(thumbBottom_, f - head);
    const int len = thumbSize_;
    // Along the bar: the ends as they are, the middle stretched to what is left between them.
    auto along = [&](const TRect& base, int from, int to) {
        return vertical ? TRect{base.Left, base.Top + from, base.Right, base.Top + to}
                        : TRect{base.Left + from, base.Top, base.Left + to, base.Bottom};
    };
    // A thumb shorter than its ends shows the top end first, then what fits of the bottom end.
    const int headOut = std::min(head, len), tailOut = std::min(tail, len - headOut);
    if (headOut > 0) canvas.CopyRect(along(r, 0, headOut), src, along(cell, 0, headOut));
    if (tailOut > 0) canvas.CopyRect(along(r, len - tailOut, len), src, along(cell, f - tailOut, f));
    // For example, with a cell 16 long, ends of 4 and 4 and a thumb 40 long, the cell's 4..12 is
    // stretched over the thumb's 4..36.
    if (len - headOut - tailOut > 0 && f - head - tail > 0)
        canvas.CopyRect(along(r, headOut, len - tailOut), src, along(cell, head, f - tail));
}

}  // namespace qva
