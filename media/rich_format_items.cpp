/*
 * Implements the format items of the rich text: controls placed among its paragraph items that
 * carry paragraph formats (THrtControl), tab stops (TTabDefine), bookmarks with selection and flag
 * actions (TTextBookmark with TSelectionPar) and copy markers. Each item learns its TRichText
 * through SetParentComponent and, through Changed, asks it to realign whenever a setting that
 * affects layout changes. Only the rich text positions items, through PlaceAt. A THrtControl may
 * own a TCoverControl laid over its paragraph; the cover is made once the rich text is known and
 * streaming is over.
 */
#include "media/rich_format_items.h"

#include "core/format.h"
#include "core/strings.h"
#include "media/rich_cover.h"
#include "media/rich_text.h"
#include "runtime/object_io.h"

#include <atomic>
#include <optional>

namespace qva {

QVA_DEFINE_ENUM_INFO(TParAlignment, "pa_None", "pa_Left", "pa_Center", "pa_Right")
QVA_DEFINE_ENUM_INFO(TLineAdjustment, "la_None", "la_Right", "la_Left", "la_Full")
QVA_DEFINE_ENUM_INFO(TBookmarkAction, "ba_Selection", "ba_SetNoGap", "ba_SetNoBreak", "ba_VocabularyWord")
QVA_DEFINE_ENUM_INFO(TSoundMarkUssage, "sf_Sounded", "sf_Assigned", "sf_Translated", "sf_SntPart")

namespace {

// Converts between the int stored for BkgndColor and a colour identifier, for the Idents hook of
// that published property; an empty optional means no identifier matches.
std::optional<std::string> ColorIdent(int64_t v) { return ColorToIdent(static_cast<TColor>(v)); }
std::optional<int64_t> IdentColor(std::string_view ident) {
    auto c = IdentToColor(ident);
    return c ? std::optional<int64_t>(*c) : std::nullopt;
}

void SetAllSides(TRectObject& r, int v) { r.SetRect({v, v, v, v}); }

}  // namespace

// ---- TFormatItem -------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TFormatItem) {}

// placing_ is raised around SetBounds because SetBounds drops calls outside streaming; without it
// the zero bounds would not be taken.
TFormatItem::TFormatItem(TComponent* owner) : TGraphicControl(owner) {
    font_.SetName("MS Sans Serif");
    font_.SetSize(8);
    font_.SetColor(clBtnShadow);
    SetParentFont(false);
    placing_ = true;
    SetBounds(0, 0, 0, 0);
    placing_ = false;
}

TFormatItem::~TFormatItem() { Destroying(); }

// Looks the item up by index in its rich text and throws ERichTextError when it has no rich text
// or is not among its items.
TParItem* TFormatItem::ParItem() const {
    if (text_) {
        const int i = text_->IndexOfControl(this);
        if (i >= 0) return text_->Items(i);
    }
    throw ERichTextError("TFormatItem.ParItem: No ParItem");
}

// Outside streaming, only PlaceAt (which raises placing_) may move the item; any other caller's
// bounds are ignored.
void TFormatItem::SetBounds(int left, int top, int width, int height) {
    if (!placing_ && !HasState(csReading) && !HasState(csLoading)) return;
    TGraphicControl::SetBounds(left, top, width, height);
}

// Unchanged bounds return early, so no resize is triggered.
void TFormatItem::PlaceAt(int left, int top, int width, int height) {
    if (left == Left() && top == Top() && width == Width() && height == Height()) return;
    placing_ = true;
    TGraphicControl::SetBounds(left, top, width, height);
    placing_ = false;
}

void TFormatItem::Changed() {
    if (text_) text_->Realign();
}

// A leading '@' forces the name at any time without the '@', so "@Bk1" sets "Bk1". A plain name is
// taken only while reading or loading, or when there is no owner; otherwise it is ignored.
void TFormatItem::SetName(const std::string& name) {
    if (!name.empty() && name[0] == '@') return TGraphicControl::SetName(name.substr(1));
    if (HasState(csReading) || HasState(csLoading) || !Owner()) TGraphicControl::SetName(name);
}

// This is how a streamed item learns which rich text it belongs to.
void TFormatItem::SetParentComponent(TComponent* parent) {
    TGraphicControl::SetParentComponent(parent);
    if (auto* t = dynamic_cast<TRichText*>(parent)) SetRichText(t);
}

QVA_DEFINE_CLASS(TSrtControl) {}

TSrtControl::TSrtControl(TComponent* owner) : TFormatItem(owner) {}

// ---- THrtControl -------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(THrtControl) {
    // CCUssage is written to the stream only when IsCCUssageStored allows it.
    c.Single("ParLinespace", &THrtControl::ParLinespace, &THrtControl::SetParLinespace).DefaultFloat(kFormatNotSet)
     .Object("Margins", &THrtControl::Margins)
     .Enum("Alignment", &THrtControl::Alignment, &THrtControl::SetAlignment).Default(pa_None)
     .Int("FirstLineIndent", &THrtControl::FirstLineIndent, &THrtControl::SetFirstLineIndent).Default(kFormatNotSet)
     .Bool("CCExist", &THrtControl::CCExist, &THrtControl::SetCCExist).Default(false)
     .Event("CCOnMouseEnter", &THrtControl::CCOnMouseEnter)
     .Event("CCOnClick", &THrtControl::CCOnClick)
     .Set("CCUssage", &THrtControl::CCUssage, &THrtControl::SetCCUssage).Default(TRegionUsages{uf_HitTest, uf_Clipping})
         .Stored(&THrtControl::IsCCUssageStored)
     .Enum("CCAdjustment", &THrtControl::CCAdjustment, &THrtControl::SetCCAdjustment).Default(la_None)
     .Object("CCAddress", &THrtControl::CCAddress);
}

