// The hook window: a container panel in a form that hosts one sub-form, chosen by the hook item of
// an address that bears the window's name. The dispatcher binds addresses into it (WM_HOOKBIND);
// it owns the form it hosts, fits it to its client area and hands the form its background switcher.
#pragma once

#include "framework/container_panel.h"
#include "framework/sx_form.h"

namespace qva {

class TAppDispecer;

class THookWindow : public TContainerPanel, public TAbstrHookWindow {
    QVA_CLASS(THookWindow, TContainerPanel)
    explicit THookWindow(TComponent* owner = nullptr);
    ~THookWindow() override;

    TWinControl& HookControl() override { return *this; }
    TSwitcher* BkgndSwitcher() override { return BkgndBmp(); }
    TSXForm* HostedForm() override { return hostedForm_.Get(); }

    // Places the form here, dropping (and freeing) the one hosted before; null empties the hook.
    // The form becomes a child of this window, owned by it.
    void SetHostedForm(TSXForm* form);

protected:
    void WndProc(TMessage& m) override;
    void WMEraseBkgnd(TMessage& m) override;
    void WMPaint(TMessage& m) override;
    void PaintWindow(TCanvas& canvas) override;
    void Resize() override;

private:
    void WMHookBind(TAppDispecer& dispecer, TAddress& address);
    // Hands the message to the hosted form's controls, then to the form, without the second
    // parameter.
    void PassToHostedForm(TMessage& m);

    TComponentRef<TSXForm> hostedForm_;
};

}  // namespace qva
