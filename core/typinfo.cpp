/*
 * Builds runtime type descriptions and answers questions about published properties. Enumeration
 * infos keep their names in value order, so a value is its index in Names, and set infos point at
 * their element's info. TPropInfo maps a property's kind to a type kind and decides, per instance,
 * whether the property is stored and whether it holds its default; the writer uses both to skip
 * values. Free functions look up properties and methods through the instance's class type and turn
 * a property's current value into display text.
 */
#include "core/format.h"
#include "core/published.h"
#include "core/strings.h"

namespace qva {

// Each name takes the value of its position, so {"False", "True"} gives False = 0 and True = 1.
// MinValue is always 0 and MaxValue is the last index, which is -1 for an empty list.
TTypeInfo MakeEnumTypeInfo(const char* name, std::initializer_list<const char*> names) {
    TTypeInfo t;
    t.Kind = tkEnumeration;
    t.Name = name;
    for (const char* n : names) t.Names.emplace_back(n);
    t.MinValue = 0;
    t.MaxValue = static_cast<int>(t.Names.size()) - 1;
    return t;
}

// Only the element's pointer is kept in CompType, so the element info must outlive the set info.
// The element must not be null, since its Name is read at once; for the Boolean info the name
// becomes "set of Boolean".
TTypeInfo MakeSetTypeInfo(const TTypeInfo* element) {
    TTypeInfo t;
    t.Kind = tkSet;
    t.Name = "set of " + element->Name;
    t.CompType = element;
    return t;
}

const TTypeInfo* BooleanTypeInfo() {
    // A function-local static, built on the first call and shared afterwards, so every caller gets
    // the same pointer.
    static const TTypeInfo info = MakeEnumTypeInfo("Boolean", {"False", "True"});
    return &info;
}

const TTypeInfo* IntegerTypeInfo() {
    // The declared bounds are the full 32-bit signed range.
    static const TTypeInfo info = [] {
        TTypeInfo t;
        t.Kind = tkInteger;
        t.Name = "Integer";
        t.MinValue = INT32_MIN;
        t.MaxValue = INT32_MAX;
        return t;
    }();
    return &info;
}

std::string GetEnumName(const TTypeInfo* type, int value) {
    // An empty string means there is no name: a null type, or a value outside 0..size-1, such as 2
    // for Boolean. The writer treats this empty result as out of range.
    if (!type || value < 0 || value >= static_cast<int>(type->Names.size())) return {};
    return type->Names[static_cast<size_t>(value)];
}

// Returns the index of the first name matched by SameText, or -1 for a null type or no match.
int GetEnumValue(const TTypeInfo* type, std::string_view name) {
    if (!type) return -1;
    for (size_t i = 0; i < type->Names.size(); ++i)
        if (SameText(type->Names[i], name)) return static_cast<int>(i);
    return -1;
}

QVA_DEFINE_ENUM_INFO(TDuplicates, "dupIgnore", "dupAccept", "dupError")
QVA_DEFINE_ENUM_INFO(TComponentStateFlag, "csLoading", "csReading", "csWriting", "csDestroying", "csDesigning",
                     "csAncestor", "csUpdating", "csFixups", "csFreeNotification", "csInline", "csDesignInstance")

TTypeKind TPropInfo::TypeKind() const {
    // Boolean and Enumeration share tkEnumeration, Currency and Date count as tkFloat, and every
    // object-valued kind is tkClass. A Kind outside the listed cases falls through to tkUnknown.
    switch (Kind) {
        case TPropKind::Integer:
            return tkInteger;
        case TPropKind::Int64:
            return tkInt64;
        case TPropKind::Boolean:
        case TPropKind::Enumeration:
            return tkEnumeration;
        case TPropKind::Set:
            return tkSet;
        case TPropKind::Single:
        case TPropKind::Double:
        case TPropKind::Extended:
        case TPropKind::Currency:
        case TPropKind::Date:
            return tkFloat;
        case TPropKind::String:
            return tkLString;
        case TPropKind::Class:
        case TPropKind::Reference:
        case TPropKind::Collection:
        case TPropKind::Strings:
            return tkClass;
        case TPropKind::Method:
            return tkMethod;
    }
    return tkUnknown;
}

// Int64 and Set count as ordinal because their values are read through GetOrd, as GetPropValueText
// does.
bool TPropInfo::IsOrdinal() const {
    switch (Kind) {
        case TPropKind::Integer:
        case TPropKind::Int64:
        case TPropKind::Boolean:
        case TPropKind::Enumeration:
        case TPropKind::Set:
            return true;
        default:
            return false;
    }
}

bool TPropInfo::IsFloat() const { return TypeKind() == tkFloat; }

// A false StoredFlag always wins. Otherwise StoredFn, when present, decides for this instance, and
// without it the property is stored.
bool TPropInfo::IsStored(TObject* instance) const {
    if (!StoredFlag) return false;
    return StoredFn ? StoredFn(instance) : true;
}

bool TPropInfo::IsDefault(TObject* instance) const {
    // An ordinal without a declared DefaultOrd is never default, so it is always written. With
    // one, the current GetOrd value must equal it.
    if (IsOrdinal()) return DefaultOrd && GetOrd(instance) == *DefaultOrd;
    // A float with no declared default compares against 0.0, so a float property at 0.0 counts as
    // default.
    if (IsFloat()) return GetFloat(instance) == DefaultFloat.value_or(0.0);
    switch (Kind) {
        case TPropKind::String:
            return GetStr(instance) == DefaultStr;
        case TPropKind::Method:
            return !GetMethod(instance).Assigned();
        case TPropKind::Reference:
            return GetObj(instance) == nullptr;
        // Class, Collection and Strings properties are never default here; the writer decides on
        // them by their contents instead.
        default:
            return false;
    }
}

// A null instance gives null; otherwise the lookup goes through the instance's class type.
const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name) {
    return instance ? instance->ClassType()->FindProperty(name) : nullptr;
}

