/*
 * Scrolls a container over the extent of its children, through a skinned TSXScrollBar in each
 * direction where one is named and through the standard bars (stdBars_) otherwise. Bars attach by
 * SetSXScrollBar/SetSXHorzScrollBar or by the WM_SXSCROLLBAR a bar sends; either way BarsChanged
 * recalculates the frame and the ranges. Scroll requests arrive as WM_VSCROLL/WM_HSCROLL, from the
 * bars or from KeyDown, and all end in ScrollToVertical/ScrollToHorizontal, which clamp to
 * ScrollLimit. TSXScrollBox adds AutoScroll, background options and layout events on top.
 */
#include "media/sx_scrolling.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "media/sx_scroll_grid.h"
#include "platform/virtual_keys.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

// ---- TSXScrollingWinControl -------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSXScrollingWinControl) {
    c.Ref("SXScrollBar", &TSXScrollingWinControl::SXScrollBar, &TSXScrollingWinControl::SetSXScrollBar)
     .Ref("SXHorzScrollBar", &TSXScrollingWinControl::SXHorzScrollBar, &TSXScrollingWinControl::SetSXHorzScrollBar);
}

TSXScrollingWinControl::TSXScrollingWinControl(TComponent* owner) : TScrollingWinControl(owner) {
    // Its window class takes no double clicks: two quick clicks are two clicks.
    controlStyle_.Exclude(csDoubleClicks);
}

TSXScrollingWinControl::~TSXScrollingWinControl() { Destroying(); }

void TSXScrollingWinControl::SetSXScrollBar(TSXScrollBar* bar) {
    TSXScrollBar* old = vbar_.Get();
    if (bar == old) return;
    // The slot is filled before the bar is told, so when the bar's Kind matches, the
    // WM_SXSCROLLBAR it sends back finds the slot set and BarAttached returns without a second
    // BarsChanged.
    vbar_ = bar;
    // An old bar that already scrolls another control is left alone.
    if (old && old->ScrolledControl() == this) old->SetScrolledControl(nullptr);
    if (bar) bar->SetScrolledControl(this);
    BarsChanged();
}

void TSXScrollingWinControl::SetSXHorzScrollBar(TSXScrollBar* bar) {
    TSXScrollBar* old = hbar_.Get();
    if (bar == old) return;
    hbar_ = bar;
    if (old && old->ScrolledControl() == this) old->SetScrolledControl(nullptr);
    if (bar) bar->SetScrolledControl(this);
    BarsChanged();
}

void TSXScrollingWinControl::BarAttached(TSXScrollBar* bar) {
    if (!bar) {
        // A bar left: forget the one that no longer names this control.
        bool changed = false;
        for (auto* ref : {&vbar_, &hbar_})
            if (TSXScrollBar* b = ref->Get(); b && b->ScrolledControl() != this) {
                *ref = nullptr;
                changed = true;
            }
        if (changed) BarsChanged();
        return;
    }
    // The slot follows the bar's own Kind, so a bar that attaches itself lands in the vertical or
    // horizontal slot by its orientation.
    auto& slot = bar->Kind() == sbVertical ? vbar_ : hbar_;
    if (slot.Get() == bar) return;
    slot = bar;
    BarsChanged();
}

void TSXScrollingWinControl::BarsChanged() {
    if (HasState(csLoading) || HasState(csDestroying)) return;
    // FrameChanged comes first so WMNCCalcSize reserves or frees the bars' strips before the
    // ranges are measured against the new client area.
    FrameChanged();
    UpdateScrollRanges();
}

int TSXScrollingWinControl::ScrollLimit(TScrollBarKind kind) const {
    // A skinned bar's Max is the limit; with no visible plain bar the limit is 0 and the control
    // cannot scroll.
    if (const TSXScrollBar* bar = (kind == sbVertical ? vbar_ : hbar_).Get()) return std::max(0, bar->Max());
    const TWindowScrollBar& plain = StandardBar(kind);
    return plain.Visible() ? std::max(0, plain.MaxPosition()) : 0;
}

