/*
 * Scroll bars drawn inside a window, plus the standalone scroll bar control built on one.
 * TWindowScrollBar keeps range, position and page size and lays out arrows, track and thumb along
 * its bounds. It turns presses into scroll codes through OnScroll and asks for repaints through
 * OnInvalidate. Arrow and track presses step at once and then repeat from a timer. Thumb drags
 * report SB_THUMBTRACK, and release ends with SB_THUMBPOSITION and SB_ENDSCROLL. TWindowScrollBars
 * carves two such bars from a window rectangle and sends their codes to the owner as
 * WM_HSCROLL/WM_VSCROLL. TScrollBar feeds its single bar's codes through ScrollRequestTarget and
 * raises OnScroll and OnChange.
 */
#include "ui/std/scroll_bars.h"

#include "core/class_registry.h"
#include "platform/exceptions.h"
#include "ui/application.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TScrollBarKind, "sbHorizontal", "sbVertical")
QVA_DEFINE_ENUM_INFO(TScrollCode, "scLineUp", "scLineDown", "scPageUp", "scPageDown", "scPosition", "scTrack", "scTop",
                     "scBottom", "scEndScroll")

namespace {

enum class TArrowDir { Up, Down, Left, Right };

// A solid triangle centred in r: 4 rows on a 16-pixel button, fewer on smaller ones.
void DrawArrowGlyph(TCanvas& canvas, const TRect& r, TArrowDir dir, TColor color) {
    // Rows shrink with the button: 16 pixels give (16 - 4) / 3 = 4 rows, 10 pixels give 2, and
    // anything smaller still draws one.
    const int extent = std::min(r.Width(), r.Height());
    const int rows = std::clamp((extent - 4) / 3, 1, 4);
    const bool vertical = dir == TArrowDir::Up || dir == TArrowDir::Down;
    // The centre rounds down on even sizes: a 16-pixel button centres at Left + 7.
    const int cx = r.Left + (r.Width() - 1) / 2;
    const int cy = r.Top + (r.Height() - 1) / 2;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = color;
    for (int i = 0; i < rows; ++i) {
        // i = 0 is the tip; each row further from it is two pixels wider.
        const int half = i;
        if (vertical) {
            // With 4 rows and cy = 7, an up arrow fills rows 5..8 with widths 1, 3, 5 and 7. A
            // down arrow is the same mirrored.
            const int y = dir == TArrowDir::Up ? cy - rows / 2 + i : cy + rows / 2 - i;
            canvas.FillRect({cx - half, y, cx + half + 1, y + 1});
        } else {
            const int x = dir == TArrowDir::Left ? cx - rows / 2 + i : cx + rows / 2 - i;
            canvas.FillRect({x, cy - half, x + 1, cy + half + 1});
        }
    }
}

// A button face of the bar: raised, or flat with a shadow line while pressed.
void DrawBarButton(TCanvas& canvas, TRect r, bool pressed) {
    if (pressed) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = clBtnShadow;
        canvas.FrameRect(r);
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    } else {
        canvas.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
}

}  // namespace

// ---- TWindowScrollBar ----------------------------------------------------------------------------------

TWindowScrollBar::TWindowScrollBar(TScrollBarKind kind) : kind_(kind) {}

TWindowScrollBar::~TWindowScrollBar() = default;

void TWindowScrollBar::SetKind(TScrollBarKind k) {
    if (k == kind_) return;
    kind_ = k;
    Invalidate();
}

// The last position still shows a full page. Range 0..99 with page 10 gives 99 - 9 = 90. With no
// page it is max.
int TWindowScrollBar::MaxPosition() const { return max_ - std::max(page_ - 1, 0); }

