/*
 * Sets up the rich text control: its published properties, construction and teardown, batched
 * updates with selections re-spanned after edits, inserting words, controls and copies of ranges,
 * deleting ranges, and finding sentence, mark and paragraph ranges. Items live in body_, a
 * collection whose last ending update calls BodyChanged to lay the text out. Editing methods
 * therefore wrap their work in BeginUpdate/EndUpdate so layout happens once. A control put into
 * the text is owned by the text's form (or by the text), parented to the text, renamed apart from
 * any clash, and watched by free notification so ControlRemoved can delete the items that lost it.
 * On writing, control items and their controls share numbered tags; Loaded uses these to rejoin
 * each read child to its item.
 */
#include "media/rich_text.h"

#include "core/class_registry.h"
#include "core/format.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "framework/idle_manager.h"
#include "framework/painted_controls.h"
#include "media/rich_abbrev.h"
#include "media/rich_cover.h"
#include "runtime/object_io.h"
#include "ui/forms.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

namespace qva {

// These are the names under which the MouseActivity set is written and read.
QVA_DEFINE_ENUM_INFO(TMouseActivity, "ma_AcceptSelection", "ma_HideContent", "ma_OwnAlignment")

bool TTextRange::Valid() const { return Text && First >= 0 && Last >= First && Last < Text->Count(); }

// Properties left at the defaults given here are not written. ParBody goes through
// IsParBodyStored, which numbers the control items as a side effect just before they are written.
QVA_DEFINE_CLASS(TRichText) {
    c.Event("OnPaintBkgnd", &TRichText::OnPaintBkgnd)
     .Event("OnPaintItem", &TRichText::OnPaintItem)
     .Event("OnGetControlBounds", &TRichText::OnGetControlBounds)
     .Collection("ParBody", &TRichText::ParBody).Stored(&TRichText::IsParBodyStored)
     .Collection("ParTabs", &TRichText::ParTabsProp)
     .Object("ParMargins", &TRichText::ParMarginsProp)
     .Enum("ParAlignment", &TRichText::ParAlignment, &TRichText::SetParAlignment).Default(pa_Left)
     .Int("ParFirstLineIndent", &TRichText::ParFirstLineIndent, &TRichText::SetParFirstLineIndent).Default(0)
     .Bool("ParHideHrt", &TRichText::ParHideHrt).Default(false)
     .Single("ParLinespace", &TRichText::ParLinespace, &TRichText::SetParLinespace).DefaultFloat(kFormatNotSet)
     .Event("OnItemMouseEnter", &TRichText::OnItemMouseEnter)
     .Event("OnItemMouseLeave", &TRichText::OnItemMouseLeave)
     .Event("OnItemClick", &TRichText::OnItemClick)
     .Ref("BkgndBmp", &TRichText::BkgndBmp, &TRichText::SetBkgndBmp)
     .Event("OnStartSelection", &TRichText::OnStartSelection)
     .Set("MouseActivity", &TRichText::MouseActivity).DefaultEmpty();
}

// The default paragraph format has zero margins, no first-line indent and left alignment. A change
// to its margins lays the text out again.
TRichText::TRichText(TComponent* owner)
    : TSXScrollingWinControl(owner),
      body_(std::make_unique<TParBody>(this)),
      defaultFormat_(std::make_unique<THrtControl>()),
      defaultTabs_(std::make_unique<TTabDefine>()),
      actSelection_(std::make_unique<TSelection>(this, kMouseSelectionName, clBtnFace)) {
    controlStyle_ = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetBounds(Left(), Top(), 200, 80);
    TRectObject* m = defaultFormat_->Margins();
    m->SetRect({0, 0, 0, 0});
    defaultFormat_->SetFirstLineIndent(0);
    defaultFormat_->SetAlignment(pa_Left);
    // The defaults belong to the text: a change of them lays it out again.
    m->OnChange = [this] { Realign(); };
    defaultFormat_->SetRichText(this);
    defaultTabs_->SetRichText(this);
    // The ten default tab stops lie every 40 pixels, from 0 to 360.
    for (int i = 0; i < 10; ++i) defaultTabs_->Tabs()->AddTab(i * 40);
    // Hover is rechecked on idle, so it follows text that moves under a still pointer. The
    // destructor removes the registration again.
    TIdleManager::Instance().AddIdle(TIdleMethod::Of(this, &TRichText::HoverIdle));
    hoverRegistered_ = true;
}

TRichText::~TRichText() {
    Destroying();
    // The idle method is removed first, so no hover check runs on a half-destroyed text.
    if (hoverRegistered_) TIdleManager::Instance().RemoveIdle(TIdleMethod::Of(this, &TRichText::HoverIdle));
    hovered_ = nullptr;
    // Bookmarks owned elsewhere outlive the text: they must not reach back into it.
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* f = dynamic_cast<TFormatItem*>(Controls(i))) {
            if (auto* b = dynamic_cast<TTextBookmark*>(f); b && b->SelectionParOrNull()) b->SelectionParOrNull()->Deactivate();
            f->SetRichText(nullptr);
        }
    // Selections and lines are dropped before the body that holds the items.
    selections_.clear();
    actSelection_.reset();
    lines_.clear();
    body_.reset();
}

