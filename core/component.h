// TComponent: ownership, names, free notifications and the loading state; TComponentRef, the
// reference that is cleared when its component goes away.
#pragma once

#include "core/persistent.h"
#include "core/set.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

QVA_DECLARE_EXCEPTION(EComponentError, Exception);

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
    // Every name a component gets passes here (the reader's too), so a class whose names are
    // managed by its container may refuse or translate the ones set from outside.
    virtual void SetName(const std::string& newName);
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

}  // namespace qva
