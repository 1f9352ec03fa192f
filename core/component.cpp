/*
 * Components form an ownership tree: an owner lists its components, deletes them when it goes, and
 * keeps its published field of each component's name pointing at that component. Names are checked
 * against siblings and the owner's fields before they are taken. Free notifications link two
 * components both ways, so whichever goes first tells the other. A component's guard cell is set
 * to null on destruction, which is how TComponentRef reads null afterwards. A process-wide list of
 * roots serves lookups by name.
 */
#include "core/component.h"

#include "core/format.h"
#include "core/published.h"
#include "core/strings.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TComponent) {
    c.Str("Name", &TComponent::Name, &TComponent::SetName).Stored(false)
     .Int("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

bool IsValidIdent(std::string_view s) {
    if (s.empty()) return false;
    // Only ASCII letters and '_' may start a name, and digits may follow: "_a1" passes, "1a" and
    // "" do not.
    auto alpha = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
    if (!alpha(s[0])) return false;
    for (char ch : s.substr(1))
        if (!alpha(ch) && !(ch >= '0' && ch <= '9')) return false;
    return true;
}

namespace {
std::vector<TComponent*>& GlobalRoots() {
    static std::vector<TComponent*> roots;
    return roots;
}
}  // namespace

void AddGlobalRoot(TComponent* root) {
    auto& r = GlobalRoots();
    if (std::find(r.begin(), r.end(), root) == r.end()) r.push_back(root);
}

void RemoveGlobalRoot(TComponent* root) {
    auto& r = GlobalRoots();
    r.erase(std::remove(r.begin(), r.end(), root), r.end());
}

TComponent* FindGlobalComponent(std::string_view name) {
    for (TComponent* c : GlobalRoots())
        if (!c->Name().empty() && SameText(c->Name(), name)) return c;
    return nullptr;
}

TComponent::TComponent(TComponent* owner) {
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marks the whole subtree as destroying first, so SetReference leaves the fields of owners
    // that are going away untouched.
    Destroying();
    // Any TComponentRef sharing the cell now reads null.
    if (guard_) *guard_ = nullptr;
    // Everyone that asked to hear about this component going away, and everyone this component
    // asked about, forget it.
    while (!freeNotifies_.empty()) {
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    RemoveGlobalRoot(this);
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
    // Child destructors call this again; the flag makes those calls return at once.
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_) c->Destroying();
}

const std::shared_ptr<TComponent*>& TComponent::GuardCell() {
    // Created on first use; a component already being destroyed hands out a cell that is already
    // null.
    if (!guard_) guard_ = std::make_shared<TComponent*>(state_.Contains(csDestroying) ? nullptr : this);
    return guard_;
}

void TComponent::SetStateFlag(TComponentStateFlag f, bool on) {
    if (on)
        state_.Include(f);
    else
        state_.Exclude(f);
}

TComponent* TComponent::Components(int index) const {
    if (index < 0 || index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", index));
    return components_[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    auto& v = owner_->components_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TComponent::Insert(TComponent* c) {
    components_.push_back(c);
    c->owner_ = this;
}

void TComponent::Remove(TComponent* c) {
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    c->owner_ = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    // Validation happens before any change, so a refused insert leaves the component with its old
    // owner.
    ValidateInsert(component);
    ValidateRename(component, "", component->name_);
    if (component->owner_) component->owner_->RemoveComponent(component);
    Insert(component);
    component->SetReference(true);
    if (state_.Contains(csDesigning)) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    // Listeners are told while the component is still owned and its field still set.
    Notification(component, opRemove);
    component->SetReference(false);
    Remove(component);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Detaching first means the child's destructor finds no owner and does not remove itself a
        // second time.
        RemoveComponent(c);
        delete c;
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name)) return c;
    return nullptr;
}

void TComponent::ValidateRename(TComponent* component, const std::string& curName, const std::string& newName) {
    // Skips the check for an empty name and for a name equal to the current one apart from letter
    // case.
    if (!component || newName.empty() || SameText(curName, newName)) return;
    if (TComponent* existing = FindComponent(newName); existing && existing != component)
        throw EComponentError(Format("A component named %s already exists", newName));
    // A published field of the owner with this name fixes the class: naming a component after a
    // field of another class throws.
    if (const TFieldInfo* f = ClassType()->FindField(newName); f && f->ClassFn && !component->InheritsFrom(f->ClassFn()))
        throw EComponentError(Format("Field %s.%s is not a %s", ClassName(), newName, f->ClassFn()->Name));
}

void TComponent::SetName(const std::string& newName) {
    if (name_ == newName) return;
    if (!newName.empty() && !IsValidIdent(newName))
        throw EComponentError(Format("'%s' is not a valid component name", newName));
    if (owner_) owner_->ValidateRename(this, name_, newName);
    // The field under the old name is cleared before the field under the new one is set; renaming
    // A to B sets A to null and B to this.
    SetReference(false);
    name_ = newName;
    SetReference(true);
}

void TComponent::SetReference(bool enable) {
    if (!owner_ || name_.empty() || owner_->state_.Contains(csDestroying)) return;
    // Fills or clears the owner's published field named after this component, when the owner's
    // class has one.
    if (const TFieldInfo* f = owner_->ClassType()->FindField(name_)) f->Set(owner_, enable ? this : nullptr);
}

void TComponent::SetDesigning(bool on, bool recurse) {
    SetStateFlag(csDesigning, on);
    if (recurse)
        for (TComponent* c : components_) c->SetDesigning(on, true);
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // A pair with the same owner gets no link, since the owner's Notification already passes
    // removals to its components. Otherwise both lists record each other, and the recursive call
    // stops when it finds the entry already present.
    if (!owner_ || component->owner_ != owner_) {
        if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end()) {
            freeNotifies_.push_back(component);
            component->FreeNotification(this);
        }
    }
    state_.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
    auto& theirs = component->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    // A removed component loses any free-notification link, in both directions.
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // A copy: a notified component may free others, so each is notified only while it is still
    // owned. Most notices change nothing, so the owner's list is searched only once it has changed
    // at that place; searching it every time made loading an owner of thousands quadratic per notice.
    const std::vector<TComponent*> owned = components_;
    for (size_t i = 0; i < owned.size(); ++i) {
        TComponent* c = owned[i];
        const bool stillOwned = (i < components_.size() && components_[i] == c) ||
                                std::find(components_.begin(), components_.end(), c) != components_.end();
        if (stillOwned) c->Notification(component, operation);
    }
}

void TComponent::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Children are given only when this component is itself the root being written.
    if (root != this) return;
    for (TComponent* c : components_)
        if (!c->HasParent()) proc(c);
}

// Ends the loading state.
void TComponent::Loaded() { state_.Exclude(csLoading); }

std::string TComponent::GetNamePath() const { return name_; }

}  // namespace qva
