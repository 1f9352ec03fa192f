// A persistent list of 32-bit integers.
#pragma once

#include "core/string_list.h"

#include <cstdint>
#include <vector>

namespace qva {

// A list of 32-bit signed integers, optionally sorted. Besides SaveBinary and Duplicates it
// streams its values as "BinList" (binary: a count and the values) or, without SaveBinary, as
// "StringList" (decimal strings).
class TIntegerList : public TPersistent {
    QVA_CLASS(TIntegerList, TPersistent)
    TIntegerList() = default;

    // Sorted: binary search; a present value is ignored (dupIgnore, answering its index), refused
    // (dupError: "TIntegerList.Add: Duplicate item \"%d\"") or added beside it (dupAccept).
    int Add(int32_t value);
    int IndexOf(int32_t value) const;
    int32_t Items(int index) const;
    int32_t operator[](int index) const { return Items(index); }
    // "TIntegerList.SetItem: Cannot perform while sorted" in sorted mode.
    void SetItem(int index, int32_t value);
    void Delete(int index);
    void Clear() { items_.clear(); }
    int Count() const { return static_cast<int>(items_.size()); }
    void Assign(const TPersistent* source) override;
    const std::vector<int32_t>& Values() const { return items_; }

    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool SaveBinary = true;

    void DefineProperties(TFiler& filer) override;

private:
    bool Find(int32_t value, int& index) const;
    void Check(int index) const;
    std::vector<int32_t> items_;
    bool sorted_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

}  // namespace qva
