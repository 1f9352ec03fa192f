/*
 * Keeps non-owned TObject pointers in a vector behind bounds-checked indexes. Every index out of
 * range throws EListError naming that index. Insert also accepts Count itself, which appends.
 */
#include "core/list.h"

#include "core/format.h"

#include <algorithm>

namespace qva {

void TList::Check(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
}

TObject* TList::Items(int index) const {
    Check(index);
    return items_[static_cast<size_t>(index)];
}

void TList::SetItem(int index, TObject* item) {
    Check(index);
    items_[static_cast<size_t>(index)] = item;
}

int TList::Add(TObject* item) {
    items_.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
    // The bound is Count rather than Count - 1, so inserting at the end is allowed.
    if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", index));
    items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

// Only the first occurrence is removed. The result is its former index, or -1 when the item is
// absent and nothing changes.
int TList::Remove(TObject* item) {
    const int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

int TList::IndexOf(const TObject* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Exchange(int a, int b) {
    Check(a);
    Check(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

// to is checked against the count before the delete, and Items checks from. The item is then taken
// out and put back at to, so Move(0, 2) on [a,b,c] gives [b,c,a].
void TList::Move(int from, int to) {
    if (from == to) return;
    Check(to);
    TObject* item = Items(from);
    Delete(from);
    Insert(to, item);
}

// stable_sort keeps items that compare equal in their current order.
void TList::Sort(const std::function<bool(TObject*, TObject*)>& less) { std::stable_sort(items_.begin(), items_.end(), less); }

}  // namespace qva
