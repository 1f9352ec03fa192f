// TRichText: the program's own rich-text control. Its content is a flat list of paragraph items
// (media/rich_items.h) that it builds from markup, edits by ranges, streams as a component with its
// control items as children, lays out into lines, paints and lets the user point at and select.
//
// The document operations are in rich_text.cpp and rich_markup.cpp; layout in rich_layout.cpp;
// painting and the mouse in rich_paint.cpp and rich_mouse.cpp.
#pragma once

#include "core/event.h"
#include "framework/painted_controls.h"
#include "media/rich_format_items.h"
#include "media/rich_intervals.h"
#include "media/rich_items.h"
#include "media/sx_scrolling.h"
#include "ui/controls.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TSwitcher;
class TRichText;

// A run of items of a text, First to Last inclusive; (text, -1, -1) is the empty range.
struct TTextRange {
    TRichText* Text = nullptr;
    int First = -1;
    int Last = -1;
    bool Valid() const;
    friend bool operator==(const TTextRange&, const TTextRange&) = default;
};

enum TMouseActivity { ma_AcceptSelection, ma_HideContent, ma_OwnAlignment };
QVA_DECLARE_ENUM_INFO(TMouseActivity);
using TMouseActivities = TSet<TMouseActivity>;

// What layout hands OnGetControlBounds and the controls it places (message kMsgAdjustControlBounds).
struct TAdjustBoundsPars {
    TRichText* RichText = nullptr;
    TParItem* Item = nullptr;
    TControl* Control = nullptr;
    int LeftX = 0;
    int RightX = 0;
    TCanvas* Canvas = nullptr;
    int Descent = 0;
    int Height = 0;
    int Width = 0;
    bool Handled = false;
};
// Asks a control placed in a text for its size; an answer of 1 means it filled the record.
constexpr TMsgId kMsgAdjustControlBounds = 0x8F68;

using TPaintItemEvent = TEvent<TWordObj*, TCanvas*, TRect, bool&>;
using TGetControlBoundsEvent = TEvent<TAdjustBoundsPars*, bool&>;
using TItemEvent = TEvent<TObject*, TParItem*>;
using TStartSelectionEvent = TEvent<TRichText*, bool&, TParItem*>;
// Markup hooks: an abbreviation's trimmed parts (handled: set true), and an object read from
// "<$ ... $>" (handled: set true). Both may insert items at index and move it on.
using TAbbrevEvent = std::function<void(TRichText& text, int& index, const std::vector<std::string>& parts, bool& handled)>;
using TAbbrevObjectEvent = std::function<void(TRichText& text, int& index, TComponent* object, bool& handled)>;

// Item geometry is in content coordinates: the text lays out from the top of its content and paints
// and hit-tests it moved up by the vertical scroll offset, so scrolling moves pixels and never lays
// the text out again.
class TRichText : public TSXScrollingWinControl {
    QVA_CLASS(TRichText, TSXScrollingWinControl)
    explicit TRichText(TComponent* owner = nullptr);
    ~TRichText() override;

    // ---- the document
    TParBody* ParBody() const { return body_.get(); }
    int Count() const { return body_->Count(); }
    TParItem* Items(int index) const { return body_->Items(index); }
    // The default paragraph format and tab stops, which paragraphs and tab definitions override.
    THrtControl* DefaultFormat() const { return defaultFormat_.get(); }
    TTabCollection* ParTabs() const { return defaultTabs_->Tabs(); }
    TRectObject* ParMargins() const { return defaultFormat_->Margins(); }
    TParAlignment ParAlignment() const { return defaultFormat_->Alignment(); }
    void SetParAlignment(TParAlignment a) { defaultFormat_->SetAlignment(a); }
    int ParFirstLineIndent() const { return defaultFormat_->FirstLineIndent(); }
    void SetParFirstLineIndent(int v) { defaultFormat_->SetFirstLineIndent(v); }
    double ParLinespace() const { return defaultFormat_->ParLinespace(); }
    void SetParLinespace(double v) { defaultFormat_->SetParLinespace(v); }
    bool ParHideHrt = false;
    TSwitcher* BkgndBmp() const { return bkgndBmp_.Get(); }
    void SetBkgndBmp(TSwitcher* s);
    TMouseActivities MouseActivity;

