/*
 * Keeps one scroll state per axis in TControlScrollBar (increment, margin, range, position,
 * tracking, visibility) and has TScrollBox turn it into laid-out window bars and scrolled
 * children. The TControlScrollBar setters clamp their values and call back into the owner:
 * UpdateScrollBars for range and shape changes, ApplyPositions for moves. UpdateScrollBars
 * measures the children when AutoScroll is on, fits the bars inside the border, clamps the
 * positions and pushes range, page and position into the window bars. The updating_ counter keeps
 * both methods from re-entering each other while one runs. User scrolling comes back as WM_HSCROLL
 * or WM_VSCROLL and ends in SetPosition.
 */
#include "core/class_registry.h"
#include "ui/std/scroll_box.h"

#include <algorithm>

namespace qva {

// ---- TControlScrollBar -----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TControlScrollBar) {
    c.Int("Increment", &TControlScrollBar::Increment, &TControlScrollBar::SetIncrement).Default(8)
     .Int("Margin", &TControlScrollBar::Margin, &TControlScrollBar::SetMargin).Default(0)
     .Int("Position", &TControlScrollBar::Position, &TControlScrollBar::SetPosition).Default(0)
     .Int("Range", &TControlScrollBar::Range, &TControlScrollBar::SetRange).Default(0).Stored(&TControlScrollBar::RangeStored)
     .Bool("Tracking", &TControlScrollBar::Tracking, &TControlScrollBar::SetTracking).Default(false)
     .Bool("Visible", &TControlScrollBar::Visible, &TControlScrollBar::SetVisible).Default(true);
}

// A range that follows the children is worked out again after loading; only a fixed one is kept.
bool TControlScrollBar::RangeStored() const { return !owner_ || !owner_->AutoScroll(); }

void TControlScrollBar::SetMargin(int v) {
    // A negative margin is stored as 0.
    margin_ = std::max(v, 0);
    if (owner_) owner_->UpdateScrollBars();
}

void TControlScrollBar::SetRange(int v) {
    range_ = std::max(v, 0);
    if (owner_) owner_->UpdateScrollBars();
}

void TControlScrollBar::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    if (owner_) owner_->UpdateScrollBars();
}

bool TControlScrollBar::IsScrollBarVisible() const {
    // A bar shows only when the content is longer than the client area along its axis. For
    // example, range 300 with a client width of 200 shows the horizontal bar, while range 200 does
    // not.
    return visible_ && owner_ && range_ > owner_->ClientExtent(*this);
}

void TControlScrollBar::SetPosition(int v) {
    // While a form file is read the children already stand where the stored position put them;
    // the position is applied without moving them once loading ends.
    if (owner_ && owner_->HasState(csLoading)) {
        // This value is not clamped here, because UpdateScrollBars returns early while loading.
        // The clamp happens in the UpdateScrollBars call at the end of Loaded.
        position_ = std::max(v, 0);
        return;
    }
    // The largest position is range less client extent. For example, range 500 with a client
    // height of 200 allows 0..300. A hidden bar allows only 0.
    const int limit = owner_ && IsScrollBarVisible() ? range_ - owner_->ClientExtent(*this) : 0;
    v = std::clamp(v, 0, std::max(0, limit));
    // An unchanged position returns here, so the children are not scrolled again.
    if (v == position_) return;
    position_ = v;
    if (owner_) owner_->ApplyPositions();
}

void TControlScrollBar::Assign(const TPersistent* source) {
    if (auto* s = dynamic_cast<const TControlScrollBar*>(source)) {
        increment_ = s->increment_;
        margin_ = s->margin_;
        tracking_ = s->tracking_;
        visible_ = s->visible_;
        range_ = s->range_;
        // The range and client area are brought up to date first, so SetPosition clamps against
        // the copied values.
        if (owner_) owner_->UpdateScrollBars();
        SetPosition(s->position_);
        return;
    }
    TPersistent::Assign(source);
}