void TRichText::SetBkgndBmp(TSwitcher* s) {
    // The switcher is held as a reference that Notification clears when the switcher is removed.
    // Repainting shows the new background.
    bkgndBmp_ = s;
    Invalidate();
}

// ---- updates -----------------------------------------------------------------------------------------

void TRichText::BeginUpdate() {
    // Updates nest: the counter and the body's own update count rise together.
    ++updating_;
    body_->BeginUpdate();
}

void TRichText::EndUpdate() {
    // The counter does not go below zero.
    if (updating_ > 0) --updating_;
    // The collection lays the text out when its last update ends (BodyChanged).
    body_->EndUpdate();
}

// Every body change marks the layout stale. When no item recorded a first dirty line, the whole
// text is laid out.
void TRichText::BodyChanged() {
    layoutDirty_ = true;
    // A change the items did not place (an item moved from outside) needs all of the text.
    if (dirtyFirstLine_ < 0) fullPending_ = true;
    LayOutPending();
}

// Rebuilds each selection's interval from the items that carry it, then fills the gaps. For
// example, if items 2, 3 and 5 carry S, S becomes 2..5 and item 4 joins it. A selection carried by
// no item is reset to -1..-1.
void TRichText::ResyncSelections() {
    structureChanged_ = false;
    // Items carry their selection as they move: each selection spans its items again, and items
    // inserted inside a selection join it.
    struct Span { int first = -1, last = -1; };
    std::vector<std::pair<TSelection*, Span>> spans;
    auto spanOf = [&](TSelection* s) -> Span& {
        for (auto& p : spans)
            if (p.first == s) return p.second;
        return spans.emplace_back(s, Span{}).second;
    };
    spanOf(actSelection_.get());
    for (auto& s : selections_) spanOf(s.get());
    for (int i = 0; i < Count(); ++i)
        if (TSelection* s = Items(i)->Selection) {
            Span& sp = spanOf(s);
            if (sp.first < 0) sp.first = i;
            sp.last = i;
        }
    for (auto& [s, sp] : spans) {
        s->ResetInterval(sp.first, sp.last);
        for (int i = std::max(sp.first, 0); i <= sp.last; ++i) Items(i)->Selection = s;
    }
}

