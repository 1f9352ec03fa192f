/*
 * Shows a tree of TOutlineNode objects as a one-column grid, one row per visible node, and reads
 * and writes it as indented text lines. Each node carries a pre-order index, with the root at 0,
 * that is numbered lazily. lastValid_ marks how far the numbering is right; attaching and
 * detaching pull it back, and IndexOfNode and FindByIndex number forward on demand. Rows are
 * counted separately by VisibleNode and RowOfNode from ExpandCount, the number of rows a node
 * shows below itself. Changes call TreeChanged to resize the grid and refocus the selected row;
 * BeginUpdate/EndUpdate defer that, plus a full renumbering, to the outermost EndUpdate, and
 * reading a form defers it to AfterRead.
 */
#include "browsing/outline.h"

#include "core/class_registry.h"
#include "core/filer.h"
#include "core/format.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/writer.h"
#include "ui/application.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

// These name tables spell out the option and style values, in declaration order.
QVA_DEFINE_ENUM_INFO(TOutlineOption, "ooDrawTreeRoot", "ooDrawFocusRect", "ooStretchBitmaps")
QVA_DEFINE_ENUM_INFO(TOutlineStyle, "osText", "osPlusMinusText", "osPictureText", "osPlusMinusPictureText",
                     "osTreeText", "osTreePictureText")

QVA_DEFINE_CLASS(TNewCustomOutline) {}

namespace {

// Lines of an outline text are read through a buffer of this size; a longer one is refused.
constexpr size_t kLineBufferSize = 4096;
// The character that ends an outline text before the end of its file.
constexpr char kTextEnd = 26;
// Where the pictures' transparent pixels are.
constexpr TColor kPictureTransparent = 0xFF00FF;

// Draws one default picture on a background of kPictureTransparent, then marks that colour
// transparent so the row colour shows through. Plus and minus are 9x9 boxes, and the other
// pictures are 16x16.
TBitmap MakePicture(TOutlinePicture kind) {
    const bool box = kind == opPlus || kind == opMinus;
    const int size = box ? 9 : 16;
    TBitmap b(size, size);
    TCanvas& c = b.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = kPictureTransparent;
    c.FillRect({0, 0, size, size});
    c.Pen.Color = clBlack;
    c.Pen.Style = psSolid;
    if (box) {
        c.Brush.Color = clWhite;
        c.FillRect({0, 0, 9, 9});
        c.Pen.Color = clGray;
        c.Rectangle(0, 0, 9, 9);
        c.Pen.Color = clBlack;
        // The horizontal bar runs through the box centre at y=4; for plus, a vertical bar at x=4
        // crosses it.
        c.MoveTo(2, 4);
        c.LineTo(7, 4);
        if (kind == opPlus) {
            c.MoveTo(4, 2);
            c.LineTo(4, 7);
        }
    } else if (kind == opLeaf) {
        // A page with a folded corner.
        c.Brush.Color = clWhite;
        c.FillRect({3, 1, 13, 15});
        c.Rectangle(3, 1, 13, 15);
        for (int y = 4; y < 13; y += 2) {
            c.MoveTo(5, y);
            c.LineTo(11, y);
        }
    } else {
        // A folder, its flap lifted when open.
        c.Brush.Color = TColor(0x00C0FF);  // yellow (BGR)
        c.FillRect({1, 4, 15, 14});
        c.Rectangle(1, 4, 15, 14);
        c.FillRect({1, 2, 7, 5});
        c.Rectangle(1, 2, 7, 5);
        if (kind == opOpen) {
            c.Brush.Color = TColor(0x80E0FF);
            // For an open folder, a lighter front panel reaching the right edge is drawn over the
            // body.
            c.FillRect({3, 7, 16, 14});
            c.MoveTo(3, 7);
            c.LineTo(15, 7);
        }
    }
    b.SetTransparentColor(kPictureTransparent);
    b.SetTransparent(true);
    return b;
}

}  // namespace

// ---- TOutlineStrings ------------------------------------------------------------------------------

int TOutlineStrings::Count() const { return outline_.RootNode()->ExpandCount(); }

// A row holds a visible node, not an index; the text gets one tab per level below the first, so a
// top-level node has none.
std::string TOutlineStrings::Get(int index) const {
    TOutlineNode* n = outline_.VisibleNode(index);
    if (!n) Error("List index out of bounds (%d)", index);
    return std::string(static_cast<size_t>(n->Level() - 1), '\t') + n->Text();
}

