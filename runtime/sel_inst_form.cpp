/*
 * Implements the installation selection dialog on top of the multi-selector. Select stores the
 * caller's outline and result list, runs Execute with Answer as the event handler, and clears both
 * pointers however Execute ends. Answer serves the selector's requests: it hands over the outline
 * as the source, empties the result when the result pass starts and appends each selected node's
 * file list. Clicks on either outline or on the arrow buttons move the current node to the other
 * side, and RegisterSelInstForm makes the dialog, created once and kept, the selection hook.
 */
#include "runtime/sel_inst_form.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "core/string_list.h"
#include "runtime/run_files_manager.h"
#include "runtime/run_sel_inst_node.h"
#include "ui/application.h"

namespace qva {

QVA_DEFINE_CLASS(TSelInstForm) {
    c.Field("Panel1", &TSelInstForm::Panel1)
     .Field("Label1", &TSelInstForm::Label1)
     .Field("Label2", &TSelInstForm::Label2)
     .Field("FromOln", &TSelInstForm::FromOln)
     .Field("MiddlePane", &TSelInstForm::MiddlePane)
     .Field("MoveFrom", &TSelInstForm::MoveFrom)
     .Field("MoveTo", &TSelInstForm::MoveTo)
     .Field("ToOln", &TSelInstForm::ToOln)
     .Field("Label3", &TSelInstForm::Label3)
     .Method("FromOlnNodeClick", &TSelInstForm::FromOlnNodeClick)
     .Method("ToOlnNodeClick", &TSelInstForm::ToOlnNodeClick)
     .Method("MoveFromClick", &TSelInstForm::MoveFromClick)
     .Method("MoveToClick", &TSelInstForm::MoveToClick)
     .Method("FormShow", &TSelInstForm::FormShow)
     .Method("FormResize", &TSelInstForm::FormResize);
}

TSelInstForm::TSelInstForm(TComponent* owner, TNoLayout tag) : TEOlnMultiSelector(owner, tag) {
    // Parents count as soon as one of their leaves is chosen: their files serve every leaf.
    Flags = {osf_AllNodes};
}

void TSelInstForm::Select(TObjectOutline* outline, TStringList& result) {
    outline_ = outline;
    result_ = &result;
    // Both pointers refer to the caller's objects; clearing them on every exit, including the
    // exception a cancel raises, stops Answer from reaching a list that may be gone once Select
    // returns.
    TScopeExit forget([this] {
        outline_ = nullptr;
        result_ = nullptr;
    });
    // Execute hands back this as the caller value, which Answer ignores because it reads outline_
    // and result_ instead.
    Execute([this](void* callerValue, int code, TNodeEventPar& par) { Answer(callerValue, code, par); }, this);
}

void TSelInstForm::Answer(void*, int code, TNodeEventPar& par) {
    switch (code) {
        case ose_GiveSource:
            par.SourceData = outline_;
            break;
        case ose_NodeSelected:
            // Nodes that are not TSelInstNode add nothing, and without a result list the event is
            // dropped.
            if (auto* node = dynamic_cast<TSelInstNode*>(par.Node); node && result_) result_->AddStrings(*node->FileList());
            break;
        case ose_ResultStart:
            if (result_) result_->Clear();
            break;
        case ose_GiveText:
            par.Text = par.Node ? par.Node->Text() : std::string();
            break;
        default:
            break;
    }
}

void TSelInstForm::FromOlnNodeClick(TOutlineNode* node) { MoveNode(kSideAvailable, node); }

void TSelInstForm::ToOlnNodeClick(TOutlineNode* node) { MoveNode(kSideSelected, node); }

void TSelInstForm::MoveFromClick(TObject*) {
    // A SelectedItem of 0 is taken as no current node, so nothing moves and the message is raised
    // instead.
    if (!FromOln || FromOln->SelectedItem() == 0) throw Exception("Choose available component first!");
    MoveNode(kSideAvailable, FromOln->SelectedNode());
}

void TSelInstForm::MoveToClick(TObject*) {
    if (!ToOln || ToOln->SelectedItem() == 0) throw Exception("Choose selected component first!");
    MoveNode(kSideSelected, ToOln->SelectedNode());
}

void TSelInstForm::FormShow(TObject*) {
    if (FromOln) FromOln->ExpandToLevel(2);
}

void TSelInstForm::FormResize(TObject*) {
    // The two outlines share the width left beside the middle pane, e.g. a client width of 600 and
    // a pane of 40 give the available outline 280.
    if (FromOln && MiddlePane) FromOln->SetWidth((ClientWidth() - MiddlePane->Width()) / 2);
}

TSelInstForm& SelInstForm() {
    static TComponentRef<TSelInstForm> form;
    // Created only on the first call with the application as owner; later calls return the same
    // dialog.
    if (!form) form = new TSelInstForm(Application());
    return *form;
}

void RegisterSelInstForm() {
    RegisterClasses({TSelInstForm::StaticClass(), TSideNode::StaticClass()});
    SelectionHook() = [](TObjectOutline* outline, TStringList& selected) { SelInstForm().Select(outline, selected); };
}

}  // namespace qva