// Example: an edit of 10..12 that now ends at 15 gives shift 3, so a selection at 20..25 moves to
// 23..28. A selection at 8..30 keeps 8..9, takes the items of 10..15 that carry it and keeps its
// tail as 16..33; the fill loop then makes all of 10..15 join it.
void TRichText::ResyncSelections(int first, int oldLast, int newLast) {
    structureChanged_ = false;
    // Items before `first` kept their places and those after the edit moved by `shift`: only the
    // edited run is looked at, for the selections that reach into it.
    const int shift = newLast - oldLast;
    auto follow = [&](TSelection* s) {
        if (s->Empty()) return;
        const int f = s->First(), l = s->Last();
        if (l < first) return;
        // The selection lies wholly after the edit, so it only moves.
        if (f > oldLast) {
            s->ResetInterval(f + shift, l + shift);
            return;
        }
        int nf = -1, nl = -1;
        auto take = [&](int a, int b) {
            if (a > b) return;
            nf = nf < 0 ? a : std::min(nf, a);
            nl = std::max(nl, b);
        };
        if (f < first) take(f, first - 1);
        for (int i = first; i <= newLast; ++i)
            if (Items(i)->Selection == s) take(i, i);
        if (l > oldLast) take(std::max(f, oldLast + 1) + shift, l + shift);
        // If no part survives, nf and nl stay -1 and the selection becomes empty.
        s->ResetInterval(nf, nl);
        // Items inserted inside a selection join it.
        for (int i = std::max(nf, first); nf >= 0 && i <= std::min(nl, newLast); ++i) Items(i)->Selection = s;
    };
    follow(actSelection_.get());
    for (auto& s : selections_) follow(s.get());
}

// ---- building and editing ----------------------------------------------------------------------------

TParItemObj* TRichText::InsertParItem(int index, TParItemType type) {
    // Control items need a control and go through InsertControl; the type is range-checked before
    // anything is created.
    if (IsControlType(type)) throw ERichTextError("TRichText.InsertParItem: Cannot create Control item");
    if (static_cast<int>(type) < 0 || static_cast<int>(type) > kLastParItemType)
        throw ERichTextError("TParItem.SetObjType: Wrong ObjType");
    BeginUpdate();
    TScopeExit end([&] { EndUpdate(); });
    TParItem* item = body_->InsertItem(std::clamp(index, 0, Count()));
    item->SetObjType(type);
    // The caller gets the new item's object to fill in, for example a word's text or a font.
    return item->O();
}

int TRichText::InsertWord(int index, const std::string& word) {
    index = std::clamp(index, 0, Count());
    static_cast<TWordObj*>(InsertParItem(index, pt_Word))->SetT(word);
    // Returning the next position lets callers chain insertions.
    return index + 1;
}

// Controls in the text belong to the form that owns the text when there is one, otherwise to the
// text itself.
TComponent* TRichText::ControlOwner() const {
    if (auto* f = dynamic_cast<TForm*>(Owner())) return f;
    return const_cast<TRichText*>(this);
}

// Renames a control whose name is already used by another component of its future owner. Outside a
// form the name is just cleared, keeping only the "@" of a format item.
void TRichText::RenameForInsert(TControl* control) {
    const std::string name = control->Name();
    if (name.empty()) return;
    auto* form = dynamic_cast<TForm*>(ControlOwner());
    TComponent* clash = form ? form->FindComponent(name) : FindComponent(name);
    if (!clash || clash == control) return;
    const bool formatItem = dynamic_cast<TFormatItem*>(control) != nullptr;
    if (!form) {
        control->SetName(formatItem ? "@" : "");
        return;
    }
    // "Name_7" counts on from 7; any other name is its own base, number 0.
    auto split = [](const std::string& n) -> std::pair<std::string, int> {
        const size_t us = n.rfind('_');
        // A suffix of 1 to 8 digits after the last "_" counts. "Label_123456789" or "Label_" is
        // taken whole as the base.
        if (us == std::string::npos || us + 1 >= n.size() || n.size() - us > 9) return {n, 0};
        for (size_t i = us + 1; i < n.size(); ++i)
            if (n[i] < '0' || n[i] > '9') return {n, 0};
        return {n.substr(0, us), std::stoi(n.substr(us + 1))};
    };
    const std::string base = split(name).first;
    int highest = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto [b, n] = split(form->Components(i)->Name());
        if (SameText(b, base)) highest = std::max(highest, n);
    }
    // Example: with "Label", "Label_3" and "Label_7" in the form, inserting "Label_3" gives
    // "Label_8". A plain "Edit" with no numbered relatives becomes "Edit_1".
    const std::string newName = base + "_" + std::to_string(highest + 1);
    control->SetName(formatItem ? "@" + newName : newName);
}

