// The controls of control items: line and paragraph ends (the paragraph end carries the format of
// the paragraph it closes and may cover it with a clickable area), tab-stop definitions, text
// bookmarks with the range parameters they apply, the abstract sound mark, and the copy marker.
// At run time they take no room and draw nothing: they are markers the layout reads.
#pragma once

#include "core/collection_ex.h"
#include "core/event.h"
#include "framework/region_control.h"
#include "media/rich_cover.h"
#include "framework/regions.h"
#include "media/rich_items.h"
#include "navigation/address.h"
#include "ui/controls.h"

#include <memory>
#include <string>

namespace qva {

class TCoverControl;
class TSelection;
class TTextBookmark;

enum TParAlignment { pa_None, pa_Left, pa_Center, pa_Right };
QVA_DECLARE_ENUM_INFO(TParAlignment);
enum TLineAdjustment { la_None, la_Right, la_Left, la_Full };
QVA_DECLARE_ENUM_INFO(TLineAdjustment);
enum TBookmarkAction { ba_Selection, ba_SetNoGap, ba_SetNoBreak, ba_VocabularyWord };
QVA_DECLARE_ENUM_INFO(TBookmarkAction);
using TBookmarkActions = TSet<TBookmarkAction>;
enum TSoundMarkUssage { sf_Sounded, sf_Assigned, sf_Translated, sf_SntPart };
QVA_DECLARE_ENUM_INFO(TSoundMarkUssage);
using TSoundMarkUssages = TSet<TSoundMarkUssage>;

// A margin, indent or line spacing of a paragraph format that is not set (the text's default holds).
constexpr int kFormatNotSet = -9999;

// ---- TFormatItem -------------------------------------------------------------------------------------

class TFormatItem : public TGraphicControl {
    QVA_CLASS(TFormatItem, TGraphicControl)
    explicit TFormatItem(TComponent* owner = nullptr);
    ~TFormatItem() override;

    TRichText* RichText() const { return text_; }
    virtual void SetRichText(TRichText* text) { text_ = text; }
    // The size the item takes in a line: none at run time.
    virtual void AdjustSize() {}
    // The item holding this control; "TFormatItem.ParItem: No ParItem" when none does.
    TParItem* ParItem() const;
    // Only layout and reading size a format item; other moves are ignored.
    void SetBounds(int left, int top, int width, int height) override;
    // Layout places the item with this.
    void PlaceAt(int left, int top, int width, int height);
    // Lays the text out again (a format of the item changed).
    void Changed();
    // The text names its items itself: a name is taken while the item is read or while it belongs
    // to no owner (it is being moved between forms), and otherwise only when it starts with "@",
    // which is dropped ("@" alone clears the name). Any other name set from code is ignored.
    void SetName(const std::string& name) override;
    // The item that last took this control, which the text checks before trusting.
    TParItem* ItemHint() const { return itemHint_; }
    void SetItemHint(TParItem* item) { itemHint_ = item; }

protected:
    void SetParentComponent(TComponent* parent) override;

private:
    TRichText* text_ = nullptr;
    TParItem* itemHint_ = nullptr;
    bool placing_ = false;
};

// A line break.
class TSrtControl : public TFormatItem {
    QVA_CLASS(TSrtControl, TFormatItem)
    explicit TSrtControl(TComponent* owner = nullptr);
};

// A paragraph end with the format of the paragraph it ends.
class THrtControl : public TSrtControl {
    QVA_CLASS(THrtControl, TSrtControl)
    explicit THrtControl(TComponent* owner = nullptr);
    ~THrtControl() override;

    double ParLinespace() const { return linespace_; }
    // Only positive values or kFormatNotSet; others are ignored.
    void SetParLinespace(double v);
    TRectObject* Margins() const { return margins_.get(); }
    TParAlignment Alignment() const { return alignment_; }
    void SetAlignment(TParAlignment a);
    int FirstLineIndent() const { return firstLineIndent_; }
    void SetFirstLineIndent(int v);

    // The cover control: a clickable area over the paragraph.
    bool CCExist() const { return ccExist_; }
    void SetCCExist(bool v);
    TMouseEnterEvent CCOnMouseEnter;
    TNotifyEvent CCOnClick;
    // "THrtControl.CheckCover: Set Exist=true first!" at run time without a cover control.
    TRegionUsages CCUssage() const;
    void SetCCUssage(TRegionUsages u);
    TLineAdjustment CCAdjustment() const { return ccAdjustment_; }
    void SetCCAdjustment(TLineAdjustment a);
    TPerAddress* CCAddress() const { return ccAddress_.get(); }
    TCoverControl* Cover() const { return cover_.Get(); }
    // Places the cover over the paragraph this item ends (after layout).
    void UpdateCover();
    void SetRichText(TRichText* text) override;

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    bool StreamingState() const;
    void CheckCover() const;
    void CreateCover();
    bool IsCCUssageStored() const { return ccExist_; }