void TOutlineStrings::Put(int index, const std::string& s) {
    TOutlineNode* n = outline_.VisibleNode(index);
    if (!n) Error("List index out of bounds (%d)", index);
    size_t i = 0;
    while (i < s.size() && (s[i] == '\t' || s[i] == ' ')) ++i;
    n->SetText(s.substr(i));
}

TObject* TOutlineStrings::GetObject(int index) const {
    TOutlineNode* n = outline_.VisibleNode(index);
    // Unlike Get, an index out of range gives null here instead of an error.
    return n ? n->DataObject() : nullptr;
}

void TOutlineStrings::PutObject(int index, TObject* object) {
    if (TOutlineNode* n = outline_.VisibleNode(index)) n->SetDataObject(object);
}

int TOutlineStrings::Add(const std::string& s) {
    // The new line follows the last node in pre-order, at that node's level, so the line's own
    // indent can go at most one level deeper; in an empty outline, last is null and the level
    // starts at 0.
    TOutlineNode* last = outline_.RootNode()->LastDescendant();
    if (last == outline_.RootNode()) last = nullptr;
    int level = last ? last->Level() : 0;
    const int row = outline_.AddLineAt(last, level, s);
    // AddLineAt attaches without syncing the grid, so the rows are brought up to date here.
    outline_.TreeChanged();
    return row;
}

void TOutlineStrings::Insert(int index, const std::string& s) {
    // An index at or past the row count appends instead of inserting.
    if (index >= Count()) {
        Add(s);
        return;
    }
    TOutlineNode* before = outline_.VisibleNode(index);
    if (!before) Error("List index out of bounds (%d)", index);
    size_t i = 0;
    while (i < s.size() && (s[i] == '\t' || s[i] == ' ')) ++i;
    // The stripped text is inserted as a sibling just before the node shown at that row.
    outline_.Insert(before->Index(), s.substr(i));
}

void TOutlineStrings::Delete(int index) {
    TOutlineNode* n = outline_.VisibleNode(index);
    if (!n) Error("List index out of bounds (%d)", index);
    outline_.DeleteNode(n);
}

void TOutlineStrings::Clear() { outline_.Clear(); }

// ---- TNewCustomOutline ----------------------------------------------------------------------------

TNewCustomOutline::TNewCustomOutline(TComponent* owner) : TSXCustomGrid(owner), lines_(*this) {
    // The root is never a row; it starts expanded so its children show as top-level rows, and it
    // anchors both the selection and the numbering frontier at index 0.
    root_ = std::make_unique<TOutlineNode>(this);
    root_->expanded_ = true;
    selected_ = root_.get();
    lastValid_ = root_.get();
    SetBounds(Left(), Top(), 121, 97);
    SetColCount(1);
    SetFixedCols(0);
    SetFixedRows(0);
    // The grid keeps at least one row even with no nodes; DrawCell paints such rows blank.
    SetRowCount(1);
    SetGridLineWidth(0);
    SetOptions({});
    SetColor(clWindow);
    ResetPictures();
    FontChanged();
}

TNewCustomOutline::~TNewCustomOutline() {
    // Destroying comes first, so that the node callbacks, which check csDestroying, do no
    // renumbering or selection work while the nodes are freed.
    Destroying();
    root_.reset();
}

// ---- nodes

TOutlineNode* TNewCustomOutline::CreateNode(const std::string& text) {
    auto* node = new TOutlineNode(this);
    node->SetText(text);
    return node;
}

// This must be called from inside a catch block: with no application, the bare throw rethrows the
// exception being handled.
void TNewCustomOutline::ShowException() {
    if (TApplication* app = Application()) {
        app->HandleException(this);
        return;
    }
    throw;
}

TOutlineNode* TNewCustomOutline::CheckedItem(int index) {
    // An index of 0 passes this check but is still refused by FindByIndex.
    if (index < 0) throw EOutlineError("Invalid outline index");
    return FindByIndex(index);
}

int TNewCustomOutline::AddChildNode(TOutlineNode* parent, TOutlineNode* node) {
    try {
        parent->AttachChild(node, parent->ChildCount());
    } catch (...) {
        // Ownership of the node has passed to this call, so a failed attach frees it instead of
        // leaking it.
        delete node;
        throw;
    }
    TreeChanged();
    return IndexOfNode(node);
}