// Every margin starts as kFormatNotSet, and any change to the margins realigns the text.
THrtControl::THrtControl(TComponent* owner)
    : TSrtControl(owner), margins_(std::make_unique<TRectObject>()), ccAddress_(std::make_unique<TPerAddress>()) {
    SetAllSides(*margins_, kFormatNotSet);
    margins_->OnChange = [this] { Changed(); };
}

THrtControl::~THrtControl() { Destroying(); }

// Accepts positive values and kFormatNotSet only: zero, negative values and NaN other than
// kFormatNotSet are dropped.
void THrtControl::SetParLinespace(double v) {
    if (!(v > 0) && v != kFormatNotSet) return;
    if (v == linespace_) return;
    linespace_ = v;
    Changed();
}

void THrtControl::SetAlignment(TParAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Changed();
}

void THrtControl::SetFirstLineIndent(int v) {
    if (v == firstLineIndent_) return;
    firstLineIndent_ = v;
    Changed();
}

bool THrtControl::StreamingState() const {
    return HasState(csReading) || HasState(csLoading) || HasState(csWriting) || HasState(csDesigning);
}

// At run time the cover must already exist; during streaming it may be missing, since Loaded makes
// it later.
void THrtControl::CheckCover() const {
    if (!cover_ && !StreamingState()) throw ERichTextError("THrtControl.CheckCover: Set Exist=true first!");
}

// Turning the cover off deletes it at once. Turning it on makes it now, except while streaming,
// when Loaded or SetRichText makes it.
void THrtControl::SetCCExist(bool v) {
    if (v == ccExist_) return;
    ccExist_ = v;
    if (!v) {
        delete cover_.Get();
        cover_ = nullptr;
        return;
    }
    if (!StreamingState()) CreateCover();
}

// Does nothing if a cover already exists, none is wanted, or there is no rich text yet. The cover
// is owned by this item but parented to the rich text, so it lies over the words.
void THrtControl::CreateCover() {
    if (cover_ || !ccExist_ || !RichText()) return;
    auto* cover = new TCoverControl(this);
    cover->SetUssage(ccUssage_);
    cover->SetColor(Color());
    cover->SetCursor(Cursor());
    cover->SetParent(RichText());
    cover_ = cover;
    UpdateCover();
}

// Answers the live cover's usage when there is one, else the stored value.
TRegionUsages THrtControl::CCUssage() const {
    CheckCover();
    return cover_ ? cover_->Ussage() : ccUssage_;
}

// The value is kept as well, so a cover made later still receives it.
void THrtControl::SetCCUssage(TRegionUsages u) {
    CheckCover();
    ccUssage_ = u;
    if (cover_) cover_->SetUssage(u);
}

// Stored without CheckCover; UpdateCover does nothing while there is no cover.
void THrtControl::SetCCAdjustment(TLineAdjustment a) {
    ccAdjustment_ = a;
    UpdateCover();
}

void THrtControl::SetRichText(TRichText* text) {
    TSrtControl::SetRichText(text);
    if (text && !StreamingState()) CreateCover();
}

void THrtControl::Loaded() {
    TSrtControl::Loaded();
    CreateCover();
}

void THrtControl::Notification(TComponent* component, TOperation operation) {
    TSrtControl::Notification(component, operation);
    // The cover reference clears itself; nothing else to forget.
}

// Sizes the cover to the bounds the rich text gives for this control's paragraph range under
// ccAdjustment_. An invalid range collapses the cover to zero size. Colour and cursor are copied
// again on every update.
void THrtControl::UpdateCover() {
    TCoverControl* cover = cover_.Get();
    TRichText* text = RichText();
    if (!cover || !text) return;
    const int i = text->IndexOfControl(this);
    if (i < 0) return;
    TTextRange par = text->ParagraphRange(this, false);
    if (!par.Valid()) {
        cover->SetBounds(0, 0, 0, 0);
        return;
    }
    cover->SetBoundsRect(text->BoundsOfRange(par, ccAdjustment_));
    cover->SetColor(Color());
    cover->SetCursor(Cursor());
}