// ---- TScrollBox ----------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TScrollBox) {
    c.Bool("AutoScroll", &TScrollBox::AutoScroll, &TScrollBox::SetAutoScroll).Default(true)
     .Enum("BorderStyle", &TScrollBox::BorderStyle, &TScrollBox::SetBorderStyle).Default(bsSingle)
     .Object("HorzScrollBar", &TScrollBox::HorzScrollBar)
     .Object("VertScrollBar", &TScrollBox::VertScrollBar)
     .Event("OnResize", &TScrollBox::OnResize);
}

TScrollBox::TScrollBox(TComponent* owner)
    : TScrollingWinControl(owner),
      horz_(std::make_unique<TControlScrollBar>(this, sbHorizontal)),
      vert_(std::make_unique<TControlScrollBar>(this, sbVertical)),
      bars_(*this) {
    SetColor(clBtnFace);
    auto s = ControlStyle();
    s.Include(csAcceptsControls);
    s.Exclude(csSetCaption);
    SetControlStyle(s);
    SetBounds(0, 0, 185, 41);
    UpdateScrollBars();
}

TScrollBox::~TScrollBox() {
    // Destroying sets csDestroying, which makes UpdateScrollBars return at once from here on.
    Destroying();
    // Children leaving must not reach back into the bars.
    horz_->owner_ = nullptr;
    vert_->owner_ = nullptr;
}

void TScrollBox::SetAutoScroll(bool v) {
    if (v == autoScroll_) return;
    autoScroll_ = v;
    UpdateScrollBars();
}

void TScrollBox::SetBorderStyle(TBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    UpdateScrollBars();
    FrameChanged();
}

int TScrollBox::ClientExtent(const TControlScrollBar& bar) const {
    // Reads the client area that Fit left on its last run.
    return bar.Kind() == sbHorizontal ? client_.Width() : client_.Height();
}

void TScrollBox::UpdateScrollBars() {
    // Because of the updating_ guard, calls that arrive while the update runs, for example through
    // child moves, do nothing.
    if (updating_ || HasState(csLoading) || HasState(csDestroying)) return;
    ++updating_;
    const TRect oldClient = client_;
    if (autoScroll_) {
        // The farthest edge of the children that scroll, in content coordinates.
        const TPoint scroll = ScrollPos();
        int right = 0, bottom = 0;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (!c->Visible()) continue;
            // Adding the scroll offset turns the on-screen child place into a content place. For
            // example, scroll.X 50 with Left 20 and Width 100 gives 170. Only unaligned children
            // extend the content, plus alLeft horizontally and alTop vertically.
            if (c->Align() == alNone || c->Align() == alLeft) right = std::max(right, scroll.X + c->Left() + c->Width());
            if (c->Align() == alNone || c->Align() == alTop) bottom = std::max(bottom, scroll.Y + c->Top() + c->Height());
        }
        // The margin is added only when there is content. For example, 170 plus a margin of 8
        // gives 178, and no content gives 0.
        horz_->range_ = right > 0 ? right + horz_->margin_ : 0;
        vert_->range_ = bottom > 0 ? bottom + vert_->margin_ : 0;
    }
    const int b = borderStyle_ == bsSingle ? 2 : 0;
    // std::max keeps the inner rectangle from inverting when the box is smaller than its border.
    const TRect inner{b, b, std::max(b, Width() - b), std::max(b, Height() - b)};
    client_ = bars_.Fit(inner, [this](const TRect& client) {
        // Fit calls this once per round. Writing client_ here lets IsScrollBarVisible measure
        // against that round's candidate client area.
        client_ = client;
        return std::pair{horz_->IsScrollBarVisible(), vert_->IsScrollBarVisible()};
    });
    for (TControlScrollBar* cb : {horz_.get(), vert_.get()}) {
        const int extent = ClientExtent(*cb);
        const int limit = cb->IsScrollBarVisible() ? cb->range_ - extent : 0;
        cb->position_ = std::clamp(cb->position_, 0, std::max(0, limit));
        TWindowScrollBar& bar = cb->Kind() == sbHorizontal ? bars_.Horz : bars_.Vert;
        // The window bar gets the range 0..range-1 with the page set to the extent. For example,
        // range 500 and extent 200 give Max 499, page 200 and MaxPosition 300, which matches the
        // clamp above. A page of at least 1 keeps the thumb from becoming square.
        bar.SetParams(0, std::max(0, cb->range_ - 1), cb->position_, std::max(1, extent));
    }
    --updating_;
    // The box is repainted and realigned only when the bars changed the client area.
    if (!(oldClient == client_)) {
        TWinControl::Invalidate();
        Realign();
    }
    // This runs after the counter is back down, since ApplyPositions does nothing while updating_
    // is set.
    ApplyPositions();
}

