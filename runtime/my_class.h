// Small persistent containers and streams shared by every subsystem: the component list that is
// the base of every persistent container, collections whose owner is set later, reference-counted
// components and items, an integer list, a progress-reporting stream and lookup-editor settings.
#pragma once

#include "core/classes.h"
#include "core/published.h"
#include "core/stream.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qva {

// Counts the references taken through its interface (starting at 0) and frees itself when the
// count returns to 0.
class TInterfacedComponent : public TComponent {
    QVA_CLASS(TInterfacedComponent, TComponent)
    using TComponent::TComponent;
    int AddRef() { return ++refCount_; }
    // Answers the new count; the object is gone when it answers 0.
    int Release();
    int RefCount() const { return refCount_; }

private:
    int refCount_ = 0;
};

// A component whose owned components are streamed as its children (and read back as owned
// children), and which answers for them by name.
class TComponentList : public TInterfacedComponent {
    QVA_CLASS(TComponentList, TInterfacedComponent)
    explicit TComponentList(TComponent* owner = nullptr) : TInterfacedComponent(owner) {}
    ~TComponentList() override;

    // Asked of the owning list; false when there is none.
    virtual bool QueryRoot();
    virtual void SetChanging(bool on) {}
    // A new object read from this object's object text, with SetChanging on during the copy.
    virtual TComponentList* Clone();
    // Dispatches the message to this list and to every owned component, through nested lists.
    virtual void Broadcast(TMessage& message);
    virtual std::string GetEditIncluded() { return {}; }
    virtual std::string GetEditExcluded() { return "Name,Tag"; }
    // Calls the object framework's property editor, when one is installed.
    virtual void EditProperties();

    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    TComponent* GetChildOwner() override { return this; }

    // The property-editor hook of the object framework: object, included and excluded names.
    using TEditPropertiesHook = std::function<void(TComponentList*, const std::string&, const std::string&)>;
    static TEditPropertiesHook& EditPropertiesHook();

    // Field data the object framework keeps with the object.
    std::vector<std::string> StringFields;
    std::vector<int> IntegerFields;
    std::vector<std::unique_ptr<TObject>> LookupFields;
};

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

// Reports reading progress of another stream: when the position has moved more than 1999 bytes
// since the last report, OnProgress(position, size at creation, Id).
class TProgressStream : public TStream {
public:
    explicit TProgressStream(TStream* inner);  // not owned
    // Opened for reading, others may read and write; owned.
    explicit TProgressStream(std::string_view fileName);
    ~TProgressStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override { return inner_->Write(buffer, count); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return inner_->Seek(offset, origin); }
    int64_t GetSize() override { return inner_->GetSize(); }

    std::function<void(int64_t position, int64_t size, int id)> OnProgress;
    int Id = 0;
    int64_t Size() const { return size_; }

private:
    TStream* inner_;
    std::unique_ptr<TStream> owned_;
    int64_t size_ = 0;
    int64_t lastReported_ = 0;
};

enum TLookupEditInfoStyle { le_NoEdit };
QVA_DECLARE_ENUM_INFO(TLookupEditInfoStyle);
using TLookupEditInfoStyles = TSet<TLookupEditInfoStyle>;

// Settings of the object framework's lookup editors, owned by a component.
class TLookupEditInfo : public TPersistent {
    QVA_CLASS(TLookupEditInfo, TPersistent)
    explicit TLookupEditInfo(TComponent* owner = nullptr) : owner_(owner) {}
    TPersistent* GetOwner() const override { return owner_; }
    void Assign(const TPersistent* source) override;

    std::string Descr;
    TComponentRef<TComponent> PopupMenu;
    TEvent<TObject*, TObject*, std::string&> OnGetItemText;
    TNotifyEvent OnInsertItemClick;
    TEvent<TObject*, TObject*> OnEditItem;
    TLookupEditInfoStyles Styles;

private:
    TComponent* owner_;
};

}  // namespace qva
