/*
 * Answers questions about class information by walking the Parent chain, comparing names without
 * regard to case. Properties merges each class's own properties over those of its ancestors. It
 * caches the result in the mutable fields on the first call, and FindProperty searches that merged
 * list. Methods and fields are searched one class at a time, from the most derived up to the root.
 * TObject's own TClass is the root of every chain.
 */
#include "core/object.h"

#include "core/component.h"
#include "core/published.h"
#include "core/strings.h"

#include <algorithm>

namespace qva {

bool TClass::InheritsFrom(const TClass* other) const {
    for (const TClass* c = this; c; c = c->Parent)
        if (c == other) return true;
    return false;
}

// The cache is built once and never cleared, so properties added after the first call are not
// seen. For a parent list [A,B] and own properties [b',C] the result is [A,b',C]: the redeclared
// property takes the ancestor's place.
const std::vector<const TPropInfo*>& TClass::Properties() const {
    if (!allPropsBuilt_) {
        std::vector<const TPropInfo*> all;
        if (Parent) all = Parent->Properties();
        for (const TPropInfo* p : OwnProperties) {
            auto it = std::find_if(all.begin(), all.end(), [&](const TPropInfo* q) { return SameText(q->Name, p->Name); });
            if (it != all.end())
                *it = p;
            else
                all.push_back(p);
        }
        allProps_ = std::move(all);
        allPropsBuilt_ = true;
    }
    return allProps_;
}

const TPropInfo* TClass::FindProperty(std::string_view name) const {
    for (const TPropInfo* p : Properties())
        if (SameText(p->Name, name)) return p;
    return nullptr;
}

const TMethodInfo* TClass::FindMethod(std::string_view name) const {
    for (const TClass* c = this; c; c = c->Parent)
        for (const TMethodInfo* m : c->Methods)
            if (SameText(m->Name, name)) return m;
    return nullptr;
}

const TFieldInfo* TClass::FindField(std::string_view name) const {
    for (const TClass* c = this; c; c = c->Parent)
        for (const TFieldInfo* f : c->Fields)
            if (SameText(f->Name, name)) return f;
    return nullptr;
}

bool TClass::IsComponent() const { return InheritsFrom(TComponent::StaticClass()); }

namespace detail {
// A property declared twice in the same class replaces the earlier entry in place instead of
// adding a second one.
void AddProperty(TClass& cls, TPropInfo* prop) {
    for (auto*& p : cls.OwnProperties)
        if (SameText(p->Name, prop->Name)) {
            p = prop;
            return;
        }
    cls.OwnProperties.push_back(prop);
}
}  // namespace detail


const TClass* TObject::StaticClass() {
    // A function-local static, so the class object is built once, on first use, and has no Parent.
    static TClass* cls = [] {
        auto* c = new TClass;
        c->Name = "TObject";
        c->Create = [](TComponent*) -> TObject* { return new TObject(); };
        c->IsInstance = [](const TObject* o) { return o != nullptr; };
        return c;
    }();
    return cls;
}

}  // namespace qva