void TSXScrollingWinControl::ScrollToVertical(int value) {
    value = std::clamp(value, 0, ScrollLimit(sbVertical));
    // The bar's new position may come back as a scroll request through its OnChange; the offset
    // then already equals the value, and this return ends the round trip.
    if (value == VertOffset()) return;
    ScrollTo({HorzOffset(), value});
    if (TSXScrollBar* bar = vbar_.Get())
        bar->SetPosition(value);
    else
        stdBars_.Vert.SetPosition(value);
}

void TSXScrollingWinControl::ScrollToHorizontal(int value) {
    value = std::clamp(value, 0, ScrollLimit(sbHorizontal));
    if (value == HorzOffset()) return;
    ScrollTo({value, VertOffset()});
    if (TSXScrollBar* bar = hbar_.Get())
        bar->SetPosition(value);
    else
        stdBars_.Horz.SetPosition(value);
}

void TSXScrollingWinControl::SetStandardRange(TScrollBarKind kind, int contentExtent) {
    const bool vertical = kind == sbVertical;
    TWindowScrollBar& bar = vertical ? stdBars_.Vert : stdBars_.Horz;
    // A bar takes room across its direction only, so the client extent along it is what it is
    // with or without the bar.
    const int client = vertical ? ClientHeight() : ClientWidth();
    // The plain bar shows only when there is no skinned bar and the content is longer than the
    // client, e.g. 500 pixels of content in 200 of client.
    const bool show = !(vertical ? vbar_ : hbar_).Get() && contentExtent > client;
    if (show != bar.Visible()) {
        bar.SetVisible(show);
        // Showing or hiding the bar changes the non-client frame, so the frame is recalculated.
        FrameChanged();
    }
    const int offset = vertical ? VertOffset() : HorzOffset();
    const int extent = vertical ? ClientHeight() : ClientWidth();
    // Range 0..content−1 with the client length as the page: in the example, max 499, page 200,
    // and the current offset as the position.
    bar.SetParams(0, show ? std::max(0, contentExtent - 1) : 0, offset, show ? std::max(1, extent) : 0);
    if ((vertical ? vbar_ : hbar_).Get()) return;
    const int limit = ScrollLimit(kind);
    // When the content has shrunk below the current offset, scroll back to the limit.
    if (offset > limit) vertical ? ScrollToVertical(limit) : ScrollToHorizontal(limit);
}

TPoint TSXScrollingWinControl::ChildrenExtent() const {
    TPoint extent;
    for (int i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (!c->Visible() || (c->Align() != alNone && c->Align() != alTop)) continue;
        // Adding the offset turns a child's client position into a content position: scrolled down
        // 50, a child at Top 30 with Height 100 reaches 180.
        extent.X = std::max(extent.X, HorzOffset() + c->Left() + c->Width());
        extent.Y = std::max(extent.Y, VertOffset() + c->Top() + c->Height());
    }
    return extent;
}

void TSXScrollingWinControl::UpdateScrollRanges() {
    // The counter stops nested calls, such as those from layout that the range changes cause, from
    // recomputing while a pass runs.
    if (updatingRanges_ || HasState(csLoading) || HasState(csDestroying)) return;
    ++updatingRanges_;
    TScopeExit done([&] { --updatingRanges_; });
    // A bar that shows or hides changes the client area, which may show or hide the other bar:
    // a few passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        const TRect before = ClientRect();
        const TPoint extent = ChildrenExtent();
        if (TSXScrollBar* v = vbar_.Get())
            v->SetRange(extent.Y > before.Height() ? extent.Y - before.Height() : 0, VertOffset());
        SetStandardRange(sbVertical, extent.Y);
        if (TSXScrollBar* h = hbar_.Get())
            h->SetRange(extent.X > before.Width() ? extent.X - before.Width() : 0, HorzOffset());
        SetStandardRange(sbHorizontal, extent.X);
        // There are at most three passes, ending early once a pass leaves the client rectangle
        // unchanged.
        if (ClientRect() == before) break;
    }
}

void TSXScrollingWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_SXSCROLLBAR: return BarAttached(reinterpret_cast<TSXScrollBar*>(m.LParam));
        case WM_VSCROLL:
        case WM_HSCROLL: {
            const bool vertical = m.Msg == WM_VSCROLL;
            const TScrollBarKind kind = vertical ? sbVertical : sbHorizontal;
            TSXScrollBar* bar = (vertical ? vbar_ : hbar_).Get();
            const int pos = vertical ? VertOffset() : HorzOffset();
            // The plain bar steps by lines of the content and pages of what shows.
            const int line = bar ? bar->SmallChange() : std::max(1, StandardLineStep(kind));
            // The plain bar's page is the client length less one line, e.g. 200 − 16 = 184, and is
            // at least 1.
            const int page = bar ? bar->PageStep() : std::max(1, (vertical ? ClientHeight() : ClientWidth()) - line);
            // When ScrollRequestTarget gives no target, the message moves nothing.
            if (auto next = ScrollRequestTarget(m.WParam, pos, line, page, 0, ScrollLimit(kind)))
                vertical ? ScrollToVertical(*next) : ScrollToHorizontal(*next);
            return;
        }
        default:
            // Mouse messages go first to stdBars_; one it reports as handled goes no further.
            if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && stdBars_.HandleMouse(m)) return;
            return TScrollingWinControl::WndProc(m);
    }
}

void TSXScrollingWinControl::WMNCCalcSize(TMessage& m) {
    TScrollingWinControl::WMNCCalcSize(m);
    TRect& r = TWMNCCalcSize{m}.ClientRect();
    // The bars lie over these strips, as siblings in front of the control.
    if (TSXScrollBar* v = vbar_.Get(); v && v->Visible() && v->AutoAlign()) r.Right = std::max(r.Left, r.Right - v->Width());
    // The max keeps the client rectangle from inverting when a bar is wider or taller than the
    // control.
    if (TSXScrollBar* h = hbar_.Get(); h && h->Visible() && h->AutoAlign()) r.Bottom = std::max(r.Top, r.Bottom - h->Height());
}

void TSXScrollingWinControl::AlignControls() {
    TScrollingWinControl::AlignControls();
    // Ranges are measured after layout has placed the children.
    UpdateScrollRanges();
}

// A child that moves or resizes changes the content extent.
void TSXScrollingWinControl::ChildBoundsChanged(TControl*) { UpdateScrollRanges(); }

void TSXScrollingWinControl::SetBounds(int left, int top, int width, int height) {
    TScrollingWinControl::SetBounds(left, top, width, height);
    if (HasState(csLoading)) return;
    // A control that only moved lays nothing out again, but its bars follow it.
    for (TSXScrollBar* bar : {vbar_.Get(), hbar_.Get()})
        if (bar && bar->AutoAlign() && bar->Visible() && bar->Parent() == Parent()) bar->AlignToControl(this, false);
}

void TSXScrollingWinControl::Loaded() {
    // References are resolved before any Loaded: the bars named in the file are there to be told
    // which control they scroll before the layout gives them their ranges.
    for (TSXScrollBar* bar : {vbar_.Get(), hbar_.Get()})
        if (bar && bar->ScrolledControl() != this) bar->SetScrolledControl(this);
    TScrollingWinControl::Loaded();
}

