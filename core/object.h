// The root of the object model: TObject with its class information and message dispatch.
//
// A class joins the model by putting QVA_CLASS(TName, TParent) at the top of its body and
// QVA_DEFINE_CLASS(TName) { ...published properties... } in its .cpp (core/published.h has the
// builder). Classes a file may name are also registered by name (core/class_registry.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

class TObject;
class TComponent;
class TCollection;
class TCollectionItem;
struct TPropInfo;
struct TMethodInfo;
struct TFieldInfo;
template <class T>
class TClassBuilder;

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

}  // namespace qva
