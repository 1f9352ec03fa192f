// The object model every persistent thing of the program stands on: TObject with its class
// information, TPersistent (assignment and extra streamed properties), TComponent (ownership,
// names, free notifications, loading state), collections, string lists and pointer lists.
//
// A class joins the model by putting QVA_CLASS(TName, TParent) at the top of its body and
// QVA_DEFINE_CLASS(TName) { ...published properties... } in its .cpp (core/published.h has the
// builder). Classes a file may name are also registered by name (RegisterClass).
#pragma once

#include "platform/exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

QVA_DECLARE_EXCEPTION(EComponentError, Exception);
QVA_DECLARE_EXCEPTION(EClassNotFound, EStreamError);
QVA_DECLARE_EXCEPTION(EFilerError, EStreamError);

class TObject;
class TPersistent;
class TComponent;
class TCollection;
class TCollectionItem;
class TStream;
class TFiler;
class TReader;
class TWriter;
struct TPropInfo;
struct TMethodInfo;
struct TFieldInfo;
template <class T>
class TClassBuilder;

// ---- Sets of enumeration values (at most 32 members) ---------------------------------------------

template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> items) {
        for (E e : items) bits_ |= Bit(e);
    }
    static constexpr TSet FromBits(uint32_t bits) {
        TSet s;
        s.bits_ = bits;
        return s;
    }
    constexpr uint32_t Bits() const { return bits_; }
    constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr TSet& Include(E e) {
        bits_ |= Bit(e);
        return *this;
    }
    constexpr TSet& Exclude(E e) {
        bits_ &= ~Bit(e);
        return *this;
    }
    constexpr TSet operator|(TSet o) const { return FromBits(bits_ | o.bits_); }
    constexpr TSet operator&(TSet o) const { return FromBits(bits_ & o.bits_); }
    constexpr TSet operator-(TSet o) const { return FromBits(bits_ & ~o.bits_); }
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr uint32_t Bit(E e) { return uint32_t(1) << static_cast<unsigned>(e); }
    uint32_t bits_ = 0;
};

// ---- Class information ----------------------------------------------------------------------------

// What the program knows of a class: its name, its parent, how to create an instance, and what it
// publishes. One per class, built on first use and never freed.
struct TClass {
    std::string Name;
    const TClass* Parent = nullptr;
    // Creates an instance for the reader: components get their owner; collection items their
    // collection; other persistent objects ignore the argument. Null for abstract classes.
    TObject* (*Create)(TComponent* owner) = nullptr;
    TCollectionItem* (*CreateItem)(TCollection* collection) = nullptr;
    // Tests whether an object is an instance of this class (or a descendant).
    bool (*IsInstance)(const TObject* object) = nullptr;

    // Published members declared by this class itself, in declaration order.
    std::vector<TPropInfo*> OwnProperties;
    std::vector<TMethodInfo*> Methods;
    std::vector<TFieldInfo*> Fields;

    bool InheritsFrom(const TClass* other) const;
    // Every published property, ancestors' first; a redeclared property keeps its ancestor's place.
    const std::vector<const TPropInfo*>& Properties() const;
    const TPropInfo* FindProperty(std::string_view name) const;
    const TMethodInfo* FindMethod(std::string_view name) const;
    const TFieldInfo* FindField(std::string_view name) const;
    bool IsComponent() const;

    mutable std::vector<const TPropInfo*> allProps_;
    mutable bool allPropsBuilt_ = false;
};

// ---- TObject ----------------------------------------------------------------------------------------

// A message dispatched to an object (window messages and broadcasts): its number, two parameters
// and the answer.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    static const TClass* StaticClass();
    virtual const TClass* ClassType() const { return StaticClass(); }
    const TClass* ClassInfo() const { return ClassType(); }
    const std::string& ClassName() const { return ClassType()->Name; }
    bool InheritsFrom(const TClass* cls) const { return ClassType()->InheritsFrom(cls); }
    template <class T>
    bool Is() const {
        return dynamic_cast<const T*>(this) != nullptr;
    }
    // Handles a message by its number; what no class handles goes to DefaultHandler.
    virtual void Dispatch(TMessage& message) { DefaultHandler(message); }
    virtual void DefaultHandler(TMessage& message) {}
};

// Put at the top of a class body. Declares the class information; QVA_DEFINE_CLASS in the .cpp
// defines it.
#define QVA_CLASS(Name, Parent)                                                            \
public:                                                                                    \
    using inherited = Parent;                                                              \
    static const ::qva::TClass* StaticClass();                                             \
    const ::qva::TClass* ClassType() const override { return Name::StaticClass(); }        \
    static void DescribeClass(::qva::TClassBuilder<Name>& c);                              \
                                                                                           \
public:

// ---- Events ---------------------------------------------------------------------------------------