// ---- Tab stops -----------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TTabItem) { c.Int("Value", &TTabItem::Value, &TTabItem::SetValue); }

// Changed(false) reaches TTabCollection::Update, whose OnChange set by TTabDefine realigns the
// rich text.
void TTabItem::SetValue(int v) {
    if (v == value_) return;
    value_ = v;
    Changed(false);
}

void TTabItem::Assign(const TPersistent* source) {
    if (auto* t = dynamic_cast<const TTabItem*>(source)) return SetValue(t->value_);
    TCollectionItem::Assign(source);
}

QVA_DEFINE_CLASS(TTabCollection) {}

TTabCollection::TTabCollection(TPersistent* owner) : TCollectionEx(TTabItem::StaticClass(), owner) { PropName = "Tabs"; }

TTabItem* TTabCollection::AddTab(int value) {
    auto* t = static_cast<TTabItem*>(Add());
    t->SetValue(value);
    return t;
}

// Scans in collection order for the first stop strictly greater than x. With stops 40 and 80, x=50
// gives 80 and x=80 gives none.
std::optional<int> TTabCollection::NextStop(int x) const {
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Value() > x) return Items(i)->Value();
    return std::nullopt;
}

// Any item's change is reported the same way, without naming the item.
void TTabCollection::Update(TCollectionItem*) {
    if (OnChange) OnChange();
}

QVA_DEFINE_CLASS(TTabDefine) { c.Collection("Tabs", &TTabDefine::Tabs); }

TTabDefine::TTabDefine(TComponent* owner) : TFormatItem(owner), tabs_(std::make_unique<TTabCollection>(this)) {
    tabs_->OnChange = [this] { Changed(); };
}

// ---- Text bookmarks ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TSelectionPar) {
    c.Int("BkgndColor", &TSelectionPar::BkgndColor, &TSelectionPar::SetBkgndColor).Default(0).Idents(&ColorIdent, &IdentColor)
     .Int("Cursor", &TSelectionPar::Cursor).Default(0)
     .Object("Address", &TSelectionPar::Address)
     .Set("Actions", &TSelectionPar::Actions).DefaultEmpty()
     .Event("OnClick", &TSelectionPar::OnClick)
     .Event("OnMouseEnter", &TSelectionPar::OnMouseEnter)
     .Event("OnGetEndRange", &TSelectionPar::OnGetEndRange)
     .Int("Words", &TSelectionPar::Words).Default(0);
}

// The bookmark is kept as the owner GetOwner reports.
TSelectionPar::TSelectionPar(TTextBookmark* bookmark) : bookmark_(bookmark) {}

// Destruction removes the selection and clears the flags this object set.
TSelectionPar::~TSelectionPar() { Deactivate(); }

TPersistent* TSelectionPar::GetOwner() const { return bookmark_; }

void TSelectionPar::SetBkgndColor(TColor c) {
    if (c == bkgndColor_) return;
    bkgndColor_ = c;
    if (selection_) selection_->InvalidateItems();
}

// The address is made on first use.
TPerAddress* TSelectionPar::Address() {
    if (!address_) address_ = std::make_unique<TPerAddress>();
    return address_.get();
}

// Copies values only, not event handlers (CopiedTo copies those). The address is copied only when
// the source has one.
void TSelectionPar::Assign(const TPersistent* source) {
    auto* s = dynamic_cast<const TSelectionPar*>(source);
    if (!s) return TPersistent::Assign(source);
    SetBkgndColor(s->bkgndColor_);
    Cursor = s->Cursor;
    if (s->address_) Address()->Assign(s->address_.get());
    Actions = s->Actions;
    Words = s->Words;
}