void TRichText::AttachControl(TControl* control) {
    // Free notification makes the control's destruction reach Notification, which removes the item
    // that held it.
    control->FreeNotification(this);
    if (auto* f = dynamic_cast<TFormatItem*>(control)) f->SetRichText(this);
}

int TRichText::InsertControl(int index, TControl* control) {
    // A null control inserts nothing and returns the index unchanged.
    if (!control) return index;
    index = std::clamp(index, 0, Count());
    BeginUpdate();
    TScopeExit end([&] { EndUpdate(); });
    TComponent* owner = ControlOwner();
    if (control->Owner() != owner) {
        if (control->Owner()) control->Owner()->RemoveComponent(control);
        // The control is renamed before it joins the owner, so it never sits there under a
        // clashing name.
        RenameForInsert(control);
        owner->InsertComponent(control);
    } else {
        RenameForInsert(control);
    }
    control->SetParent(this);
    TParItem* item = body_->InsertItem(index);
    auto obj = std::make_unique<TControlObj>();
    TControlObj* o = obj.get();
    item->SetObject(std::move(obj));
    o->SetControl(control);
    AttachControl(control);
    // Outside streaming only the newest copy marker stays in the text.
    if (dynamic_cast<TCopyObj*>(control) && !HasState(csReading) && !HasState(csLoading)) RemoveOlderCopyMarkers(control);
    return index + 1;
}

// The markers are collected first because deleting one reaches ControlRemoved through its free
// notification, and that deletes items and shifts the indices being walked.
void TRichText::RemoveOlderCopyMarkers(TControl* newest) {
    std::vector<TCopyObj*> older;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Type() == pt_CopyObj)
            if (auto* c = dynamic_cast<TCopyObj*>(Items(i)->GetControl()); c && c != newest) older.push_back(c);
    for (TCopyObj* c : older) delete c;
}

namespace {

// A copy of a control through the binary component stream, read unnamed (the original keeps its
// name in the same form) with references and events resolved in the original's form.
TControl* DuplicateControl(TControl* control, TComponent* owner) {
    // The control's owner is the root used for writing and reading, so references and events
    // resolve against the same form.
    TComponent* root = control->Owner() ? control->Owner() : control;
    TMemoryStream out;
    WriteComponentWithRoot(root, control, out);
    std::string bytes(out.View());
    // "TPF0", the class name and the component name, each with a length byte.
    const size_t nameAt = 4 + 1 + static_cast<unsigned char>(bytes.at(4));
    const size_t nameLen = static_cast<unsigned char>(bytes.at(nameAt));
    // The name's characters are removed and its length byte zeroed; the bytes after it shift down
    // unchanged.
    bytes.erase(nameAt + 1, nameLen);
    bytes[nameAt] = 0;
    TBytesStream in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    TComponent* copy = ReadComponentWithRoot(root, owner, nullptr, in);
    auto* c = dynamic_cast<TControl*>(copy);
    // A copy that isn't a control is freed before the error.
    if (!c) {
        delete copy;
        throw ERichTextError("TRichText.InsertRange: the copy of " + control->ClassName() + " is not a control");
    }
    return c;
}

}  // namespace

