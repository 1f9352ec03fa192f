// TList: a list of object pointers it does not own.
#pragma once

#include "platform/exceptions.h"

#include <functional>
#include <vector>

namespace qva {

class TObject;

// A list of object pointers it does not own. EListError "List index out of bounds (%d)".
class TList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TObject* Items(int index) const;
    TObject* operator[](int index) const { return Items(index); }
    void SetItem(int index, TObject* item);
    int Add(TObject* item);
    void Insert(int index, TObject* item);
    void Delete(int index);
    int Remove(TObject* item);
    int IndexOf(const TObject* item) const;
    void Clear() { items_.clear(); }
    void Exchange(int a, int b);
    void Move(int from, int to);
    TObject* First() const { return Items(0); }
    TObject* Last() const { return Items(Count() - 1); }
    void Sort(const std::function<bool(TObject*, TObject*)>& less);
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void Check(int index) const;
    std::vector<TObject*> items_;
};

}  // namespace qva