// Inputs are repaired rather than rejected: max is raised to min, a negative page becomes 0, and
// the position is clamped. The outer max guards a page larger than the range, where MaxPosition
// falls below min.
void TWindowScrollBar::SetParams(int min, int max, int position, int pageSize) {
    if (max < min) max = min;
    pageSize = std::max(pageSize, 0);
    // Thumb geometry is taken before the fields change, so an update that leaves the thumb on the
    // same pixels skips the repaint.
    const int oldThumb = ThumbOffset(), oldSize = ThumbSize();
    const bool shapeChanged = min != min_ || max != max_ || pageSize != page_;
    min_ = min;
    max_ = max;
    page_ = pageSize;
    position = std::clamp(position, min_, std::max(min_, MaxPosition()));
    const bool moved = position != pos_;
    pos_ = position;
    if (!shapeChanged && !moved) return;
    if (!shapeChanged && ThumbSize() == oldSize && ThumbOffset() == oldThumb) return;
    // Only the track changes; the arrows change look only when the bar becomes (un)scrollable.
    Invalidate();
}

void TWindowScrollBar::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    if (!v) CancelTracking();
    Invalidate();
}

void TWindowScrollBar::SetBounds(const TRect& r) {
    if (r == bounds_) return;
    bounds_ = r;
}

int TWindowScrollBar::Length() const { return kind_ == sbVertical ? bounds_.Height() : bounds_.Width(); }

// The arrow is square against the bar's thickness but at most half its length, so both arrows fit.
// A 16-pixel-thick bar 20 long gets 10-pixel arrows.
int TWindowScrollBar::ArrowSize() const {
    const int across = kind_ == sbVertical ? bounds_.Width() : bounds_.Height();
    return std::max(0, std::min(across, Length() / 2));
}

// With a page the thumb is proportional: a 100-pixel track, page 10 and range 0..99 give 100 * 10
// / 100 = 10, never under 8. Without a page it is arrow-sized. A thumb longer than the track is
// dropped (0).
int TWindowScrollBar::ThumbSize() const {
    if (!Scrollable()) return 0;
    const int track = TrackLength();
    int thumb;
    if (page_ > 0) {
        const int64_t range = static_cast<int64_t>(max_) - min_ + 1;
        thumb = static_cast<int>(static_cast<int64_t>(track) * page_ / range);
        thumb = std::max(thumb, 8);
    } else {
        thumb = ArrowSize();
    }
    return thumb <= track ? thumb : 0;
}

// Maps the position onto the free track, rounding to nearest. Free track 90, MaxPosition 90, min
// 0, position 45 give (45 * 90 + 45) / 90 = 45. During a drag the dragged offset is answered
// instead.
int TWindowScrollBar::ThumbOffset() const {
    if (pressed_ == TScrollBarPart::Thumb) return dragOffset_;
    const int thumb = ThumbSize();
    if (thumb == 0) return 0;
    const int freeTrack = TrackLength() - thumb;
    const int64_t span = static_cast<int64_t>(MaxPosition()) - min_;
    if (span <= 0) return 0;
    return static_cast<int>((static_cast<int64_t>(pos_ - min_) * freeTrack + span / 2) / span);
}

// The inverse of ThumbOffset, also rounded to nearest. With no free track every offset means min.
int TWindowScrollBar::PositionFromOffset(int offset) const {
    const int freeTrack = TrackLength() - ThumbSize();
    if (freeTrack <= 0) return min_;
    const int64_t span = static_cast<int64_t>(MaxPosition()) - min_;
    return min_ + static_cast<int>((static_cast<int64_t>(offset) * span + freeTrack / 2) / freeTrack);
}

TRect TWindowScrollBar::AlongRect(int from, int to) const {
    if (kind_ == sbVertical) return {bounds_.Left, bounds_.Top + from, bounds_.Right, bounds_.Top + to};
    return {bounds_.Left + from, bounds_.Top, bounds_.Left + to, bounds_.Bottom};
}

// The point's distance from the bar's start along its own axis.
int TWindowScrollBar::Along(TPoint p) const { return kind_ == sbVertical ? p.Y - bounds_.Top : p.X - bounds_.Left; }

