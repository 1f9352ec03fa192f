/*
 * Implements the items of a rich text and the objects they hold. A TParItem owns one object;
 * SetObject links the object back, works the cached type out again from the object's class (and,
 * for control objects, from the held control's class), and tells the text through ObjectChanged.
 * Word items get their TWordObj only when O is first called. Control objects find their control by
 * Tag after a read and keep a format item's ItemHint pointing at the item that holds it. TParBody
 * counts an insertion as one update and reports the index where the item finally landed.
 */
#include "media/rich_items.h"

#include "core/format.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "media/rich_format_items.h"
#include "media/rich_text.h"
#include "ui/graphics/canvas.h"

#include <algorithm>

namespace qva {

// The names follow the order of TParItemType, so the enum and this list must change together.
QVA_DEFINE_ENUM_INFO(TParItemType, "pt_Word", "pt_RichWord", "pt_Tab", "pt_Font", "pt_Control", "pt_TabDefine", "pt_Srt",
                     "pt_Hrt", "pt_Bookmark", "pt_SoundMark", "pt_CopyObj", "pt_SoftHrt", "pt_SoftSrt", "pt_Hotspot")

namespace {

// Letters of the Latin scripts the code pages carry (ASCII, Latin-1 and Latin Extended-A/B).
bool IsLetterOrDigit(char32_t u) {
    // OR-ing with 0x20 folds upper case onto lower case, so 'A' (0x41) tests as 'a' (0x61). '['
    // (0x5B) becomes 0x7B, which lies past 'z' and is rejected.
    if (u < 0x80) return (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    // The multiplication and division signs sit inside the Latin-1 letter block and are excluded.
    return u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7;
}

char32_t UpperLetter(char32_t u) {
    if (u < 0x80) return (u >= 'a' && u <= 'z') ? u - 0x20 : u;
    // Latin-1 lower-case letters sit 0x20 above their capitals, so 0xE9 becomes 0xC9.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return u - 0x20;
    if (u == 0xFF) return 0x178;
    if (u >= 0x100 && u <= 0x17F) {
        // Latin Extended-A pairs an upper-case letter with the lower-case one after it, except in
        // the two runs where the pairs start on odd code points.
        const bool oddPairs = (u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E);
        // These three code points have no pair in the block and are returned unchanged.
        if (u == 0x138 || u == 0x149 || u == 0x17F) return u;
        // In the odd runs the capital is odd: 0x13A becomes 0x139, and 0x139 stays. Elsewhere
        // 0x105 becomes 0x104.
        if (oddPairs) return (u % 2 == 0) ? u - 1 : u;
        return (u % 2 == 1) ? u - 1 : u;
    }
    return u;
}

// A word as a key: upper case, letters and digits only, in the word's own code page.
std::string WordKey(std::string_view word, TCodePage cp) {
    std::string out;
    out.reserve(word.size());
    // Each byte is decoded through the code page, dropped unless it is a letter or digit, then
    // upper-cased and encoded back, so "don't" becomes "DONT".
    for (unsigned char c : word) {
        const char32_t u = CodePageToUnicode(c, cp);
        if (IsLetterOrDigit(u)) out += UnicodeToCodePage(UpperLetter(u), cp);
    }
    return out;
}

// The font the word was last measured in comes first, then the text's font, then the default code
// page.
TCodePage ItemCodePage(const TParItem& item) {
    if (auto* w = dynamic_cast<const TWordObj*>(item.ObjectOrNull()); w && w->MeasuredFont())
        return w->MeasuredFont()->CodePage();
    if (TRichText* t = item.RichText()) return t->Font().CodePage();
    return DefaultCodePage();
}

}  // namespace

// ---- Item objects ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TParItemObj) {}

TPersistent* TParItemObj::GetOwner() const { return item_; }

TRichText* TParItemObj::Text() const { return item_ ? item_->RichText() : nullptr; }

void TParItemObj::InvalidateItem() {
    if (TRichText* t = Text(); t && item_) {
        const int i = item_->Index();
        t->InvalidateItems(i, i);
    }
}

// The base object takes no room: every size is zero.
void TParItemObj::Measure(TCanvas&) {
    if (!item_) return;
    item_->Width = 0;
    item_->Height = 0;
    item_->Descent = 0;
}

QVA_DEFINE_CLASS(TWordObj) { c.Str("T", &TWordObj::T, &TWordObj::SetT); }

void TWordObj::SetT(const std::string& text) {
    // An unchanged text returns early and triggers no layout. Any other text clears measured_, so
    // the next layout measures the word again.
    if (text == text_) return;
    text_ = text;
    measured_ = false;
    if (Item()) Item()->ObjectChanged();
}

void TWordObj::Measure(TCanvas& canvas) {
    if (!Item()) return;
    TFontHandle& face = canvas.Font.Handle();
    // The size comes from whatever font the canvas holds, so layout must select the word's font
    // before calling this.
    Item()->Width = face.TextWidth(text_, canvas.Font.CodePage());
    Item()->Height = face.Metrics().Height;
    Item()->Descent = face.Metrics().Descent;
}

void TWordObj::Click() {
    TRichText* t = Text();
    if (!t) return;
    // The scan walks back from the item before this word. Marks that are not sounded are skipped,
    // and nothing happens when no sounded mark comes before the word.
    for (int i = Item()->Index() - 1; i >= 0; --i) {
        TParItem* it = t->Items(i);
        if (it->Type() != pt_SoundMark) continue;
        // GetControl throws ERichTextError when a sound-mark item's control cannot be found.
        auto* mark = dynamic_cast<TAbstrSoundMark*>(it->GetControl());
        if (mark && mark->IsSounded()) {
            mark->SentenceClick();
            return;
        }
    }
}

void TWordObj::Assign(const TPersistent* source) {
    if (auto* w = dynamic_cast<const TWordObj*>(source)) {
        // Only the text is copied. SetT also marks the word as not measured.
        SetT(w->text_);
        return;
    }
    TParItemObj::Assign(source);
}

QVA_DEFINE_CLASS(TRichWord) { c.Str("Guid", &TRichWord::Guid); }

void TRichWord::Assign(const TPersistent* source) {
    TWordObj::Assign(source);
    // The base call copies the word text first; the Guid is copied only when the source is itself
    // a rich word.
    if (auto* w = dynamic_cast<const TRichWord*>(source)) Guid = w->Guid;
}

QVA_DEFINE_CLASS(TFontObj) { c.Object("Font", &TFontObj::Font); }

TFontObj::TFontObj() : font_(std::make_shared<TFont>()) {
    font_->OnChange = [this] {
        // The words after it measure again: their font is no longer the copy they were measured in.
        layoutFont_.reset();
        if (Item()) Item()->ObjectChanged();
    };
}

const std::shared_ptr<const TFont>& TFontObj::LayoutFont() {
    // A copy is made only on the first call after a change, and later calls return the same
    // pointer. A word can therefore compare its MeasuredFont against this pointer to tell whether
    // it is current.
    if (!layoutFont_) layoutFont_ = std::make_shared<const TFont>(*font_);
    return layoutFont_;
}

void TFontObj::Assign(const TPersistent* source) {
    if (auto* f = dynamic_cast<const TFontObj*>(source)) {
        // The source's settings are copied into this object's own font; the font is not shared
        // with the source.
        font_->Assign(*f->font_);
        return;
    }
    TParItemObj::Assign(source);
}

QVA_DEFINE_CLASS(TSoftHrtObj) {}
QVA_DEFINE_CLASS(TSoftSrtObj) {}
QVA_DEFINE_CLASS(TTabObj) {}

QVA_DEFINE_CLASS(TControlObj) { c.Int("Tag", &TControlObj::Tag).Default(0); }

std::string TControlObj::GetText() const {
    TControl* c = control_.Get();
    // This reports only a control already held and never starts a lookup by Tag.
    return c ? c->ClassName() : "nil";
}

TControl* TControlObj::GetControl() {
    if (TControl* c = FindControl()) return c;
    throw ERichTextError(Format("TParItem.GetControl: result=nil (%d)", Tag));
}

TControl* TControlObj::FindControl() {
    // A held control is returned straight away. Otherwise the first child of the text with a
    // matching Tag is kept through SetControl, which also points the child's item hint at this
    // item.
    if (TControl* c = control_.Get()) return c;
    TRichText* t = Text();
    // Tags are numbered from 1 when a text is written; 0 is every other control's.
    if (!t || Tag <= 0) return nullptr;
    for (int i = 0; i < t->ControlCount(); ++i) {
        TControl* child = t->Controls(i);
        if (child->Tag() == Tag) {
            SetControl(child);
            return child;
        }
    }
    return nullptr;
}

TControlObj::~TControlObj() {
    // A format item that outlives its item must not point back at it.
    if (auto* f = dynamic_cast<TFormatItem*>(control_.Get()); f && Item() && f->ItemHint() == Item()) f->SetItemHint(nullptr);
}

void TControlObj::SetControl(TControl* control) {
    // The old format item loses its hint only while the hint names this item.
    if (auto* old = dynamic_cast<TFormatItem*>(control_.Get()); old && old != control && Item() && old->ItemHint() == Item())
        old->SetItemHint(nullptr);
    control_ = control;
    // attached_ records that a control was given, so an empty reference later reads as lost rather
    // than as never set.
    attached_ = control != nullptr;
    if (Item()) {
        // The type depends on the control's class, so giving a THrtControl to a pt_Control item
        // turns it into pt_Hrt.
        Item()->type_ = Item()->ComputeType();
        if (auto* f = dynamic_cast<TFormatItem*>(control)) {
            f->SetItemHint(Item());
            f->SetRichText(Item()->RichText());
        }
    }
}

void TControlObj::Assign(const TPersistent* source) {
    if (auto* o = dynamic_cast<const TControlObj*>(source)) {
        Tag = o->Tag;
        // Both objects then hold the same control, and the control's item hint moves to this
        // object's item.
        SetControl(o->control_.Get());
        return;
    }
    TParItemObj::Assign(source);
}

std::unique_ptr<TParItemObj> NewItemObject(TParItemType type) {
    switch (type) {
        // No word object is made here; O creates it when first asked.
        case pt_Word: return nullptr;
        case pt_RichWord: return std::make_unique<TRichWord>();
        case pt_Tab: return std::make_unique<TTabObj>();
        case pt_Font: return std::make_unique<TFontObj>();
        case pt_SoftHrt: return std::make_unique<TSoftHrtObj>();
        case pt_SoftSrt: return std::make_unique<TSoftSrtObj>();
        // Every control-based type gets a TControlObj, and its exact type follows later from the
        // control it is given.
        default: return std::make_unique<TControlObj>();
    }
}

// ---- TParItem ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TParItem) {
    c.Enum("ItemType", &TParItem::GetObjType, &TParItem::SetObjType).Default(pt_Word)
     .Object("O", &TParItem::O);
}

TParItem::TParItem(TCollection* collection) : TCollectionItem(collection) {}

TParItem::~TParItem() {
    // The text hears of the removal while the item still knows its line.
    if (TRichText* t = RichText()) t->NoteItemRemoved(this);
    // A selection or line still pointing here would otherwise touch a freed item.
    obj_.reset();
}

TParItemType TParItem::ComputeType() const {
    TParItemObj* o = obj_.get();
    // An exact type match is used because TRichWord derives from TWordObj and must not read as
    // pt_Word.
    if (!o || typeid(*o) == typeid(TWordObj)) return pt_Word;
    if (dynamic_cast<TRichWord*>(o)) return pt_RichWord;
    if (dynamic_cast<TFontObj*>(o)) return pt_Font;
    if (dynamic_cast<TSoftHrtObj*>(o)) return pt_SoftHrt;
    if (dynamic_cast<TSoftSrtObj*>(o)) return pt_SoftSrt;
    if (dynamic_cast<TTabObj*>(o)) return pt_Tab;
    if (auto* co = dynamic_cast<TControlObj*>(o)) {
        TControl* c = co->HeldControl();
        if (!c) return pt_Control;
        // THrtControl derives from TSrtControl, so it must be tested first; in the other order a
        // paragraph end would read as pt_Srt.
        if (dynamic_cast<THrtControl*>(c)) return pt_Hrt;
        if (dynamic_cast<TSrtControl*>(c)) return pt_Srt;
        if (dynamic_cast<TTabDefine*>(c)) return pt_TabDefine;
        if (dynamic_cast<TTextBookmark*>(c)) return pt_Bookmark;
        if (dynamic_cast<TAbstrSoundMark*>(c)) return pt_SoundMark;
        if (dynamic_cast<TCopyObj*>(c)) return pt_CopyObj;
        // Hotspots are recognized by class name, compared without regard to case.
        if (SameText(c->ClassName(), "THotspot")) return pt_Hotspot;
        return pt_Control;
    }
    throw ERichTextError("TParItem.GetObjType: Unknown Class - " + o->ClassName());
}

TParItemType TParItem::GetObjType() const { return type_; }

void TParItem::SetObjType(TParItemType type) {
    // Asking for the same type keeps the object. Any other type replaces the object with a fresh
    // one, and its content is lost; pt_Word leaves no object until O is called.
    if (type == type_) return;
    if (static_cast<int>(type) < 0 || static_cast<int>(type) > kLastParItemType)
        throw ERichTextError("TParItem.SetObjType: Wrong ObjType");
    SetObject(NewItemObject(type));
}

TParItemObj* TParItem::O() {
    // The object is created on demand only for word items; other items with no object return null.
    if (!obj_ && type_ == pt_Word) {
        obj_ = std::make_unique<TWordObj>();
        obj_->SetItem(this);
    }
    return obj_.get();
}

void TParItem::SetObject(std::unique_ptr<TParItemObj> obj) {
    // The outgoing object's back pointer is cleared before the unique pointer destroys it. After
    // that the type is worked out again and the text is told.
    if (obj_) obj_->SetItem(nullptr);
    obj_ = std::move(obj);
    if (obj_) obj_->SetItem(this);
    type_ = ComputeType();
    ObjectChanged();
}

TControl* TParItem::GetControl() {
    auto* co = dynamic_cast<TControlObj*>(obj_.get());
    // Non-control items answer null, but a control item with no findable control throws.
    return co ? co->GetControl() : nullptr;
}

TControl* TParItem::FindControl() {
    auto* co = dynamic_cast<TControlObj*>(obj_.get());
    return co ? co->FindControl() : nullptr;
}

TRichText* TParItem::RichText() const {
    // The text is known only while the item's collection is a TParBody.
    auto* body = dynamic_cast<TParBody*>(Collection());
    return body ? body->RichText() : nullptr;
}

std::string TParItem::ItemText(int options) const {
    if (IsWordType(type_)) {
        auto* w = static_cast<TWordObj*>(obj_.get());
        // A word item that has never had an object reads as empty.
        const std::string& t = w ? w->T() : std::string();
        return (options & kItemTextKey) ? WordKey(t, ItemCodePage(*this)) : t;
    }
    std::string text;
    const std::string objText = obj_ ? obj_->GetText() : std::string();
    // The brackets option wins over the controls option. A font item, whose text is "<Font>",
    // gives "<<Font>>", and a tab gives "<->>". With the controls option only, breaks, tabs, fonts
    // and copy markers give an empty string.
    if (options & kItemTextBrackets)
        text = "<" + objText + ">";
    else if ((options & kItemTextControls) &&
             (type_ == pt_Control || type_ == pt_TabDefine || type_ == pt_Hrt || type_ == pt_Bookmark ||
              type_ == pt_SoundMark || type_ == pt_Hotspot))
        text = "<!" + objText + "!>";
    else
        return {};
    return (options & kItemTextKey) ? UpperCase(text) : text;
}

void TParItem::Assign(const TPersistent* source) {
    auto* src = dynamic_cast<const TParItem*>(source);
    if (!src) return TCollectionItem::Assign(source);
    Flags = src->Flags;
    Left = src->Left;
    Top = src->Top;
    Width = src->Width;
    Height = src->Height;
    std::unique_ptr<TParItemObj> obj;
    // Flags and geometry are copied, but Line, Selection and Descent are not. A word source needs
    // its own TWordObj because NewItemObject returns null for pt_Word.
    if (src->obj_) {
        obj = src->type_ == pt_Word ? std::make_unique<TWordObj>() : NewItemObject(src->type_);
        obj->Assign(src->obj_.get());
    }
    SetObject(std::move(obj));
}

void TParItem::ObjectChanged() {
    // The text hears of the item first, and then the collection's own change notice follows.
    if (TRichText* t = RichText()) t->NoteItemChanged(this);
    Changed(false);
}

// ---- TParBody ----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TParBody) {}

TParBody::TParBody(TRichText* text) : TCollectionEx(TParItem::StaticClass(), text), text_(text) { PropName = "ParBody"; }

TParItem* TParBody::InsertItem(int index) {
    // One change for the text, told where the item went, not where Add put it first.
    BeginUpdate();
    TScopeExit end([&] { EndUpdate(); });
    // While inserting_ is set, Notify does not report the append, so the text hears only the final
    // index. The flag is reset before any exception from Add is rethrown.
    inserting_ = true;
    TParItem* item = nullptr;
    try {
        item = static_cast<TParItem*>(Add());
    } catch (...) {
        inserting_ = false;
        throw;
    }
    inserting_ = false;
    // Indexes out of range are clamped: with five items after the Add, index 9 becomes 4 and the
    // item stays where it is; a negative index becomes 0.
    index = std::clamp(index, 0, Count() - 1);
    if (index < Count() - 1) item->SetIndex(index);
    if (text_) text_->NoteItemInserted(index);
    return item;
}

void TParBody::Notify(TCollectionItem*, bool added) {
    if (!text_) return;
    // Every addition or removal marks the text's structure as changed, including during reads and
    // Assign.
    text_->MarkStructureChanged();
    // Items appended by the collection itself (reading, Assign) land at the end.
    if (added && !inserting_) text_->NoteItemInserted(Count() - 1);
}

void TParBody::Update(TCollectionItem*) {
    // A change inside an item of the collection reaches the text as a body change.
    if (text_) text_->BodyChanged();
}

}  // namespace qva
