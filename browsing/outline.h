// TNewCustomOutline: a tree shown on a one-column grid, one row per visible node. It keeps the
// node indexes (renumbered lazily from the last node known to be right), the rows (found through
// each node's count of visible descendants), the selection, the keys, loading from indented text
// lines, and the default drawing in six styles.
#pragma once

#include "browsing/outline_nodes.h"
#include "media/sx_scroll_grid.h"
#include "ui/graphics/bitmap.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace qva {

enum TOutlineOption { ooDrawTreeRoot, ooDrawFocusRect, ooStretchBitmaps };
QVA_DECLARE_ENUM_INFO(TOutlineOption);
using TOutlineOptions = TSet<TOutlineOption>;

// What the default drawing puts in a row, left to right (see DrawDefaultCell).
enum TOutlineStyle {
    osText,
    osPlusMinusText,
    osPictureText,
    osPlusMinusPictureText,
    osTreeText,
    osTreePictureText,
};
QVA_DECLARE_ENUM_INFO(TOutlineStyle);

// The five pictures of the default drawing, in the order of the replaced-pictures bits.
enum TOutlinePicture { opPlus, opMinus, opOpen, opClosed, opLeaf };
constexpr int kOutlinePictureCount = 5;

using EOutlineChange = TEvent<TObject*, int>;
using ESelectedItemChange = TEvent<TObject*, TOutlineNode*>;

class TNewCustomOutline;

// The visible rows as text lines: (level - 1) tabs and the node's text. Adding a line places the
// node by its indentation below the last node.
class TOutlineStrings : public TStrings {
public:
    explicit TOutlineStrings(TNewCustomOutline& outline) : outline_(outline) {}
    int Count() const override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    int Add(const std::string& s) override;
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;

private:
    TNewCustomOutline& outline_;
};

class TNewCustomOutline : public TSXCustomGrid {
    QVA_CLASS(TNewCustomOutline, TSXCustomGrid)
    explicit TNewCustomOutline(TComponent* owner = nullptr);
    ~TNewCustomOutline() override;

    TOutlineNode* RootNode() const { return root_.get(); }

    // A new last child of the node with that index (0: a new last top-level node); answers its
    // index. A failure frees the new node and is shown, not raised; the answer is then -1.
    int AddChild(int index, const std::string& text, TObject* data = nullptr);
    // A new node before the node with that index among its siblings (0: a new last top-level
    // node); answers its index, -1 after a shown failure.
    int Insert(int index, const std::string& text, TObject* data = nullptr);
    // The same with a node already made (the outline takes it; a failure frees it and raises).
    int AddChildNode(TOutlineNode* parent, TOutlineNode* node);
    int InsertNode(TOutlineNode* before, TOutlineNode* node);
    // Frees the node and its subtree; "Invalid outline index" for 0 or less.
    void Delete(int index);
    void DeleteNode(TOutlineNode* node);

    // The node with that index; the root (0) and negative indexes: "Invalid outline index";
    // beyond the last: "Outline index not found".
    TOutlineNode* Items(int index);
    // The index of the last node in pre-order.
    int ItemCount();
    // The node shown in a row (rows count from 0); null beyond the last.
    TOutlineNode* VisibleNode(int row) const;
    // The row of a visible node; -1 for a hidden one or the root.
    int RowOfNode(const TOutlineNode* node) const;
    bool HasNodes() const { return root_->HasChildren(); }

    int SelectedItem();
    // 0: the first row's node. "Invalid selection", "Outline index not found"; a hidden node gives
    // way to its nearest visible ancestor.
    void SetSelectedItem(int index);
    TOutlineNode* SelectedNode() const { return selected_; }
    void SelectNode(TOutlineNode* node);

    void FullExpand();
    void FullCollapse();
    // Frees every node and leaves an empty, expanded root.
    void Clear();
    // Nested; rows, indexes and painting wait for the outermost EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updateCount_ > 0; }

    TStrings& Lines() { return lines_; }
    // Indented text lines (one node per line; see TOutlineStrings). "Line too long" past 4096
    // bytes, "File load error" for a line more than one level deeper than the one before.
    void LoadLinesFromStream(TStream& stream);
    void SaveLinesToStream(TStream& stream);

    TOutlineOptions OutlineOptions() const { return options_; }
    void SetOutlineOptions(TOutlineOptions o);
    TOutlineStyle OutlineStyle() const { return style_; }
    void SetOutlineStyle(TOutlineStyle s);
    const std::string& ItemSeparator() const { return separator_; }
    void SetItemSeparator(const std::string& s) { separator_ = s; }
    // The default drawing's pictures; replacing one keeps it over a reload of the built-in ones.
    const TBitmap& Picture(TOutlinePicture p) const { return pictures_[p]; }
    void SetPicture(TOutlinePicture p, const TBitmap& bitmap);
    // The font's height in pixels (size x screen pixels per inch / 72, rounded).
    int FontPixelHeight();
    // The row height the font asks for: its pixel height x 120 / 100.
    void FontChanged();

    EOutlineChange OnExpand;
    EOutlineChange OnCollapse;
    ESelectedItemChange OnSelectedItemChange;
    // Heard instead of the beep of a key that leads nowhere.
    std::function<void()> OnBeep;

    // The node the outline's tree bookkeeping calls into.
    void NodeExpanding(TOutlineNode* node);
    void NodeCollapsing(TOutlineNode* node);
    void NodeExpandedChanged(TOutlineNode* node);
    // A node joined the tree, or is about to leave it: what precedes it in pre-order keeps its
    // index, the rest is renumbered when asked; the selection leaves a node that goes.
    virtual void NodeAttached(TOutlineNode* node);
    virtual void NodeDetaching(TOutlineNode* node);
    int IndexOfNode(TOutlineNode* node);
    bool Reading() const { return HasState(csReading) || HasState(csLoading); }

protected:
    // Makes the node for AddChild / Insert (may leave its text empty for the outline to set).
    virtual TOutlineNode* CreateNode(const std::string& text);
    // Refreshes rows, the current row and painting after the tree changed.
    virtual void TreeChanged();
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    // The six styles of the default drawing.
    void DrawDefaultCell(TCanvas& canvas, TOutlineNode* node, const TRect& rect, bool current);
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void Resize() override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    void CMFontChanged(TMessage& m) override;
    virtual void Beep();
    // Enter on the current row's node: toggles it.
    virtual void EnterPressed(TOutlineNode* node) { node->SetExpanded(!node->Expanded()); }
    // Adds the parsed text of one line below `after` at `level`; answers the new node.
    virtual TOutlineNode* NodeFromLine(const std::string& text);
    // The built-in pictures again, except the ones replaced.
    void ResetPictures();
    // Rows and indexes after a read.
    void AfterRead();
    uint8_t picturesReplaced_ = 0;

private:
    friend class TOutlineStrings;
    void NumberUpTo(TOutlineNode* target);
    void NumberAll();
    TOutlineNode* FindByIndex(int index);
    TOutlineNode* CheckedItem(int index);
    void SyncRows();
    void ShowException();
    int AddLineAt(TOutlineNode*& last, int& lastLevel, const std::string& line);

    std::unique_ptr<TOutlineNode> root_;
    TOutlineNode* selected_ = nullptr;
    TOutlineNode* lastValid_ = nullptr;
    TOutlineOptions options_{ooDrawTreeRoot, ooDrawFocusRect};
    TOutlineStyle style_ = osTreePictureText;
    std::string separator_ = "\\";
    std::array<TBitmap, kOutlinePictureCount> pictures_;
    int updateCount_ = 0;
    TOutlineStrings lines_;
};


}  // namespace qva
