// The nodes of an outline: a tree of components, each owning its children. TOutlineNode carries
// the tree bookkeeping the outline's rows rest on (pre-order index, expansion, the count of
// visible descendants); TMyNode is the streamed node with a text, a tag and a font style, and
// TJumpNode and THTMLNode are the kinds the CD's outline files hold.
#pragma once

#include "core/component.h"
#include "core/published.h"
#include "core/stream.h"
#include "platform/exceptions.h"
#include "ui/graphics/font.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

class TNewCustomOutline;
class TReader;
class TWriter;

// Every failure of the tree and its rows.
QVA_DECLARE_EXCEPTION(EOutlineError, Exception);

// Deeper nodes than this many levels below the root are refused.
constexpr int kMaxOutlineLevel = 255;
// The node record layout this program reads ("Nodes" and "BinNodes").
constexpr int kNodeReadWriteVersion = 3;

class TOutlineNode : public TComponent {
    QVA_CLASS(TOutlineNode, TComponent)
    // The owner only names the outline the node belongs to (the outline itself or a node of it);
    // the node is nobody's component: its parent node frees it.
    explicit TOutlineNode(TComponent* owner = nullptr);
    ~TOutlineNode() override;

    TNewCustomOutline* Outline() const { return outline_; }
    TOutlineNode* Parent() const { return parent_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    bool HasChildren() const { return !children_.empty(); }
    TOutlineNode* Child(int i) const { return children_.at(static_cast<size_t>(i)); }
    TOutlineNode* FirstChild() const { return children_.empty() ? nullptr : children_.front(); }
    TOutlineNode* LastChild() const { return children_.empty() ? nullptr : children_.back(); }
    // The node's place among its parent's children (0 for the root).
    int SiblingIndex() const { return siblingIndex_; }
    TOutlineNode* PrevSibling() const;
    TOutlineNode* NextSibling() const;
    bool IsRoot() const { return parent_ == nullptr; }
    // The number of ancestors: the root's children have level 1.
    int Level() const;
    // The position in a pre-order walk of the whole tree (collapsed branches included), the root 0.
    int Index();
    bool Expanded() const { return expanded_; }
    // "Parent must be expanded" when an ancestor is collapsed; collapsing collapses every
    // descendant first.
    void SetExpanded(bool v);
    void Expand() { SetExpanded(true); }
    void Collapse() { SetExpanded(false); }
    // Expands the node and every descendant that has children.
    void FullExpand();
    // The number of descendants shown as rows (children of expanded nodes, recursively).
    int ExpandCount() const { return expandCount_; }
    // Whether every ancestor is expanded, so the node has a row.
    bool IsVisible() const;
    // The last node of the subtree in pre-order (the node itself when it has no children).
    TOutlineNode* LastDescendant();
    TOutlineNode* PreOrderNext() const;
    TOutlineNode* PreOrderPrev() const;

    TObject* DataObject() const { return data_; }
    void SetDataObject(TObject* data) { data_ = data; }
    virtual std::string Text() const { return text_; }
    virtual void SetText(const std::string& text);

    // Copies text, data object and tag, and (unless CopyChildren is off) replaces the children
    // with deep copies made by class name. "TOutlineNode.Assign: Source is not TOutlineNode".
    void Assign(const TPersistent* source) override;
    bool CopyChildren = true;

    // Streaming: a node's children are its child components.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    TComponent* GetChildOwner() override { return this; }

    // Tree edits the outline performs (they keep the counts; the outline keeps rows and indexes).
    void AttachChild(TOutlineNode* child, int position);
    void DetachFromParent();

protected:
    friend class TNewCustomOutline;
    // The flag alone, for a tree being read (the outline recounts the rows afterwards).
    void SetExpandedRaw(bool v) { expanded_ = v; }
    std::string text_ = " ";

private:
    void AdjustExpandCounts(int delta);
    // Counts of the subtree from its children's flags (after a read).
    int RecountExpand();
    void ClearChildren();

    TNewCustomOutline* outline_ = nullptr;
    TOutlineNode* parent_ = nullptr;
    std::vector<TOutlineNode*> children_;
    int siblingIndex_ = 0;
    int index_ = 0;
    bool expanded_ = false;
    int expandCount_ = 0;
    TObject* data_ = nullptr;
};

class TMyNode : public TOutlineNode {
    QVA_CLASS(TMyNode, TOutlineNode)
    // While the owner (the outline or a node of it) is being read, the new node becomes its last
    // child (the outline's: a top-level node).
    explicit TMyNode(TComponent* owner = nullptr);

