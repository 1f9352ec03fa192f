/*
 * Mirrors a source outline on two side outlines. Each source node gets a TTagObj, owned by tags_
 * and found through tagOf_, that points to its display node on each side. Each display node points
 * back to its tag and clears that slot when it is destroyed. EditStarted must run first: it builds
 * the tags and places every leaf by the owner's preselection. Moves then go through WM_OLN_MOVE to
 * DoMove. CollectResult reports the outcome to the owner node by node, using only which sides hold
 * a node.
 */
#include "runtime/eoln_multi_selector.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"

namespace qva {

QVA_DEFINE_CLASS(TSideNode) {}
QVA_DEFINE_CLASS(TEOlnMultiSelector) {}

// Outlines with more rows than this open with their top level collapsed.
constexpr int kExpandedItemLimit = 20;

// Clearing the tag's slot lets ShowOnSide rebuild that node later and keeps CollectResult from
// counting a side the node has left.
TSideNode::~TSideNode() {
    if (!TagObj) return;
    for (TSideNode*& side : TagObj->SideNodes)
        if (side == this) side = nullptr;
}

TEOlnMultiSelector::~TEOlnMultiSelector() {
    // The side outlines outlive this part of the form: their nodes must not reach for the tags.
    for (const auto& tag : tags_)
        for (TSideNode* node : tag->SideNodes)
            if (node) node->TagObj = nullptr;
}

TObjectOutline* TEOlnMultiSelector::SourceOutline() const { return dynamic_cast<TObjectOutline*>(SourceData()); }

TTagObj* TEOlnMultiSelector::TagOf(const TOutlineNode* source) const {
    const auto it = tagOf_.find(source);
    return it == tagOf_.end() ? nullptr : it->second;
}

// The whole source outline, from its root, in the outline's pre-order; nothing happens when
// SourceData is not an outline.
void TEOlnMultiSelector::ForEachSourceNode(const std::function<void(TOutlineNode*)>& visit) const {
    if (TObjectOutline* source = SourceOutline())
        source->ForEachNode(nullptr, [&](TOutlineNode* node) {
            visit(node);
            return fe_Continue;
        });
}

void TEOlnMultiSelector::ClearState() {
    // Sides go first: freeing their nodes writes into the tags, which must still exist at that
    // point.
    for (int side : {kSideAvailable, kSideSelected})
        if (TObjectOutline* outline = SideOutline(side)) outline->Clear();
    tagOf_.clear();
    tags_.clear();
    TELookupForm::ClearState();
}

void TEOlnMultiSelector::EditStarted() {
    if (!SourceOutline()) throw Exception("TEOlnMultiSelector.EditStarted: SourceData is not an outline");
    if (!SideOutline(kSideAvailable) || !SideOutline(kSideSelected))
        throw Exception("TEOlnMultiSelector.EditStarted: Missing side outline");
    BuildSides();
}

void TEOlnMultiSelector::BuildSides() {
    // All tags are made before any event runs, so TagOf finds every node, descendants included, in
    // the passes below.
    ForEachSourceNode([this](TOutlineNode* node) {
        auto tag = std::make_unique<TTagObj>();
        tag->Source = node;
        tag->Selector = this;
        tagOf_[node] = tag.get();
        tags_.push_back(std::move(tag));
    });
    // Pre-order: a preselected parent has marked its subtree before its children are asked.
    ForEachSourceNode([this](TOutlineNode* node) {
        TTagObj& tag = *TagOf(node);
        TNodeEventPar par;
        par.Node = node;
        CallEvent(ose_SetUpNode, par);
        if (par.Preselect) tag.Selected = true;
        if (!tag.Selected || !node->HasChildren()) return;
        // A selected parent marks every node under it, so a later Preselect of false on a child
        // cannot undo it.
        SourceOutline()->ForEachNode(node, [this](TOutlineNode* d) {
            TagOf(d)->Selected = true;
            return fe_Continue;
        });
    });

    TObjectOutline* sides[2] = {SideOutline(kSideAvailable), SideOutline(kSideSelected)};
    for (TObjectOutline* side : sides) {
        side->Clear();
        side->BeginUpdate();
    }
    {
        // EndUpdate runs on both sides even when ShowOnSide or the owner's event throws.
        TScopeExit endUpdates([&] {
            for (TObjectOutline* side : sides) side->EndUpdate();
        });
        ForEachSourceNode([this](TOutlineNode* node) {
            // Only leaves are placed. Ancestors appear through ShowOnSide, so a parent whose
            // leaves are split between the sides shows on both.
            if (node->HasChildren()) return;
            TTagObj& tag = *TagOf(node);
            ShowOnSide(tag, tag.Selected ? kSideSelected : kSideAvailable);
        });
    }
    for (TObjectOutline* side : sides) {
        side->FullExpand();
        // For example, 21 items collapse each top-level node, while 20 stay fully expanded.
        if (side->HasNodes() && side->ItemCount() > kExpandedItemLimit)
            for (int i = 0; i < side->RootNode()->ChildCount(); ++i) side->RootNode()->Child(i)->Collapse();
    }
}

TSideNode* TEOlnMultiSelector::ShowOnSide(TTagObj& tag, int side) {
    if (tag.SideNodes[side]) return tag.SideNodes[side];
    TObjectOutline& outline = *SideOutline(side);
    TOutlineNode* source = tag.Source;
    TOutlineNode* sourceParent = source->Parent();
    // Ancestors are made first by recursion, so the parent display node always exists before the
    // child is inserted.
    TOutlineNode* parent = sourceParent->IsRoot() ? outline.RootNode() : ShowOnSide(*TagOf(sourceParent), side);

    int position = 0;
    // Counts earlier source siblings already shown on this side. With siblings A, B, C and only A
    // and C shown, B gets position 1 and is inserted before C; when the position equals the child
    // count it is appended.
    for (int i = 0; i < source->SiblingIndex(); ++i)
        if (TTagObj* sibling = TagOf(sourceParent->Child(i)); sibling && sibling->SideNodes[side]) ++position;

    TNodeEventPar par;
    par.Node = source;
    par.Side = static_cast<uint8_t>(side);
    // Side is passed so the owner can give different text on each side.
    CallEvent(ose_GiveText, par);
    auto* node = new TSideNode(nullptr);
    node->SetText(par.Text);
    node->TagObj = &tag;
    if (position < parent->ChildCount())
        outline.InsertNode(parent->Child(position), node);
    else
        outline.AddChildNode(parent, node);
    tag.SideNodes[side] = node;
    return node;
}

void TEOlnMultiSelector::MoveNode(int side, TOutlineNode* node) {
    // Synchronous: DoMove has finished when this returns.
    Perform(WM_OLN_MOVE, static_cast<WPARAM>(side), reinterpret_cast<LPARAM>(node));
}

void TEOlnMultiSelector::WndProc(TMessage& m) {
    if (m.Msg != WM_OLN_MOVE) {
        TELookupForm::WndProc(m);
        return;
    }
    DoMove(static_cast<int>(m.WParam), reinterpret_cast<TOutlineNode*>(m.LParam));
}

void TEOlnMultiSelector::DoMove(int side, TOutlineNode* node) {
    auto* shown = dynamic_cast<TSideNode*>(node);
    // Clicks on anything but a live display node, or with an unknown side, are ignored.
    if (!shown || !shown->TagObj || (side != kSideAvailable && side != kSideSelected)) return;
    if (Flags.Contains(osf_LeavesOnly) && node->HasChildren()) return;
    TOutlineNode* source = shown->TagObj->Source;
    TObjectOutline& from = *SideOutline(side);
    TObjectOutline& to = *SideOutline(1 - side);

    {
        from.BeginUpdate();
        TScopeExit end([&] { from.EndUpdate(); });
        // Taken before the deletion, because the node is gone afterwards.
        TOutlineNode* parent = node->Parent();
        from.DeleteNode(node);
        // An ancestor that held nothing else has nothing left to show on this side.
        while (parent && !parent->IsRoot() && !parent->HasChildren()) {
            TOutlineNode* up = parent->Parent();
            from.DeleteNode(parent);
            parent = up;
        }
    }
    {
        to.BeginUpdate();
        TScopeExit end([&] { to.EndUpdate(); });
        std::vector<TSideNode*> arrived;
        // Every leaf under the source node gets shown on the other side. Leaves already there are
        // returned unchanged, and missing ancestors are made as needed.
        SourceOutline()->ForEachNode(source, [&](TOutlineNode* n) {
            if (!n->HasChildren()) arrived.push_back(ShowOnSide(*TagOf(n), 1 - side));
            return fe_Continue;
        });
        // What was just moved is in view on its new side.
        for (TSideNode* n : arrived) {
            std::vector<TOutlineNode*> chain;
            // The ancestor chain is collected bottom-up and then expanded from the top, so each
            // parent is open before its child.
            for (TOutlineNode* p = n->Parent(); p && !p->IsRoot(); p = p->Parent()) chain.push_back(p);
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Expand();
        }
    }
    from.Invalidate();
    to.Invalidate();
}

void TEOlnMultiSelector::CollectResult() {
    TNodeEventPar start;
    CallEvent(ose_ResultStart, start);
    // By default only leaves count; osf_AllNodes also counts parents shown on the selected side.
    const bool allNodes = Flags.Contains(osf_AllNodes);
    const bool wholeParent = Flags.Contains(osf_WholeParent);
    ForEachSourceNode([&](TOutlineNode* node) {
        const TTagObj& tag = *TagOf(node);
        if (!tag.SideNodes[kSideSelected]) return;
        bool counts = allNodes || wholeParent || !node->HasChildren();
        // Example: parent P with leaves a (selected) and b (available) shows on both sides, so
        // neither P nor a counts. With both leaves selected, P shows only on the selected side,
        // and P, a and b all count.
        if (counts && wholeParent) {
            if (TOutlineNode* parent = node->Parent(); !parent->IsRoot()) {
                const TTagObj& up = *TagOf(parent);
                counts = up.SideNodes[kSideSelected] && !up.SideNodes[kSideAvailable];
            }
            if (counts && node->HasChildren()) counts = !tag.SideNodes[kSideAvailable];
        }
        if (!counts) return;
        TNodeEventPar par;
        par.Node = node;
        par.Side = kSideSelected;
        CallEvent(ose_NodeSelected, par);
    });
}

}  // namespace qva
