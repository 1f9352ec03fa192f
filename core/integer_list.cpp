/*
 * Keeps a list of 32-bit integers in a vector that is either in insertion order or sorted. In
 * sorted mode Add and IndexOf use the binary search in Find, and Duplicates decides what Add does
 * with a value already present. Turning Sorted on sorts the values once; after that, every
 * assignment and load sorts again. DefineProperties registers two streamed forms, BinList and
 * StringList. At most one of them is written, chosen by SaveBinary, and neither is written for an
 * empty list.
 */
#include "core/integer_list.h"

#include "core/binary_io.h"
#include "core/filer.h"
#include "core/format.h"
#include "core/published.h"
#include "core/reader.h"
#include "core/strings.h"
#include "core/writer.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TIntegerList) {
    c.Bool("SaveBinary", &TIntegerList::SaveBinary).Default(true)
     .Enum("Duplicates", &TIntegerList::Duplicates, &TIntegerList::SetDuplicates).Default(dupIgnore);
}

void TIntegerList::Check(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
}

// lower_bound gives the insertion index even when the value is absent. For {1,3,5}, searching 4
// gives index 2 and false.
bool TIntegerList::Find(int32_t value, int& index) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), value);
    index = static_cast<int>(it - items_.begin());
    return it != items_.end() && *it == value;
}

int TIntegerList::Add(int32_t value) {
    if (!sorted_) {
        items_.push_back(value);
        return Count() - 1;
    }
    int index;
    if (Find(value, index)) {
        // dupAccept falls through to the insert below, which puts the new value at the lower_bound
        // index, before the equal values already there.
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EListError(Format("TIntegerList.Add: Duplicate item \"%d\"", value));
    }
    items_.insert(items_.begin() + index, value);
    return index;
}

int TIntegerList::IndexOf(int32_t value) const {
    if (sorted_) {
        int index;
        return Find(value, index) ? index : -1;
    }
    auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int32_t TIntegerList::Items(int index) const {
    Check(index);
    return items_[static_cast<size_t>(index)];
}

void TIntegerList::SetItem(int index, int32_t value) {
    if (sorted_) throw EListError("TIntegerList.SetItem: Cannot perform while sorted");
    Check(index);
    items_[static_cast<size_t>(index)] = value;
}

void TIntegerList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

void TIntegerList::SetSorted(bool on) {
    // stable_sort runs only when switching on; switching off keeps the current order, which is
    // sorted.
    if (on && !sorted_) std::stable_sort(items_.begin(), items_.end());
    sorted_ = on;
}

void TIntegerList::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TIntegerList*>(source)) {
        items_ = src->items_;
        // Only the values are copied. This list keeps its own Sorted and Duplicates settings and
        // sorts the copy if it is sorted.
        if (sorted_) std::stable_sort(items_.begin(), items_.end());
        return;
    }
    TPersistent::Assign(source);
}

void TIntegerList::DefineProperties(TFiler& filer) {
    filer.DefineBinaryProperty(
        "BinList",
        [this](TStream& s) {
            const int64_t size = s.GetSize();
            // The layout is a 4-byte count followed by that many 4-byte values.
            if (size < 4) throw EReadError("TIntegerList: BinList too short");
            uint8_t head[4];
            s.ReadBuffer(head, 4);
            const uint32_t count = LoadU32(head);
            // The size must match exactly: a count of 3 needs 16 bytes. The product is taken in 64
            // bits so a large count cannot wrap.
            if (uint64_t(count) * 4 != uint64_t(size - 4)) throw EReadError("TIntegerList: BinList size does not match its count");
            std::vector<int32_t> values(count);
            for (auto& v : values) {
                uint8_t b[4];
                s.ReadBuffer(b, 4);
                v = static_cast<int32_t>(LoadU32(b));
            }
            // Loaded values replace the list as they are; Duplicates is not applied, even in
            // sorted mode.
            items_ = std::move(values);
            if (sorted_) std::stable_sort(items_.begin(), items_.end());
        },
        [this](TStream& s) {
            uint8_t b[4];
            StoreU32(b, static_cast<uint32_t>(items_.size()));
            s.WriteBuffer(b, 4);
            for (int32_t v : items_) {
                StoreU32(b, static_cast<uint32_t>(v));
                s.WriteBuffer(b, 4);
            }
        },
        SaveBinary && !items_.empty());
    filer.DefineProperty(
        "StringList",
        [this](TReader& r) {
            std::vector<int32_t> values;
            r.ReadListBegin();
            while (!r.EndOfList()) values.push_back(StrToInt(r.ReadString()));
            r.ReadListEnd();
            items_ = std::move(values);
            if (sorted_) std::stable_sort(items_.begin(), items_.end());
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int32_t v : items_) w.WriteString(IntToStr(v));
            w.WriteListEnd();
        },
        !SaveBinary && !items_.empty());
}

}  // namespace qva