void TSXScrollingWinControl::KeyDown(uint16_t& key, TShiftState shift) {
    TScrollingWinControl::KeyDown(key, shift);
    TSXScrollBar* bar = nullptr;
    switch (key) {
        case VK_UP: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END: bar = vbar_.Get(); break;
        case VK_LEFT: case VK_RIGHT: bar = hbar_.Get(); break;
        default: return;
    }
    // A hidden bar has nothing to scroll (its Max is then only a marker).
    if (bar) {
        if (bar->Visible()) bar->ScrollByKey(key);
        return;
    }
    // Without a skinned bar, the key becomes a scroll code sent through this control's own
    // WM_VSCROLL/WM_HSCROLL handling; VK_DOWN and VK_RIGHT keep the default SB_LINEDOWN.
    const bool vertical = key != VK_LEFT && key != VK_RIGHT;
    if (!StandardBar(vertical ? sbVertical : sbHorizontal).Visible()) return;
    int code = SB_LINEDOWN;
    switch (key) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
    }
    Perform(vertical ? WM_VSCROLL : WM_HSCROLL, MakeScrollWParam(code, 0), 0);
}

// ---- TSXScrollBox -----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSXScrollBox) {
    c.Bool("AutoScroll", &TSXScrollBox::AutoScroll, &TSXScrollBox::SetAutoScroll).Default(true)
     .Event("OnResize", &TSXScrollBox::OnResize)
     .Event("OnAlignControls", &TSXScrollBox::OnAlignControls)
     .Event("OnPaintBkgnd", &TSXScrollBox::OnPaintBkgnd);
}

TSXScrollBox::TSXScrollBox(TComponent* owner) : TSXScrollingWinControl(owner) {
    controlStyle_.Include(csAcceptsControls);
    controlStyle_.Exclude(csSetCaption);
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

TSXScrollBox::~TSXScrollBox() { Destroying(); }

void TSXScrollBox::SetAutoScroll(bool v) {
    if (v == autoScroll_) return;
    autoScroll_ = v;
    // Turning AutoScroll on measures the ranges at once; turning it off leaves the bars as they
    // are, since the override below then does nothing.
    UpdateScrollRanges();
}

void TSXScrollBox::SetNoBackground(bool v) {
    if (v == noBackground_) return;
    noBackground_ = v;
    Invalidate();
}

void TSXScrollBox::UpdateScrollRanges() {
    // With AutoScroll off, the ranges are not recomputed.
    if (autoScroll_) TSXScrollingWinControl::UpdateScrollRanges();
}

void TSXScrollBox::WMEraseBkgnd(TMessage& m) {
    // A background handler takes over erasing; Result 1 reports the background as erased.
    if (OnPaintBkgnd) {
        if (TCanvas* canvas = TWMPaint{m}.Canvas()) {
            // The handler paints the whole window; the canvas keeps it to what needs painting.
            const int level = canvas->SaveState();
            TScopeExit restore([&] { canvas->RestoreState(level); });
            OnPaintBkgnd(this, canvas);
        }
        m.Result = 1;
        return;
    }
    // With noBackground_ set, erasing is skipped but still reported as done.
    if (noBackground_) {
        m.Result = 1;
        return;
    }
    TSXScrollingWinControl::WMEraseBkgnd(m);
}

void TSXScrollBox::AlignControls() {
    TSXScrollingWinControl::AlignControls();
    // OnAlignControls fires after layout and after the range update that layout triggers.
    OnAlignControls(this);
}

void TSXScrollBox::Resize() {
    TSXScrollingWinControl::Resize();
    if (!HasState(csLoading)) OnResize(this);
}

void TSXScrollBox::Loaded() {
    TSXScrollingWinControl::Loaded();
    // At run time, a colour of clNone means no background: the box stops erasing and takes white
    // as its colour. In the designer, clNone stays as set.
    if (!HasState(csDesigning) && Color() == clNone) {
        noBackground_ = true;
        SetColor(clWhite);
    }
}

// Registers the bar, the two scrolling containers and the grid with the class registry.
void RegisterScrollingClasses() {
    RegisterClasses({TSXScrollBar::StaticClass(), TSXScrollingWinControl::StaticClass(), TSXScrollBox::StaticClass(),
                     TSXCustomGrid::StaticClass()});
}

}  // namespace qva