// Along the axis the parts run: back arrow, page back, thumb, page forward, forward arrow. Without
// a thumb, the whole track between the arrows is page back.
TRect TWindowScrollBar::PartRect(TScrollBarPart part) const {
    const int arrow = ArrowSize(), len = Length();
    const int thumb = ThumbSize();
    const int thumbStart = arrow + ThumbOffset();
    switch (part) {
        case TScrollBarPart::LineBack: return AlongRect(0, arrow);
        case TScrollBarPart::LineForward: return AlongRect(len - arrow, len);
        case TScrollBarPart::PageBack: return thumb ? AlongRect(arrow, thumbStart) : AlongRect(arrow, len - arrow);
        case TScrollBarPart::Thumb: return thumb ? AlongRect(thumbStart, thumbStart + thumb) : TRect{};
        case TScrollBarPart::PageForward: return thumb ? AlongRect(thumbStart + thumb, len - arrow) : TRect{};
        default: return {};
    }
}

// Arrows are tested first, so they win over the track. With no thumb any track point is PageBack,
// matching PartRect.
TScrollBarPart TWindowScrollBar::HitTest(TPoint p) const {
    if (!visible_ || !bounds_.Contains(p)) return TScrollBarPart::None;
    const int a = Along(p), arrow = ArrowSize(), len = Length();
    if (a < arrow) return TScrollBarPart::LineBack;
    if (a >= len - arrow) return TScrollBarPart::LineForward;
    const int thumb = ThumbSize();
    if (!thumb) return TScrollBarPart::PageBack;
    const int thumbStart = arrow + ThumbOffset();
    if (a < thumbStart) return TScrollBarPart::PageBack;
    if (a >= thumbStart + thumb) return TScrollBarPart::PageForward;
    return TScrollBarPart::Thumb;
}

// A bar that cannot scroll shows engraved arrows. A pressed part looks down only while the pointer
// is still over it.
void TWindowScrollBar::Paint(TCanvas& canvas) const {
    if (!visible_ || bounds_.IsEmpty()) return;
    const bool live = Scrollable();
    const bool vertical = kind_ == sbVertical;
    const auto arrowPart = [&](TScrollBarPart part, TArrowDir dir) {
        const TRect r = PartRect(part);
        const bool down = pressed_ == part && pointerOverPressed_;
        DrawBarButton(canvas, r, down);
        TRect g = r;
        // A pressed arrow's glyph shifts one pixel down-right with its face.
        if (down) g = g.Offset(1, 1);
        if (live) {
            DrawArrowGlyph(canvas, g, dir, clBtnText);
        } else {
            // The engraved look of a disabled arrow: a light copy one pixel down-right under a grey one.
            DrawArrowGlyph(canvas, g.Offset(1, 1), dir, clBtnHighlight);
            DrawArrowGlyph(canvas, g, dir, clBtnShadow);
        }
    };
    arrowPart(TScrollBarPart::LineBack, vertical ? TArrowDir::Up : TArrowDir::Left);
    arrowPart(TScrollBarPart::LineForward, vertical ? TArrowDir::Down : TArrowDir::Right);

    canvas.Brush.Style = bsSolid;
    for (TScrollBarPart part : {TScrollBarPart::PageBack, TScrollBarPart::PageForward}) {
        const TRect r = PartRect(part);
        if (r.IsEmpty()) continue;
        // A pressed track part darkens while the pointer is over it.
        canvas.Brush.Color = pressed_ == part && pointerOverPressed_ ? clWindowFrame : clScrollBar;
        canvas.FillRect(r);
    }
    const TRect thumb = PartRect(TScrollBarPart::Thumb);
    if (!thumb.IsEmpty()) DrawBarButton(canvas, thumb, false);
}

// Bounds are sent as stored; the handler converts them to its own coordinates.
void TWindowScrollBar::Invalidate() const {
    if (OnInvalidate && visible_ && !bounds_.IsEmpty()) OnInvalidate(bounds_);
}

void TWindowScrollBar::Notify(int code, int pos) {
    if (OnScroll) OnScroll(code, pos);
}