void TScrollBox::ApplyPositions() {
    if (updating_) return;
    ++updating_;
    bars_.Horz.SetPosition(horz_->position_);
    bars_.Vert.SetPosition(vert_->position_);
    // ScrollTo runs under updating_, so any UpdateScrollBars reached while the children move
    // returns early.
    ScrollTo({horz_->position_, vert_->position_});
    --updating_;
}

void TScrollBox::ChildBoundsChanged(TControl*) {
    if (autoScroll_) UpdateScrollBars();
}

void TScrollBox::Resize() {
    UpdateScrollBars();
    TScrollingWinControl::Resize();
    if (!HasState(csLoading)) OnResize(this);
}

void TScrollBox::Loaded() {
    TScrollingWinControl::Loaded();
    // The children were stored where the stored position shows them: put them at their content
    // places first, so that applying the position brings them back there.
    const TPoint stored{horz_->position_, vert_->position_};
    if (stored.X || stored.Y) {
        // Only unaligned children are shifted. For example, a stored Y of 100 moves Top 10 to 110,
        // and ApplyPositions then scrolls it back to 10.
        ++updating_;
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->Align() == alNone) c->SetBounds(c->Left() + stored.X, c->Top() + stored.Y, c->Width(), c->Height());
        }
        --updating_;
    }
    UpdateScrollBars();
}

void TScrollBox::ScrollInView(TControl* child) {
    if (!child || child->Parent() != this) return;
    const auto follow = [this](TControlScrollBar& bar, int start, int size) {
        const int extent = ClientExtent(bar);
        // A child before the view scrolls back by its overhang. A child past the end scrolls
        // forward by its overhang, but never by more than its start, so the leading edge stays in
        // view. For example, extent 200, Left 50 and Width 300 scroll by 50, not 150.
        if (start < 0) bar.ScrollBy(start);
        else if (start + size > extent) bar.ScrollBy(std::min(start, start + size - extent));
    };
    follow(*horz_, child->Left(), child->Width());
    follow(*vert_, child->Top(), child->Height());
}

void TScrollBox::WMScroll(TMessage& m, TControlScrollBar& bar) {
    // The box follows the thumb while it is dragged only when the bar tracks.
    if (ScrollCodeOf(m.WParam) == SB_THUMBTRACK && !bar.Tracking()) return;
    const int page = std::max(1, ClientExtent(bar));
    // The page is the client extent, at least 1. The position changes only when
    // ScrollRequestTarget answers a target, and SetPosition clamps it further.
    if (auto pos = ScrollRequestTarget(m.WParam, bar.Position(), bar.Increment(), page, 0, bar.Range())) bar.SetPosition(*pos);
}

void TScrollBox::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_HSCROLL: return WMScroll(m, *horz_);
        case WM_VSCROLL: return WMScroll(m, *vert_);
        default:
            // Mouse messages the bars take, such as a press on an arrow, never reach the base
            // class.
            if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && bars_.HandleMouse(m)) return;
            break;
    }
    TScrollingWinControl::WndProc(m);
}

void RegisterScrollBoxClasses() {
    RegisterScrollBarClasses();
    RegisterClass(TScrollBox::StaticClass());
}

}  // namespace qva
