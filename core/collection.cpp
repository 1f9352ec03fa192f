/*
 * Keeps an ordered list of item pointers that the collection owns and deletes. Items attach
 * through SetCollection, which goes through InsertItem and RemoveItem so that the list, each
 * item's back pointer and its id stay in step. Each add, removal or move calls the virtual Update,
 * unless BeginUpdate has raised the count; in that case EndUpdate makes one call once the count is
 * back at zero.
 */
#include "core/collection.h"

#include "core/format.h"
#include "core/published.h"
#include "core/scope_guard.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TCollectionItem) {}
QVA_DEFINE_CLASS(TCollection) {}

TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

// An attached item takes itself out of the list when deleted, so deleting an item is how it is
// removed.
TCollectionItem::~TCollectionItem() {
    if (collection_) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* c) {
    if (c == collection_) return;
    // Leaves the old collection first; InsertItem then sets collection_ and gives the item a new
    // id.
    if (collection_) collection_->RemoveItem(this);
    if (c) c->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    auto& v = collection_->items_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int index) {
    const int cur = Index();
    // Detached items and negative targets are ignored, and a target past the end throws. Example:
    // in [A,B,C], moving C to 0 erases to [A,B], then inserts to give [C,A,B].
    if (cur < 0 || index < 0 || cur == index) return;
    auto& v = collection_->items_;
    if (index >= static_cast<int>(v.size())) throw EListError(Format("List index out of bounds (%d)", index));
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, this);
    Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
    if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return collection_; }

std::string TCollectionItem::GetNamePath() const {
    if (!collection_) return ClassName();
    return Format("%s[%d]", collection_->GetNamePath(), Index());
}

TCollection::TCollection(const TClass* itemClass, TPersistent* owner) : owner_(owner), itemClass_(itemClass) {}

TCollection::~TCollection() {
    // Items are unhooked before deletion so their destructors do not call back into RemoveItem,
    // and the raised count keeps Changed from reaching Update.
    updateCount_ = 1;
    while (!items_.empty()) {
        TCollectionItem* item = items_.back();
        items_.pop_back();
        item->collection_ = nullptr;
        delete item;
    }
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return items_[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    if (!itemClass_ || !itemClass_->CreateItem)
        throw EInvalidOperation(Format("Cannot create an item of class %s", itemClass_ ? itemClass_->Name : std::string("nil")));
    return itemClass_->CreateItem(this);
}

TCollectionItem* TCollection::Insert(int index) {
    // Add appends the item, so it is then moved to index.
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    while (!items_.empty()) delete items_.back();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    for (TCollectionItem* i : items_)
        if (i->id_ == id) return i;
    return nullptr;
}

void TCollection::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

std::string TCollection::GetNamePath() const {
    std::string name = PropName.empty() ? ClassName() : PropName;
    if (owner_) {
        const std::string ownerPath = owner_->GetNamePath();
        if (!ownerPath.empty()) return ownerPath + "." + name;
    }
    return name;
}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    // Ids count up from 0 and are never reused, so FindItemID still finds an item after it moves.
    item->id_ = nextId_++;
    Notify(item, true);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    Notify(item, false);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
    Changed();
}

void TCollection::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TCollection*>(source)) {
        if (src == this) return;
        BeginUpdate();
        {
            // Ends the update even if Clear or an item's Assign throws, so the count does not stay
            // raised.
            TScopeExit endUpdate([&] { EndUpdate(); });
            Clear();
            for (TCollectionItem* item : src->items_) Add()->Assign(item);
        }
        return;
    }
    TPersistent::Assign(source);
}

}  // namespace qva