// Copies items range.First..range.Last to index and returns the position after the last copy. An
// invalid range returns 0, not index. Copy markers are skipped, plain items are assigned, and
// controls are duplicated through the stream.
int TRichText::InsertRange(int index, const TTextRange& range) {
    if (!range.Valid()) return 0;
    index = std::clamp(index, 0, Count());
    // The source items are listed before inserting because the range may be in this same text,
    // where each insertion shifts the indices.
    std::vector<TParItem*> source;
    for (int i = range.First; i <= range.Last; ++i) source.push_back(range.Text->Items(i));
    BeginUpdate();
    TScopeExit end([&] { EndUpdate(); });
    for (TParItem* src : source) {
        const TParItemType type = src->Type();
        if (type == pt_CopyObj) continue;
        TControl* original = IsControlType(type) ? src->FindControl() : nullptr;
        if (!original) {
            TParItem* item = body_->InsertItem(index++);
            item->Assign(src);
            continue;
        }
        const std::string name = original->Name();
        TControl* copy = DuplicateControl(original, ControlOwner());
        if (!name.empty()) {
            // Named as the original while it belongs to no one; inserting renames it apart.
            if (copy->Owner()) copy->Owner()->RemoveComponent(copy);
            copy->SetName(name);
        }
        index = InsertControl(index, copy);
        // Events and bookmark data are copied only when the copy ended up under the original's
        // owner.
        if (original->Owner() == copy->Owner()) {
            AssignEvents(original, copy);
            if (auto* b = dynamic_cast<TTextBookmark*>(original)) b->CopiedTo(dynamic_cast<TTextBookmark*>(copy));
        }
    }
    return index;
}

int TRichText::DeleteRange(const TTextRange& range) {
    // Only a valid range of this text is deleted; the result is the range's first index.
    if (!range.Valid() || range.Text != this) return 0;
    BeginUpdate();
    TScopeExit end([&] { EndUpdate(); });
    // Hover is dropped because the hovered item may be among those deleted.
    hovered_ = nullptr;
    // Deleting from the end keeps the indices still to visit in place.
    for (int i = range.Last; i >= range.First; --i) {
        TParItem* item = Items(i);
        auto* co = dynamic_cast<TControlObj*>(item->ObjectOrNull());
        TControl* control = co ? co->HeldControl() : nullptr;
        delete item;
        if (control) {
            // The notification is removed first, so deleting the control does not trigger
            // ControlRemoved for an item that is already gone.
            control->RemoveFreeNotification(this);
            delete control;
        }
    }
    return range.First;
}

void TRichText::ClearText() {
    // Lines and the items' links to them are cleared before the items go, and the selections are
    // emptied so none keeps an interval into deleted items.
    MarkLayoutDirty();
    lines_.clear();
    for (int i = 0; i < Count(); ++i) Items(i)->Line = nullptr;
    actSelection_->ClearInterval();
    selections_.clear();
    DeleteRange(WholeRange());
}