// Answers whether the press belongs to the bar. A thumb press only starts a drag, sending no code.
// An arrow or track press steps at once and starts the repeat timer, which is made only when an
// application exists.
bool TWindowScrollBar::MouseDown(TPoint p) {
    if (!visible_ || !enabled_) return false;
    const TScrollBarPart part = HitTest(p);
    if (part == TScrollBarPart::None) return false;
    if (!Scrollable()) return true;  // a press on a dead bar is taken and does nothing
    // Taken before the press: while the thumb is pressed ThumbOffset answers the dragged place.
    const int thumbOffset = ThumbOffset();
    pressed_ = part;
    pointerOverPressed_ = true;
    lastPoint_ = p;
    if (part == TScrollBarPart::Thumb) {
        dragOffset_ = thumbOffset;
        // grab_ is the pointer's distance into the thumb, so the same spot of the thumb stays
        // under the pointer while dragging.
        grab_ = Along(p) - ArrowSize() - dragOffset_;
        dragPos_ = pos_;
        Invalidate();
        return true;
    }
    Invalidate();
    Step();
    if (Application()) {
        if (!timer_) {
            timer_ = std::make_unique<TTimer>(nullptr);
            timer_->SetEnabled(false);
            timer_->OnTimer = [this](TObject*) { TimerTick(); };
        }
        timer_->SetInterval(kRepeatDelay);
        timer_->SetEnabled(true);
    }
    return true;
}

// The code carries the current position. The listener moves the bar, which comes back through
// SetParams or SetPosition.
void TWindowScrollBar::Step() {
    switch (pressed_) {
        case TScrollBarPart::LineBack: return Notify(SB_LINEUP, pos_);
        case TScrollBarPart::LineForward: return Notify(SB_LINEDOWN, pos_);
        case TScrollBarPart::PageBack: return Notify(SB_PAGEUP, pos_);
        case TScrollBarPart::PageForward: return Notify(SB_PAGEDOWN, pos_);
        default: return;
    }
}

void TWindowScrollBar::TimerTick() {
    if (!Tracking() || pressed_ == TScrollBarPart::Thumb) return;
    // The first tick comes after kRepeatDelay; later ones use the repeat interval.
    if (timer_->Interval() != kRepeatInterval) timer_->SetInterval(kRepeatInterval);
    // Paging stops once the thumb has reached the pointer: the part under it is then no longer
    // the pressed one.
    UpdatePointerOver();
    if (pointerOverPressed_) Step();
}

// A drag clamps the offset to 0..free track. SB_THUMBTRACK goes out only when the mapped position
// changes, since several pixels can map to one position.
void TWindowScrollBar::MouseMove(TPoint p) {
    if (!Tracking()) return;
    if (pressed_ == TScrollBarPart::Thumb) {
        const int freeTrack = std::max(0, TrackLength() - ThumbSize());
        const int offset = std::clamp(Along(p) - ArrowSize() - grab_, 0, freeTrack);
        if (offset == dragOffset_) return;
        dragOffset_ = offset;
        Invalidate();
        const int pos = PositionFromOffset(offset);
        if (pos != dragPos_) {
            dragPos_ = pos;
            Notify(SB_THUMBTRACK, pos);
        }
        return;
    }
    lastPoint_ = p;
    UpdatePointerOver();
}

void TWindowScrollBar::UpdatePointerOver() {
    // Arrows and track keep their press while the pointer wanders off, and resume under it. The
    // pressed part is judged against the thumb where it stands now (it may have paged past the
    // pointer).
    const TScrollBarPart saved = pressed_;
    pressed_ = TScrollBarPart::None;
    const bool over = HitTest(lastPoint_) == saved;
    pressed_ = saved;
    if (over != pointerOverPressed_) {
        pointerOverPressed_ = over;
        Invalidate();
    }
}

// The final move settles the drag place. The press is cleared before any notification, so a
// handler that resets the bar sees the thumb placed by position, not by the drag.
void TWindowScrollBar::MouseUp(TPoint p) {
    if (!Tracking()) return;
    MouseMove(p);
    const TScrollBarPart part = pressed_;
    pressed_ = TScrollBarPart::None;
    pointerOverPressed_ = false;
    if (timer_) timer_->SetEnabled(false);
    if (part == TScrollBarPart::Thumb) Notify(SB_THUMBPOSITION, dragPos_);
    Invalidate();
    Notify(SB_ENDSCROLL, pos_);
}