    // Insertion answers the index after what was inserted.
    // "TRichText.InsertParItem: Cannot create Control item" for control types.
    TParItemObj* InsertParItem(int index, TParItemType type);
    int InsertWord(int index, const std::string& word);
    int InsertControl(int index, TControl* control);
    int InsertRange(int index, const TTextRange& range);
    int DeleteRange(const TTextRange& range);
    TTextRange WholeRange() { return {this, 0, Count() - 1}; }
    void ClearText();
    std::string RangeText(const TTextRange& range, int options) const;
    // The words of the whole text separated by spaces.
    std::string PlainText() const { return RangeText({const_cast<TRichText*>(this), 0, Count() - 1}, 0); }
    TTextRange SentenceRange(TAbstrSoundMark* mark, bool includeMark);
    TTextRange MarkRange(TAbstrSoundMark* mark, bool includeMark);
    TTextRange ParagraphRange(THrtControl* hrt, bool includeHrt);
    int IndexOfControl(const TControl* control) const;
    // The index of an item of this text (-1 for another's); found from its line once laid out.
    int IndexOfItem(const TParItem* item) const;
    int InsertMarkup(int index, std::string_view markup, const TAbbrevEvent& onAbbrev = {},
                     const TAbbrevObjectEvent& onAbbrevObject = {});
    // The font in force before item `index` (the nearest font item before it, else Font).
    const TFont& FontAt(int index);
    // The component that owns the controls of control items: the form, else the text.
    TComponent* ControlOwner() const;

    // Holds back layout while items are added in bulk; the last EndUpdate lays out once.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }

    // ---- layout (rich_layout.cpp)
    void Realign();
    void LayOut(const TRect& r);
    // Something layout reads changed that the text cannot place: the next layout is a whole one.
    void MarkLayoutDirty() { layoutDirty_ = true; fullPending_ = true; }
    // A font the words were measured in changed in place.
    void RemeasureAll() { remeasureAll_ = true; MarkLayoutDirty(); }
    // Items were added or removed: the selections follow their items when the update ends.
    void MarkStructureChanged() { structureChanged_ = true; layoutDirty_ = true; }
    int LineCount() const { return static_cast<int>(lines_.size()); }
    TRTLine* Lines(int i) const { return lines_[static_cast<size_t>(i)].get(); }
    // (right, bottom) of the laid-out content.
    TPoint ContentSize() const;
    TRect BoundsOfRange(const TTextRange& range, TLineAdjustment adjustment) const;
    // The format in force for the paragraph starting at item `first`.
    struct TParFormat {
        int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
        int FirstLineIndent = 0;
        TParAlignment Alignment = pa_Left;
        double Linespace = kFormatNotSet;
    };
    TParFormat FormatOf(const THrtControl* hrt) const;
    int ScrollPosition() const { return VertOffset(); }
    // Scrolls to pos (clamped to the range), through the skinned bar when one is attached.
    void ScrollToPosition(int pos);
    int ScrollRange() const { return scrollRange_; }
    void UpdateScrollRanges() override;
    int ContentHeight() const { return contentHeight_; }

    // ---- hit testing and the mouse (rich_mouse.cpp)
    TRect ItemHitRect(int index) const;
    TParItem* ItemAtPoint(TPoint p) const;
    TParItem* ItemAtLinePoint(TPoint p) const;
    TParItem* HoveredItem() const { return hovered_; }
    // One hover step (the idle service calls it).
    void CheckHover();
    void HoverIdle(TObject* sender, bool& done);
    TSelection* MouseSelection() const { return actSelection_.get(); }
    // Named selections other than the mouse's.
    const std::vector<std::unique_ptr<TSelection>>& Selections() const { return selections_; }
    TSelection* AddSelection(const std::string& name, TColor color, TSelectionPar* owner);
    void RemoveSelection(TSelection* selection);
    // From client to content coordinates and back.
    TPoint ToContent(TPoint client) const { return {client.X, client.Y + VertOffset()}; }
    // Repaints the lines that hold items first..last.
    void InvalidateItems(int first, int last);

    // ---- events
    TPaintBkgndEvent OnPaintBkgnd;
    TPaintItemEvent OnPaintItem;
    TGetControlBoundsEvent OnGetControlBounds;
    TItemEvent OnItemMouseEnter;
    TItemEvent OnItemMouseLeave;
    TItemEvent OnItemClick;
    TStartSelectionEvent OnStartSelection;

