// Published properties, methods and fields: what the reader and writer of the component stream
// and the type-information helpers see of a class.
//
// A class declares them in its .cpp, in declaration order, a line each:
//
//   QVA_DEFINE_CLASS(TScanDir) {
//       c.Str("Extensions", &TScanDir::GetExtensions, &TScanDir::SetExtensions)
//        .Bool("IncludeSubdirs", &TScanDir::FIncludeSubdirs).Default(false)
//        .Enum("Mode", &TScanDir::FMode).Default(sm_Files)
//        .Set("Options", &TScanDir::FOptions).Default({})
//        .Double("Volume", &TScanDir::FVolume)
//        .Object("Font", &TScanDir::FFont)            // owned sub-object, written as Font.Name ...
//        .Ref("Source", &TScanDir::FSource)           // component reference, by name
//        .Collection("Items", &TScanDir::FItems)
//        .Strings("FileList", &TScanDir::FFileList)   // written as FileList.Strings
//        .Event("OnChange", &TScanDir::OnChange)
//        .Method("ButtonClick", &TScanDir::ButtonClick)
//        .Field("BackBtn", &TScanDir::BackBtn);       // set when a component of that name is read
//   }
//
// Accessors are either a data member or a getter and setter pair of member functions.
// Without .Default an ordinal property is always written; a string is left out when empty, a
// float when zero, an event when unassigned.
#pragma once

#include "core/collection.h"
#include "core/component.h"
#include "core/string_list.h"

#include <any>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qva {

// ---- Type information of enumerations and sets ------------------------------------------------------

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
};
using TTypeKinds = TSet<TTypeKind>;

struct TTypeInfo {
    TTypeKind Kind = tkUnknown;
    std::string Name;
    std::vector<std::string> Names;  // enumeration: the value names
    const TTypeInfo* CompType = nullptr;  // set: the element enumeration
    int MinValue = 0;
    int MaxValue = 0;
};

TTypeInfo MakeEnumTypeInfo(const char* name, std::initializer_list<const char*> names);
TTypeInfo MakeSetTypeInfo(const TTypeInfo* element);
const TTypeInfo* BooleanTypeInfo();
const TTypeInfo* IntegerTypeInfo();

// The value's name; empty when out of range.
std::string GetEnumName(const TTypeInfo* type, int value);
// The value of a name (ignoring case); -1 when none.
int GetEnumValue(const TTypeInfo* type, std::string_view name);

