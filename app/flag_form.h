// The flags dialog: the user picks the language course data is installed in by clicking its flag.
// Its skins come from the CD ("Design\Picts\Flags\").
#pragma once

#include "framework/bmp_array.h"
#include "framework/painted_controls.h"
#include "framework/sx_form.h"

namespace qva {

class TFlagForm : public TSXForm {
    QVA_CLASS(TFlagForm, TSXForm)
    QVA_FORM_CONSTRUCTORS(TFlagForm, TSXForm)

    TBmpArray* Flags = nullptr;
    TBmpArray* CaptionTxt = nullptr;
    TBmpArray* CaptionBar = nullptr;
    TPaintedButton* CloseBtn = nullptr;

    // Gives PaintedButton0 .. PaintedButton20 their flag column, language id (as the tag) and
    // enabled state from the flag table.
    void SetUpFlags();

    void CloseBtnClick(TObject* sender);
    // Ends the dialog with the clicked flag's language id.
    void FlagClick(TObject* sender);

protected:
    // Escape is the close button: no language is picked.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void PaintWindow(TCanvas& canvas) override;
    void WMNCHitTest(TMessage& m) override;
};

}  // namespace qva