    // ---- streaming
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    // Numbers the control items 1, 2, ... in document order, in the items and in their controls.
    void NumberControlItems();
    // An item's control went away, or was added outside reading.
    void ControlRemoved(TControl* control);

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    void WndProc(TMessage& m) override;
    void PaintWindow(TCanvas& canvas) override;
    void WMEraseBkgnd(TMessage& m) override;
    void Resize() override;
    void CMFontChanged(TMessage& m) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    int StandardLineStep(TScrollBarKind kind) const override;
    // A text with many control items moves only those that show before or after the scroll:
    // the others lie out of sight and are placed when they come into view.
    void ScrollChildren(int dx, int dy) override;
    void ChildBoundsChanged(TControl* child) override;

private:
    friend class TParBody;
    friend class TParItem;
    friend class TTextBookmark;
    struct TLineStart;
    // Edits tell the text which lines they touched, so that layout starts again just before the
    // first of them and stops where an untouched line starts as it did before.
    void NoteItemInserted(int index);
    void NoteItemRemoved(const TParItem* item);
    void NoteItemChanged(const TParItem* item);
    void NoteLine(const TRTLine* line);
    void ResetEdits();
    void LayOutPending();
    void BodyChanged();
    // Realign without waiting for the read to end.
    void RealignNow();
    void ResyncSelections();
    void AttachControl(TControl* control);
    void RenameForInsert(TControl* control);
    void RemoveOlderCopyMarkers(TControl* newest);
    void ActivateBookmarks();
    void DeactivateBookmarks();
    void SetHovered(TParItem* item);
    bool IsParBodyStored() const;
    TTabCollection* ParTabsProp() const { return ParTabs(); }
    TRectObject* ParMarginsProp() const { return ParMargins(); }
    void PlaceControls();
    // Places the controls of the items of lines first..last, and the covers of their paragraphs.
    // A scroll moves them with no repaint (their pixels moved, or they come into view).
    void PlaceLines(int first, int last, bool scrolling = false);
    // The same for the lines that reach the content band top..bottom.
    void PlaceBand(int top, int bottom, bool scrolling = false);
    // The children that are neither controls of items nor covers of paragraphs.
    const std::vector<TControl*>& FreeChildren();
    void PlaceItemControl(TParItem* item);
    // Measures item i in the font in force (updated by font items).
    void MeasureItem(int i, TCanvas& canvas, std::shared_ptr<const TFont>& font);
    // Builds one line from `start` and moves `start` on to the next line.
    std::unique_ptr<TRTLine> BuildLine(TLineStart& start, const TRect& r, TCanvas& canvas, int& measuredTo);
    TParFormat FormatFrom(int from) const;
    // Lays out every line in r.
    void BuildLines(const TRect& r);
    // Lays out again only around the edited lines; false when a whole layout is needed.
    bool RebuildEditedLines(const TRect& r);
    void UpdateContentExtent(const TRect& r);
    // Selections after an edit that replaced old items first..oldLast by first..newLast.
    void ResyncSelections(int first, int oldLast, int newLast);
    // Paints the word items of the lines that reach the clip rectangle.
    void PaintItems(TCanvas& canvas, const TRect& clip);
    void PaintSelectionBackground(TCanvas& canvas, int index);

    std::unique_ptr<TParBody> body_;
    std::unique_ptr<THrtControl> defaultFormat_;
    std::unique_ptr<TTabDefine> defaultTabs_;
    TComponentRef<TSwitcher> bkgndBmp_;
    int updating_ = 0;
    bool layoutDirty_ = true;
    bool structureChanged_ = false;
    bool remeasureAll_ = true;
    bool layingOut_ = false;
    bool fullPending_ = true;
    int dirtyFirstLine_ = -1;
    int dirtyLastLine_ = -1;
    int laidOutCount_ = 0;
    std::vector<TControl*> freeChildren_;
    int freeChildrenOf_ = -1;
    TRect laidOutRect_{};
    std::vector<std::unique_ptr<TRTLine>> lines_;
    std::vector<std::unique_ptr<TSelection>> selections_;
    std::unique_ptr<TSelection> actSelection_;
    std::shared_ptr<TFont> layoutFont_;
    int contentHeight_ = 0;
    int contentRight_ = 0;
    int scrollRange_ = 0;
    TParItem* hovered_ = nullptr;
    bool hoverRegistered_ = false;
    TCursor savedCursor_ = crDefault;
    bool cursorReplaced_ = false;
    TPoint pressPoint_{};
    bool pressPending_ = false;
    bool selecting_ = false;
};

// Registers the rich text's classes so that form files may name them (idempotent).
void RegisterRichTextClasses();

}  // namespace qva
