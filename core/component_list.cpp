/*
 * Adds reference counting to a component, and a component list that copies itself by streaming,
 * passes messages through nested lists, and opens property editing through a hook that can be
 * installed once for all lists.
 */
#include "core/component_list.h"

#include "core/class_registry.h"
#include "core/published.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/writer.h"

namespace qva {

QVA_DEFINE_CLASS(TInterfacedComponent) {}

int TInterfacedComponent::Release() {
    const int n = --refCount_;
    if (n == 0) delete this;
    return n;
}

QVA_DEFINE_CLASS(TComponentList) {}

TComponentList::~TComponentList() = default;

bool TComponentList::QueryRoot() {
    auto* owner = dynamic_cast<TComponentList*>(Owner());
    // Walks up through owners that are lists; the top list without one answers false.
    return owner ? owner->QueryRoot() : false;
}

TComponentList* TComponentList::Clone() {
    SetChanging(true);
    TPersistent* copy = nullptr;
    {
        // Ends the changing state even if streaming throws.
        TScopeExit endChanging([&] { SetChanging(false); });
        // The copy is made by class name, so the class must be known by it.
        RegisterClass(ClassType());
        // Writes this component to binary and reads it back as a new instance, found by class
        // name.
        copy = BinaryToComponent(ComponentToBinary(this));
    }
    return static_cast<TComponentList*>(copy);
}

void TComponentList::Broadcast(TMessage& message) {
    // Depth-first: each list handles the message before its components, and nested lists recurse.
    Dispatch(message);
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* c = Components(i);
        if (auto* list = dynamic_cast<TComponentList*>(c))
            list->Broadcast(message);
        else
            c->Dispatch(message);
    }
}

TComponentList::TEditPropertiesHook& TComponentList::EditPropertiesHook() {
    static TEditPropertiesHook hook;
    return hook;
}

void TComponentList::EditProperties() {
    if (auto& hook = EditPropertiesHook()) hook(this, GetEditIncluded(), GetEditExcluded());
}

void TComponentList::GetChildren(const TGetChildProc& proc, TComponent*) {
    // Unlike the base, writes every owned component, whatever the root or parent.
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
}

}  // namespace qva
