/*
 * Implements the node tree behind the outline's rows. Each node holds its children as raw pointers
 * and frees them, and it keeps its place among its siblings and a count of the rows its subtree
 * shows. Every attach, detach, expand and collapse updates those counts up the ancestor chain,
 * then calls into the outline so it can fix rows, indexes and the selection. TMyNode and its
 * subclasses stream a record in two forms: raw bytes on a stream, or values through the component
 * writer. Each record starts with a version byte, and a subclass appends its own fields after the
 * base record, so every read must take fields in the order the matching write put them.
 */
#include "browsing/outline_nodes.h"

#include "browsing/outline.h"
#include "core/class_registry.h"
#include "core/format.h"
#include "core/reader.h"
#include "core/writer.h"
#include "runtime/lang_string.h"
#include "runtime/object_io.h"

#include <algorithm>
#include <cstring>

namespace qva {

QVA_DEFINE_CLASS(TOutlineNode) {}

namespace {

// An owner that is neither the outline nor one of its nodes gives a node with no outline; such a
// node skips every call into the outline.
TNewCustomOutline* OutlineOf(TComponent* owner) {
    if (auto* o = dynamic_cast<TNewCustomOutline*>(owner)) return o;
    if (auto* n = dynamic_cast<TOutlineNode*>(owner)) return n->Outline();
    return nullptr;
}

uint8_t ReadRawByte(TStream& s) {
    uint8_t b = 0;
    s.ReadBuffer(&b, 1);
    return b;
}

void WriteRawByte(TStream& s, uint8_t b) { s.WriteBuffer(&b, 1); }

// The node records keep raw bytes between their values; a value tag is one raw byte too.
uint8_t ReadRawByte(TReader& r) { return static_cast<uint8_t>(r.ReadValue()); }

void WriteRawByte(TWriter& w, uint8_t b) { w.WriteValue(static_cast<TValueType>(b)); }

}  // namespace

// The base component gets no owner, so only the parent node frees this node; AttachChild later
// replaces outline_ with the parent's.
TOutlineNode::TOutlineNode(TComponent* owner) : TComponent(nullptr), outline_(OutlineOf(owner)) {}

// Children go first, while this node is still attached, so each child's detach adjusts the counts
// of ancestors that are still linked; then this node leaves its own parent.
TOutlineNode::~TOutlineNode() {
    Destroying();
    ClearChildren();
    if (parent_) DetachFromParent();
}

// Relies on each child's destructor erasing it from children_ through DetachFromParent; without
// that the loop would not end.
void TOutlineNode::ClearChildren() {
    // Children go last first, so each detaches from the end of the list.
    while (!children_.empty()) delete children_.back();
}

TOutlineNode* TOutlineNode::PrevSibling() const {
    if (!parent_ || siblingIndex_ == 0) return nullptr;
    return parent_->children_[static_cast<size_t>(siblingIndex_ - 1)];
}

TOutlineNode* TOutlineNode::NextSibling() const {
    if (!parent_ || siblingIndex_ + 1 >= parent_->ChildCount()) return nullptr;
    return parent_->children_[static_cast<size_t>(siblingIndex_ + 1)];
}

int TOutlineNode::Level() const {
    int level = 0;
    for (const TOutlineNode* p = parent_; p; p = p->parent_) ++level;
    return level;
}

int TOutlineNode::Index() {
    if (!parent_) return 0;
    return outline_ ? outline_->IndexOfNode(this) : index_;
}

// The root always answers false: it has no row of its own.
bool TOutlineNode::IsVisible() const {
    for (const TOutlineNode* p = parent_; p; p = p->parent_)
        if (!p->expanded_) return false;
    return parent_ != nullptr;
}

TOutlineNode* TOutlineNode::LastDescendant() {
    TOutlineNode* n = this;
    while (n->HasChildren()) n = n->children_.back();
    return n;
}

// Climbing stops at the root, which has no next sibling, so the last node in pre-order answers
// null.
TOutlineNode* TOutlineNode::PreOrderNext() const {
    if (HasChildren()) return children_.front();
    for (const TOutlineNode* n = this; n; n = n->parent_)
        if (TOutlineNode* s = n->NextSibling()) return s;
    return nullptr;
}

// A first child steps back to its parent, so the first top-level node answers the root.
TOutlineNode* TOutlineNode::PreOrderPrev() const {
    if (!parent_) return nullptr;
    if (TOutlineNode* s = PrevSibling()) return s->LastDescendant();
    return parent_;
}

// Inside a batch or a read no repaint is done; an unseen node needs none.
void TOutlineNode::SetText(const std::string& text) {
    text_ = text;
    if (outline_ && !outline_->Updating() && !outline_->Reading() && IsVisible()) outline_->Invalidate();
}

void TOutlineNode::AdjustExpandCounts(int delta) {
    // The counts of every ancestor up to the first collapsed one include this node's rows.
    for (TOutlineNode* p = this; p; p = p->parent_) {
        p->expandCount_ += delta;
        if (!p->expanded_) break;
    }
}

// Ancestors are checked before any state changes, so a throw leaves counts and flags as they were;
// every ancestor is then expanded and gains the rows right up to the root.
void TOutlineNode::SetExpanded(bool v) {
    if (!parent_) return;  // the root stays expanded
    if (v == expanded_) return;
    if (v) {
        for (TOutlineNode* p = parent_; p; p = p->parent_)
            if (!p->expanded_) throw EOutlineError("Parent must be expanded");
        if (outline_) outline_->NodeExpanding(this);
        expanded_ = true;
        // The node's own count already holds what its expanded children show; its ancestors now
        // show the children and that too.
        int rows = ChildCount();
        // With 2 children holding counts 0 and 3, rows = 2 + 0 + 3 = 5.
        for (TOutlineNode* c : children_) rows += c->expandCount_;
        expandCount_ = rows;
        for (TOutlineNode* p = parent_; p; p = p->parent_) {
            p->expandCount_ += rows;
            if (!p->expanded_) break;
        }
    } else {
        // Each expanded child collapses first and subtracts its rows here and above. With 2
        // children, one showing 3 rows, that child takes the count from 5 to 2, then the 2 left
        // are subtracted from the ancestors.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) (*it)->SetExpanded(false);
        const int rows = expandCount_;
        for (TOutlineNode* p = parent_; p; p = p->parent_) {
            p->expandCount_ -= rows;
            if (!p->expanded_) break;
        }
        // The outline hears of the collapse after the counts are lowered and before the flag is
        // cleared.
        if (outline_) outline_->NodeCollapsing(this);
        expanded_ = false;
        expandCount_ = 0;
    }
    if (outline_) outline_->NodeExpandedChanged(this);
}

// Parents expand before their children, as SetExpanded demands; a leaf is skipped because it has
// no children.
void TOutlineNode::FullExpand() {
    if (HasChildren()) SetExpanded(true);
    for (TOutlineNode* c : children_) c->FullExpand();
}

// The children of a collapsed node are forced closed, so no hidden branch stays open. An expanded
// node counts one row per child plus that child's count. For children A (expanded, 2 leaves) and B
// (a leaf): (1 + 2) + (1 + 0) = 4.
int TOutlineNode::RecountExpand() {
    int rows = 0;
    for (TOutlineNode* c : children_) {
        if (!expanded_) c->expanded_ = false;
        const int inner = c->RecountExpand();
        if (expanded_) rows += 1 + inner;
    }
    expandCount_ = expanded_ ? rows : 0;
    return expandCount_;
}

// A parent at level 255 refuses, so no node lies deeper than 255 levels. The position is clamped:
// -1 inserts first, anything past the end appends.
void TOutlineNode::AttachChild(TOutlineNode* child, int position) {
    if (Level() >= kMaxOutlineLevel) throw EOutlineError("Maximum outline depth exceeded");
    position = std::clamp(position, 0, ChildCount());
    child->parent_ = this;
    child->outline_ = outline_;
    children_.insert(children_.begin() + position, child);
    for (int i = position; i < ChildCount(); ++i) children_[static_cast<size_t>(i)]->siblingIndex_ = i;
    // Rows are added to this node, then to each ancestor whose own parent is expanded; a branch
    // under a collapsed ancestor stops at that ancestor's child.
    if (expanded_) {
        const int rows = 1 + child->expandCount_;
        for (TOutlineNode* p = this; p; p = p->parent_) {
            p->expandCount_ += rows;
            if (!p->parent_ || !p->parent_->expanded_) break;
        }
    }
    // The outline hears only once the child is linked and counted.
    if (outline_) outline_->NodeAttached(child);
}

void TOutlineNode::DetachFromParent() {
    TOutlineNode* parent = parent_;
    if (!parent) return;
    // The outline is told while the node is still in the tree, so it can still find its index and
    // move the selection off it.
    if (outline_) outline_->NodeDetaching(this);
    if (parent->expanded_) {
        const int rows = 1 + expandCount_;
        for (TOutlineNode* p = parent; p; p = p->parent_) {
            p->expandCount_ -= rows;
            if (!p->parent_ || !p->parent_->expanded_) break;
        }
    }
    auto& siblings = parent->children_;
    siblings.erase(siblings.begin() + siblingIndex_);
    for (int i = siblingIndex_; i < parent->ChildCount(); ++i) siblings[static_cast<size_t>(i)]->siblingIndex_ = i;
    parent_ = nullptr;
    siblingIndex_ = 0;
    // A parent left without children has nothing to show expanded.
    if (parent->children_.empty() && parent->parent_ && parent->expanded_) {
        parent->expanded_ = false;
        parent->expandCount_ = 0;
    }
}

void TOutlineNode::Assign(const TPersistent* source) {
    auto* src = dynamic_cast<const TOutlineNode*>(source);
    if (!src) throw Exception("TOutlineNode.Assign: Source is not TOutlineNode");
    // Assigning a node to itself copies nothing, but the type check above still runs.
    if (src == this) return;
    SetText(src->Text());
    data_ = src->data_;
    SetTag(src->Tag());
    if (!CopyChildren) return;
    // The batch makes the outline refresh once for all the copies; the catch ends the batch before
    // rethrowing, so the update count stays balanced.
    if (outline_) outline_->BeginUpdate();
    try {
        ClearChildren();
        for (TOutlineNode* c : src->children_) {
            // Children are rebuilt by registered class name. The old children are already freed,
            // so a failure leaves only the copies made so far.
            const TClass* cls = FindClass(c->ClassName());
            auto* copy = dynamic_cast<TOutlineNode*>(cls->Create ? cls->Create(this) : nullptr);
            if (!copy) throw Exception(Format("TOutlineNode.Assign: Class %s cannot be created", c->ClassName()));
            // A node made while its owner is being read has already attached itself; any other
            // copy is attached here, before Assign, so its own children get the outline too.
            if (!copy->parent_) AttachChild(copy, ChildCount());
            copy->Assign(c);
        }
    } catch (...) {
        if (outline_) outline_->EndUpdate();
        throw;
    }
    if (outline_) outline_->EndUpdate();
}

void TOutlineNode::GetChildren(const TGetChildProc& proc, TComponent*) {
    for (TOutlineNode* c : children_) proc(c);
}

// ---- TMyNode ------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TMyNode) {
    c.Str("Text", &TMyNode::Text, &TMyNode::SetText)
     .Int("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0)
     .Set("FontStyle", &TMyNode::FontStyle, &TMyNode::SetFontStyle).DefaultEmpty()
     .Bool("Expanded", &TMyNode::StoredExpanded, &TMyNode::SetStoredExpanded).Default(false);
}

// Outside a read, the creator must attach the node itself, as TOutlineNode::Assign does.
TMyNode::TMyNode(TComponent* owner) : TOutlineNode(owner) {
    TNewCustomOutline* outline = Outline();
    if (!outline || !owner || !owner->HasState(csReading)) return;
    TOutlineNode* parent = owner == outline ? outline->RootNode() : static_cast<TOutlineNode*>(owner);
    parent->AttachChild(this, parent->ChildCount());
}

void TMyNode::SetStoredExpanded(bool v) {
    // While a tree is read its branches take the stored state as it is; the outline recounts
    // the rows once the whole tree is there.
    TNewCustomOutline* outline = Outline();
    // Only the flag is set in these cases; SetExpanded would throw under a collapsed ancestor, and
    // it would redo row work node by node.
    if (!outline || outline->Reading() || outline->Updating() || !Parent()) {
        SetExpandedRaw(v);
        return;
    }
    SetExpanded(v);
}

void TMyNode::Assign(const TPersistent* source) {
    TOutlineNode::Assign(source);
    // The font style is copied only from a TMyNode source; the base Assign has already rejected
    // anything that is not a node.
    if (auto* src = dynamic_cast<const TMyNode*>(source)) fontStyle_ = src->fontStyle_;
}

void TMyNode::BinWrite(TStream& stream) {
    WriteRawByte(stream, kNodeReadWriteVersion);
    WriteLongString(stream, Text());
    // The tag is narrowed to 32 bits.
    WriteInteger(stream, static_cast<int32_t>(Tag()));
    WriteRawByte(stream, static_cast<uint8_t>(fontStyle_.Bits()));
}

void TMyNode::BinRead(TStream& stream) {
    const int version = ReadRawByte(stream);
    // Newer records are refused; an older version is read with the same full layout, since BinRead
    // does not branch on it.
    if (version > kNodeReadWriteVersion) throw Exception(Format("TMyNode.BinRead: Wrong ReadWrite Version - %d", version));
    readVersion_ = version;
    SetText(ReadLongString(stream));
    SetTag(ReadInteger(stream));
    // Only the low four bits are kept as font style.
    fontStyle_ = TSet<TFontStyleMember>::FromBits(ReadRawByte(stream) & 0x0F);
}

void TMyNode::Write(TWriter& writer) {
    WriteRawByte(writer, kNodeReadWriteVersion);
    writer.WriteString(Text());
    writer.WriteInteger(static_cast<int32_t>(Tag()));
    WriteRawByte(writer, static_cast<uint8_t>(fontStyle_.Bits()));
    WriteRawByte(writer, 0);  // reserved
}

void TMyNode::Read(TReader& reader) {
    const int version = ReadRawByte(reader);
    if (version > kNodeReadWriteVersion) throw Exception(Format("TMyNode.Read: Wrong ReadWrite Version - %d", version));
    readVersion_ = version;
    SetText(reader.ReadString());
    SetTag(reader.ReadInteger());
    // A version 1 record has no style byte, and only version 3 or later carries the reserved byte,
    // which is read and dropped. readVersion_ stays for the subclasses' fields.
    if (version >= 2) fontStyle_ = TSet<TFontStyleMember>::FromBits(ReadRawByte(reader) & 0x0F);
    if (version >= 3) ReadRawByte(reader);
}

void TMyNode::WriteInline(TStream& stream) {
    // The node alone, without its children, on one line.
    std::unique_ptr<TMyNode> shallow(static_cast<TMyNode*>(ClassType()->Create(nullptr)));
    shallow->CopyChildren = false;
    shallow->Assign(this);
    std::string text = ObjectToString(shallow.get());
    for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    // "object TClass ... end" without its framing: what a text line of an outline file holds.
    const std::string head = "object ";
    // Text such as "object TMyNode Text = 'a' end" becomes "TMyNode Text = 'a'". No line break is
    // written after it.
    size_t from = text.compare(0, head.size(), head) == 0 ? head.size() : 0;
    size_t to = text.size();
    while (to > from && text[to - 1] == ' ') --to;
    if (to >= from + 3 && text.compare(to - 3, 3, "end") == 0) to -= 3;
    while (to > from && text[to - 1] == ' ') --to;
    const std::string line = text.substr(from, to - from);
    stream.WriteBuffer(line.data(), static_cast<int64_t>(line.size()));
}

// ---- TJumpNode ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TJumpNode) { c.Str("CtxStr", &TJumpNode::CtxStr); }

void TJumpNode::Assign(const TPersistent* source) {
    auto* src = dynamic_cast<const TJumpNode*>(source);
    // The type is checked before anything is copied, so a wrong source leaves the node unchanged.
    if (!src) throw Exception("TJumpNode.Assign: Source is not TJumpNode");
    TMyNode::Assign(source);
    CtxStr = src->CtxStr;
}

// CtxStr follows the base record in every form, and each read takes it in the same place.
void TJumpNode::BinWrite(TStream& stream) {
    TMyNode::BinWrite(stream);
    WriteLongString(stream, CtxStr);
}

void TJumpNode::BinRead(TStream& stream) {
    TMyNode::BinRead(stream);
    CtxStr = ReadLongString(stream);
}

void TJumpNode::Write(TWriter& writer) {
    TMyNode::Write(writer);
    writer.WriteString(CtxStr);
}

void TJumpNode::Read(TReader& reader) {
    TMyNode::Read(reader);
    CtxStr = reader.ReadString();
}

// ---- THTMLNode ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(THTMLNode) {
    c.Int("Id", &THTMLNode::GetId, &THTMLNode::SetId)
     .Str("Text", &THTMLNode::Text, &THTMLNode::SetText)
     .Str("Data", &THTMLNode::GetData, &THTMLNode::SetData)
     .Str("ObjClass", &THTMLNode::ObjClass, &THTMLNode::SetObjClass)
     .Object("Obj", &THTMLNode::GetObj)
     .Bool("Disabled", &THTMLNode::Disabled).Default(false);
}