// Declares (in a header, in the enumeration's namespace) and defines (in a .cpp) the type
// information of an enumeration; the names must follow the values in order.
#define QVA_DECLARE_ENUM_INFO(E) const ::qva::TTypeInfo* QvaTypeInfo(E*)
#define QVA_DEFINE_ENUM_INFO(E, ...)                                                      \
    const ::qva::TTypeInfo* QvaTypeInfo(E*) {                                             \
        static const ::qva::TTypeInfo info = ::qva::MakeEnumTypeInfo(#E, {__VA_ARGS__});  \
        return &info;                                                                     \
    }

template <class E>
const TTypeInfo* TypeInfoOf() {
    if constexpr (std::is_same_v<E, bool>)
        return BooleanTypeInfo();
    else
        return QvaTypeInfo(static_cast<E*>(nullptr));
}
template <class E>
const TTypeInfo* SetTypeInfoOf() {
    static const TTypeInfo info = MakeSetTypeInfo(TypeInfoOf<E>());
    return &info;
}

QVA_DECLARE_ENUM_INFO(TDuplicates);
QVA_DECLARE_ENUM_INFO(TComponentStateFlag);

// ---- Properties -------------------------------------------------------------------------------------

enum class TPropKind {
    Integer,
    Int64,
    Boolean,
    Enumeration,
    Set,
    Single,
    Double,
    Extended,
    Currency,
    Date,
    String,
    Class,       // an owned sub-object, read and written in place
    Reference,   // a component reference, streamed by name
    Collection,
    Strings,
    Method,
};

// An event value as the streaming layer sees it: the callable is a std::function of the event's
// own signature inside std::any.
struct TMethodValue {
    TObject* Target = nullptr;
    std::string Name;
    std::any Code;
    bool Assigned() const { return Code.has_value(); }
};

struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::Integer;
    const TTypeInfo* TypeInfo = nullptr;          // enumerations, Booleans and sets
    const TClass* (*PropClassFn)() = nullptr;     // class kinds
    const std::type_info* EventType = nullptr;    // events: the std::function type

    std::function<int64_t(TObject*)> GetOrd;
    std::function<void(TObject*, int64_t)> SetOrd;
    std::function<double(TObject*)> GetFloat;
    std::function<void(TObject*, double)> SetFloat;
    std::function<std::string(TObject*)> GetStr;
    std::function<void(TObject*, const std::string&)> SetStr;
    std::function<TObject*(TObject*)> GetObj;
    std::function<void(TObject*, TObject*)> SetObj;
    std::function<TMethodValue(TObject*)> GetMethod;
    std::function<void(TObject*, const TMethodValue&)> SetMethod;

    std::optional<int64_t> DefaultOrd;
    std::optional<double> DefaultFloat;
    std::string DefaultStr;
    bool StoredFlag = true;
    std::function<bool(TObject*)> StoredFn;
    // Integer properties whose values have names (colours, character sets): written as the name
    // where there is one, read from a name or a number.
    std::optional<std::string> (*IntToIdent)(int64_t value) = nullptr;
    std::optional<int64_t> (*IdentToInt)(std::string_view ident) = nullptr;

    const TClass* PropClass() const { return PropClassFn ? PropClassFn() : nullptr; }
    TTypeKind TypeKind() const;
    bool IsOrdinal() const;
    bool IsFloat() const;
    bool IsStored(TObject* instance) const;
    // True when the instance's value equals the declared default (so the writer leaves it out).
    bool IsDefault(TObject* instance) const;
};

struct TMethodInfo {
    std::string Name;
    const std::type_info* Signature = nullptr;
    // Makes the std::function (inside std::any) that calls this method of `target`.
    std::function<std::any(TObject* target)> Bind;
};

struct TFieldInfo {
    std::string Name;
    const TClass* (*ClassFn)() = nullptr;
    // Sets the field of `root` to `component` (null clears it); renaming checks the class first.
    std::function<void(TObject* root, TComponent* component)> Set;
    std::function<TComponent*(TObject* root)> Get;
};

// Looks a published property up by name (ignoring case); null when absent.
const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name);
// Every published property of the instance's class whose kind is in `kinds`, in declaration order.
std::vector<const TPropInfo*> GetPropList(const TObject* instance, TTypeKinds kinds = TTypeKinds::FromBits(~0u));

// Binds a method value to an event property, checking that the signatures match; EReadError
// "Invalid property value" when they do not.
void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethodValue& value);
// A bound event value for the published method `name` of `target`; empty when there is none.
TMethodValue FindMethodValue(TObject* target, std::string_view name);

// Generic value access by property, for tools and tests.
std::string GetPropValueText(TObject* instance, const TPropInfo* prop);

// ---- The builder ------------------------------------------------------------------------------------

