/*
 * Runs the language-picking dialog. SetUpFlags must be called after the form is loaded and before
 * it is shown, so that each painted button is bound to its entry in the flag table. A flag click
 * ends the modal loop with the button's tag, which is the language id; the close button or Escape
 * ends it with mrCancel. Painting fills the background, draws the caption text cell and tiles the
 * caption bar to its right, and the hit test makes the top band act as a draggable caption.
 */
#include "app/flag_form.h"

#include "app/install_language.h"
#include "core/class_registry.h"
#include "core/format.h"
#include "platform/virtual_keys.h"
#include "ui/application.h"
#include "ui/messages.h"

namespace qva {

// Publishes the fields and handlers by name so the form's layout can bind its components and
// events to them.
QVA_DEFINE_CLASS(TFlagForm) {
    c.Field("Flags", &TFlagForm::Flags)
     .Field("CaptionTxt", &TFlagForm::CaptionTxt)
     .Field("CaptionBar", &TFlagForm::CaptionBar)
     .Field("CloseBtn", &TFlagForm::CloseBtn)
     .Method("CloseBtnClick", &TFlagForm::CloseBtnClick)
     .Method("FlagClick", &TFlagForm::FlagClick);
}

namespace {

// The painted caption bar moves the window: this band at the top, left of the close button.
constexpr int kCaptionBand = 20;

}  // namespace

void TFlagForm::SetUpFlags() {
    for (int i = 0; i < kFlagCount; ++i) {
        // Buttons are looked up by name and index; a missing button or one of another type stops
        // the setup with EInvalidCast instead of leaving a flag unbound.
        auto* button = dynamic_cast<TPaintedButton*>(FindControl("PaintedButton", i));
        if (!button) throw EInvalidCast(Format("PaintedButton%d is not a TPaintedButton", i));
        button->SetBmpArrayColumn(i);
        button->SetTag(kFlagTable[static_cast<size_t>(i)].LanguageId);
        button->SetEnabled(kFlagTable[static_cast<size_t>(i)].Enabled);
    }
}

void TFlagForm::CloseBtnClick(TObject*) { SetModalResult(mrCancel); }

void TFlagForm::KeyDown(uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE && shift == 0) {
        // Clearing the key keeps the base class from handling Escape a second time.
        key = 0;
        CloseBtnClick(this);
        return;
    }
    TSXForm::KeyDown(key, shift);
}

void TFlagForm::FlagClick(TObject* sender) {
    // The tag holds the language id set by SetUpFlags, so a click on the German flag ends the
    // dialog with 1031.
    if (auto* button = dynamic_cast<TComponent*>(sender)) SetModalResult(static_cast<int>(button->Tag()));
}

void TFlagForm::PaintWindow(TCanvas& canvas) {
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(ClientRect());
    int barLeft = 0;
    if (CaptionTxt && !CaptionTxt->IsEmpty()) {
        CaptionTxt->DrawCell(canvas, {0, 0}, 0, 0);
        // The bar starts where the caption text ends; with no caption text it starts at x = 0.
        barLeft = CaptionTxt->CellWidth();
    }
    if (CaptionBar && !CaptionBar->IsEmpty())
        for (int x = barLeft; x < ClientWidth(); x += CaptionBar->CellWidth()) CaptionBar->DrawCell(canvas, {x, 0}, 0, 0);
    TSXForm::PaintWindow(canvas);
}

void TFlagForm::WMNCHitTest(TMessage& m) {
    TSXForm::WMNCHitTest(m);
    // Sizing results are kept, so the window can still be resized from its borders.
    if (IsSizingHitCode(m.Result) || !CloseBtn) return;
    const TPoint p = PointFromLParam(m.LParam);
    // A point less than 20 pixels below the window's top, and not right of the close button's left
    // edge, reports as caption, which lets the user drag the window.
    if (p.Y - Top() < kCaptionBand && p.X <= CloseBtn->ClientToScreen({0, 0}).X) m.Result = HTCAPTION;
}

}  // namespace qva
