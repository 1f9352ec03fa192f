// TObjectOutline: the outline whose nodes are objects of their own classes, loaded from outline
// files (object text ".otx", binary component stream ".dfm"), drawn by its owner through a
// draw-information record, with node clicks, hover tracking and hints for entries too long for
// the control.
#pragma once

#include "browsing/outline.h"
#include "framework/bmp_array.h"
#include "runtime/file_source.h"
#include "ui/hint_window.h"
#include "ui/std/list_boxes.h"

#include <functional>
#include <memory>
#include <string>

namespace qva {

enum TOutlineStyleFlag { os_MouseMoveSensitive, os_ExpandOnClick, os_LongNodeHint };
QVA_DECLARE_ENUM_INFO(TOutlineStyleFlag);
using TOutlineStyles = TSet<TOutlineStyleFlag>;

// How the owner wants a row drawn; positions are pixels from the row's left edge.
struct TDrawOutlineInfo {
    int IconLeft = 0;
    int IconRight = 0;
    int TextLeft = 0;
    int TextRight = 0;
    TColor Color = clWhite;          // the row's background
    TColor SelectedColor = clWhite;  // the background of the current row's text
    TColor TextColor = clNone;       // clNone: black, or white on the current row
    TFontStyles FontStyle = 0;
    TBmpArray* Bitmaps = nullptr;
    int BitmapRow = 0;
    int BitmapColumnOffset = 0;
};

using TNodeEvent = TEvent<TOutlineNode*>;
using TDrawNodeEvent = TEvent<TOutlineNode*, TRect, TOwnerDrawState>;
// The handler fills the record for the node.
using TGetDrawOutlineInfoEvent = TEvent<TOutlineNode*, TDrawOutlineInfo&>;

// What ForEachNode's callback answers.
enum TForEachResult { fe_Continue, fe_SkipChildren, fe_Stop };

// The file kinds an outline is read from, by the name's extension.
enum TOutlineFileType { oft_Binary, oft_ObjectText, oft_Refused };

// The hint of an entry too long for its row: the text word-wrapped 2 pixels from the left, in a
// window 4 pixels shorter than a plain hint's.
class TMyHintWindow : public THintWindow {
    QVA_CLASS(TMyHintWindow, THintWindow)
    explicit TMyHintWindow(TComponent* owner = nullptr);
    TRect CalcHintRect(int maxWidth, const std::string& hint) override;

protected:
    TRect TextRect() const override;
};

class TObjectOutline : public TNewCustomOutline {
    QVA_CLASS(TObjectOutline, TNewCustomOutline)
    explicit TObjectOutline(TComponent* owner = nullptr);
    ~TObjectOutline() override;

    TOutlineStyles OutlineStyles() const { return styles_; }
    void SetOutlineStyles(TOutlineStyles s);
    const std::string& FileName() const { return sourcer_->GetFileName(); }
    void SetFileName(const std::string& name) { sourcer_->SetFileName(name); }
    TFileSourcer* FileSourcer() const { return sourcer_.get(); }
    int AutoIncrementCount = 0;

    // The kind of an outline file by its extension's first four characters (dot included).
    // "TObjectOutline.GetFileType: aFileName=" for an empty name, "TObjectOutline.GetFileType:
    // Unknown File Type - " + name for any other extension.
    static TOutlineFileType GetFileType(const std::string& fileName);
    // Reads the file into the outline (callers clear it first). ".oty": "TObjectOutline.
    // LoadFromFile: Wrong File Type (\"%s\")".
    void LoadFromFile(const std::string& fileName);
    // Reads an outline from a stream of the given kind (what LoadFromFile and the file sourcer use).
    void LoadFromStream(TStream& stream, TOutlineFileType type, const std::string& fileName);
    // Writes the outline with its nodes as child objects: object text for ".otx", binary for
    // ".dfm"; ".oty" is refused as on reading.
    void SaveToFile(const std::string& fileName);

    // Expands everything, then collapses every node of that level.
    void ExpandToLevel(int level);
    // Pre-order from `start` (null: every top-level node).
    void ForEachNode(TOutlineNode* start, const std::function<TForEachResult(TOutlineNode*)>& callback);
    // Gives THTMLNode ids before the outline is written: raises AutoIncrementCount to the largest
    // id, then numbers the nodes whose id is 0; `reset` sets every id to 0 instead.
    void AssignIds(bool reset = false);

    // Ready-made pieces for draw-information handlers.
    TDrawOutlineInfo InitDrawInfo() const;
    void LayoutDrawInfo(TOutlineNode* node, TDrawOutlineInfo& info);
    // The information for a node from OnGetDrawOutlineInfoEx, else OnGetDrawOutlineInfo (whose
    // TextColor stays clNone); false when neither is assigned.
    bool GetDrawInfo(TOutlineNode* node, TDrawOutlineInfo& info);
    // The owner drawing for OnDrawNode handlers. "TObjectOutline.OutlineDrawNode: Missing
    // OnGetDrawOutlineInfo event" without a draw-information event.
    void OutlineDrawNode(TOutlineNode* node, const TRect& rect, TOwnerDrawState state);
    // The canvas of the row being painted (valid in OnDrawNode).
    TCanvas& NodeCanvas() { return Canvas(); }

    // The node under the pointer while hover tracking runs.
    TOutlineNode* HoverNode() const { return hover_; }
    TMyHintWindow* LongHintWindow() const { return hint_.get(); }
    // The row shown under a client point; null off the rows.
    TOutlineNode* NodeAt(int x, int y) const;

    TNodeEvent OnMouseLeave;
    TNodeEvent OnMouseEnter;
    TNodeEvent OnNodeClick;
    TDrawNodeEvent OnDrawNode;
    TGetDrawOutlineInfoEvent OnGetDrawOutlineInfo;
    TGetDrawOutlineInfoEvent OnGetDrawOutlineInfoEx;

    TComponent* GetChildOwner() override { return this; }
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;

protected:
    TOutlineNode* CreateNode(const std::string& text) override;
    void NodeDetaching(TOutlineNode* node) override;
    void EnterPressed(TOutlineNode* node) override;
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void DblClick() override;
    void CMMouseEnter(TMessage& m) override;
    void CMMouseLeave(TMessage& m) override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;
    // An outline file holds nodes only; no other component may be read into the outline.
    void ValidateInsert(TComponent* component) override;

private:
    void SourcerLoad(TStream* stream, const std::string& fullName);
    void ReadNodes(TReader& reader, TOutlineNode* parent);
    void ReadBinNodes(TStream& stream, TOutlineNode* parent, int depth);
    void SetHover(TOutlineNode* node);
    void UpdateLongHint(TOutlineNode* node);
    void HideLongHint();
    // A node from a line of text: its one-line description when it is one of a node class.
    TOutlineNode* NodeFromDescription(const std::string& text);

    TOutlineStyles styles_;
    std::unique_ptr<TFileSourcer> sourcer_;
    TOutlineNode* hover_ = nullptr;
    std::unique_ptr<TMyHintWindow> hint_;
    uint64_t hintTimer_ = 0;
    TOutlineNode* hintNode_ = nullptr;
    int savedHintPause_ = -1;
    TPoint lastDown_{-1, -1};
    bool sourcerLoading_ = false;
};

void RegisterOutlineClasses();

}  // namespace qva
