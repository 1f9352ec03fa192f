// The requirements notice: a small skinned message box with an OK button, for the display the
// program refuses at start-up and for the actions a CD edition does not offer. It is made once, on
// first use, and kept off the screen (at left -9999) between showings.
#pragma once

#include "framework/demo_form.h"
#include "framework/framer.h"
#include "framework/painted_controls.h"
#include "ui/std/labels.h"

namespace qva {

class TRequiremensForm : public TDemoForm {
    QVA_CLASS(TRequiremensForm, TDemoForm)
    explicit TRequiremensForm(TComponent* owner = nullptr);
    TRequiremensForm(TComponent* owner, TNoLayout tag) : TDemoForm(owner, tag) {}

    TFramer* Framer1 = nullptr;
    TBmpArray* NCFramerBA = nullptr;
    TPaintedButton* CloseBtn = nullptr;
    TBmpArray* BtnBA = nullptr;
    // The caller sets its text before each showing.
    TLabel* MsgLabel = nullptr;

    // Fits the label to its text (wrapped at the client width, at least 50 high) and the form and
    // its button around it.
    void FitToMessage();

    void CloseBtnClick(TObject* sender);

protected:
    // Escape is the OK button: the notice closes.
    void KeyDown(uint16_t& key, TShiftState shift) override;
};

// The form, made on first use.
TRequiremensForm& GetRequirementsForm();
// Frees the form (start-up does after refusing the display).
void FreeRequirementsForm();
// Centres the form and shows it modally, unless it is showing already.
void ShowRequirements();
// The notice with that text.
void ShowRequirementsMessage(const std::string& text);

}  // namespace qva
