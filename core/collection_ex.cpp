/*
 * Registers the extended collection classes, adds items at a position, and frees counted items.
 */
#include "core/collection_ex.h"

#include "core/published.h"

namespace qva {

QVA_DEFINE_CLASS(TCollectionEx) {}

TCollectionItem* TCollectionEx::InsertAt(int index) {
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

QVA_DEFINE_CLASS(TInterfacedCollectionItem) {}

int TInterfacedCollectionItem::Release() {
    // After the item deletes itself, only n may be used.
    const int n = --refCount_;
    if (n == 0) delete this;
    return n;
}

}  // namespace qva
