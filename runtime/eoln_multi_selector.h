// A two-sided outline selector: the leaves of a source outline are shown either on the
// "available" side or on the "selected" side, each side with the ancestors of the leaves it holds
// and in the source's order, and the user moves nodes between the sides. The concrete form
// supplies the two side outlines and the owner answers the selector's questions through its
// event.
#pragma once

#include "browsing/outline_object.h"
#include "runtime/lookup_form.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace qva {

// The codes of the owner's event.
enum TOlnSelEventCode {
    ose_SetUpNode = 0,     // a source node is being set up; the owner may set Preselect
    ose_GiveSource = kLookupGiveSourceData,
    ose_NodeSelected = 2,  // this node is part of the result
    ose_ResultStart = 3,   // the result starts: clear it
    ose_GiveText = 4,      // the text of the node's display nodes
};

enum TOlnSelFlag {
    osf_LeavesOnly,   // only leaves move; a click on a parent does nothing
    osf_AllNodes,     // every node shown as selected counts, not only the leaves
    osf_WholeParent,  // a node counts only when its parent is wholly on the selected side
};
using TOlnSelFlags = TSet<TOlnSelFlag>;

inline constexpr int kSideAvailable = 0;
inline constexpr int kSideSelected = 1;
// Moves go through the form's message handling, synchronously: WParam the side, LParam the node.
inline constexpr TMsgId WM_OLN_MOVE = 11927;

class TEOlnMultiSelector;
class TSideNode;

// What the selector keeps about one source node while the dialog runs.
struct TTagObj {
    TOutlineNode* Source = nullptr;
    TSideNode* SideNodes[2] = {nullptr, nullptr};
    TEOlnMultiSelector* Selector = nullptr;
    bool Selected = false;  // preselection only
};

// A node shown on one side; it tells its tag when it goes.
class TSideNode : public TMyNode {
    QVA_CLASS(TSideNode, TMyNode)
    explicit TSideNode(TComponent* owner = nullptr) : TMyNode(owner) {}
    ~TSideNode() override;
    TTagObj* TagObj = nullptr;
};

class TEOlnMultiSelector : public TELookupForm {
    QVA_CLASS(TEOlnMultiSelector, TELookupForm)
    QVA_FORM_CONSTRUCTORS(TEOlnMultiSelector, TELookupForm)
    ~TEOlnMultiSelector() override;

    TOlnSelFlags Flags;

    // Side 0 shows what is available, side 1 what is selected; the concrete form supplies both.
    virtual TObjectOutline* SideOutline(int side) const { return nullptr; }
    TObjectOutline* SourceOutline() const;
    // The tag of a source node while the dialog runs; null otherwise.
    TTagObj* TagOf(const TOutlineNode* source) const;
    // Moves a display node of `side`, with everything below it, to the other side.
    void MoveNode(int side, TOutlineNode* node);

protected:
    void EditStarted() override;
    void CollectResult() override;
    void ClearState() override;
    void WndProc(TMessage& m) override;

private:
    void BuildSides();
    // The display node of the tag's source node on that side, made (with its ancestors) when
    // missing and placed among its siblings in source order.
    TSideNode* ShowOnSide(TTagObj& tag, int side);
    void DoMove(int side, TOutlineNode* node);
    void ForEachSourceNode(const std::function<void(TOutlineNode*)>& visit) const;

    std::vector<std::unique_ptr<TTagObj>> tags_;
    std::unordered_map<const TOutlineNode*, TTagObj*> tagOf_;
};

}  // namespace qva