namespace detail {

template <class T>
struct IsTEvent : std::false_type {};
template <class... A>
struct IsTEvent<TEvent<A...>> : std::true_type {};
template <class T>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {
    using Element = E;
};

template <class P>
auto RawPointer(P& p) {
    if constexpr (std::is_pointer_v<P>)
        return p;
    else
        return p.get();
}
template <class T>
auto RawPointer(TComponentRef<T>& p) {
    return p.Get();
}
template <class P>
auto RawPointer(P* p) {
    return p;
}

template <class T>
using PointeeOf = std::remove_pointer_t<decltype(RawPointer(std::declval<T&>()))>;

// Accessors: a data member, or getter + setter member functions.
template <class C, class V>
struct Access {
    using value_type = V;
    std::function<V(C*)> get;
    std::function<void(C*, V)> set;
};

template <class C, class M>
auto MemberAccess(M C::*field) {
    return Access<C, M>{[field](C* o) { return o->*field; }, [field](C* o, M v) { o->*field = v; }};
}

template <class C, class G>
struct GetterResult;
template <class C, class R>
struct GetterResult<C, R (C::*)() const> {
    using type = R;
};
template <class C, class R>
struct GetterResult<C, R (C::*)()> {
    using type = R;
};
// A getter a base class declares (a control publishing what its ancestor implements).
template <class C, class B, class R>
struct GetterResult<C, R (B::*)() const> {
    static_assert(std::is_base_of_v<B, C>);
    using type = R;
};

template <class C, class G, class S>
auto MethodAccess(G getter, S setter) {
    using R = std::remove_cvref_t<typename GetterResult<C, G>::type>;
    return Access<C, R>{[getter](C* o) { return static_cast<R>((o->*getter)()); },
                        [setter](C* o, R v) { (o->*setter)(v); }};
}

template <class T>
void SetFactories(TClass& cls) {
    cls.IsInstance = [](const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; };
    if constexpr (!std::is_abstract_v<T>) {
        if constexpr (std::is_base_of_v<TCollectionItem, T>) {
            if constexpr (std::is_constructible_v<T, TCollection*>)
                cls.CreateItem = [](TCollection* c) -> TCollectionItem* { return new T(c); };
        } else if constexpr (std::is_base_of_v<TComponent, T>) {
            if constexpr (std::is_constructible_v<T, TComponent*>)
                cls.Create = [](TComponent* o) -> TObject* { return new T(o); };
        } else if constexpr (std::is_default_constructible_v<T>) {
            cls.Create = [](TComponent*) -> TObject* { return new T(); };
        }
    }
}

void AddProperty(TClass& cls, TPropInfo* prop);

}  // namespace detail

template <class C>
class TClassBuilder {
public:
    explicit TClassBuilder(TClass& cls) : cls_(cls) {}

    // Integer kinds.
    template <class M>
    TClassBuilder& Int(const char* name, M C::*field) requires(!std::is_function_v<M>) {
        return Ordinal(name, TPropKind::Integer, nullptr, detail::MemberAccess(field));
    }
    template <class G, class S>
    TClassBuilder& Int(const char* name, G get, S set) {
        return Ordinal(name, TPropKind::Integer, nullptr, detail::MethodAccess<C>(get, set));
    }
    template <class M>
    TClassBuilder& Int64(const char* name, M C::*field) requires(!std::is_function_v<M>) {
        return Ordinal(name, TPropKind::Int64, nullptr, detail::MemberAccess(field));
    }
    template <class G, class S>
    TClassBuilder& Int64(const char* name, G get, S set) {
        return Ordinal(name, TPropKind::Int64, nullptr, detail::MethodAccess<C>(get, set));
    }
    TClassBuilder& Bool(const char* name, bool C::*field) {
        return Ordinal(name, TPropKind::Boolean, BooleanTypeInfo(), detail::MemberAccess(field));
    }
    template <class G, class S>
    TClassBuilder& Bool(const char* name, G get, S set) {
        return Ordinal(name, TPropKind::Boolean, BooleanTypeInfo(), detail::MethodAccess<C>(get, set));
    }
    template <class E>
    TClassBuilder& Enum(const char* name, E C::*field) {
        return Ordinal(name, TPropKind::Enumeration, TypeInfoOf<E>(), detail::MemberAccess(field));
    }
    template <class G, class S>
    TClassBuilder& Enum(const char* name, G get, S set) {
        auto acc = detail::MethodAccess<C>(get, set);
        using E = typename decltype(acc)::value_type;
        return Ordinal(name, TPropKind::Enumeration, TypeInfoOf<E>(), acc);
    }
    template <class E>
    TClassBuilder& Set(const char* name, TSet<E> C::*field) {
        return SetProp<E>(name, detail::MemberAccess(field));
    }
    template <class G, class S>
    TClassBuilder& Set(const char* name, G get, S set) {
        auto acc = detail::MethodAccess<C>(get, set);
        using V = typename decltype(acc)::value_type;
        return SetProp<typename detail::IsTSet<V>::Element>(name, acc);
    }