THTMLNode::~THTMLNode() = default;

// Every text change passes through here, reads and Assign included, because SetText is virtual.
void THTMLNode::SetText(const std::string& text) { TMyNode::SetText(LangStringLowEx(text, "*")); }

std::string THTMLNode::ObjClass() const { return obj_ ? obj_->ClassName() : std::string(); }

void THTMLNode::SetObjClass(const std::string& name) {
    // An empty name frees the held object.
    if (name.empty()) {
        obj_.reset();
        return;
    }
    const TClass* cls = FindClass(name);
    TObject* made = cls->Create ? cls->Create(nullptr) : nullptr;
    auto* obj = dynamic_cast<TPersistent*>(made);
    // A made object that is not persistent is freed before the throw.
    if (!obj) {
        delete made;
        throw Exception(Format("THTMLNode.SetObjClass: Class %s is not persistent", name));
    }
    SetObj(obj);
}

void THTMLNode::SetObj(TPersistent* obj) {
    // The previous object is freed, and the listener hears of its node only after ownership is
    // taken.
    obj_.reset(obj);
    if (auto* listener = dynamic_cast<THTMLNodeObject*>(obj)) listener->NodeChanged(this);
}

void THTMLNode::Assign(const TPersistent* source) {
    TMyNode::Assign(source);
    if (auto* src = dynamic_cast<const THTMLNode*>(source)) {
        id_ = src->id_;
        dataText_ = src->dataText_;
        Disabled = src->Disabled;
        if (src->obj_) {
            // The object is deep-copied rather than shared, since each node frees its own.
            SetObj(CloneObject(src->obj_.get()));
        } else {
            obj_.reset();
        }
    }
}

