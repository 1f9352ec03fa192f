/*
 * Chooses which application of an install to start and gives back its command and title. The
 * chooser form is made once and kept. AdjustInfo fills its list box and shows it modally only when
 * more than one viewer names a program and no preset data name decides.
 */
#include "runtime/multi_run_form.h"

#include "core/format.h"
#include "core/strings.h"
#include "ui/application.h"

#include <vector>

namespace qva {

QVA_DEFINE_CLASS(TMultiRunForm) {
    c.Field("Apps", &TMultiRunForm::Apps).Field("BitBtn1", &TMultiRunForm::BitBtn1).Field("BitBtn2", &TMultiRunForm::BitBtn2);
}

TMultiRunForm& MultiRunForm() {
    // Made again whenever the reference is empty.
    static TComponentRef<TMultiRunForm> form;
    if (!form) form = new TMultiRunForm(Application());
    return *form;
}

namespace {

// Example: Exe view.exe with DataName kurz gives the command "view.exe kurz".
TInfoResult ResultOf(const TViewerItem& item) { return {Format("%s %s", item.Exe, item.DataName), item.Descr}; }

}  // namespace

TInfoResult AdjustInfo(const TViewerCollection& viewers) {
    TMultiRunForm& form = MultiRunForm();
    if (!form.PresetDataName.empty()) {
        for (int i = 0; i < viewers.Count(); ++i) {
            const TViewerItem& item = *viewers.Items(i);
            // A viewer without a program is never chosen, even when its data name matches the
            // preset.
            if (!item.Exe.empty() && SameText(item.DataName, form.PresetDataName)) return ResultOf(item);
        }
        throw Exception(Format("TMultiRunForm.AdjustInfo: Cannot find DataName \"%s\"", form.PresetDataName));
    }
    // runnable and the list box items are filled in the same order, so a list index maps straight
    // back to its viewer.
    std::vector<const TViewerItem*> runnable;
    form.Apps->Items()->Clear();
    for (int i = 0; i < viewers.Count(); ++i) {
        const TViewerItem* item = viewers.Items(i);
        if (item->Exe.empty()) continue;
        runnable.push_back(item);
        form.Apps->Items()->Add(item->Descr);
    }
    if (runnable.empty()) return {"", "Software Update"};
    if (runnable.size() == 1) return ResultOf(*runnable.front());
    form.Apps->SetItemIndex(0);
    form.SetModalResult(mrNone);
    if (Application()->ShowModal(form) != mrOk) Abort();
    const int chosen = form.Apps->ItemIndex();
    // An index outside the list falls back to the first application.
    return ResultOf(*runnable[chosen >= 0 && chosen < int(runnable.size()) ? chosen : 0]);
}

}  // namespace qva