    // Float kinds.
#define QVA_FLOAT_KIND(Fn, Kind)                                                              \
    template <class M>                                                                        \
    TClassBuilder& Fn(const char* name, M C::*field) requires(!std::is_function_v<M>) {       \
        return Float(name, TPropKind::Kind, detail::MemberAccess(field));                     \
    }                                                                                         \
    template <class G, class S>                                                               \
    TClassBuilder& Fn(const char* name, G get, S set) {                                       \
        return Float(name, TPropKind::Kind, detail::MethodAccess<C>(get, set));               \
    }
    QVA_FLOAT_KIND(Single, Single)
    QVA_FLOAT_KIND(Double, Double)
    QVA_FLOAT_KIND(Extended, Extended)
    QVA_FLOAT_KIND(Currency, Currency)
    QVA_FLOAT_KIND(Date, Date)
#undef QVA_FLOAT_KIND

    TClassBuilder& Str(const char* name, std::string C::*field) {
        return StrProp(name, detail::MemberAccess(field));
    }
    template <class G, class S>
    TClassBuilder& Str(const char* name, G get, S set) {
        return StrProp(name, detail::MethodAccess<C>(get, set));
    }

    // An owned sub-object (a pointer, unique_ptr or getter answering a pointer), read in place.
    template <class M>
    TClassBuilder& Object(const char* name, M C::*field) requires(!std::is_function_v<M>) {
        return ObjectProp<detail::PointeeOf<M>>(name, TPropKind::Class, [field](C* o) { return detail::RawPointer(o->*field); });
    }
    template <class G>
    TClassBuilder& Object(const char* name, G getter, int = 0) requires std::is_member_function_pointer_v<G> {
        using R = std::remove_pointer_t<typename detail::GetterResult<C, G>::type>;
        return ObjectProp<R>(name, TPropKind::Class, [getter](C* o) { return (o->*getter)(); });
    }
    template <class M>
    TClassBuilder& Collection(const char* name, M C::*field) requires(!std::is_function_v<M>) {
        return ObjectProp<detail::PointeeOf<M>>(name, TPropKind::Collection, [field](C* o) { return detail::RawPointer(o->*field); });
    }
    template <class G>
    TClassBuilder& Collection(const char* name, G getter, int = 0) requires std::is_member_function_pointer_v<G> {
        using R = std::remove_pointer_t<typename detail::GetterResult<C, G>::type>;
        return ObjectProp<R>(name, TPropKind::Collection, [getter](C* o) { return (o->*getter)(); });
    }
    template <class M>
    TClassBuilder& Strings(const char* name, M C::*field) requires(!std::is_function_v<M>) {
        return ObjectProp<detail::PointeeOf<M>>(name, TPropKind::Strings, [field](C* o) { return detail::RawPointer(o->*field); });
    }
    template <class G>
    TClassBuilder& Strings(const char* name, G getter, int = 0) requires std::is_member_function_pointer_v<G> {
        using R = std::remove_pointer_t<typename detail::GetterResult<C, G>::type>;
        return ObjectProp<R>(name, TPropKind::Strings, [getter](C* o) { return (o->*getter)(); });
    }

    // A component reference held in a TComponentRef<T> (cleared when the component goes away).
    template <class T>
    TClassBuilder& Ref(const char* name, TComponentRef<T> C::*field) {
        auto* p = NewProp(name, TPropKind::Reference);
        p->PropClassFn = &T::StaticClass;
        p->GetObj = [field](TObject* o) -> TObject* { return (static_cast<C*>(o)->*field).Get(); };
        p->SetObj = [field, name](TObject* o, TObject* v) { static_cast<C*>(o)->*field = CheckedCast<T>(v, name); };
        return Add(p);
    }
    template <class G, class S>
    TClassBuilder& Ref(const char* name, G get, S set) {
        using R = std::remove_pointer_t<typename detail::GetterResult<C, G>::type>;
        auto* p = NewProp(name, TPropKind::Reference);
        p->PropClassFn = &R::StaticClass;
        p->GetObj = [get](TObject* o) -> TObject* { return (static_cast<C*>(o)->*get)(); };
        p->SetObj = [set, name](TObject* o, TObject* v) { (static_cast<C*>(o)->*set)(CheckedCast<R>(v, name)); };
        return Add(p);
    }

