#include "runtime/lookup_form.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "ui/application.h"

namespace qva {

QVA_DEFINE_CLASS(TELookupForm) {
    c.Field("ModalPanel", &TELookupForm::ModalPanel)
     .Field("BitBtn1", &TELookupForm::BitBtn1)
     .Field("BitBtn2", &TELookupForm::BitBtn2);
}

void TELookupForm::SetModalUse(bool modal) {
    const TRect before = ClientRect();
    SetBorderStyle(modal ? bsSizeable : bsNone);
    // Another frame leaves another client area: the controls and OnResize follow it, as they
    // would after any change of size.
    if (ClientRect() != before) Resize();
}

void TELookupForm::CallEvent(int code, TNodeEventPar& par) {
    par.Kind = static_cast<uint8_t>(code);
    if (event_) event_(callerValue_, code, par);
}

void TELookupForm::ClearState() { sourceData_ = nullptr; }

void TELookupForm::DoEditStart() {
    ClearState();
    if (!event_) throw Exception("TELookupForm.DoEditStart: Missing Event");
    TNodeEventPar par;
    CallEvent(kLookupGiveSourceData, par);
    if (!par.SourceData) throw Exception("TELookupForm.DoEditStart: Missing SourceData");
    sourceData_ = par.SourceData;
    EditStarted();
}

void TELookupForm::Execute(TLookupEvent event, void* callerValue) {
    SetModalUse(true);
    event_ = std::move(event);
    callerValue_ = callerValue;
    // The owner's event and whatever was built for it live only while the dialog runs.
    TScopeExit forget([this] {
        ClearState();
        event_ = nullptr;
        callerValue_ = nullptr;
    });
    DoEditStart();
    SetModalResult(mrNone);
    if (Application()->ShowModal(*this) == mrCancel) Abort();
    CollectResult();
}

}  // namespace qva