// An event: the object it calls into, the callable and the method's published name (what is
// streamed and what AssignEvents copies). Empty when Code is empty.
template <class... Args>
struct TEvent {
    TObject* Target = nullptr;
    std::function<void(Args...)> Code;
    std::string MethodName;

    TEvent() = default;
    template <class F>
    TEvent(F f) : Code(std::move(f)) {}
    explicit operator bool() const { return static_cast<bool>(Code); }
    void operator()(Args... args) const {
        if (Code) Code(args...);
    }
    void Clear() { *this = TEvent(); }
};
using TNotifyEvent = TEvent<TObject*>;

// ---- TPersistent ----------------------------------------------------------------------------------

class TPersistent : public TObject {
    QVA_CLASS(TPersistent, TObject)
    // Copies what `source` holds into this object; classes that know the source override
    // Assign or the source's AssignTo. Otherwise EConvertError "Cannot assign a %s to a %s".
    virtual void Assign(const TPersistent* source);
    // The owner used for dotted names in messages and streaming (a collection answers its owner).
    virtual TPersistent* GetOwner() const { return nullptr; }
    // The name of the object in messages ("Form1.Button1"), as GetNamePath.
    virtual std::string GetNamePath() const;
    // Declares extra streamed properties (binary blobs, lists) beside the published ones.
    virtual void DefineProperties(TFiler& filer) {}

protected:
    virtual void AssignTo(TPersistent* dest) const;
    [[noreturn]] void AssignError(const TPersistent* source) const;
};

// ---- TComponent -----------------------------------------------------------------------------------

enum TComponentStateFlag {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance,
};
using TComponentState = TSet<TComponentStateFlag>;

enum TOperation { opInsert, opRemove };

using TGetChildProc = std::function<void(TComponent*)>;

class TComponent : public TPersistent {
    QVA_CLASS(TComponent, TPersistent)
    explicit TComponent(TComponent* owner = nullptr);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const;
    // Position among the owner's components, -1 without an owner.
    int ComponentIndex() const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees every owned component, last first.
    void DestroyComponents();
    // The owned component of that name, ignoring letter case; null when none (or name empty).
    TComponent* FindComponent(std::string_view name) const;

    const std::string& Name() const { return name_; }
    // EComponentError "'%s' is not a valid component name" / "A component named %s already exists".
    void SetName(const std::string& newName);
    int64_t Tag() const { return tag_; }
    void SetTag(int64_t tag) { tag_ = tag; }

    TComponentState ComponentState() const { return state_; }
    bool HasState(TComponentStateFlag f) const { return state_.Contains(f); }
    void SetDesigning(bool on, bool recurse = true);

    // Asks `component` to tell this one (through Notification) when it goes away.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Streaming hooks.
    // The components written as children of this one (default: a root writes the owned components
    // that have no parent component).
    virtual void GetChildren(const TGetChildProc& proc, TComponent* root);
    // The owner of children read under this component; null means the root being read.
    virtual TComponent* GetChildOwner() { return nullptr; }
    // The component handed to SetParentComponent of children read under this one.
    virtual TComponent* GetChildParent() { return this; }
    // The reader hands each child the parent component it was read under (a control layer makes
    // it the control's parent).
    virtual void SetParentComponent(TComponent* parent) {}
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual bool HasParent() const { return false; }
    // Called with the child position of a record carrying one.
    virtual void SetChildOrder(TComponent* child, int order) {}
    // Called once the whole stream (and every stream of an inherited chain) is read and fixed up.
    virtual void Loaded();
    std::string GetNamePath() const override;

    // Called before destruction starts (the state gets csDestroying) and for every owned component.
    void Destroying();

    // Internal: the cell guarded references share; cleared when the component goes away.
    const std::shared_ptr<TComponent*>& GuardCell();
    void SetStateFlag(TComponentStateFlag f, bool on);

protected:
    // Told about components inserted into or removed from the owner, and about components that
    // asked for free notification going away. The base passes it to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);
    virtual void ValidateRename(TComponent* component, const std::string& curName, const std::string& newName);
    virtual void ValidateInsert(TComponent* component) {}

private:
    // Sets or clears the owner's published field named after this component.
    void SetReference(bool enable);
    void Insert(TComponent* c);
    void Remove(TComponent* c);

    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
    std::string name_;
    int64_t tag_ = 0;
    TComponentState state_;
    std::shared_ptr<TComponent*> guard_;
};

