// Collections the subsystems' persistent containers use: one whose owner is set after creation,
// and reference-counted items.
#pragma once

#include "core/collection.h"

namespace qva {

// A collection whose owner can be set after creation.
class TCollectionEx : public TCollection {
    QVA_CLASS(TCollectionEx, TCollection)
    explicit TCollectionEx(const TClass* itemClass = TCollectionItem::StaticClass(), TPersistent* owner = nullptr)
        : TCollection(itemClass, owner) {}
    void SetOwner(TPersistent* owner) { owner_ = owner; }
    // Adds a new item and moves it to index.
    TCollectionItem* InsertAt(int index);
};

// Reference counted, counting from 1 at creation; freed when the count returns to 0.
class TInterfacedCollectionItem : public TCollectionItem {
    QVA_CLASS(TInterfacedCollectionItem, TCollectionItem)
    using TCollectionItem::TCollectionItem;
    int AddRef() { return ++refCount_; }
    int Release();
    int RefCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

}  // namespace qva
