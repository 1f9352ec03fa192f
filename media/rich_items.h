// The items of a rich text: a flat list of paragraph items in document order, each holding an
// item object (a word, a font change, a tab, a soft break, or a control placed in the text). The
// item's type is never stored on its own: it follows from the object and, for control items, from
// the class of the control held.
#pragma once

#include "core/collection_ex.h"
#include "core/component.h"
#include "core/published.h"
#include "platform/exceptions.h"
#include "ui/graphics/font.h"

#include <cstdint>
#include <memory>
#include <string>

namespace qva {

QVA_DECLARE_EXCEPTION(ERichTextError, Exception);

class TCanvas;
class TControl;
class TParItem;
class TRichText;
class TRTLine;
class TSelection;

enum TParItemType {
    pt_Word,
    pt_RichWord,
    pt_Tab,
    pt_Font,
    pt_Control,
    pt_TabDefine,
    pt_Srt,
    pt_Hrt,
    pt_Bookmark,
    pt_SoundMark,
    pt_CopyObj,
    pt_SoftHrt,
    pt_SoftSrt,
    pt_Hotspot,
};
QVA_DECLARE_ENUM_INFO(TParItemType);
constexpr int kLastParItemType = pt_Hotspot;

// Control items hold a child control of the text.
constexpr bool IsControlType(TParItemType t) { return (t >= pt_Control && t <= pt_CopyObj) || t == pt_Hotspot; }
// Items layout, hit testing and selections pass over: they take no room on a line.
constexpr bool IsNonPrinting(TParItemType t) {
    return t == pt_Tab || t == pt_Font || (t >= pt_TabDefine && t <= pt_Bookmark) || t == pt_CopyObj ||
           t == pt_SoftHrt || t == pt_SoftSrt;
}
constexpr bool IsWordType(TParItemType t) { return t == pt_Word || t == pt_RichWord; }
// Items that close the line they are on.
constexpr bool IsBreakType(TParItemType t) { return t == pt_Srt || t == pt_Hrt || t == pt_SoftHrt || t == pt_SoftSrt; }

// Item flags.
constexpr uint8_t kItemNoGap = 1;    // no word gap after this item
constexpr uint8_t kItemNoBreak = 2;  // keep on one line with the next (authoring layouts only)

// Geometry an item has before it is laid out.
constexpr int kNotLaidOut = -9999;

// ---- Item objects ------------------------------------------------------------------------------------

class TParItemObj : public TPersistent {
    QVA_CLASS(TParItemObj, TPersistent)
    TParItemObj() = default;

    TParItem* Item() const { return item_; }
    void SetItem(TParItem* item) { item_ = item; }
    // The text that stands for the object in plain text and dumps.
    virtual std::string GetText() const { return {}; }
    virtual void Click() {}
    virtual void InvalidateItem();
    // Sets the item's Width, Height and Descent for the current layout font.
    virtual void Measure(TCanvas& canvas);
    TPersistent* GetOwner() const override;

protected:
    TRichText* Text() const;

private:
    TParItem* item_ = nullptr;
};

class TWordObj : public TParItemObj {
    QVA_CLASS(TWordObj, TParItemObj)
    TWordObj() = default;

    const std::string& T() const { return text_; }
    void SetT(const std::string& text);
    std::string GetText() const override { return text_; }
    // Calls the sentence click of the nearest sounded mark before the word.
    void Click() override;
    void Measure(TCanvas& canvas) override;
    void Assign(const TPersistent* source) override;

    // The font the word was measured with in the last layout; painting draws with it.
    const std::shared_ptr<const TFont>& MeasuredFont() const { return font_; }
    void SetMeasuredFont(std::shared_ptr<const TFont> font) { font_ = std::move(font); }
    // Whether the item's size is that of the current text in MeasuredFont.
    bool Measured() const { return measured_; }
    void SetMeasured(bool m) { measured_ = m; }

private:
    std::string text_;
    std::shared_ptr<const TFont> font_;
    bool measured_ = false;
};

class TRichWord : public TWordObj {
    QVA_CLASS(TRichWord, TWordObj)
    TRichWord() = default;
    std::string Guid;
    void Assign(const TPersistent* source) override;
};

class TFontObj : public TParItemObj {
    QVA_CLASS(TFontObj, TParItemObj)
    TFontObj();
    TFont* Font() const { return font_.get(); }
    const std::shared_ptr<TFont>& SharedFont() const { return font_; }
    // What layout measures and paints the following words in: a copy of Font taken at its
    // last change, so a word measured in an older state of the font is told apart and measured
    // again, and keeps what it was measured with until then.
    const std::shared_ptr<const TFont>& LayoutFont();
    std::string GetText() const override { return "<Font>"; }
    void Assign(const TPersistent* source) override;

private:
    std::shared_ptr<TFont> font_;
    std::shared_ptr<const TFont> layoutFont_;
};

class TSoftHrtObj : public TParItemObj {
    QVA_CLASS(TSoftHrtObj, TParItemObj)
    TSoftHrtObj() = default;
    std::string GetText() const override { return "<SHrt>"; }
};

class TSoftSrtObj : public TParItemObj {
    QVA_CLASS(TSoftSrtObj, TParItemObj)
    TSoftSrtObj() = default;
    std::string GetText() const override { return "<SSrt>"; }
};

class TTabObj : public TParItemObj {
    QVA_CLASS(TTabObj, TParItemObj)
    TTabObj() = default;
    std::string GetText() const override { return "->"; }
};

// The object of a control item: the control it holds, found again by Tag after a read.
class TControlObj : public TParItemObj {
    QVA_CLASS(TControlObj, TParItemObj)
    TControlObj() = default;
    ~TControlObj() override;