// A reference to a component that is cleared when the component goes away, like a guarded
// pointer: for fields that point at components someone else owns.
template <class T>
class TComponentRef {
public:
    TComponentRef() = default;
    TComponentRef(T* p) { Reset(p); }
    TComponentRef& operator=(T* p) {
        Reset(p);
        return *this;
    }
    T* Get() const {
        if (!cell_ || !*cell_) return nullptr;
        return static_cast<T*>(*cell_);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    operator T*() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset(T* p = nullptr) {
        if (!p) {
            cell_.reset();
            return;
        }
        cell_ = static_cast<TComponent*>(p)->GuardCell();
    }

private:
    std::shared_ptr<TComponent*> cell_;
};

bool IsValidIdent(std::string_view s);

// Components every read may resolve "Root.Name" references against (forms and data modules that
// exist); a root is removed when it goes away.
void AddGlobalRoot(TComponent* root);
void RemoveGlobalRoot(TComponent* root);
TComponent* FindGlobalComponent(std::string_view name);

// ---- TList ----------------------------------------------------------------------------------------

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

// ---- TStrings and TStringList ---------------------------------------------------------------------

enum TDuplicates { dupIgnore, dupAccept, dupError };

// A list of strings each with an attached object (not owned). Lines of Text end with CR LF.
class TStrings : public TPersistent {
    QVA_CLASS(TStrings, TPersistent)
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual void Put(int index, const std::string& s);
    virtual TObject* GetObject(int index) const { return nullptr; }
    virtual void PutObject(int index, TObject* object) {}
    virtual void Insert(int index, const std::string& s) = 0;
    virtual void InsertObject(int index, const std::string& s, TObject* object);
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* object);
    void AddStrings(const TStrings& other);
    virtual int IndexOf(std::string_view s) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const TObject* object) const;
    void Exchange(int a, int b);
    void Move(int from, int to);

    std::string Strings(int index) const { return Get(index); }
    std::string operator[](int index) const { return Get(index); }
    TObject* Objects(int index) const { return GetObject(index); }

    std::string Text() const;
    void SetText(std::string_view text);
    std::string CommaText() const;
    void SetCommaText(std::string_view text);
    char Delimiter = ',';
    char QuoteChar = '"';
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);

    // name=value lines.
    std::string Names(int index) const;
    std::string Values(std::string_view name) const;
    // An empty value removes the line.
    void SetValue(std::string_view name, const std::string& value);
    std::string ValueFromIndex(int index) const;

    void BeginUpdate() { ++updateCount_; }
    void EndUpdate() { --updateCount_; }

    void Assign(const TPersistent* source) override;
    bool Equals(const TStrings& other) const;
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    std::vector<std::string> ToVector() const;

    // Name comparisons honour this (TStringList's CaseSensitive; plain lists ignore case).
    virtual int CompareStrings(std::string_view a, std::string_view b) const;

    // Streams the lines as the "Strings" property: a list of string values.
    void DefineProperties(TFiler& filer) override;

protected:
    [[noreturn]] void Error(const char* msg, int data) const;
    int updateCount_ = 0;
};

class TStringList : public TStrings {
    QVA_CLASS(TStringList, TStrings)
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines);

    int Count() const override { return static_cast<int>(items_.size()); }
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    void Insert(int index, const std::string& s) override;
    void InsertObject(int index, const std::string& s, TObject* object) override;
    void Delete(int index) override;
    void Clear() override;
    int Add(const std::string& s) override;
    int IndexOf(std::string_view s) const override;
    // Binary search of a sorted list; true when found, `index` is the place either way.
    bool Find(std::string_view s, int& index) const;
    void Sort();
    void CustomSort(const std::function<int(TStringList&, int, int)>& compare);

    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool CaseSensitive() const { return caseSensitive_; }
    void SetCaseSensitive(bool on);
    int CompareStrings(std::string_view a, std::string_view b) const override;

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    void CheckIndex(int index) const;
    struct Item {
        std::string s;
        TObject* o = nullptr;
    };
    std::vector<Item> items_;
    bool sorted_ = false;
    bool caseSensitive_ = false;
    TDuplicates duplicates_ = dupIgnore;
};

// ---- Collections ----------------------------------------------------------------------------------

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
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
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
    virtual void Update(TCollectionItem* item) {}
    virtual void Notify(TCollectionItem* item, bool added) {}
    void Changed();
    TPersistent* owner_ = nullptr;

private:
    friend class TCollectionItem;
    void InsertItem(TCollectionItem* item);
    void RemoveItem(TCollectionItem* item);
    const TClass* itemClass_;
    std::vector<TCollectionItem*> items_;
    int nextId_ = 0;
    int updateCount_ = 0;
};

// ---- Class registry -------------------------------------------------------------------------------

// Registers a class by name. Registering the same class again is harmless; another class of the
// same name raises EFilerError "A class named %s already exists".
void RegisterClass(const TClass* cls);
void RegisterClasses(std::initializer_list<const TClass*> classes);
void UnregisterClass(const TClass* cls);
// Null when not registered.
const TClass* GetClass(std::string_view name);
// EClassNotFound "Class %s not found".
const TClass* FindClass(std::string_view name);

}  // namespace qva