// Keeps the class's property order and only the properties whose TypeKind is in kinds; a null
// instance gives an empty list.
std::vector<const TPropInfo*> GetPropList(const TObject* instance, TTypeKinds kinds) {
    std::vector<const TPropInfo*> r;
    if (!instance) return r;
    for (const TPropInfo* p : instance->ClassType()->Properties())
        if (kinds.Contains(p->TypeKind())) r.push_back(p);
    return r;
}

// The type check applies only when the value carries code and the property declares an EventType.
// An empty value passes, so it can clear the handler.
void SetMethodProp(TObject* instance, const TPropInfo* prop, const TMethodValue& value) {
    if (value.Code.has_value() && prop->EventType && value.Code.type() != *prop->EventType)
        throw EReadError("Invalid property value");
    prop->SetMethod(instance, value);
}

// An empty TMethodValue comes back for a null target or an unknown method. Otherwise Name is the
// method info's own name and Code is the method bound to target.
TMethodValue FindMethodValue(TObject* target, std::string_view name) {
    TMethodValue v;
    if (!target) return v;
    const TMethodInfo* m = target->ClassType()->FindMethod(name);
    if (!m) return v;
    v.Target = target;
    v.Name = m->Name;
    v.Code = m->Bind(target);
    return v;
}

std::string GetPropValueText(TObject* instance, const TPropInfo* prop) {
    switch (prop->Kind) {
        case TPropKind::Integer:
        case TPropKind::Int64:
            return IntToStr(prop->GetOrd(instance));
        case TPropKind::Boolean:
        case TPropKind::Enumeration:
            return GetEnumName(prop->TypeInfo, static_cast<int>(prop->GetOrd(instance)));
        case TPropKind::Set: {
            // Bit i stands for element value i of the set's element type, in ascending order; bits
            // 0b101 over elements named a, b, c give "[a,c]".
            const uint32_t bits = static_cast<uint32_t>(prop->GetOrd(instance));
            std::string r = "[";
            bool first = true;
            for (int i = 0; i < 32; ++i)
                if (bits & (1u << i)) {
                    if (!first) r += ",";
                    r += GetEnumName(prop->TypeInfo->CompType, i);
                    first = false;
                }
            return r + "]";
        }
        case TPropKind::String:
            return prop->GetStr(instance);
        case TPropKind::Method:
            return prop->GetMethod(instance).Name;
        // Shows the referenced component's Name; a null or non-component object gives an empty
        // string.
        case TPropKind::Reference: {
            auto* c = dynamic_cast<TComponent*>(prop->GetObj(instance));
            return c ? c->Name() : std::string();
        }
        case TPropKind::Class:
        case TPropKind::Collection:
        case TPropKind::Strings: {
            TObject* o = prop->GetObj(instance);
            // Sub-objects show only their class name in parentheses, such as "(TPicture)", and
            // null shows nothing.
            return o ? "(" + o->ClassName() + ")" : std::string();
        }
        default:
            // The float kinds reach here and are printed with %g, so 2.5 becomes "2.5".
            return Format("%g", prop->GetFloat(instance));
    }
}

}  // namespace qva