// Joins the non-empty texts of the items with single spaces; options are passed on to each item.
std::string TRichText::RangeText(const TTextRange& range, int options) const {
    if (!range.Valid()) return {};
    std::string out;
    for (int i = range.First; i <= range.Last; ++i) {
        const std::string t = range.Text->Items(i)->ItemText(options);
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

namespace {

// Spans from a sound mark to the item before the first later sound mark that stops satisfies, or
// to the end of the text. includeMark decides whether the mark's own item is in. A mark not found
// in the text gives -1..-1, which is not Valid.
template <class Stop>
TTextRange RangeFromMark(TRichText* text, TAbstrSoundMark* mark, bool includeMark, Stop stops) {
    const int at = mark ? text->IndexOfControl(mark) : -1;
    if (at < 0) return {text, -1, -1};
    const int first = includeMark ? at : at + 1;
    int last = text->Count() - 1;
    for (int i = at + 1; i < text->Count(); ++i) {
        TParItem* it = text->Items(i);
        if (it->Type() != pt_SoundMark) continue;
        if (stops(dynamic_cast<TAbstrSoundMark*>(it->GetControl()))) {
            last = i - 1;
            break;
        }
    }
    return {text, first, last};
}

}  // namespace

TTextRange TRichText::SentenceRange(TAbstrSoundMark* mark, bool includeMark) {
    return RangeFromMark(this, mark, includeMark, [](TAbstrSoundMark* m) { return !m || !m->Ussage().Contains(sf_SntPart); });
}

// Example: with sound marks at 3 and 9, MarkRange(mark at 3, false) is 4..8.
TTextRange TRichText::MarkRange(TAbstrSoundMark* mark, bool includeMark) {
    return RangeFromMark(this, mark, includeMark, [](TAbstrSoundMark*) { return true; });
}

// Example: with paragraph ends at 4 and 10, ParagraphRange(end at 10, false) is 5..9. With no
// earlier end, the range starts at 0.
TTextRange TRichText::ParagraphRange(THrtControl* hrt, bool includeHrt) {
    const int at = hrt ? IndexOfControl(hrt) : -1;
    if (at < 0) return {this, -1, -1};
    int first = 0;
    for (int i = at - 1; i >= 0; --i)
        if (Items(i)->Type() == pt_Hrt) {
            first = i + 1;
            break;
        }
    return {this, first, includeHrt ? at : at - 1};
}

int TRichText::IndexOfControl(const TControl* control) const {
    if (!control) return -1;
    // A format item knows the item that took it: trusted once its item holds it still.
    if (auto* f = dynamic_cast<const TFormatItem*>(control); f && f->ItemHint() && f->ItemHint()->RichText() == this) {
        auto* co = dynamic_cast<TControlObj*>(f->ItemHint()->ObjectOrNull());
        if (co && co->HeldControl() == control) {
            if (const int i = IndexOfItem(f->ItemHint()); i >= 0) return i;
        }
    }
    for (int i = 0; i < Count(); ++i) {
        auto* co = dynamic_cast<TControlObj*>(Items(i)->ObjectOrNull());
        if (co && co->HeldControl() == control) return i;
    }
    return -1;
}

// The font in effect at index is that of the nearest font item before it, or the text's own Font
// when there is none. An index past the end looks back from the last item.
const TFont& TRichText::FontAt(int index) {
    for (int i = std::min(index, Count()) - 1; i >= 0; --i)
        if (auto* f = dynamic_cast<TFontObj*>(Items(i)->ObjectOrNull())) return *f->Font();
    return Font();
}

// ---- streaming ---------------------------------------------------------------------------------------

bool TRichText::IsParBodyStored() const {
    // The writer asks just before it writes the items: number the control items now, so the tags
    // the items carry match the children written after them.
    const_cast<TRichText*>(this)->NumberControlItems();
    return true;
}

// Tags run 1..n in document order. Items whose control is gone are skipped and get no tag.
void TRichText::NumberControlItems() {
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        auto* co = dynamic_cast<TControlObj*>(Items(i)->ObjectOrNull());
        if (!co) continue;
        TControl* c = co->HeldControl();
        if (!c) continue;
        co->Tag = ++n;
        c->SetTag(n);
    }
}

void TRichText::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // The controls of the items go first, in document order; then any other child the root owns
    // (a cover control belongs to its paragraph end and is not written).
    std::vector<TControl*> written;
    for (int i = 0; i < Count(); ++i) {
        auto* co = dynamic_cast<TControlObj*>(Items(i)->ObjectOrNull());
        if (TControl* c = co ? co->HeldControl() : nullptr) {
            proc(c);
            written.push_back(c);
        }
    }
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (dynamic_cast<TCoverControl*>(c) || std::find(written.begin(), written.end(), c) != written.end()) continue;
        // Other children are written only when the root owns them.
        if (c->Owner() == root) proc(c);
    }
}