// Drops the press without sending any scroll code, unlike MouseUp.
void TWindowScrollBar::CancelTracking() {
    if (!Tracking()) return;
    pressed_ = TScrollBarPart::None;
    pointerOverPressed_ = false;
    if (timer_) timer_->SetEnabled(false);
    Invalidate();
}

// ---- TWindowScrollBars -------------------------------------------------------------------------------

TWindowScrollBars::TWindowScrollBars(TWinControl& owner) : owner_(owner) {
    // Both bars start hidden; Fit decides which show.
    for (TWindowScrollBar* bar : {&Horz, &Vert}) {
        bar->SetVisible(false);
        const TMsgId msg = bar == &Horz ? WM_HSCROLL : WM_VSCROLL;
        // Each code reaches the owner synchronously through Perform, packed as a scroll message's
        // wParam.
        bar->OnScroll = [this, msg](int code, int pos) { owner_.Perform(msg, MakeScrollWParam(code, pos), 0); };
        bar->OnInvalidate = [this](const TRect& r) {
            // Bar rectangles are in window coordinates; InvalidateRect takes client ones.
            const TPoint o = owner_.ClientOrigin();
            owner_.InvalidateRect(r.Offset(-o.X, -o.Y));
        };
    }
}

// The vertical bar takes the right strip and the horizontal bar the bottom strip. Each stops at
// the other's edge, leaving the corner square to neither. The client never gets a negative size.
TRect TWindowScrollBars::Layout(const TRect& inner) {
    TRect client = inner;
    const bool v = Vert.Visible(), h = Horz.Visible();
    if (v) client.Right = std::max(client.Left, client.Right - kScrollBarSize);
    if (h) client.Bottom = std::max(client.Top, client.Bottom - kScrollBarSize);
    Vert.SetBounds(v ? TRect{client.Right, inner.Top, inner.Right, client.Bottom} : TRect{});
    Horz.SetBounds(h ? TRect{inner.Left, client.Bottom, client.Right, inner.Bottom} : TRect{});
    return client;
}

// Starts with no bars and asks `needs` which bars the client requires, laying out again until the
// answer repeats. One bar shrinks the client and can make the other necessary, hence more than one
// round. After three rounds the last layout stands even if unsettled.
TRect TWindowScrollBars::Fit(const TRect& inner, const std::function<std::pair<bool, bool>(const TRect&)>& needs) {
    Horz.SetVisible(false);
    Vert.SetVisible(false);
    TRect client = Layout(inner);
    for (int round = 0; round < 3; ++round) {
        const auto [h, v] = needs(client);
        if (h == Horz.Visible() && v == Vert.Visible()) break;
        Horz.SetVisible(h);
        Vert.SetVisible(v);
        client = Layout(inner);
    }
    return client;
}

void TWindowScrollBars::Paint(TCanvas& canvas) const {
    Vert.Paint(canvas);
    Horz.Paint(canvas);
    // Fills the corner square neither bar paints.
    if (Vert.Visible() && Horz.Visible()) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect({Vert.Bounds().Left, Horz.Bounds().Top, Vert.Bounds().Right, Horz.Bounds().Bottom});
    }
}

// The corner square answers HTNOWHERE, so it counts as neither client nor bar.
int TWindowScrollBars::HitTest(TPoint p) const {
    if (Vert.HitTest(p) != TScrollBarPart::None) return HTVSCROLL;
    if (Horz.HitTest(p) != TScrollBarPart::None) return HTHSCROLL;
    if (Vert.Visible() && Horz.Visible() && TRect{Vert.Bounds().Left, Horz.Bounds().Top, Vert.Bounds().Right, Horz.Bounds().Bottom}.Contains(p))
        return HTNOWHERE;
    return HTCLIENT;
}

