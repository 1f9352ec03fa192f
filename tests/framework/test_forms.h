// Form classes the form-base tests construct, with their layouts in resources/: a chain whose
// middle class has no layout of its own, a class with none at all, a form that records what it is
// told, and one whose creation handler fails; and a stand-in for the dispatcher's hook windows.
#pragma once

#include "framework/painted_controls.h"
#include "framework/sx_form.h"

#include <string>
#include <vector>

namespace qva::test {

class TChainBaseForm : public TSXForm {
    QVA_CLASS(TChainBaseForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TChainBaseForm, TSXForm)
};

// No layout of its own: only its ancestor and its descendant have one.
class TChainMiddleForm : public TChainBaseForm {
    QVA_CLASS(TChainMiddleForm, TChainBaseForm)
    QVA_FORM_CONSTRUCTORS(TChainMiddleForm, TChainBaseForm)
};

class TChainLeafForm : public TChainMiddleForm {
    QVA_CLASS(TChainLeafForm, TChainMiddleForm)
    QVA_FORM_CONSTRUCTORS(TChainLeafForm, TChainMiddleForm)
};

// No layout anywhere but its ancestors'.
class TChainOrphanForm : public TChainBaseForm {
    QVA_CLASS(TChainOrphanForm, TChainBaseForm)
    QVA_FORM_CONSTRUCTORS(TChainOrphanForm, TChainBaseForm)
};

// Records the hook notices it gets ("Name:code") and the test message kRecordedMessage in a log
// the test hands it.
class TRecordingForm : public TSXForm {
    QVA_CLASS(TRecordingForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TRecordingForm, TSXForm)
    static constexpr TMsgId kRecordedMessage = WM_USER + 77;
    std::vector<std::string>* Log = nullptr;
    void HookNotify(uint8_t code, TObject* sender) override;

protected:
    void WndProc(TMessage& m) override;
};

class TCreateFailForm : public TSXForm {
    QVA_CLASS(TCreateFailForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TCreateFailForm, TSXForm)
    void FormCreate(TObject*) { throw Exception("Creation failed"); }
};

// Stands in for a hook window: a plain windowed control that hosts one form and may name a
// background switcher.
class TStandInHook : public TCustomControl, public TAbstrHookWindow {
    QVA_CLASS(TStandInHook, TCustomControl)
    explicit TStandInHook(TComponent* owner = nullptr) : TCustomControl(owner) {}
    // The hosted form goes with its hook window, as it does with the real ones.
    ~TStandInHook() override { delete Hosted; }
    TWinControl& HookControl() override { return *this; }
    TSwitcher* BkgndSwitcher() override { return Background; }
    TSXForm* HostedForm() override { return Hosted; }
    // Places the form here as the dispatcher does: child window, recorded hook, fitted, shown.
    void Host(TSXForm* form);

    TSwitcher* Background = nullptr;
    TSXForm* Hosted = nullptr;
};

// Registers the classes above (idempotent).
void RegisterTestForms();

}  // namespace qva::test
