/*
 * Registers the test form classes and gives two of them behaviour. TRecordingForm logs hook
 * notices and the test message, and TStandInHook places a form inside itself as a hosted child.
 */
#include "test_forms.h"

#include "core/class_registry.h"
#include "app/program_start.h"

namespace qva::test {

QVA_DEFINE_CLASS(TChainBaseForm) {}
QVA_DEFINE_CLASS(TChainMiddleForm) {}
QVA_DEFINE_CLASS(TChainLeafForm) {}
QVA_DEFINE_CLASS(TChainOrphanForm) {}
QVA_DEFINE_CLASS(TRecordingForm) {}
QVA_DEFINE_CLASS(TCreateFailForm) { c.Method("FormCreate", &TCreateFailForm::FormCreate); }
QVA_DEFINE_CLASS(TStandInHook) {}

void TRecordingForm::HookNotify(uint8_t code, TObject* sender) {
    if (Log) Log->push_back(Name() + ":" + std::to_string(code));
    TSXForm::HookNotify(code, sender);
}

void TRecordingForm::WndProc(TMessage& m) {
    if (m.Msg == kRecordedMessage) {
        if (Log) Log->push_back(Name());
        // 100 is the answer the broadcast test expects from the form itself.
        m.Result = 100;
        return;
    }
    TSXForm::WndProc(m);
}

// The order matters: the form is parented and given its hook before FitToHook sizes it to this
// window, and only then shown.
void TStandInHook::Host(TSXForm* form) {
    Hosted = form;
    form->SetParent(this);
    form->SetHookWindow(this);
    form->FitToHook(this);
    form->Show();
}

void RegisterTestForms() {
    RegisterProgramClasses();
    RegisterClasses({TChainBaseForm::StaticClass(), TChainMiddleForm::StaticClass(), TChainLeafForm::StaticClass(),
                     TChainOrphanForm::StaticClass(), TRecordingForm::StaticClass(), TCreateFailForm::StaticClass(),
                     TStandInHook::StaticClass()});
}

}  // namespace qva::test