// Answers item indices following the bookmark; {0, -1} means empty. The end is found by the first
// rule that applies, in order: OnGetEndRange, Words, a closing bookmark, or the last item of the
// text.
std::pair<int, int> TSelectionPar::Range() const {
    TRichText* text = bookmark_ ? bookmark_->RichText() : nullptr;
    if (!text) return {0, -1};
    const int at = text->IndexOfControl(bookmark_);
    if (at < 0) return {0, -1};
    const int first = at + 1;
    const int count = text->Count();
    // A handler's end item counts only if it lies in the same rich text; the range stops just
    // before it.
    if (OnGetEndRange) {
        TParItem* end = nullptr;
        OnGetEndRange(bookmark_, end);
        if (end && end->RichText() == text) return {first, end->Index() - 1};
    }
    // Counts word items from the first one on. Example: bookmark at 3, Words=2, items 4 and 6 are
    // words and 5 is not, giving {4, 6}. With fewer words than Words, the range runs to the last
    // item.
    if (Words > 0) {
        int seen = 0;
        for (int i = first; i < count; ++i)
            if (IsWordType(text->Items(i)->Type()) && ++seen == Words) return {first, i};
        return {first, count - 1};
    }
    // Otherwise it looks for a closing bookmark named Name+"_End", or BKName+"_End" when this
    // bookmark has no Name; the range stops just before it. Names are compared case-insensitively.
    const std::string& name = bookmark_->Name();
    for (int i = first; i < count; ++i) {
        TParItem* it = text->Items(i);
        if (it->Type() != pt_Bookmark) continue;
        auto* other = dynamic_cast<TTextBookmark*>(it->GetControl());
        if (!other) continue;
        const bool closes = name.empty() ? (!bookmark_->BKName.empty() && SameText(other->BKName, bookmark_->BKName + "_End"))
                                         : SameText(other->Name(), name + "_End");
        if (closes) return {first, i - 1};
    }
    return {first, count - 1};
}

// Deactivating first means a repeated call never stacks selections; an empty range then leaves
// nothing active.
void TSelectionPar::Activate() {
    Deactivate();
    TRichText* text = bookmark_ ? bookmark_->RichText() : nullptr;
    if (!text) return;
    auto [first, last] = Range();
    if (last < first) return;
    if (Actions.Contains(ba_Selection)) {
        selection_ = text->AddSelection(bookmark_->Name(), clNone, this);
        selection_->SetInterval(first, last);
    }
    // Flags go on items first through last-1, and the text is then realigned.
    const uint8_t flags = (Actions.Contains(ba_SetNoGap) ? kItemNoGap : 0) | (Actions.Contains(ba_SetNoBreak) ? kItemNoBreak : 0);
    if (flags) {
        for (int i = first; i < last; ++i) text->Items(i)->Flags |= flags;
        flagged_ = true;
        text->Realign();
    }
}

// selection_ is cleared before removal, so it never points at a removed selection.
void TSelectionPar::Deactivate() {
    TRichText* text = bookmark_ ? bookmark_->RichText() : nullptr;
    if (selection_) {
        TSelection* s = selection_;
        selection_ = nullptr;
        if (text) text->RemoveSelection(s);
    }
    if (text && flagged_) {
        // The range as it stands now: the text may have been edited since the flags were set.
        auto [first, last] = Range();
        const uint8_t flags = (Actions.Contains(ba_SetNoGap) ? kItemNoGap : 0) | (Actions.Contains(ba_SetNoBreak) ? kItemNoBreak : 0);
        // The index is also checked against Count.
        for (int i = first; i < last && i < text->Count(); ++i) text->Items(i)->Flags &= static_cast<uint8_t>(~flags);
    }
    flagged_ = false;
}

QVA_DEFINE_CLASS(TTextBookmark) {
    c.Str("BKName", &TTextBookmark::BKName)
     .Object("SelectionPar", &TTextBookmark::SelectionPar);
}

TTextBookmark::TTextBookmark(TComponent* owner) : TFormatItem(owner) {}

// Released explicitly after Destroying, so the selection parameters' Deactivate runs at this point
// of teardown.
TTextBookmark::~TTextBookmark() {
    Destroying();
    selectionPar_.reset();
}

TSelectionPar* TTextBookmark::SelectionPar() {
    if (!selectionPar_) selectionPar_ = std::make_unique<TSelectionPar>(this);
    return selectionPar_.get();
}

// Example: BKName "Intro" gives "*Intro"; with an empty BKName, a bookmark named Bookmark1 gives
// "<Bk:Bookmark1>".
std::string TTextBookmark::MarkerCaption() const {
    if (!BKName.empty()) return "*" + BKName;
    return Format("<Bk:%s>", Name());
}

// Copies event handlers into the copy's selection parameters, creating them if needed; nothing
// happens when this bookmark has none.
void TTextBookmark::CopiedTo(TTextBookmark* copy) {
    if (selectionPar_ && copy) AssignEvents(selectionPar_.get(), copy->SelectionPar());
}

// ---- Copy markers ------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TAbstrSoundMark) {}

QVA_DEFINE_CLASS(TCopyObj) { c.Str("StringData", &TCopyObj::StringData, &TCopyObj::SetStringData); }

namespace {
// Atomic, so markers made on any thread get distinct orders; the first marker gets 1.
std::atomic<uint64_t> copyMarkerCounter{0};
}

// Markers are told apart by the order they were made in: a clock could give two the same time.
TCopyObj::TCopyObj(TComponent* owner) : TFormatItem(owner), order_(++copyMarkerCounter) {}

}  // namespace qva
