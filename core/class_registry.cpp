/*
 * Keeps a case-insensitive map from class name to class record, filled on first use with the six
 * core persistent classes. Registering a class also registers each ancestor up to TObject,
 * stopping at the first one already present; a different class under a taken name throws
 * EFilerError. GetClass answers null for an unknown name, while FindClass throws instead.
 */
#include "core/class_registry.h"

#include "core/collection.h"
#include "core/component.h"
#include "core/format.h"
#include "core/string_list.h"
#include "core/strings.h"

#include <map>

namespace qva {

namespace {
std::map<std::string, const TClass*, TextLess>& Registry() {
    static std::map<std::string, const TClass*, TextLess> registry;
    static bool seeded = false;
    // The seed runs on the first call from any function below, so the core classes resolve before
    // anything registers.
    if (!seeded) {
        seeded = true;
        for (const TClass* c : {TPersistent::StaticClass(), TComponent::StaticClass(), TStrings::StaticClass(),
                                TStringList::StaticClass(), TCollection::StaticClass(), TCollectionItem::StaticClass()})
            registry.emplace(c->Name, c);
    }
    return registry;
}
}  // namespace

void RegisterClass(const TClass* cls) {
    auto& reg = Registry();
    // TObject itself is never entered; the walk also ends at a class with no parent.
    for (const TClass* c = cls; c && c != TObject::StaticClass(); c = c->Parent) {
        auto it = reg.find(c->Name);
        if (it != reg.end()) {
            if (it->second != c) throw EFilerError(Format("A class named %s already exists", c->Name));
            break;
        }
        reg.emplace(c->Name, c);
    }
}

void RegisterClasses(std::initializer_list<const TClass*> classes) {
    for (const TClass* c : classes) RegisterClass(c);
}

void UnregisterClass(const TClass* cls) {
    auto& reg = Registry();
    auto it = reg.find(cls->Name);
    // Only removes the entry when it still names this very class, so unregistering cannot drop a
    // different class that shares its name.
    if (it != reg.end() && it->second == cls) reg.erase(it);
}

const TClass* GetClass(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}

const TClass* FindClass(std::string_view name) {
    if (const TClass* c = GetClass(name)) return c;
    throw EClassNotFound(Format("Class %s not found", std::string(name)));
}

}  // namespace qva
