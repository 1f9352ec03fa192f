#include "navigation/hook_window.h"

#include "core/class_registry.h"
#include "navigation/jump_dispatcher.h"

#include <memory>

namespace qva {

QVA_DEFINE_CLASS(THookWindow) {}

THookWindow::THookWindow(TComponent* owner) : TContainerPanel(owner) {}

THookWindow::~THookWindow() {
    Destroying();
    // The hosted form is nobody's component: it goes with the window that hosts it.
    delete hostedForm_.Get();
}

void THookWindow::SetHostedForm(TSXForm* form) {
    TSXForm* old = hostedForm_.Get();
    if (form == old) return;
    if (old) {
        if (TAppDispecer* d = DispecerIfAny()) d->ContextChanging(0, old);
        old->HookNotify(hn_Unhooking, nullptr);
        // The notice may have freed it already.
        delete hostedForm_.Get();
    }
    hostedForm_ = form;
    if (!form) return;
    form->SetParent(this);
    form->SetHookWindow(this);
    form->HookNotify(hn_Hooked, nullptr);
    form->Show();
    form->FitToHook(this);
}

void THookWindow::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_HOOKBIND:
            if (m.WParam && m.LParam)
                WMHookBind(*reinterpret_cast<TAppDispecer*>(m.WParam), *reinterpret_cast<TAddress*>(m.LParam));
            return;
        case WM_HOOKCOLLECT:
        case WM_HOOKJUMP: return PassToHostedForm(m);
        default: break;
    }
    TContainerPanel::WndProc(m);
}

void THookWindow::PassToHostedForm(TMessage& m) {
    if (TSXForm* form = HostedForm()) m.Result = form->BroadcastLast(m.Msg, m.WParam, 0);
}

void THookWindow::WMHookBind(TAppDispecer& dispecer, TAddress& address) {
    TSXForm* host = OwnerForm();
    TAddrItem* found = FindHook(*address.Hooks(), Name());
    if (!found) {
        if (host) host->HookNotify(hn_NothingToBind, this);
        // Its own hooks may find items.
        if (TSXForm* form = HostedForm()) dispecer.SendBind(*form, address);
        return;
    }
    // The item is consumed before anything else is bound, so that it fills one hook only, even a
    // hook of the same name inside the form it brings.
    found->SetCollection(nullptr);
    const std::unique_ptr<TAddrItem> consumed(found);
    TAddrItem& item = *consumed;

    if (item.AddrItem()->ClassType() == TAddrItemValue::StaticClass()) {
        dispecer.DataChanged(host);
        SetHostedForm(nullptr);
        return;
    }
    if (TSXForm* form = HostedForm(); form && form->SameBoundItem(&item)) {
        dispecer.SendBind(*form, address);
        return;
    }
    dispecer.DataChanged(host);
    TSXForm* form = dispecer.BindForm(nullptr, this, item);
    SetHostedForm(form);
    dispecer.SendBind(*form, address);
    form->HookNotify(hn_HookedInto, host);
    if (host) host->HookNotify(hn_ChildHooked, form);
}

void THookWindow::WMEraseBkgnd(TMessage& m) {
    if (Color() == clNone) {
        m.Result = 1;
        return;
    }
    TContainerPanel::WMEraseBkgnd(m);
}

void THookWindow::WMPaint(TMessage& m) {
    // What shows of a hook window is the form it hosts; only the designer draws the panel.
    if (HasState(csDesigning)) return TContainerPanel::WMPaint(m);
    TWinControl::WMPaint(m);
}

void THookWindow::PaintWindow(TCanvas& canvas) {
    if (HasState(csDesigning)) TContainerPanel::PaintWindow(canvas);
}

void THookWindow::Resize() {
    TContainerPanel::Resize();
    if (TSXForm* form = HostedForm()) form->FitToHook(this);
}

}  // namespace qva