    // An event field a base class declares.
    template <class B, class... A>
    TClassBuilder& Event(const char* name, TEvent<A...> B::*field) requires(std::is_base_of_v<B, C> && !std::is_same_v<B, C>) {
        return Event(name, static_cast<TEvent<A...> C::*>(field));
    }
    template <class... A>
    TClassBuilder& Event(const char* name, TEvent<A...> C::*field) {
        using Fn = std::function<void(A...)>;
        auto* p = NewProp(name, TPropKind::Method);
        p->EventType = &typeid(Fn);
        p->GetMethod = [field](TObject* o) {
            const TEvent<A...>& e = static_cast<C*>(o)->*field;
            TMethodValue v;
            v.Target = e.Target;
            v.Name = e.MethodName;
            if (e.Code) v.Code = e.Code;
            return v;
        };
        p->SetMethod = [field](TObject* o, const TMethodValue& v) {
            TEvent<A...>& e = static_cast<C*>(o)->*field;
            e.Target = v.Target;
            e.MethodName = v.Name;
            e.Code = v.Code.has_value() ? std::any_cast<Fn>(v.Code) : Fn();
        };
        return Add(p);
    }

    template <class... A>
    TClassBuilder& Method(const char* name, void (C::*method)(A...)) {
        using Fn = std::function<void(A...)>;
        auto* m = new TMethodInfo;
        m->Name = name;
        m->Signature = &typeid(Fn);
        m->Bind = [method](TObject* target) -> std::any {
            C* self = static_cast<C*>(target);
            return Fn([self, method](A... args) { (self->*method)(args...); });
        };
        cls_.Methods.push_back(m);
        return *this;
    }

    // A field set to the component of that name when it is read (or named) within this root.
    template <class M>
    TClassBuilder& Field(const char* name, M C::*field) requires(!std::is_function_v<M>) {
        using T = detail::PointeeOf<M>;
        auto* f = new TFieldInfo;
        f->Name = name;
        f->ClassFn = &T::StaticClass;
        f->Set = [field](TObject* root, TComponent* c) { static_cast<C*>(root)->*field = dynamic_cast<T*>(c); };
        f->Get = [field](TObject* root) -> TComponent* { return detail::RawPointer(static_cast<C*>(root)->*field); };
        cls_.Fields.push_back(f);
        return *this;
    }

    // Modifiers of the property declared last.
    TClassBuilder& Default(int64_t value) {
        last_->DefaultOrd = value;
        return *this;
    }
    template <class E>
    TClassBuilder& Default(E value) requires std::is_enum_v<E> {
        last_->DefaultOrd = static_cast<int64_t>(value);
        return *this;
    }
    TClassBuilder& Default(bool value) {
        last_->DefaultOrd = value ? 1 : 0;
        return *this;
    }
    TClassBuilder& Default(int value) { return Default(static_cast<int64_t>(value)); }
    template <class E>
    TClassBuilder& Default(TSet<E> value) {
        last_->DefaultOrd = value.Bits();
        return *this;
    }
    // An empty set default: .DefaultEmpty().
    TClassBuilder& DefaultEmpty() {
        last_->DefaultOrd = 0;
        return *this;
    }
    TClassBuilder& DefaultFloat(double value) {
        last_->DefaultFloat = value;
        return *this;
    }
    TClassBuilder& Default(const char* value) {
        last_->DefaultStr = value;
        return *this;
    }
    TClassBuilder& Idents(std::optional<std::string> (*toIdent)(int64_t), std::optional<int64_t> (*fromIdent)(std::string_view)) {
        last_->IntToIdent = toIdent;
        last_->IdentToInt = fromIdent;
        return *this;
    }
    TClassBuilder& Stored(bool stored) {
        last_->StoredFlag = stored;
        return *this;
    }
    TClassBuilder& Stored(bool (C::*fn)() const) {
        last_->StoredFn = [fn](TObject* o) { return (static_cast<C*>(o)->*fn)(); };
        return *this;
    }

private:
    template <class T>
    static T* CheckedCast(TObject* v, const char* name) {
        if (!v) return nullptr;
        T* t = dynamic_cast<T*>(v);
        if (!t) throw EReadError("Invalid property value");
        return t;
    }