int TNewCustomOutline::InsertNode(TOutlineNode* before, TOutlineNode* node) {
    try {
        // A null or root position appends at the end of the top level; otherwise the node takes
        // the position of before, which moves down one place.
        if (!before || before->IsRoot()) {
            root_->AttachChild(node, root_->ChildCount());
        } else {
            before->Parent()->AttachChild(node, before->SiblingIndex());
        }
    } catch (...) {
        delete node;
        throw;
    }
    TreeChanged();
    return IndexOfNode(node);
}

int TNewCustomOutline::AddChild(int index, const std::string& text, TObject* data) {
    try {
        TOutlineNode* parent = index == 0 ? root_.get() : CheckedItem(index);
        TOutlineNode* node = CreateNode(text);
        // Callers set the text again when the node made by CreateNode has none.
        if (node->Text().empty()) node->SetText(text);
        node->SetDataObject(data);
        return AddChildNode(parent, node);
    } catch (...) {
        // When the application handles the exception, -1 is returned.
        ShowException();
    }
    return -1;
}

int TNewCustomOutline::Insert(int index, const std::string& text, TObject* data) {
    try {
        // Index 0 means no node to insert before, so the new node goes at the end of the top
        // level.
        TOutlineNode* before = index == 0 ? nullptr : CheckedItem(index);
        TOutlineNode* node = CreateNode(text);
        if (node->Text().empty()) node->SetText(text);
        node->SetDataObject(data);
        return InsertNode(before, node);
    } catch (...) {
        ShowException();
    }
    return -1;
}

void TNewCustomOutline::Delete(int index) {
    // Index 0 is the root and can never be deleted.
    if (index <= 0) throw EOutlineError("Invalid outline index");
    DeleteNode(CheckedItem(index));
}

void TNewCustomOutline::DeleteNode(TOutlineNode* node) {
    if (!node || node->IsRoot()) throw EOutlineError("Invalid outline index");
    delete node;
    TreeChanged();
}

void TNewCustomOutline::Clear() {
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    while (root_->HasChildren()) delete root_->LastChild();
    selected_ = root_.get();
    lastValid_ = root_.get();
}

void TNewCustomOutline::NodeAttached(TOutlineNode* node) {
    if (HasState(csDestroying)) return;
    // Indexes after the attach point may have shifted, so the frontier is pulled back to the
    // pre-order predecessor, which is numbered first. Attaching after node 4 gives the new node 5.
    TOutlineNode* prev = node->PreOrderPrev();
    IndexOfNode(prev);
    lastValid_ = prev;
    node->index_ = prev->index_ + 1;
}

void TNewCustomOutline::NodeDetaching(TOutlineNode* node) {
    if (HasState(csDestroying)) return;
    TOutlineNode* prev = node->PreOrderPrev();
    IndexOfNode(prev);
    lastValid_ = prev;
    // A selection on the detached node or anywhere inside its subtree moves to the root, so it
    // never points into freed nodes.
    for (TOutlineNode* s = selected_; s; s = s->Parent())
        if (s == node) {
            selected_ = root_.get();
            break;
        }
}

// ---- indexes

int TNewCustomOutline::IndexOfNode(TOutlineNode* node) {
    // The root and null both give 0, which no real node has.
    if (!node || node->IsRoot()) return 0;
    NumberUpTo(node);
    return node->index_;
}

void TNewCustomOutline::NumberUpTo(TOutlineNode* target) {
    // Everything up to lastValid_ in pre-order is numbered right; the walk numbers on from there
    // until it meets the target. Not meeting it means the target lies before lastValid_.
    TOutlineNode* n = lastValid_;
    int index = n->index_;
    while (n != target) {
        // When the target is null, or lies before lastValid_, the walk runs to the last node,
        // leaving the whole tree numbered.
        TOutlineNode* next = n->PreOrderNext();
        if (!next) break;
        next->index_ = ++index;
        n = next;
    }
    lastValid_ = n;
}

void TNewCustomOutline::NumberAll() {
    lastValid_ = root_.get();
    // A null target is never met, so numbering starts at the root and covers every node.
    NumberUpTo(nullptr);
}