void TRichText::Loaded() {
    TSXScrollingWinControl::Loaded();
    BeginUpdate();
    {
        TScopeExit end([&] { EndUpdate(); });
        // Each child with a tag goes back to the item whose object carries it, whatever the order
        // the children were read in.
        // Items waiting for their child, by tag, in document order.
        std::unordered_map<int, std::deque<TControlObj*>> waiting;
        for (int j = 0; j < Count(); ++j)
            if (auto* co = dynamic_cast<TControlObj*>(Items(j)->ObjectOrNull()); co && !co->HeldControl() && co->Tag > 0)
                waiting[co->Tag].push_back(co);
        for (int i = 0; i < ControlCount(); ++i) {
            TControl* c = Controls(i);
            if (c->Tag() <= 0) continue;
            auto it = waiting.find(c->Tag());
            if (it == waiting.end() || it->second.empty()) continue;
            TControlObj* co = it->second.front();
            it->second.pop_front();
            co->SetControl(c);
            AttachControl(c);
        }
        for (int i = 0; i < Count(); ++i)
            if (auto* h = dynamic_cast<THrtControl*>(Items(i)->Type() == pt_Hrt ? Items(i)->GetControl() : nullptr)) h->SetRichText(this);
    }
    ActivateBookmarks();
    // Still marked as loading here: the layout held back during the read happens now, once.
    MarkLayoutDirty();
    RealignNow();
}

void TRichText::ActivateBookmarks() {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Type() != pt_Bookmark) continue;
        auto* b = dynamic_cast<TTextBookmark*>(Items(i)->GetControl());
        if (b && b->SelectionParOrNull()) b->SelectionParOrNull()->Activate();
    }
}

void TRichText::DeactivateBookmarks() {
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Type() != pt_Bookmark) continue;
        auto* b = dynamic_cast<TTextBookmark*>(Items(i)->GetControl());
        if (b && b->SelectionParOrNull()) b->SelectionParOrNull()->Deactivate();
    }
}

// The switcher reference is cleared when the switcher goes away. Any other removal outside
// destruction makes the items check whether they lost their control.
void TRichText::Notification(TComponent* component, TOperation operation) {
    TSXScrollingWinControl::Notification(component, operation);
    if (operation == opRemove && component == bkgndBmp_.Get()) bkgndBmp_ = nullptr;
    if (operation == opRemove && !HasState(csDestroying)) ControlRemoved(static_cast<TControl*>(nullptr));
}

void TRichText::ControlRemoved(TControl*) {
    if (!body_) return;
    // The guard of a control that goes away is cleared before anyone hears of it: the items that
    // lost theirs are the ones to delete.
    BeginUpdate();
    TScopeExit end([&] { EndUpdate(); });
    // Items are deleted from the end so the indices still to visit stay valid. The hovered item is
    // cleared first so no dangling pointer is left.
    for (int i = Count() - 1; i >= 0; --i) {
        auto* co = dynamic_cast<TControlObj*>(Items(i)->ObjectOrNull());
        if (co && co->LostControl()) {
            if (hovered_ == Items(i)) hovered_ = nullptr;
            delete Items(i);
        }
    }
}

// ---- registration ------------------------------------------------------------------------------------

void RegisterRichTextClasses() {
    // Registering the classes lets streaming create these objects by class name, including the
    // objects that markup tokens read.
    RegisterClasses({TSrtControl::StaticClass(), THrtControl::StaticClass(), TTabDefine::StaticClass(),
                     TTextBookmark::StaticClass(), TRichText::StaticClass(), TCopyObj::StaticClass(),
                     TFontObj::StaticClass(), TFnt::StaticClass(), TSrt::StaticClass(), THrt::StaticClass(),
                     TGuidWord::StaticClass(), TRichWord::StaticClass(), TWordObj::StaticClass(),
                     TTabObj::StaticClass(), TSoftHrtObj::StaticClass(), TSoftSrtObj::StaticClass(),
                     TControlObj::StaticClass(), TCoverControl::StaticClass()});
}

}  // namespace qva
