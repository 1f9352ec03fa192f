/*
 * Keeps a Back/Forward history of places without duplicates, with a cursor. Items are compared
 * through their virtual Equals and copied through Clone, which creates an object of the same
 * registered class and assigns into it. GoToItem never moves the cursor itself: it raises
 * OnJumpToItem, and while jumping_ is set AddToHistory swaps the entry at the cursor for the place
 * being left. Entries removed during the jump wait in retired_, so the pointer handed to the
 * handler stays valid. When the jump ends, the cursor is found again by searching for a clone of
 * the target.
 */
#include "navigation/history_list.h"

#include "core/format.h"
#include "core/published.h"
#include "core/scope_guard.h"

namespace qva {

QVA_DEFINE_CLASS(THistoryListItem) {}

QVA_DEFINE_CLASS(TQvaDemoHistListItem) {
    c.Int("TopicId", &TQvaDemoHistListItem::TopicId);
}

QVA_DEFINE_CLASS(THistoryListEx) {
    c.Int("CountLimit", &THistoryListEx::CountLimit, &THistoryListEx::SetCountLimit).Default(30)
     .Event("OnChanged", &THistoryListEx::OnChanged)
     .Event("OnJumpToItem", &THistoryListEx::OnJumpToItem);
}

bool THistoryListItem::Equals(const THistoryListItem& other) const {
    // Base equality ignores content: any two items of one class are equal, so plain
    // THistoryListItem entries collapse to one per class.
    return ClassType() == other.ClassType();
}

std::unique_ptr<THistoryListItem> THistoryListItem::Clone() const {
    // The registry creates an ownerless instance of the runtime class; it stays held as TObject
    // until the cast succeeds, so a failed cast frees it before throwing.
    std::unique_ptr<TObject> made(ClassType()->Create(nullptr));
    auto* item = dynamic_cast<THistoryListItem*>(made.get());
    if (!item) throw EInvalidOperation("THistoryListItem.Clone: " + ClassName() + " cannot be created");
    made.release();
    std::unique_ptr<THistoryListItem> clone(item);
    // A subclass that adds fields must override Assign, as TQvaDemoHistListItem does, or its clone
    // keeps default values.
    clone->Assign(this);
    return clone;
}

bool TQvaDemoHistListItem::Equals(const THistoryListItem& other) const {
    auto* o = dynamic_cast<const TQvaDemoHistListItem*>(&other);
    // Another class throws instead of answering false; IndexOf calls Equals on every entry, so a
    // list must hold one item class only.
    if (!o) throw EInvalidCast("Invalid class typecast");
    return o->TopicId == TopicId;
}

void TQvaDemoHistListItem::Assign(const TPersistent* source) {
    if (auto* o = dynamic_cast<const TQvaDemoHistListItem*>(source)) {
        TopicId = o->TopicId;
        return;
    }
    inherited::Assign(source);
}

THistoryListEx::THistoryListEx(TComponent* owner) : TComponent(owner) {}

THistoryListEx::~THistoryListEx() {
    items_.clear();
    current_ = 0;
}

THistoryListItem* THistoryListEx::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return items_[static_cast<size_t>(index)].get();
}

int THistoryListEx::IndexOf(const THistoryListItem& item) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<size_t>(i)]->Equals(item)) return i;
    return -1;
}

bool THistoryListEx::CanBack() const { return Count() > 0 && current_ > 0; }
// After AddToHistory the cursor usually sits one past the end (Count 3, current_ 3), where
// CanForward is false and CanBack is true.
bool THistoryListEx::CanForward() const { return Count() > 0 && current_ < Count() - 1; }

void THistoryListEx::Back() {
    if (CanBack()) GoToItem(current_ - 1);
}

void THistoryListEx::Forward() {
    if (CanForward()) GoToItem(current_ + 1);
}

void THistoryListEx::Retire(int index) {
    // During a jump the handler still holds the entry it was sent; entries leave only afterwards.
    auto it = items_.begin() + index;
    // Outside a jump erase destroys the entry; during one it is first moved to retired_ and erase
    // removes the empty slot.
    if (jumping_) retired_.push_back(std::move(*it));
    items_.erase(it);
}

void THistoryListEx::Changed() {
    if (OnChanged) OnChanged(this);
}

void THistoryListEx::Clear() {
    while (!items_.empty()) Retire(Count() - 1);
    current_ = 0;
    if (!HasState(csDestroying)) Changed();
}

void THistoryListEx::SetCountLimit(int limit) {
    if (limit == countLimit_) return;
    Clear();
    // Clear runs even when the limit grows. A limit of 0 or below turns trimming off, since
    // AddToHistory trims only while countLimit_ > 0; 3 is stored as 5, 40 as 40.
    countLimit_ = (limit >= 1 && limit <= 4) ? 5 : limit;
}

void THistoryListEx::AddToHistory(std::unique_ptr<THistoryListItem> item) {
    if (!item) throw Exception("THistoryListEx.AddToHistory: Wrong aHistoryListItem");
    if (item->IsIgnored()) return;
    // The list keeps whatever state it reached when a comparison or the event handler fails: the
    // place being left is not worth an error shown in the middle of a navigation.
    try {
        int index = IndexOf(*item);
        if (current_ >= 0 && current_ < Count()) {
            // The cursor on an entry means a jump is under way or was made: [A,B,C] with current_
            // 1 and X added while jumping gives [A,X,C]; GoToItem then relocates the cursor.
            // Outside a jump the entry at the cursor is dropped and the item appended past it.
            if (jumping_) {
                retired_.push_back(std::move(items_[static_cast<size_t>(current_)]));
                items_[static_cast<size_t>(current_)] = std::move(item);
                return;
            }
            Retire(current_);
            items_.push_back(std::move(item));
            current_ = Count();
        } else {
            // A new place is appended and the oldest dropped down to the limit (limit 5, 6
            // entries: index 0 goes); a known place moves to the end, so no duplicate forms.
            if (index < 0) {
                items_.push_back(std::move(item));
                while (countLimit_ > 0 && Count() > countLimit_) Retire(0);
            } else {
                Retire(index);
                items_.push_back(std::move(item));
            }
            // During a jump the cursor is left for GoToItem to recompute.
            if (!jumping_) current_ = Count();
        }
        Changed();
    } catch (const std::exception&) {
    }
}

void THistoryListEx::GoToItem(int index) {
    if (index == current_ || index < 0 || index >= Count()) return;
    // The handler's AddToHistory may swap this entry out, so a clone is kept; afterwards IndexOf
    // finds where the place ended up, or -1 if it is gone.
    std::unique_ptr<THistoryListItem> target = items_[static_cast<size_t>(index)]->Clone();
    {
        jumping_ = true;
        // Runs even when the handler throws: the jump ends, retired entries are freed once no
        // handler can use them, and the cursor is relocated.
        TScopeExit endJump([&] {
            jumping_ = false;
            retired_.clear();
            current_ = IndexOf(*target);
        });
        if (OnJumpToItem) OnJumpToItem(items_[static_cast<size_t>(index)].get());
    }
    // Reached only when the handler returned normally.
    Changed();
}

}  // namespace qva