// The bars work in window coordinates, so the client-relative lParam point is shifted by the
// client origin. Answers whether the message was taken.
bool TWindowScrollBars::HandleMouse(TMessage& m) {
    const TPoint co = owner_.ClientOrigin();
    const TPoint c = PointFromLParam(m.LParam);
    const TPoint p{c.X + co.X, c.Y + co.Y};
    TWinControl* top = owner_.TopLevel();
    switch (m.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            for (TWindowScrollBar* bar : {&Vert, &Horz}) {
                if (bar->MouseDown(p)) {
                    // Only a bar that started tracking becomes active and captures the mouse. A
                    // press on a dead bar is taken with no capture.
                    active_ = bar->Tracking() ? bar : nullptr;
                    if (active_ && top) top->SetMouseCapture(&owner_);
                    return true;
                }
            }
            return false;
        case WM_MOUSEMOVE:
            if (!active_) return false;
            active_->MouseMove(p);
            return true;
        case WM_LBUTTONUP: {
            if (!active_) return false;
            TWindowScrollBar* bar = active_;
            // Active bar and capture are dropped before MouseUp sends its final codes, so handlers
            // run with neither held.
            active_ = nullptr;
            if (top && top->MouseCapture() == &owner_) top->SetMouseCapture(nullptr);
            bar->MouseUp(p);
            return true;
        }
        default:
            // Other buttons on a bar do nothing there.
            if (active_) return true;
            return Vert.HitTest(p) != TScrollBarPart::None || Horz.HitTest(p) != TScrollBarPart::None;
    }
}

// ---- TScrollBar --------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TScrollBar) {
    c.Enum("Kind", &TScrollBar::Kind, &TScrollBar::SetKind).Default(sbHorizontal)
     .Int("LargeChange", &TScrollBar::LargeChange, &TScrollBar::SetLargeChange).Default(1)
     .Int("Max", &TScrollBar::Max, &TScrollBar::SetMax).Default(100)
     .Int("Min", &TScrollBar::Min, &TScrollBar::SetMin).Default(0)
     .Int("PageSize", &TScrollBar::PageSize, &TScrollBar::SetPageSize).Default(0)
     .Int("Position", &TScrollBar::Position, &TScrollBar::SetPosition).Default(0)
     .Int("SmallChange", &TScrollBar::SmallChange, &TScrollBar::SetSmallChange).Default(1)
     .Event("OnChange", &TScrollBar::OnChange)
     .Event("OnScroll", &TScrollBar::OnScroll);
}

// The bar covers the client area and repaints through InvalidateRect in client coordinates. Its
// codes go to DoScroll. A new bar is 121 pixels by kScrollBarSize, horizontal.
TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner) {
    SetColor(clBtnFace);
    SetTabStop(true);
    auto s = ControlStyle();
    s.Exclude(csCaptureMouse);  // the bar captures while one of its parts is pressed
    s.Exclude(csDoubleClicks);
    s.Exclude(csSetCaption);
    SetControlStyle(s);
    bar_.OnScroll = [this](int code, int pos) { DoScroll(code, pos); };
    bar_.OnInvalidate = [this](const TRect& r) { InvalidateRect(r); };
    SetBounds(0, 0, 121, kScrollBarSize);
}

// Cleared first, so invalidations from the member bar after this point reach no control.
TScrollBar::~TScrollBar() { bar_.OnInvalidate = nullptr; }

void TScrollBar::SetKind(TScrollBarKind k) {
    if (k == Kind()) return;
    bar_.SetKind(k);
    // A new bar of the other kind stands on its end, as the designer turns it.
    if (!HasState(csLoading)) SetBounds(Left(), Top(), Height(), Width());
    Invalidate();
}

