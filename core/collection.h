// Collections: owned lists of items of one class, streamed as a collection property.
#pragma once

#include "core/persistent.h"

#include <string>
#include <vector>

namespace qva {

// An item belongs to at most one collection at a time, which deletes it.
class TCollectionItem : public TPersistent {
    QVA_CLASS(TCollectionItem, TPersistent)
    explicit TCollectionItem(TCollection* collection = nullptr);
    ~TCollectionItem() override;

    TCollection* Collection() const { return collection_; }
    void SetCollection(TCollection* c);
    int ID() const { return id_; }
    int Index() const;
    // Moves the item within its collection.
    void SetIndex(int index);
    virtual std::string DisplayName() const { return ClassName(); }
    TPersistent* GetOwner() const override;
    std::string GetNamePath() const override;

protected:
    // With allItems true, Update gets null and refreshes every item; nothing happens while an
    // update bracket is open.
    void Changed(bool allItems);

private:
    friend class TCollection;
    // Null when detached; only TCollection writes it.
    TCollection* collection_ = nullptr;
    // Assigned by the collection when the item is inserted.
    int id_ = 0;
};

class TCollection : public TPersistent {
    QVA_CLASS(TCollection, TPersistent)
    explicit TCollection(const TClass* itemClass = TCollectionItem::StaticClass(), TPersistent* owner = nullptr);
    ~TCollection() override;

    const TClass* ItemClass() const { return itemClass_; }
    int Count() const { return static_cast<int>(items_.size()); }
    TCollectionItem* Items(int index) const;
    TCollectionItem* operator[](int index) const { return Items(index); }
    template <class T>
    T* ItemAs(int index) const {
        // A static_cast, so T must be the item's actual class or one of its bases.
        return static_cast<T*>(Items(index));
    }
    TCollectionItem* Add();
    TCollectionItem* Insert(int index);
    void Delete(int index);
    void Clear();
    TCollectionItem* FindItemID(int id) const;
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    TPersistent* GetOwner() const override { return owner_; }
    std::string GetNamePath() const override;
    // The name the owner publishes this collection under (for messages).
    std::string PropName;

    // Copies the items (each through its Assign).
    void Assign(const TPersistent* source) override;

protected:
    // Receives the changed item, or null when any item may have changed.
    virtual void Update(TCollectionItem* item) {}
    // added is true after the item joins the list and false before it leaves.
    virtual void Notify(TCollectionItem* item, bool added) {}
    void Changed();
    TPersistent* owner_ = nullptr;

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    const TClass* itemClass_;
    // Owned; their order here is each item's Index.
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    // While above zero, calls to Update are held back until EndUpdate.
    int updateCount_ = 0;
};

}  // namespace qva