TOutlineNode* TNewCustomOutline::FindByIndex(int index) {
    if (index <= 0) throw EOutlineError("Invalid outline index");
    // Example: with lastValid_ at 7, asking for 10 numbers nodes 8, 9 and 10 and returns node 10,
    // which becomes the new frontier.
    if (index > lastValid_->index_) {
        // Number on until the index is reached.
        TOutlineNode* n = lastValid_;
        int i = n->index_;
        while (i < index) {
            TOutlineNode* next = n->PreOrderNext();
            if (!next) {
                // Running off the end still keeps the work done: the frontier moves to the last
                // node before the error.
                lastValid_ = n;
                throw EOutlineError("Outline index not found");
            }
            next->index_ = ++i;
            n = next;
        }
        lastValid_ = n;
        return n;
    }
    if (index == lastValid_->index_) return lastValid_;
    // Below lastValid_: a binary search over each level's children. Only the children before the
    // path to lastValid_ (and the one on it) are numbered right.
    std::vector<TOutlineNode*> path;
    // The path runs from lastValid_ up to the root; path[0] is lastValid_ itself.
    for (TOutlineNode* p = lastValid_; p; p = p->Parent()) path.push_back(p);
    TOutlineNode* n = root_.get();
    for (;;) {
        if (n->index_ == index) return n;
        int hi = n->ChildCount() - 1;
        const auto onPath = std::find(path.begin(), path.end(), n);
        if (onPath == path.begin()) return nullptr;  // n is lastValid_ itself: nothing below is numbered
        // On the path, children after the path's child are beyond the frontier, so the search
        // stops at that child's position.
        if (onPath != path.end()) hi = (*(onPath - 1))->SiblingIndex();
        int lo = 0, found = -1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            // Pre-order indexes rise along siblings, so the last child whose index is at most the
            // target is the subtree that holds it.
            if (n->Child(mid)->index_ <= index) {
                found = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        if (found < 0) throw EOutlineError("Outline index not found");
        n = n->Child(found);
    }
}

TOutlineNode* TNewCustomOutline::Items(int index) {
    TOutlineNode* n = CheckedItem(index);
    // Only the search below the frontier can return null.
    if (!n) throw EOutlineError("Outline index not found");
    return n;
}

int TNewCustomOutline::ItemCount() {
    // The index of the last node in pre-order equals the number of nodes besides the root; an
    // empty outline gives 0. This numbers the whole tree.
    TOutlineNode* last = root_->LastDescendant();
    return IndexOfNode(last);
}

// ---- rows

TOutlineNode* TNewCustomOutline::VisibleNode(int row) const {
    if (row < 0 || row >= root_->ExpandCount()) return nullptr;
    TOutlineNode* n = root_.get();
    int rest = row;
    for (;;) {
        // No child of n shows descendants: the row is one of its children.
        if (n->ExpandCount() == n->ChildCount()) return n->Child(rest);
        TOutlineNode* next = nullptr;
        for (int i = 0; i < n->ChildCount(); ++i) {
            TOutlineNode* c = n->Child(i);
            if (rest == 0) return c;
            --rest;
            // Example: with root children A (expanded, with two leaf children) and B, row 2 skips
            // past A's own row, descends into A with rest 1, and there returns A's second child.
            if (rest < c->ExpandCount()) {
                next = c;
                break;
            }
            rest -= c->ExpandCount();
        }
        if (!next) return nullptr;
        n = next;
    }
}

int TNewCustomOutline::RowOfNode(const TOutlineNode* node) const {
    if (!node || node->IsRoot() || !node->IsVisible()) return -1;
    int row = 0;
    for (const TOutlineNode* n = node; !n->IsRoot(); n = n->Parent()) {
        const TOutlineNode* parent = n->Parent();
        // Each earlier sibling adds its own row plus the rows it shows, and a non-root parent adds
        // its own row. A's second child in the example above gives 1 + 0 + 1 = 2.
        for (int i = 0; i < n->SiblingIndex(); ++i) row += 1 + parent->Child(i)->ExpandCount();
        if (!parent->IsRoot()) ++row;
    }
    return row;
}

void TNewCustomOutline::SyncRows() {
    SetDefaultColWidth(std::max(1, ClientWidth()));
    // At least one row is kept even when no node is visible.
    SetRowCount(std::max(1, root_->ExpandCount()));
    const int row = RowOfNode(selected_);
    if (row >= 0 && row != Row()) TSXCustomGrid::FocusCell(0, row, true);
    Invalidate();
}

void TNewCustomOutline::TreeChanged() {
    // Batches, form reading and destruction skip the sync; EndUpdate, AfterRead or nothing catches
    // up afterwards.
    if (Updating() || Reading() || HasState(csDestroying)) return;
    SyncRows();
}

void TNewCustomOutline::BeginUpdate() { ++updateCount_; }

void TNewCustomOutline::EndUpdate() {
    // An unmatched EndUpdate is ignored, and only the outermost one renumbers and syncs.
    if (updateCount_ == 0 || --updateCount_ > 0) return;
    NumberAll();
    TreeChanged();
}

// ---- expansion

void TNewCustomOutline::NodeExpanding(TOutlineNode* node) {
    if (Reading()) return;
    OnExpand(this, IndexOfNode(node));
}

void TNewCustomOutline::NodeCollapsing(TOutlineNode* node) {
    if (Reading()) return;
    OnCollapse(this, IndexOfNode(node));
}

void TNewCustomOutline::NodeExpandedChanged(TOutlineNode*) { TreeChanged(); }

void TNewCustomOutline::FullExpand() {
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    for (int i = 0; i < root_->ChildCount(); ++i) root_->Child(i)->FullExpand();
}

void TNewCustomOutline::FullCollapse() {
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    for (int i = 0; i < root_->ChildCount(); ++i) root_->Child(i)->Collapse();
}

// ---- selection

void TNewCustomOutline::SelectNode(TOutlineNode* node) {
    if (!node) return;
    while (!node->IsRoot() && !node->IsVisible()) node = node->Parent();
    if (node->IsRoot()) return;
    selected_ = node;
    const int row = RowOfNode(node);
    // The row is checked against RowCount because the grid's rows can lag behind the tree during a
    // batch.
    if (row >= 0 && row < RowCount()) TSXCustomGrid::FocusCell(0, row, true);
    OnSelectedItemChange(this, node);
}

void TNewCustomOutline::SetSelectedItem(int index) {
    // Index 0 stands for the node in the first visible row when there is one.
    if (index == 0 && HasNodes()) index = IndexOfNode(VisibleNode(0));
    if (index <= 0) throw EOutlineError("Invalid selection");
    TOutlineNode* node = FindByIndex(index);
    if (!node) throw EOutlineError("Outline index not found");
    SelectNode(node);
}

int TNewCustomOutline::SelectedItem() {
    if (!selected_ || selected_->IsRoot()) return 0;
    while (!selected_->IsRoot() && !selected_->IsVisible()) selected_ = selected_->Parent();
    return IndexOfNode(selected_);
}

// ---- keys

void TNewCustomOutline::Beep() {
    if (OnBeep) OnBeep();
}

void TNewCustomOutline::KeyDown(uint16_t& key, TShiftState shift) {
    TOutlineNode* node = HasNodes() ? VisibleNode(Row()) : nullptr;
    const bool ctrl = (shift & ssCtrl) != 0;
    // The keys that walk the tree act on the current row's node as it was; the grid's own
    // moves would have shifted the row first.
    const bool treeKey = node && (key == VK_RETURN || key == VK_END || key == VK_HOME || key == VK_LEFT ||
                                  key == VK_RIGHT || (ctrl && (key == VK_UP || key == VK_DOWN || key == VK_MULTIPLY)));
    if (!treeKey) {
        TSXCustomGrid::KeyDown(key, shift);
        // When the grid used the key, the selection follows the row it moved to.
        if (HasNodes() && key == 0)
            if (TOutlineNode* current = VisibleNode(Row())) SelectNode(current);
        return;
    }
    // The grid's KeyDown is skipped here, so the current row stays put while the tree move is made
    // from node.
    TWinControl::KeyDown(key, shift);  // OnKeyDown may take the key
    if (!key) return;
    switch (key) {
        case VK_RETURN: EnterPressed(node); break;
        case VK_END: SelectNode(VisibleNode(root_->ExpandCount() - 1)); break;
        case VK_HOME: SelectNode(root_->FirstChild()); break;
        case VK_LEFT:
            // Left goes to the parent, but a top-level node has no parent row, so it beeps.
            if (node->Parent()->IsRoot()) Beep();
            else SelectNode(node->Parent());
            break;
        case VK_RIGHT:
            if (node->Expanded() && node->HasChildren()) SelectNode(node->FirstChild());
            else Beep();
            break;
        case VK_UP:
        case VK_DOWN: {
            // Ctrl+Up and Ctrl+Down move between siblings only, never into or out of a subtree.
            TOutlineNode* sibling = key == VK_UP ? node->PrevSibling() : node->NextSibling();
            if (sibling) SelectNode(sibling);
            else Beep();
            break;
        }
        // Ctrl+* expands the whole tree, while '*' in KeyPress expands only the selected node.
        case VK_MULTIPLY: FullExpand(); break;
        default: break;
    }
    // The key is consumed so nothing after this also acts on it.
    key = 0;
}

void TNewCustomOutline::KeyPress(char& key) {
    TSXCustomGrid::KeyPress(key);
    TOutlineNode* node = selected_;
    // A key the grid has already taken is left alone.
    if (!node || node->IsRoot() || !key) return;
    switch (key) {
        case '+': node->Expand(); break;
        case '-': node->Collapse(); break;
        case '*': {
            BeginUpdate();
            TScopeExit end([this] { EndUpdate(); });
            node->FullExpand();
            break;
        }
        default: return;
    }
    key = 0;
}

// ---- text lines

int TNewCustomOutline::AddLineAt(TOutlineNode*& last, int& lastLevel, const std::string& line) {
    size_t indent = 0;
    while (indent < line.size() && (line[indent] == '\t' || line[indent] == ' ')) ++indent;
    const int level = static_cast<int>(indent) + 1;
    // A line may be at most one level deeper than the one before; after a level-2 line, three tabs
    // (level 4) are refused.
    if (level > lastLevel + 1) throw EOutlineError("File load error");
    TOutlineNode* parent = last ? last : root_.get();
    while (!parent->IsRoot() && parent->Level() >= level) parent = parent->Parent();
    TOutlineNode* node = NodeFromLine(line.substr(indent));
    parent->AttachChild(node, parent->ChildCount());
    last = node;
    lastLevel = level;
    // The row is -1 when a collapsed ancestor hides the node.
    return RowOfNode(node);
}

TOutlineNode* TNewCustomOutline::NodeFromLine(const std::string& text) {
    TOutlineNode* node = CreateNode(text);
    if (node->Text().empty()) node->SetText(text);
    return node;
}

void TNewCustomOutline::LoadLinesFromStream(TStream& stream) {
    Clear();
    BeginUpdate();
    TScopeExit end([this] { EndUpdate(); });
    TOutlineNode* last = nullptr;
    int lastLevel = 0;
    std::string line;
    bool atEnd = false;
    char buffer[kLineBufferSize];
    // pendingCR lives outside the read loop, so a CR LF pair split across two buffers still counts
    // as one line break.
    bool pendingCR = false;
    while (!atEnd) {
        const int64_t got = stream.Read(buffer, static_cast<int64_t>(sizeof buffer));
        if (got <= 0) break;
        for (int64_t i = 0; i < got && !atEnd; ++i) {
            const char ch = buffer[i];
            if (pendingCR) {
                pendingCR = false;
                if (ch == '\n') continue;
            }
            if (ch == kTextEnd) {
                atEnd = true;
            } else if (ch == '\r' || ch == '\n') {
                pendingCR = ch == '\r';
                // Lone CR, lone LF and CR LF each end a line; empty lines add nothing.
                if (!line.empty()) AddLineAt(last, lastLevel, line);
                line.clear();
            } else {
                // A line reaching kLineBufferSize characters is refused before it grows past the
                // buffer size.
                if (line.size() >= kLineBufferSize) throw EOutlineError("Line too long");
                line += ch;
            }
        }
    }
    // A last line with no break after it is still added.
    if (!line.empty()) AddLineAt(last, lastLevel, line);
}

void TNewCustomOutline::SaveLinesToStream(TStream& stream) {
    for (TOutlineNode* n = root_->PreOrderNext(); n; n = n->PreOrderNext()) {
        // The format matches what LoadLinesFromStream reads: one tab per level below the first,
        // and CR LF after every line.
        const std::string line = std::string(static_cast<size_t>(n->Level() - 1), '\t') + n->Text() + "\r\n";
        stream.WriteBuffer(line.data(), static_cast<int64_t>(line.size()));
    }
}

// ---- looks

void TNewCustomOutline::SetOutlineOptions(TOutlineOptions o) {
    options_ = o;
    Invalidate();
}

void TNewCustomOutline::SetOutlineStyle(TOutlineStyle s) {
    style_ = s;
    Invalidate();
}

void TNewCustomOutline::SetPicture(TOutlinePicture p, const TBitmap& bitmap) {
    pictures_[p] = bitmap;
    // The bit keeps ResetPictures from replacing a picture that was set explicitly; the mask is a
    // single byte.
    picturesReplaced_ |= static_cast<uint8_t>(1u << p);
    Invalidate();
}

void TNewCustomOutline::ResetPictures() {
    for (int p = 0; p < kOutlinePictureCount; ++p)
        if (!(picturesReplaced_ & (1u << p))) pictures_[static_cast<size_t>(p)] = MakePicture(static_cast<TOutlinePicture>(p));
}

int TNewCustomOutline::FontPixelHeight() {
    // Converts the font's point size to pixels, rounding half up: size 8 at 96 pixels per inch
    // gives (768 + 36) / 72 = 11.
    return (Font().Size() * ScreenPixelsPerInch + 36) / 72;
}

// Rows are 120% of the font height, at least 1; an 11-pixel font gives 13.
void TNewCustomOutline::FontChanged() { SetDefaultRowHeight(std::max(1, FontPixelHeight() * 120 / 100)); }

void TNewCustomOutline::CMFontChanged(TMessage& m) {
    TSXCustomGrid::CMFontChanged(m);
    // While a form is read its fonts settle before the stored row height comes; that one wins.
    if (!Reading()) FontChanged();
}

void TNewCustomOutline::Resize() {
    TSXCustomGrid::Resize();
    // The single column always spans the client width, except while reading or destroying.
    if (!Reading() && !HasState(csDestroying)) SetDefaultColWidth(std::max(1, ClientWidth()));
}

void TNewCustomOutline::DefineProperties(TFiler& filer) {
    TSXCustomGrid::DefineProperties(filer);
    // Stores the mask of replaced pictures as one byte, written only when some picture was
    // replaced; a short read leaves the mask unchanged.
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
            uint8_t b = 0;
            if (s.Read(&b, 1) == 1) picturesReplaced_ = b;
        },
        [this](TStream& s) { s.WriteBuffer(&picturesReplaced_, 1); }, picturesReplaced_ != 0);
}

