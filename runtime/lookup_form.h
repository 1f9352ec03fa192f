// The base of the lookup forms: a form that asks its owner, through one event, for the data it
// shows and tells the owner what the user chose. Shown modally by Execute it has a sizeable
// border; placed inside another window it has none.
#pragma once

#include "ui/forms.h"
#include "ui/std/buttons.h"
#include "ui/std/ext_ctrls.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qva {

class TOutlineNode;

// The record handed to the owner's event (its Kind is the event code) and to tree walks.
struct TNodeEventPar {
    TOutlineNode* Node = nullptr;
    std::string Text;
    bool Preselect = false;
    TObject* SourceData = nullptr;
    uint8_t Kind = 0;
    uint8_t Side = 0;
};

// The owner's event: its caller value, the code and the record.
using TLookupEvent = std::function<void(void* callerValue, int code, TNodeEventPar& par)>;

// What a lookup form asks its owner for first.
inline constexpr int kLookupGiveSourceData = 1;

class TELookupForm : public TForm {
    QVA_CLASS(TELookupForm, TForm)
    QVA_FORM_CONSTRUCTORS(TELookupForm, TForm)

    TPanel* ModalPanel = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

    // Runs the form modally with the owner's event: starts (asking for the source data), shows,
    // and on anything but Cancel hands the result to the owner. Cancel ends silently (EAbort).
    // "TELookupForm.DoEditStart: Missing Event" without an event, "TELookupForm.DoEditStart:
    // Missing SourceData" when the owner gives no source.
    void Execute(TLookupEvent event, void* callerValue);

    // Modal use gives the form a sizeable border, embedded use none.
    void SetModalUse(bool modal);
    TObject* SourceData() const { return sourceData_; }

protected:
    // Asks the owner; a form without an event asks nobody.
    void CallEvent(int code, TNodeEventPar& par);
    // Builds what the form shows from SourceData.
    virtual void EditStarted() {}
    // Tells the owner what was chosen.
    virtual void CollectResult() {}
    // Forgets the source and whatever was built from it.
    virtual void ClearState();

private:
    void DoEditStart();

    TLookupEvent event_;
    void* callerValue_ = nullptr;
    TObject* sourceData_ = nullptr;
};

}  // namespace qva
