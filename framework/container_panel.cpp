#include "framework/container_panel.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "framework/app_palette.h"
#include "framework/framework_messages.h"
#include "ui/graphics/canvas.h"

namespace qva {

// ---- TContainerPanel --------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TContainerPanel) {
    c.Ref("Framer", &TContainerPanel::Framer, &TContainerPanel::SetFramer)
     .Object("FrameRect", &TContainerPanel::FrameRect)
     .Ref("BkgndBmp", &TContainerPanel::BkgndBmp, &TContainerPanel::SetBkgndBmp)
     .Event("OnPaintBkgnd", &TContainerPanel::OnPaintBkgnd)
     .Event("OnResize", &TContainerPanel::OnResize)
     .Event("OnPaint", &TContainerPanel::OnPaint)
     .Event("OnPaintFrame", &TContainerPanel::OnPaintFrame)
     .Event("OnAlignControls", &TContainerPanel::OnAlignControls);
}

TContainerPanel::TContainerPanel(TComponent* owner) : TCustomControl(owner), frameRect_(std::make_unique<TRectObject>()) {
    controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks, csReplicatable};
    frameRect_->OnChange = [this] { FrameChanged(); };
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

TContainerPanel::~TContainerPanel() { Destroying(); }

void TContainerPanel::SetFramer(TFramer* framer) {
    if (framer == framer_.Get()) return;
    framer_ = framer;
    framerAddress_ = framer;
    if (framer) framer->FreeNotification(this);
    FrameChanged();
}

void TContainerPanel::SetBkgndBmp(TSwitcher* switcher) {
    if (switcher == bkgndBmp_.Get()) return;
    bkgndBmp_ = switcher;
    bkgndAddress_ = switcher;
    if (switcher) switcher->FreeNotification(this);
    Invalidate();
}

void TContainerPanel::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    if (operation != opRemove || HasState(csDestroying)) return;
    // The references have cleared themselves by now, so the component is known by its address.
    // Without its framer the panel's inner rectangle changes.
    if (component == framerAddress_) {
        framerAddress_ = nullptr;
        FrameChanged();
    } else if (component == bkgndAddress_) {
        bkgndAddress_ = nullptr;
        Invalidate();
    }
}

void TContainerPanel::FrameChanged() {
    if (HasState(csLoading)) return;
    Realign();
    Invalidate();
}

TRect TContainerPanel::InnerRect() const {
    TRect r = ClientRect();
    AdjustClientRect(r);
    return r;
}

void TContainerPanel::AdjustClientRect(TRect& r) const {
    if (TFramer* f = framer_.Get()) {
        r = f->InnerRect(r);
        return;
    }
    const TRect& m = frameRect_->Rect();
    r = {r.Left + m.Left, r.Top + m.Top, r.Right - m.Right, r.Bottom - m.Bottom};
}

void TContainerPanel::AlignControls() {
    bool handled = false;
    OnAlignControls(this, handled);
    if (!handled) TCustomControl::AlignControls();
}

HPALETTE TContainerPanel::GetPalette() {
    if (TSwitcher* s = bkgndBmp_.Get()) return s->GetPalette();
    return GetAppPalette();
}

void TContainerPanel::WndProc(TMessage& m) {
    if (m.Msg == WM_PALETTECHANGED) {
        if (GetPalette()) Invalidate();
        // As any window does for its children: each decides for itself whether to repaint.
        for (int i = 0; i < ControlCount(); ++i) Controls(i)->Perform(m.Msg, m.WParam, m.LParam);
        return;
    }
    TCustomControl::WndProc(m);
}

void TContainerPanel::WMEraseBkgnd(TMessage& m) {
    // A panel without a background leaves the pixels under it alone: they are its picture.
    if (noBackground_) {
        m.Result = 1;
        return;
    }
    TCustomControl::WMEraseBkgnd(m);
}