void TNewCustomOutline::AfterRead() {
    // Streaming in bypasses the callbacks, so expand counts and indexes are rebuilt from scratch
    // here, then the first top-level node is selected and shown.
    root_->RecountExpand();
    NumberAll();
    selected_ = root_->HasChildren() ? root_->FirstChild() : root_.get();
    SyncRows();
    if (HasNodes()) TSXCustomGrid::FocusCell(0, 0, true);
    // ResetPictures runs after the stored mask has been read, so only pictures that were never
    // replaced are redrawn.
    ResetPictures();
    if (HasState(csDesigning)) FullExpand();
}

void TNewCustomOutline::Loaded() {
    TSXCustomGrid::Loaded();
    AfterRead();
}

// ---- default drawing

void TNewCustomOutline::DrawCell(int, int row, const TRect& rect, TGridDrawState) {
    TCanvas& canvas = Canvas();
    TOutlineNode* node = HasNodes() ? VisibleNode(row) : nullptr;
    // Rows past the visible nodes, such as the single row of an empty outline, are painted as
    // plain background.
    if (!node) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = Color();
        canvas.FillRect(rect);
        return;
    }
    DrawDefaultCell(canvas, node, rect, row == Row());
}

void TNewCustomOutline::DrawDefaultCell(TCanvas& canvas, TOutlineNode* node, const TRect& rect, bool current) {
    // H, the row height, is also the width of each level's column; p, the font height, is the
    // picture size.
    const int H = DefaultRowHeight();
    const int p = FontPixelHeight();
    const int L = node->Level();
    const int x = rect.Left;
    canvas.Font = Font();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(rect);

    const auto drawPicture = [&](TOutlinePicture kind, int columnLeft) {
        const TBitmap& pic = pictures_[kind];
        if (pic.Empty()) return;
        // Pictures are centred in a column: with H 13 and p 11, each picture sits 1 pixel down and
        // flush left.
        const int left = columnLeft + (H - p) / 2 - 1;
        int top = rect.Top + (H - p) / 2;
        if (options_.Contains(ooStretchBitmaps)) {
            // Stretch onto a scratch copy with the row's colour behind, so the transparent pixels
            // show it.
            TBitmap scaled(p, p);
            scaled.Canvas().Brush.Color = Color();
            scaled.Canvas().FillRect({0, 0, p, p});
            TBitmap src = pic;
            scaled.Canvas().StretchDraw({0, 0, p, p}, src);
            canvas.CopyRect({left, top, left + p, top + p}, scaled.Surface(), {0, 0, p, p});
            return;
        }
        const int w = std::min(p, pic.Width());
        int h = std::min(p, pic.Height());
        // A picture shorter than p is centred by its own height, so a 9-pixel box in a 13-pixel
        // row starts 2 pixels down.
        if (pic.Height() < p) top = rect.Top + (H - pic.Height()) / 2;
        h = std::min(h, pic.Height());
        canvas.TransparentCopy({left, top, left + w, top + h}, pic.Surface(), {0, 0, w, h}, kPictureTransparent);
    };
    const auto plusMinus = [&](int columnLeft) {
        if (!node->HasChildren()) return;
        drawPicture(node->Expanded() ? opMinus : opPlus, columnLeft);
    };
    const auto nodePicture = [&](int columnLeft) {
        drawPicture(!node->HasChildren() ? opLeaf : node->Expanded() ? opOpen : opClosed, columnLeft);
    };
    // Tree lines through the middle of the columns: from the node to its parent's line, and down
    // past every ancestor that has a later sibling.
    const auto treeLines = [&]() {
        // ooDrawTreeRoot adds a column so that top-level nodes get connector lines too.
        const int shift = options_.Contains(ooDrawTreeRoot) ? 1 : 0;
        const int mid = H / 2;
        canvas.Pen.Color = clBlack;
        canvas.Pen.Style = psSolid;
        const int column = L - 1 + shift;
        const int cx = x + H * column + H / 2;
        if (shift || L > 1) {
            const int px = cx - H;
            canvas.MoveTo(px, rect.Top + mid);
            canvas.LineTo(cx, rect.Top + mid);
            canvas.MoveTo(px, rect.Top);
            // The parent's vertical line runs to the row's bottom while later siblings follow;
            // otherwise it stops at the middle, closing the elbow.
            canvas.LineTo(px, node->NextSibling() ? rect.Bottom : rect.Top + mid + 1);
        }
        int col = column - 1;
        for (TOutlineNode* a = node->Parent(); a && !a->IsRoot(); a = a->Parent(), --col) {
            if (!a->NextSibling() || (col - 1 < 0)) continue;
            // An ancestor's line sits in that ancestor's own connector column, one to the left of
            // its column.
            const int ax = x + H * (col - 1) + H / 2;
            if (!shift && a->Level() == 1) continue;
            canvas.MoveTo(ax, rect.Top);
            canvas.LineTo(ax, rect.Bottom);
        }
        // The returned x is the right edge of the node's column, where a picture or the text
        // starts.
        return x + H * (column + 1);
    };

    int textLeft = x;
    switch (style_) {
        case osText: textLeft = x + H * (L - 1); break;
        case osPlusMinusText:
            plusMinus(x + H * (L - 1));
            textLeft = x + H * L;
            break;
        case osPictureText:
            nodePicture(x + H * (L - 1));
            textLeft = x + H * L;
            break;
        case osPlusMinusPictureText:
            plusMinus(x + H * (L - 1));
            nodePicture(x + H * L);
            textLeft = x + H * (L + 1);
            break;
        case osTreeText: textLeft = treeLines() + 2; break;
        case osTreePictureText: {
            const int after = treeLines();
            nodePicture(after);
            textLeft = after + H;
            break;
        }
    }
    const std::string text = node->Text();
    // The highlight and focus rectangle cover only the text, plus one pixel, not the whole row.
    const int textWidth = canvas.TextWidth(text) + 1;
    TRect box{textLeft, rect.Top, textLeft + textWidth, rect.Bottom};
    if (current) {
        canvas.Brush.Color = clHighlight;
        canvas.Font.SetColor(clHighlightText);
        if (!text.empty()) canvas.FillRect(box);
    }
    // A clear brush draws the text over the highlight without painting its own background.
    canvas.Brush.Style = bsClear;
    TRect r = box;
    canvas.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
    canvas.Brush.Style = bsSolid;
    if (current && !text.empty() && Focused() && options_.Contains(ooDrawFocusRect)) canvas.DrawFocusRect(box);
}



}  // namespace qva