// Outside loading, the triple must satisfy min <= position <= max. The stored position may still
// differ from the request, because the bar caps it at MaxPosition: Max 100 with page 10 stores 91
// for 100. Change fires only when the stored position moved.
void TScrollBar::SetParams(int position, int min, int max) {
    // A form file names Max, Min and Position one at a time; only the final triple must agree.
    if (!HasState(csLoading) && (max < min || position < min || position > max)) throw EInvalidOperation("Scroll bar property out of range");
    const int old = Position();
    bar_.SetParams(min, max, position, PageSize());
    if (Position() != old) Change();
}

void TScrollBar::SetPageSize(int v) {
    // Outside loading, the page may run from 0 to the count of positions: 0..100 allows up to 101.
    if (!HasState(csLoading) && (v < 0 || v > Max() - Min() + 1)) throw EInvalidOperation("Scroll bar property out of range");
    const int old = Position();
    bar_.SetPageSize(v);
    if (Position() != old) Change();
}

void TScrollBar::Change() { OnChange(this); }

void TScrollBar::Scroll(TScrollCode code, int& pos) { OnScroll(this, code, pos); }

// ScrollRequestTarget turns the code into a target; when it yields none, the current position
// stands. OnScroll may change pos, which is then clamped to Min..Max before the bar takes it.
// Change fires only if the position moved.
void TScrollBar::DoScroll(int code, int thumbPos) {
    int pos = ScrollRequestTarget(MakeScrollWParam(code, thumbPos), Position(), smallChange_, largeChange_, Min(), Max())
                  .value_or(Position());
    Scroll(static_cast<TScrollCode>(code), pos);
    const int old = Position();
    bar_.SetPosition(std::clamp(pos, Min(), Max()));
    if (Position() != old) Change();
}

// Arrow keys across the bar's axis are ignored. Each handled key sends its code and then
// SB_ENDSCROLL, like a click and release, and is zeroed so nothing else handles it.
void TScrollBar::KeyDown(uint16_t& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    const bool vertical = Kind() == sbVertical;
    int code = -1;
    switch (key) {
        case VK_UP: code = vertical ? SB_LINEUP : -1; break;
        case VK_DOWN: code = vertical ? SB_LINEDOWN : -1; break;
        case VK_LEFT: code = vertical ? -1 : SB_LINEUP; break;
        case VK_RIGHT: code = vertical ? -1 : SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
    }
    if (code < 0) return;
    DoScroll(code, Position());
    DoScroll(SB_ENDSCROLL, Position());
    key = 0;
}

void TScrollBar::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            // A press focuses the bar so keys reach it afterwards.
            if (CanFocus() && !Focused()) SetFocus();
            // Capture is taken only when the press started tracking; presses on a dead bar don't
            // capture.
            if (bar_.MouseDown(PointFromLParam(m.LParam)) && bar_.Tracking()) {
                if (TWinControl* top = TopLevel()) top->SetMouseCapture(this);
            }
            break;
        }
        case WM_MOUSEMOVE: bar_.MouseMove(PointFromLParam(m.LParam)); break;
        case WM_LBUTTONUP: {
            TWinControl* top = TopLevel();
            // Capture is released before MouseUp, so its notifications run without it.
            if (top && top->MouseCapture() == this) top->SetMouseCapture(nullptr);
            bar_.MouseUp(PointFromLParam(m.LParam));
            break;
        }
        case CM_ENABLEDCHANGED: bar_.SetEnabled(Enabled()); break;
        default: break;
    }
    // Every message still reaches the base window procedure after the bar has seen it.
    TCustomControl::WndProc(m);
}

void TScrollBar::Paint() { bar_.Paint(Canvas()); }

// The bar's bounds follow the client rectangle, which is also where its repaints are aimed.
void TScrollBar::Resize() {
    bar_.SetBounds(ClientRect());
    TCustomControl::Resize();
}

void TScrollBar::Loaded() {
    TCustomControl::Loaded();
    // Loading may size the control, so the bar takes the final client rectangle here.
    bar_.SetBounds(ClientRect());
}

// The base control classes are registered before TScrollBar.
void RegisterScrollBarClasses() {
    RegisterControlClasses();
    RegisterClass(TScrollBar::StaticClass());
}

}  // namespace qva