    TSet<TFontStyleMember> FontStyle() const { return fontStyle_; }
    void SetFontStyle(TSet<TFontStyleMember> s) { fontStyle_ = s; }
    // Stored so that a tree written with open branches opens so again.
    bool StoredExpanded() const { return Expanded(); }
    void SetStoredExpanded(bool v);

    virtual int GetId() const { return -1; }
    virtual void SetId(int) {}
    virtual TPersistent* GetObj() const { return nullptr; }
    virtual void SetObj(TPersistent*) {}
    virtual std::string GetData() const { return {}; }
    virtual void SetData(const std::string&) {}
    // The raw record of "BinNodes": version byte, text, tag, font style (then a subclass's own).
    virtual void BinWrite(TStream& stream);
    virtual void BinRead(TStream& stream);
    // The record of "Nodes" in the component reader's form: raw version byte, text, tag, raw font
    // style byte, raw reserved byte (then a subclass's own).
    virtual void Write(TWriter& writer);
    virtual void Read(TReader& reader);
    // The node's one-line description: "object " + its object text on one line + " end" minus
    // the doubled framing.
    virtual void WriteInline(TStream& stream);

    void Assign(const TPersistent* source) override;

protected:
    // The version the last Read / BinRead met, for subclasses' parts of the record.
    int readVersion_ = kNodeReadWriteVersion;

private:
    TSet<TFontStyleMember> fontStyle_;
};

// A catalogue entry that leads to a hypertext topic.
class TJumpNode : public TMyNode {
    QVA_CLASS(TJumpNode, TMyNode)
    using TMyNode::TMyNode;

    std::string CtxStr;

    void BinWrite(TStream& stream) override;
    void BinRead(TStream& stream) override;
    void Write(TWriter& writer) override;
    void Read(TReader& reader) override;
    // "TJumpNode.Assign: Source is not TJumpNode".
    void Assign(const TPersistent* source) override;
};

class THTMLNode : public TMyNode {
    QVA_CLASS(THTMLNode, TMyNode)
    using TMyNode::TMyNode;
    ~THTMLNode() override;

    int GetId() const override { return id_; }
    void SetId(int v) override { id_ = v; }
    void SetText(const std::string& text) override;
    std::string GetData() const override { return dataText_; }
    void SetData(const std::string& s) override { dataText_ = s; }
    // The class name of Obj; setting it makes a new object of that registered class (empty: none).
    std::string ObjClass() const;
    void SetObjClass(const std::string& name);
    TPersistent* GetObj() const override { return obj_.get(); }
    // Takes ownership; an object that wants to know its node hears of it through NodeChanged.
    void SetObj(TPersistent* obj) override;
    bool Disabled = false;

    void BinWrite(TStream& stream) override;
    void BinRead(TStream& stream) override;
    void Write(TWriter& writer) override;
    void Read(TReader& reader) override;
    void Assign(const TPersistent* source) override;

private:
    int id_ = 0;
    std::string dataText_;
    std::unique_ptr<TPersistent> obj_;
};

// What an object held by an THTMLNode implements to hear which node holds it.
class THTMLNodeObject {
public:
    virtual ~THTMLNodeObject() = default;
    virtual void NodeChanged(THTMLNode* node) = 0;
};

void RegisterOutlineNodeClasses();

}  // namespace qva
