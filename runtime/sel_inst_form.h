// The installation selection dialog: before a run configuration with a component outline copies
// anything, the user moves the components to install from "Available Components" to "Selected
// Components"; OK answers the files of the chosen components and of their parents.
#pragma once

#include "runtime/eoln_multi_selector.h"
#include "ui/std/labels.h"

namespace qva {

class TStringList;

class TSelInstForm : public TEOlnMultiSelector {
    QVA_CLASS(TSelInstForm, TEOlnMultiSelector)
    explicit TSelInstForm(TComponent* owner = nullptr) : TSelInstForm(owner, TNoLayout{}) {
        InitLayout(StaticClass());
        AfterConstruction();
    }
    TSelInstForm(TComponent* owner, TNoLayout tag);

    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TObjectOutline* FromOln = nullptr;
    TPanel* MiddlePane = nullptr;
    TSpeedButton* MoveFrom = nullptr;
    TSpeedButton* MoveTo = nullptr;
    TObjectOutline* ToOln = nullptr;
    TLabel* Label3 = nullptr;

    // The selection hook: lets the user choose among the outline's components and fills `result`
    // with the FileList entries of every chosen node. Cancel ends silently (EAbort).
    void Select(TObjectOutline* outline, TStringList& result);

    TObjectOutline* SideOutline(int side) const override { return side == kSideAvailable ? FromOln : ToOln; }

    void FromOlnNodeClick(TOutlineNode* node);
    void ToOlnNodeClick(TOutlineNode* node);
    // "Choose available component first!" / "Choose selected component first!" with no current node.
    void MoveFromClick(TObject* sender);
    void MoveToClick(TObject* sender);
    void FormShow(TObject* sender);
    void FormResize(TObject* sender);

private:
    void Answer(void* callerValue, int code, TNodeEventPar& par);

    TObjectOutline* outline_ = nullptr;
    TStringList* result_ = nullptr;
};

// The dialog, made on first use and kept.
TSelInstForm& SelInstForm();

// Registers the dialog's classes and makes it the run configurations' selection hook.
void RegisterSelInstForm();

}  // namespace qva