    int Tag = 0;
    std::string GetText() const override;
    // The held control, or the text's child whose Tag is this object's Tag (then kept).
    // "TParItem.GetControl: result=nil (%d)" when there is none.
    TControl* GetControl();
    // The same, answering null when there is none.
    TControl* FindControl();
    // The held control without looking one up; null when none is held.
    TControl* HeldControl() const { return control_.Get(); }
    void SetControl(TControl* control);
    // The held control went away (its item is then deleted).
    bool LostControl() const { return attached_ && !control_.Get(); }
    void Assign(const TPersistent* source) override;

private:
    TComponentRef<TControl> control_;
    bool attached_ = false;
};

// ---- TParItem ----------------------------------------------------------------------------------------

// ItemText options.
constexpr int kItemTextKey = 1;       // words upper-cased, letters and digits only; others upper-cased
constexpr int kItemTextBrackets = 2;  // other items as "<" text ">"
constexpr int kItemTextControls = 4;  // control-like items as "<!" text "!>"

class TParItem : public TCollectionItem {
    QVA_CLASS(TParItem, TCollectionItem)
    explicit TParItem(TCollection* collection = nullptr);
    ~TParItem() override;

    // "TParItem.GetObjType: Unknown Class - %s".
    TParItemType GetObjType() const;
    // "TParItem.SetObjType: Wrong ObjType".
    void SetObjType(TParItemType type);
    TParItemType ItemType() const { return GetObjType(); }
    // The item object; a word item gets its TWordObj on first access.
    TParItemObj* O();
    TParItemObj* ObjectOrNull() const { return obj_.get(); }
    // Takes ownership of an item object of the matching kind (the text's operations use it).
    void SetObject(std::unique_ptr<TParItemObj> obj);
    // The control of a control item (see TControlObj::GetControl); null for other items.
    TControl* GetControl();
    // The same, answering null where GetControl fails.
    TControl* FindControl();
    TRichText* RichText() const;
    std::string ItemText(int options) const;
    void Assign(const TPersistent* source) override;

    // Layout results (not stored). Full-width integers: a long text runs far beyond 32767 pixels.
    int Left = kNotLaidOut;
    int Top = kNotLaidOut;
    int Width = kNotLaidOut;
    int Height = kNotLaidOut;
    int Descent = 0;
    uint8_t Flags = 0;
    TRTLine* Line = nullptr;
    TSelection* Selection = nullptr;
    // Cached type, so layout does not ask the object for it on every pass.
    TParItemType Type() const { return type_; }
    bool NoGap() const { return (Flags & kItemNoGap) != 0; }
    int Right() const { return Left + Width; }

    // The object changed what layout measures: lay the text out again.
    void ObjectChanged();

private:
    friend class TControlObj;
    friend class TRichText;
    TParItemType ComputeType() const;
    std::unique_ptr<TParItemObj> obj_;
    TParItemType type_ = pt_Word;
    // The item's place within its line, so its index follows from the line without a search.
    int offsetInLine_ = 0;
};

// The items of one rich text, in document order.
class TParBody : public TCollectionEx {
    QVA_CLASS(TParBody, TCollectionEx)
    explicit TParBody(TRichText* text = nullptr);

    TParItem* Items(int index) const { return ItemAs<TParItem>(index); }
    TRichText* RichText() const { return text_; }
    // A new item at index (appending costs no search).
    TParItem* InsertItem(int index);

protected:
    // Every change marks the layout stale; the text lays out again once no update is pending.
    void Notify(TCollectionItem* item, bool added) override;
    void Update(TCollectionItem* item) override;

private:
    TRichText* text_ = nullptr;
    bool inserting_ = false;
};

// Item objects are made by type.
std::unique_ptr<TParItemObj> NewItemObject(TParItemType type);

}  // namespace qva