    double linespace_ = kFormatNotSet;
    std::unique_ptr<TRectObject> margins_;
    TParAlignment alignment_ = pa_None;
    int firstLineIndent_ = kFormatNotSet;
    bool ccExist_ = false;
    TRegionUsages ccUssage_{uf_HitTest, uf_Clipping};
    TLineAdjustment ccAdjustment_ = la_None;
    std::unique_ptr<TPerAddress> ccAddress_;
    TComponentRef<TCoverControl> cover_;
};

// ---- Tab stops -----------------------------------------------------------------------------------------

class TTabItem : public TCollectionItem {
    QVA_CLASS(TTabItem, TCollectionItem)
    explicit TTabItem(TCollection* collection = nullptr) : TCollectionItem(collection) {}
    int Value() const { return value_; }
    void SetValue(int v);
    void Assign(const TPersistent* source) override;

private:
    int value_ = 0;
};

class TTabCollection : public TCollectionEx {
    QVA_CLASS(TTabCollection, TCollectionEx)
    explicit TTabCollection(TPersistent* owner = nullptr);
    TTabItem* Items(int index) const { return ItemAs<TTabItem>(index); }
    TTabItem* AddTab(int value);
    // The first stop beyond x; nullopt when none.
    std::optional<int> NextStop(int x) const;
    std::function<void()> OnChange;

protected:
    void Update(TCollectionItem* item) override;
};

class TTabDefine : public TFormatItem {
    QVA_CLASS(TTabDefine, TFormatItem)
    explicit TTabDefine(TComponent* owner = nullptr);
    TTabCollection* Tabs() const { return tabs_.get(); }

private:
    std::unique_ptr<TTabCollection> tabs_;
};

// ---- Text bookmarks ------------------------------------------------------------------------------------

using TGetControlEvent = TEvent<TTextBookmark*, TParItem*&>;

// What a text bookmark does with the range it starts.
class TSelectionPar : public TPersistent {
    QVA_CLASS(TSelectionPar, TPersistent)
    explicit TSelectionPar(TTextBookmark* bookmark = nullptr);
    ~TSelectionPar() override;

    TTextBookmark* Bookmark() const { return bookmark_; }
    TColor BkgndColor() const { return bkgndColor_; }
    void SetBkgndColor(TColor c);
    int Cursor = 0;
    TPerAddress* Address();
    bool HasAddress() const { return address_ && !address_->IsEmpty(); }
    TBookmarkActions Actions;
    TNotifyEvent OnClick;
    TMouseEnterEvent OnMouseEnter;
    TGetControlEvent OnGetEndRange;
    int Words = 0;
    void Assign(const TPersistent* source) override;
    TPersistent* GetOwner() const override;

    // The range the bookmark starts (item indices; First > Last when empty).
    std::pair<int, int> Range() const;
    // Applies the actions to the range, or takes them back.
    void Activate();
    void Deactivate();
    TSelection* Selection() const { return selection_; }

private:
    TTextBookmark* bookmark_;
    TColor bkgndColor_ = 0;
    std::unique_ptr<TPerAddress> address_;
    TSelection* selection_ = nullptr;  // owned by the text's selection list
    bool flagged_ = false;
};

class TTextBookmark : public TFormatItem {
    QVA_CLASS(TTextBookmark, TFormatItem)
    explicit TTextBookmark(TComponent* owner = nullptr);
    ~TTextBookmark() override;

    std::string BKName;
    // Created on demand.
    TSelectionPar* SelectionPar();
    TSelectionPar* SelectionParOrNull() const { return selectionPar_.get(); }
    // What marks the bookmark where items are shown: "*" + BKName, or "<Bk:name>".
    std::string MarkerCaption() const;
    // Told by the text that `copy` is a copy of this bookmark in the same form.
    void CopiedTo(TTextBookmark* copy);

private:
    std::unique_ptr<TSelectionPar> selectionPar_;
};

// ---- Sound marks and copy markers ------------------------------------------------------------------------

// The base of the marks that tie a sentence of the text to a stretch of narration.
class TAbstrSoundMark : public TFormatItem {
    QVA_CLASS(TAbstrSoundMark, TFormatItem)
    explicit TAbstrSoundMark(TComponent* owner = nullptr) : TFormatItem(owner) {}
    virtual TSoundMarkUssages Ussage() const = 0;
    virtual bool IsSounded() const { return Ussage().Contains(sf_Sounded); }
    // The sentence of the mark was clicked.
    virtual void SentenceClick() = 0;
};

class TCopyObj : public TFormatItem {
    QVA_CLASS(TCopyObj, TFormatItem)
    explicit TCopyObj(TComponent* owner = nullptr);
    // Always reads empty; writing has no effect.
    std::string StringData() const { return {}; }
    void SetStringData(const std::string&) {}
    uint64_t CreationOrder() const { return order_; }

private:
    uint64_t order_;
};

}  // namespace qva