void THTMLNode::BinWrite(TStream& stream) {
    TMyNode::BinWrite(stream);
    WriteInteger(stream, id_);
    // In the raw record Disabled is one byte and reads back true for any nonzero value; Write uses
    // a boolean value instead.
    WriteRawByte(stream, Disabled ? 1 : 0);
    WriteLongString(stream, dataText_);
}

void THTMLNode::BinRead(TStream& stream) {
    TMyNode::BinRead(stream);
    id_ = ReadInteger(stream);
    Disabled = ReadRawByte(stream) != 0;
    dataText_ = ReadLongString(stream);
}

void THTMLNode::Write(TWriter& writer) {
    TMyNode::Write(writer);
    writer.WriteInteger(id_);
    writer.WriteBoolean(Disabled);
    writer.WriteString(dataText_);
}

void THTMLNode::Read(TReader& reader) {
    TMyNode::Read(reader);
    id_ = reader.ReadInteger();
    Disabled = reader.ReadBoolean();
    dataText_ = reader.ReadString();
}

// Registration lets FindClass build these classes by name for Assign, SetObjClass and reading a
// tree.
void RegisterOutlineNodeClasses() {
    RegisterClasses({TOutlineNode::StaticClass(), TMyNode::StaticClass(), TJumpNode::StaticClass(),
                     THTMLNode::StaticClass()});
}

}  // namespace qva
