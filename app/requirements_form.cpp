/*
 * The requirements notice as one form made on demand and followed by a component reference, while
 * the application owns it. ShowRequirements centres it, fits it to the label's text and shows it
 * modally, then parks it off screen at left -9999. A Left above 0, or a visible form, means it is
 * showing already and the call returns. Escape and the button both end the modal loop with
 * mrCancel.
 */
#include "app/requirements_form.h"

#include "core/class_registry.h"
#include "platform/virtual_keys.h"
#include "ui/application.h"

#include <algorithm>

namespace qva {

// The fields and the click handler are registered by name so that the layout loaded by the
// constructor can bind them.
QVA_DEFINE_CLASS(TRequiremensForm) {
    c.Field("Framer1", &TRequiremensForm::Framer1)
     .Field("NCFramerBA", &TRequiremensForm::NCFramerBA)
     .Field("CloseBtn", &TRequiremensForm::CloseBtn)
     .Field("BtnBA", &TRequiremensForm::BtnBA)
     .Field("MsgLabel", &TRequiremensForm::MsgLabel)
     .Method("CloseBtnClick", &TRequiremensForm::CloseBtnClick);
}

namespace {

// Where the form waits while it is not shown.
constexpr int kHiddenLeft = -9999;
constexpr int kMinLabelHeight = 50;

// The application owns the form; this only follows it, so a form the application freed is made
// again on the next use.
TComponentRef<TRequiremensForm>& TheForm() {
    static TComponentRef<TRequiremensForm> form;
    return form;
}

}  // namespace

// Built without a layout first, then the class's layout is loaded and the form is parked off
// screen.
TRequiremensForm::TRequiremensForm(TComponent* owner) : TRequiremensForm(owner, TNoLayout{}) {
    InitLayout(StaticClass());
    AfterConstruction();
    SetLeft(kHiddenLeft);
}

void TRequiremensForm::FitToMessage() {
    if (!MsgLabel || !CloseBtn) return;
    MsgLabel->SetWordWrap(true);
    MsgLabel->SetWidth(ClientWidth() - MsgLabel->Left());
    MsgLabel->SetCaption(MsgLabel->Caption() + " ");
    MsgLabel->SetHeight(std::max(MsgLabel->Height(), kMinLabelHeight));
    // Label bottom plus button height plus 20: a label at top 10 and 50 high with a 25-high button
    // gives 105, and the button then goes to 105 - 25 - 15 = 65.
    SetClientHeight(MsgLabel->Top() + MsgLabel->Height() + CloseBtn->Height() + 20);
    CloseBtn->SetTop(ClientHeight() - CloseBtn->Height() - 15);
}

void TRequiremensForm::CloseBtnClick(TObject*) { SetModalResult(mrCancel); }

void TRequiremensForm::KeyDown(uint16_t& key, TShiftState shift) {
    // Only Escape with no modifier is taken; the key is set to 0 so that the base handler does not
    // act on it as well.
    if (key == VK_ESCAPE && shift == 0) {
        key = 0;
        CloseBtnClick(this);
        return;
    }
    TDemoForm::KeyDown(key, shift);
}

TRequiremensForm& GetRequirementsForm() {
    // Made again whenever the reference is empty, including after FreeRequirementsForm.
    if (!TheForm()) TheForm() = new TRequiremensForm(Application());
    return *TheForm();
}

void FreeRequirementsForm() {
    delete TheForm().Get();
    // Clearing the reference makes the next GetRequirementsForm build a new form.
    TheForm().Reset();
}

void ShowRequirements() {
    TRequiremensForm& form = GetRequirementsForm();
    if (form.Left() > 0 || form.Visible()) return;
    TScreen& screen = *Screen();
    // The form is centred by its size before FitToMessage changes its height.
    form.SetLeft((screen.Width() - form.Width()) / 2);
    form.SetTop((screen.Height() - form.Height()) / 2);
    form.FitToMessage();
    Application()->ShowModal(form);
    // Parking it off screen again lets the next call pass the check above.
    form.SetLeft(kHiddenLeft);
}

void ShowRequirementsMessage(const std::string& text) {
    TRequiremensForm& form = GetRequirementsForm();
    if (form.MsgLabel) form.MsgLabel->SetCaption(text);
    ShowRequirements();
}

}  // namespace qva
