// The application chooser: when a CD carries several applications, the user picks the one to
// start after installing; a data name given beforehand picks without asking.
#pragma once

#include "runtime/run_files_manager.h"
#include "ui/forms.h"
#include "ui/std/buttons.h"
#include "ui/std/list_boxes.h"

#include <string>

namespace qva {

// The chosen application: its command line below the install root and its title.
struct TInfoResult {
    std::string Command;
    std::string Title;
};

class TMultiRunForm : public TForm {
    QVA_CLASS(TMultiRunForm, TForm)
    QVA_FORM_CONSTRUCTORS(TMultiRunForm, TForm)

    TListBox* Apps = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    // A data name that chooses the application without asking; empty until set.
    std::string PresetDataName;
};

// The chooser, made on first use and kept.
TMultiRunForm& MultiRunForm();

// Chooses among the viewers that name a program: the preset data name's, else the only one, else
// the user's choice (anything but OK ends the run silently). Without any: no command, titled
// "Software Update". "TMultiRunForm.AdjustInfo: Cannot find DataName \"%s\"" for an unknown preset.
TInfoResult AdjustInfo(const TViewerCollection& viewers);

}  // namespace qva