void TContainerPanel::WMPaint(TMessage& m) {
    TCanvas* canvas = TWMPaint{m}.Canvas();
    if (!canvas) {
        // Asked to paint without a canvas: a paint cycle of its own brings one.
        Repaint();
        return;
    }
    // Handlers paint on Canvas(), also when a caller hands the message a canvas of its own.
    TCanvas* const previous = paintCanvas_;
    paintCanvas_ = canvas;
    const int level = canvas->SaveState();
    TScopeExit restore([&] {
        canvas->RestoreState(level);
        paintCanvas_ = previous;
    });
    PaintFrameRing(*canvas);
    canvas->IntersectClipRect(InnerRect());
    // The background (PaintWindow), then the graphic children, all inside the frame.
    TCustomControl::WMPaint(m);
}

void TContainerPanel::PaintFrameRing(TCanvas& canvas) {
    const int level = canvas.SaveState();
    TScopeExit restore([&] { canvas.RestoreState(level); });
    if (TFramer* f = framer_.Get()) {
        // The panel's frame is always whole, whatever the framer shows as a control.
        f->PaintFrame(canvas, ClientRect(), AllFrameParts);
        return;
    }
    canvas.ExcludeClipRect(InnerRect());
    if (OnPaintFrame) return OnPaintFrame(this);
    canvas.Brush.Color = clBlack;
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(ClientRect());
}

void TContainerPanel::PaintWindow(TCanvas& canvas) {
    canvas.Font = Font();
    if (ControlCount() == 0) return Paint();
    // Background shows only where no child covers it: a child removes its own shape, or, when it
    // has none to offer, an opaque child its rectangle.
    // The rectangles are gathered and taken out in one step: a clip narrowed child by child is
    // rebuilt each time, which costs a skin of thirty buttons as much as its background.
    // Children outside the area being painted change nothing and are not asked.
    const bool designing = HasState(csDesigning);
    const TRect box = canvas.ClipRect();
    TRgn covered;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (!(c->Visible() || (designing && !c->ControlStyle().Contains(csNoDesignVisible)))) continue;
        if (c->BoundsRect().Intersect(box).IsEmpty()) continue;
        if (c->Perform(WM_EXCLUDECLIP, 0, ExcludeClipParam(canvas)) != 0) {
            if (canvas.EffectiveClip().IsEmpty()) return;
        } else if (c->ControlStyle().Contains(csOpaque)) {
            covered = covered | TRgn(canvas.LogicalToDevice(c->BoundsRect()));
        }
    }
    if (!covered.IsEmpty()) canvas.ExtSelectClipRgn(&covered, TRgnOp::rgnDiff);
    if (canvas.EffectiveClip().IsEmpty()) return;
    Paint();
}

void TContainerPanel::Paint() {
    TCanvas& canvas = Canvas();
    bool painted = false;
    if (OnPaintBkgnd) {
        OnPaintBkgnd(this);
        painted = true;
    } else if (TSwitcher* s = bkgndBmp_.Get()) {
        painted = PaintSwitcherBackground(*s, canvas, *this);
    }
    SetBkgndColor(canvas, Color());
    if (OnPaint) return OnPaint(this);
    if (!painted && !noBackground_) canvas.FillRect(ClientRect());
}

void TContainerPanel::Loaded() {
    TCustomControl::Loaded();
    if (!HasState(csDesigning) && Color() == clNone) {
        noBackground_ = true;
        SetColor(clWhite);
    }
}

void TContainerPanel::SetNoBackground(bool v) {
    if (v == noBackground_) return;
    noBackground_ = v;
    Invalidate();
}

void TContainerPanel::Resize() {
    TCustomControl::Resize();
    if (HasState(csLoading)) return;
    Invalidate();
    OnResize(this);
}

// ---- TMyPage ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMyPage) {}

void TMyPage::WMEraseBkgnd(TMessage& m) {
    if (noBackground_) {
        m.Result = 1;
        return;
    }
    TPage::WMEraseBkgnd(m);
}

void TMyPage::Loaded() {
    TPage::Loaded();
    if (!HasState(csDesigning) && Color() == clNone) {
        noBackground_ = true;
        SetColor(clWhite);
    }
}

void RegisterFrameClasses() {
    RegisterClasses({TFramer::StaticClass(), TContainerPanel::StaticClass(), TMyPage::StaticClass()});
}

}  // namespace qva