    TPropInfo* NewProp(const char* name, TPropKind kind) {
        auto* p = new TPropInfo;
        p->Name = name;
        p->Kind = kind;
        return p;
    }
    TClassBuilder& Add(TPropInfo* p) {
        detail::AddProperty(cls_, p);
        last_ = p;
        return *this;
    }

    template <class V>
    TClassBuilder& Ordinal(const char* name, TPropKind kind, const TTypeInfo* type, detail::Access<C, V> acc) {
        auto* p = NewProp(name, kind);
        p->TypeInfo = type;
        p->GetOrd = [g = acc.get](TObject* o) { return static_cast<int64_t>(g(static_cast<C*>(o))); };
        p->SetOrd = [s = acc.set](TObject* o, int64_t v) { s(static_cast<C*>(o), static_cast<V>(v)); };
        return Add(p);
    }
    template <class E, class V>
    TClassBuilder& SetProp(const char* name, detail::Access<C, V> acc) {
        auto* p = NewProp(name, TPropKind::Set);
        p->TypeInfo = SetTypeInfoOf<E>();
        p->GetOrd = [g = acc.get](TObject* o) { return static_cast<int64_t>(g(static_cast<C*>(o)).Bits()); };
        p->SetOrd = [s = acc.set](TObject* o, int64_t v) {
            s(static_cast<C*>(o), TSet<E>::FromBits(static_cast<uint32_t>(v)));
        };
        return Add(p);
    }
    template <class V>
    TClassBuilder& Float(const char* name, TPropKind kind, detail::Access<C, V> acc) {
        auto* p = NewProp(name, kind);
        p->GetFloat = [g = acc.get](TObject* o) { return static_cast<double>(g(static_cast<C*>(o))); };
        p->SetFloat = [s = acc.set](TObject* o, double v) { s(static_cast<C*>(o), static_cast<V>(v)); };
        return Add(p);
    }
    template <class V>
    TClassBuilder& StrProp(const char* name, detail::Access<C, V> acc) {
        auto* p = NewProp(name, TPropKind::String);
        p->GetStr = [g = acc.get](TObject* o) { return std::string(g(static_cast<C*>(o))); };
        p->SetStr = [s = acc.set](TObject* o, const std::string& v) { s(static_cast<C*>(o), v); };
        return Add(p);
    }
    template <class T, class G>
    TClassBuilder& ObjectProp(const char* name, TPropKind kind, G get) {
        auto* p = NewProp(name, kind);
        p->PropClassFn = &T::StaticClass;
        p->GetObj = [get](TObject* o) -> TObject* { return get(static_cast<C*>(o)); };
        return Add(p);
    }

    TClass& cls_;
    TPropInfo* last_ = nullptr;
};

namespace detail {
template <class T>
const TClass* ClassOf(const char* name) {
    static TClass* cls = nullptr;
    if (!cls) {
        cls = new TClass;
        cls->Name = name;
        cls->Parent = T::inherited::StaticClass();
        SetFactories<T>(*cls);
        TClassBuilder<T> b(*cls);
        T::DescribeClass(b);
    }
    return cls;
}
}  // namespace detail

// Defines the class information declared by QVA_CLASS; the block that follows declares the
// published members with the builder `c`.
#define QVA_DEFINE_CLASS(Name)                                                                   \
    const ::qva::TClass* Name::StaticClass() { return ::qva::detail::ClassOf<Name>(#Name); }      \
    void Name::DescribeClass([[maybe_unused]] ::qva::TClassBuilder<Name>& c)

}  // namespace qva
