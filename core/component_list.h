// Components that the subsystems build their persistent containers on: a reference-counted
// component, and the component list whose owned components are streamed as its children.
#pragma once

#include "core/component.h"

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
    // A new object read back from this object's stream, with SetChanging on during the copy. Its
    // classes must be registered.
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

}  // namespace qva
