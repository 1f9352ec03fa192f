/*
 * Implements the runtime type records, component ownership, lists and collections that streamed
 * objects are built from. A TClass links to its parent, and property, method and field lookups
 * walk that chain by case-insensitive name. A TComponent owns and deletes its components, fills
 * the owner's field named like it, and keeps a two-way free-notification list so that its
 * destruction reaches components under other owners. TStrings builds text, delimited and
 * name=value views on a few virtual accessors, which TStringList stores in a vector, sorted or
 * not; TCollection owns items that append themselves when constructed.
 */
#include "core/classes.h"

#include "core/format.h"
#include "core/published.h"
#include "core/stream.h"
#include "core/strings.h"

#include <algorithm>
#include <map>

namespace qva {

// ---- TClass -----------------------------------------------------------------------------------------

bool TClass::InheritsFrom(const TClass* other) const {
    // The class itself counts, so every class inherits from itself; the walk ends at the root's
    // null parent.
    for (const TClass* c = this; c; c = c->Parent)
        if (c == other) return true;
    return false;
}

const std::vector<const TPropInfo*>& TClass::Properties() const {
    // Built once and cached: the parent's full list is copied, then each own property replaces a
    // same-named entry in place or is appended, so an override keeps its ancestor's position.
    // Properties added after the first call are not seen, so all must be added before it.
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
    // Methods are not merged: the walk starts at this class, so a descendant's method hides an
    // ancestor's method of the same name.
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
void AddProperty(TClass& cls, TPropInfo* prop) {
    // Redeclaring a property under the same name, in any case, replaces it in the class's own list
    // instead of adding a second entry.
    for (auto*& p : cls.OwnProperties)
        if (SameText(p->Name, prop->Name)) {
            p = prop;
            return;
        }
    cls.OwnProperties.push_back(prop);
}
}  // namespace detail

// ---- TObject ----------------------------------------------------------------------------------------

const TClass* TObject::StaticClass() {
    // Created once on first call and kept for the life of the program; its Create ignores the
    // owner argument and IsInstance accepts any non-null object.
    static TClass* cls = [] {
        auto* c = new TClass;
        c->Name = "TObject";
        c->Create = [](TComponent*) -> TObject* { return new TObject(); };
        c->IsInstance = [](const TObject* o) { return o != nullptr; };
        return c;
    }();
    return cls;
}

// ---- TPersistent ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TPersistent) {}

void TPersistent::Assign(const TPersistent* source) {
    // Assignment is double-dispatched: the source's AssignTo gets the first say, and the base
    // AssignTo turns to the destination's AssignError, so a pair neither side handles ends in
    // EConvertError. A null source raises it with "nil" as the source class name.
    if (source) {
        source->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* dest) const { dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
    const std::string sourceName = source ? source->ClassName() : std::string("nil");
    throw EConvertError(Format("Cannot assign a %s to a %s", sourceName, ClassName()));
}

std::string TPersistent::GetNamePath() const {
    std::string result = ClassName();
    // Owner paths are joined with a dot; an owner with an empty path leaves only the class name.
    if (TPersistent* owner = GetOwner()) {
        const std::string ownerPath = owner->GetNamePath();
        if (!ownerPath.empty()) result = ownerPath + "." + result;
    }
    return result;
}

// ---- TComponent -------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TComponent) {
    c.Str("Name", &TComponent::Name, &TComponent::SetName).Stored(false)
     .Int("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0);
}

bool IsValidIdent(std::string_view s) {
    if (s.empty()) return false;
    // Only ASCII letters, digits and underscores, with no digit first: "_a1" passes, while "1a",
    // "a-b" and the empty string fail.
    auto alpha = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; };
    if (!alpha(s[0])) return false;
    for (char ch : s.substr(1))
        if (!alpha(ch) && !(ch >= '0' && ch <= '9')) return false;
    return true;
}

namespace {
// The roots that FindGlobalComponent searches; a component leaves this list in its destructor.
std::vector<TComponent*>& GlobalRoots() {
    static std::vector<TComponent*> roots;
    return roots;
}
}  // namespace

void AddGlobalRoot(TComponent* root) {
    auto& r = GlobalRoots();
    // Adding the same root twice keeps a single entry.
    if (std::find(r.begin(), r.end(), root) == r.end()) r.push_back(root);
}

void RemoveGlobalRoot(TComponent* root) {
    auto& r = GlobalRoots();
    r.erase(std::remove(r.begin(), r.end(), root), r.end());
}

TComponent* FindGlobalComponent(std::string_view name) {
    // Unnamed roots are skipped, so an empty name never matches.
    for (TComponent* c : GlobalRoots())
        if (!c->Name().empty() && SameText(c->Name(), name)) return c;
    return nullptr;
}

TComponent::TComponent(TComponent* owner) {
    // Going through the owner validates the name, fills the owner's field and sends opInsert.
    if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Marks this component and every descendant as destroying first, so SetReference stops writing
    // owner fields while the children are deleted.
    Destroying();
    // Holders of the shared guard cell now see null instead of a pointer to a deleted object.
    if (guard_) *guard_ = nullptr;
    // Everyone that asked to hear about this component going away, and everyone this component
    // asked about, forget it.
    while (!freeNotifies_.empty()) {
        // Each partner loses this component from its own list before it hears opRemove, so its
        // Notification finds nothing to remove from this list.
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& theirs = other->freeNotifies_;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
        other->Notification(this, opRemove);
    }
    RemoveGlobalRoot(this);
    // Children are deleted, newest first, before this component leaves its own owner.
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
}

void TComponent::Destroying() {
    // A flag already set means the subtree was already marked, which stops repeated walks.
    if (state_.Contains(csDestroying)) return;
    state_.Include(csDestroying);
    for (TComponent* c : components_) c->Destroying();
}

const std::shared_ptr<TComponent*>& TComponent::GuardCell() {
    // Made on first request; a cell first asked for during destruction starts null.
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
    // An out-of-range index raises EListError instead of reading past the vector.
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

// Insert and Remove only change the two links; InsertComponent and RemoveComponent wrap them with
// validation, field binding and notification.
void TComponent::Insert(TComponent* c) {
    components_.push_back(c);
    c->owner_ = this;
}

void TComponent::Remove(TComponent* c) {
    components_.erase(std::remove(components_.begin(), components_.end(), c), components_.end());
    c->owner_ = nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    ValidateInsert(component);
    // The name is checked against this owner's components and fields before anything moves, so a
    // clash leaves the component with its old owner.
    ValidateRename(component, "", component->name_);
    // A component has one owner, so it leaves the previous one first.
    if (component->owner_) component->owner_->RemoveComponent(component);
    Insert(component);
    component->SetReference(true);
    if (state_.Contains(csDesigning)) component->SetDesigning(true);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    // The owner and its children are told while the component is still in the list.
    Notification(component, opRemove);
    // The owner's field is cleared while owner_ still points at the owner, which SetReference
    // needs.
    component->SetReference(false);
    Remove(component);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        // Each child is detached before deletion, so its destructor finds no owner to remove it
        // from again.
        TComponent* c = components_.back();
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
    // Nothing to check for a null component, an empty new name, or a change of case only.
    if (!component || newName.empty() || SameText(curName, newName)) return;
    if (TComponent* existing = FindComponent(newName); existing && existing != component)
        throw EComponentError(Format("A component named %s already exists", newName));
    // A field of the owner's class with the new name must be able to hold the component: a
    // component whose class does not inherit from the field's declared class raises
    // EComponentError.
    if (const TFieldInfo* f = ClassType()->FindField(newName); f && f->ClassFn && !component->InheritsFrom(f->ClassFn()))
        throw EComponentError(Format("Field %s.%s is not a %s", ClassName(), newName, f->ClassFn()->Name));
}

void TComponent::SetName(const std::string& newName) {
    // Only an exact match does nothing; a change of case alone goes on and passes ValidateRename.
    if (name_ == newName) return;
    if (!newName.empty() && !IsValidIdent(newName))
        throw EComponentError(Format("'%s' is not a valid component name", newName));
    if (owner_) owner_->ValidateRename(this, name_, newName);
    // The field for the old name is cleared before the field for the new name is filled, so after
    // a rename no field of the old name points here.
    SetReference(false);
    name_ = newName;
    SetReference(true);
}

void TComponent::SetReference(bool enable) {
    // No owner, no name, or an owner being destroyed leaves no field to touch.
    if (!owner_ || name_.empty() || owner_->state_.Contains(csDestroying)) return;
    if (const TFieldInfo* f = owner_->ClassType()->FindField(name_)) f->Set(owner_, enable ? this : nullptr);
}

void TComponent::SetDesigning(bool on, bool recurse) {
    SetStateFlag(csDesigning, on);
    if (recurse)
        for (TComponent* c : components_) c->SetDesigning(on, true);
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // Components under the same owner are not recorded, because the owner's Notification already
    // reaches them; any other component is recorded both ways, and the recursive call stops once
    // it finds the entry already present.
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
    // An opRemove drops the leaving component from the free-notification lists in both directions.
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // A copy: a notified component may free others.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (std::find(components_.begin(), components_.end(), c) != components_.end()) c->Notification(component, operation);
}

void TComponent::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // Only the root reports its children, and only those without a parent.
    if (root != this) return;
    for (TComponent* c : components_)
        if (!c->HasParent()) proc(c);
}

// Clears the loading flag once loading has ended.
void TComponent::Loaded() { state_.Exclude(csLoading); }

// A component's path is its name alone, without its owner's path.
std::string TComponent::GetNamePath() const { return name_; }

// ---- TList ------------------------------------------------------------------------------------------

void TList::Check(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
}

TObject* TList::Items(int index) const {
    Check(index);
    return items_[static_cast<size_t>(index)];
}

void TList::SetItem(int index, TObject* item) {
    Check(index);
    items_[static_cast<size_t>(index)] = item;
}

int TList::Add(TObject* item) {
    items_.push_back(item);
    return Count() - 1;
}

void TList::Insert(int index, TObject* item) {
    if (index < 0 || index > Count()) throw EListError(Format("List index out of bounds (%d)", index));
    items_.insert(items_.begin() + index, item);
}

void TList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

int TList::Remove(TObject* item) {
    const int i = IndexOf(item);
    if (i >= 0) Delete(i);
    return i;
}

int TList::IndexOf(const TObject* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void TList::Exchange(int a, int b) {
    Check(a);
    Check(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

void TList::Move(int from, int to) {
    if (from == to) return;
    // The target is checked here and the source by Items, so a bad index throws before anything
    // moves.
    Check(to);
    TObject* item = Items(from);
    Delete(from);
    Insert(to, item);
}

// Stable, so items the predicate finds equal keep their order.
void TList::Sort(const std::function<bool(TObject*, TObject*)>& less) { std::stable_sort(items_.begin(), items_.end(), less); }

// ---- TStrings ---------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TStrings) {}

// The message is a format with one integer argument, filled in before EStringListError is thrown.
void TStrings::Error(const char* msg, int data) const { throw EStringListError(Format(msg, data)); }

void TStrings::Put(int index, const std::string& s) {
    // The default replacement keeps the attached object by deleting the entry and reinserting the
    // new string with that object.
    TObject* o = GetObject(index);
    Delete(index);
    InsertObject(index, s, o);
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

int TStrings::Add(const std::string& s) {
    const int i = Count();
    Insert(i, s);
    return i;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    const int i = Add(s);
    PutObject(i, object);
    return i;
}

void TStrings::AddStrings(const TStrings& other) {
    for (int i = 0; i < other.Count(); ++i) AddObject(other.Get(i), other.GetObject(i));
}

// Case-insensitive by default; TStringList can switch to a case-sensitive comparison.
int TStrings::CompareStrings(std::string_view a, std::string_view b) const { return CompareText(a, b); }

int TStrings::IndexOf(std::string_view s) const {
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
    for (int i = 0; i < Count(); ++i) {
        const std::string s = Get(i);
        const size_t p = s.find('=');
        // Only the part before the first '=' is compared, so "Key=1" is found by "key"; lines
        // without '=' never match.
        if (p != std::string::npos && CompareStrings(std::string_view(s).substr(0, p), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

void TStrings::Exchange(int a, int b) {
    // Both strings and objects are read before any write, because each Put changes what Get and
    // GetObject return.
    const std::string sa = Get(a), sb = Get(b);
    TObject* oa = GetObject(a);
    TObject* ob = GetObject(b);
    Put(a, sb);
    PutObject(a, ob);
    Put(b, sa);
    PutObject(b, oa);
}

void TStrings::Move(int from, int to) {
    if (from == to) return;
    const std::string s = Get(from);
    TObject* o = GetObject(from);
    Delete(from);
    InsertObject(to, s, o);
}

std::string TStrings::Text() const {
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        r += Get(i);
        // Every line, the last included, ends with CR LF: items "a" and "b" give "a\r\nb\r\n".
        r += "\r\n";
    }
    return r;
}

void TStrings::SetText(std::string_view text) {
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        // Splits on CR LF, a lone CR or a lone LF: "a\n\nb" gives "a", "" and "b", while a final
        // line break adds no empty last line.
        while (p < text.size()) {
            const size_t start = p;
            while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
            Add(std::string(text.substr(start, p - start)));
            if (p < text.size() && text[p] == '\r') ++p;
            if (p < text.size() && text[p] == '\n') ++p;
        }
    } catch (...) {
        // EndUpdate runs on both paths, so a failing Add does not leave the update count raised.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::DelimitedText() const {
    // A single empty item is written as two quote characters, so it reads back as one empty item
    // rather than none.
    if (Count() == 1 && Get(0).empty()) return std::string(2, QuoteChar);
    std::string r;
    for (int i = 0; i < Count(); ++i) {
        std::string s = Get(i);
        const bool needsQuotes = std::any_of(s.begin(), s.end(), [&](char ch) {
            // Control characters, spaces, the quote character and the delimiter force quoting of
            // that item.
            return static_cast<unsigned char>(ch) <= ' ' || ch == QuoteChar || ch == Delimiter;
        });
        if (needsQuotes) s = QuotedStr(s, QuoteChar);
        if (i > 0) r += Delimiter;
        r += s;
    }
    return r;
}

void TStrings::SetDelimitedText(std::string_view text) {
    auto blank = [](char ch) { return ch != 0 && static_cast<unsigned char>(ch) <= ' '; };
    BeginUpdate();
    try {
        Clear();
        size_t p = 0;
        const size_t n = text.size();
        while (p < n && blank(text[p])) ++p;
        // With ',' and '"', the text a, "b""c" , gives "a", then b"c with the doubled quote
        // collapsed, then "" because the delimiter is the last character.
        while (p < n) {
            std::string s;
            if (text[p] == QuoteChar) {
                ++p;
                while (p < n) {
                    if (text[p] == QuoteChar) {
                        if (p + 1 < n && text[p + 1] == QuoteChar) {
                            s += QuoteChar;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    s += text[p++];
                }
            } else {
                const size_t start = p;
                while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != Delimiter) ++p;
                s.assign(text.substr(start, p - start));
            }
            Add(s);
            while (p < n && blank(text[p])) ++p;
            if (p < n && text[p] == Delimiter) {
                if (p + 1 >= n) Add("");
                do
                    ++p;
                while (p < n && blank(text[p]));
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::CommaText() const {
    // Swaps in ',' and '"' on this object for the call and puts the previous characters back
    // afterwards.
    TStrings& self = const_cast<TStrings&>(*this);
    const char d = self.Delimiter, q = self.QuoteChar;
    self.Delimiter = ',';
    self.QuoteChar = '"';
    std::string r = DelimitedText();
    self.Delimiter = d;
    self.QuoteChar = q;
    return r;
}

void TStrings::SetCommaText(std::string_view text) {
    // The previous delimiter and quote character are restored on both the normal and the throwing
    // path.
    const char d = Delimiter, q = QuoteChar;
    Delimiter = ',';
    QuoteChar = '"';
    try {
        SetDelimitedText(text);
    } catch (...) {
        Delimiter = d;
        QuoteChar = q;
        throw;
    }
    Delimiter = d;
    QuoteChar = q;
}

std::string TStrings::Names(int index) const {
    const std::string s = Get(index);
    const size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

std::string TStrings::Values(std::string_view name) const {
    const int i = IndexOfName(name);
    if (i < 0) return {};
    const std::string s = Get(i);
    // The value is everything after the first '=', so "k=a=b" gives "a=b".
    return s.substr(s.find('=') + 1);
}

std::string TStrings::ValueFromIndex(int index) const {
    const std::string s = Get(index);
    const size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStrings::SetValue(std::string_view name, const std::string& value) {
    int i = IndexOfName(name);
    // An empty value deletes the name's line instead of storing "name="; a name not yet present is
    // appended at the end.
    if (!value.empty()) {
        if (i < 0) i = Add("");
        Put(i, std::string(name) + "=" + value);
    } else if (i >= 0) {
        Delete(i);
    }
}

void TStrings::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TStrings*>(source)) {
        // Assigning a list to itself does nothing, so Clear never empties the source before it is
        // copied.
        if (src == this) return;
        BeginUpdate();
        try {
            Clear();
            AddStrings(*src);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    // Any other source goes through the double dispatch, which ends in EConvertError if neither
    // side handles it.
    TPersistent::Assign(source);
}

bool TStrings::Equals(const TStrings& other) const {
    if (Count() != other.Count()) return false;
    // Strings are compared exactly, case included; attached objects are not compared.
    for (int i = 0; i < Count(); ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

// The rest of the stream becomes the text and is split into lines by SetText.
void TStrings::LoadFromStream(TStream& stream) { SetText(stream.ReadToEnd()); }

void TStrings::SaveToStream(TStream& stream) const { stream.WriteBuffer(Text()); }

std::vector<std::string> TStrings::ToVector() const {
    std::vector<std::string> v;
    v.reserve(static_cast<size_t>(Count()));
    for (int i = 0; i < Count(); ++i) v.push_back(Get(i));
    return v;
}

// ---- TStringList ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TStringList) {}

TStringList::TStringList(std::initializer_list<std::string> lines) {
    for (const auto& s : lines) Add(s);
}

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= Count()) Error("List index out of bounds (%d)", index);
}

void TStringList::Changed() {
    // OnChange fires only while updateCount_ is zero.
    if (updateCount_ == 0 && OnChange) OnChange(this);
}

std::string TStringList::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].s;
}

void TStringList::Put(int index, const std::string& s) {
    // A sorted list refuses positional writes, which would break its order; new strings go in
    // through Add.
    if (sorted_) Error("Operation not allowed on sorted list", 0);
    CheckIndex(index);
    items_[static_cast<size_t>(index)].s = s;
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)].o;
}

void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    items_[static_cast<size_t>(index)].o = object;
    Changed();
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    if (sorted_) Error("Operation not allowed on sorted list", 0);
    if (index < 0 || index > Count()) Error("List index out of bounds (%d)", index);
    items_.insert(items_.begin() + index, Item{s, object});
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    items_.clear();
    Changed();
}

int TStringList::Add(const std::string& s) {
    if (!sorted_) {
        items_.push_back(Item{s, nullptr});
        Changed();
        return Count() - 1;
    }
    int index;
    // Find leaves index at the position that keeps the list sorted, whether or not the string was
    // found.
    if (Find(s, index)) {
        switch (duplicates_) {
            case dupIgnore:
                return index;
            case dupError:
                // Error throws, so this case never reaches the insert below.
                Error("String list does not allow duplicates", 0);
            case dupAccept:
                break;
        }
    }
    items_.insert(items_.begin() + index, Item{s, nullptr});
    Changed();
    return index;
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
    // In case-sensitive mode the bytes are compared; otherwise CompareText decides.
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return CompareText(a, b);
}

bool TStringList::Find(std::string_view s, int& index) const {
    // Binary search for the first entry not less than s; when duplicates are not accepted a match
    // ends the search on itself. For [a, c, e] and "d": mid 1 gives lo 2, mid 2 gives hi 1, so
    // index is 2 and the result is false.
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = CompareStrings(items_[static_cast<size_t>(mid)].s, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                if (duplicates_ != dupAccept) lo = mid;
            }
        }
    }
    index = lo;
    return found;
}

int TStringList::IndexOf(std::string_view s) const {
    // An unsorted list uses the linear scan; a sorted one uses Find.
    if (!sorted_) return TStrings::IndexOf(s);
    int index;
    return Find(s, index) ? index : -1;
}

void TStringList::Sort() {
    // Stable, so entries that compare equal keep their relative order.
    std::stable_sort(items_.begin(), items_.end(), [this](const Item& a, const Item& b) { return CompareStrings(a.s, b.s) < 0; });
    Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList&, int, int)>& compare) {
    // Sort an index permutation through the caller's comparison of positions, then apply it.
    std::vector<int> order(items_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(items_.size());
    for (int i : order) sorted.push_back(items_[static_cast<size_t>(i)]);
    // Whole items are permuted, so objects move with their strings.
    items_ = std::move(sorted);
    Changed();
}

void TStringList::SetSorted(bool on) {
    if (on == sorted_) return;
    // Sorts before the flag is set; turning sorting off keeps the current order.
    if (on) Sort();
    sorted_ = on;
}

void TStringList::SetCaseSensitive(bool on) {
    if (on == caseSensitive_) return;
    caseSensitive_ = on;
    // A sorted list is sorted again under the new comparison, so Find keeps working.
    if (sorted_) Sort();
}

// ---- Collections ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TCollectionItem) {}
QVA_DEFINE_CLASS(TCollection) {}

// Joining the collection appends the item, gives it the next id and sends the notification.
TCollectionItem::TCollectionItem(TCollection* collection) { SetCollection(collection); }

TCollectionItem::~TCollectionItem() {
    // Leaving the collection on destruction is what makes deleting an item remove it.
    if (collection_) collection_->RemoveItem(this);
}

void TCollectionItem::SetCollection(TCollection* c) {
    if (c == collection_) return;
    // InsertItem sets collection_ to the new collection and RemoveItem clears it, so this function
    // never assigns it itself.
    if (collection_) collection_->RemoveItem(this);
    if (c) c->InsertItem(this);
}

int TCollectionItem::Index() const {
    if (!collection_) return -1;
    auto& v = collection_->items_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TCollectionItem::SetIndex(int index) {
    const int cur = Index();
    // Items outside a collection, negative targets and moves to the current place are ignored; a
    // target past the end raises EListError.
    if (cur < 0 || index < 0 || cur == index) return;
    auto& v = collection_->items_;
    if (index >= static_cast<int>(v.size())) throw EListError(Format("List index out of bounds (%d)", index));
    v.erase(v.begin() + cur);
    v.insert(v.begin() + index, this);
    // A move reports a change of all items, not only of this one.
    Changed(true);
}

void TCollectionItem::Changed(bool allItems) {
    // While the collection is inside BeginUpdate, single-item changes are not reported; EndUpdate
    // reports once for all items.
    if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

TPersistent* TCollectionItem::GetOwner() const { return collection_; }

std::string TCollectionItem::GetNamePath() const {
    if (!collection_) return ClassName();
    // The collection's path followed by the item's index: a collection whose path is X gives X[2]
    // for its third item.
    return Format("%s[%d]", collection_->GetNamePath(), Index());
}

TCollection::TCollection(const TClass* itemClass, TPersistent* owner) : owner_(owner), itemClass_(itemClass) {}

TCollection::~TCollection() {
    // Raised with no matching EndUpdate so the deletions report nothing, and each item is detached
    // before deletion so its destructor does not call RemoveItem.
    updateCount_ = 1;
    while (!items_.empty()) {
        TCollectionItem* item = items_.back();
        items_.pop_back();
        item->collection_ = nullptr;
        delete item;
    }
}

TCollectionItem* TCollection::Items(int index) const {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
    return items_[static_cast<size_t>(index)];
}

TCollectionItem* TCollection::Add() {
    if (!itemClass_ || !itemClass_->CreateItem)
        throw EInvalidOperation(Format("Cannot create an item of class %s", itemClass_ ? itemClass_->Name : std::string("nil")));
    // CreateItem receives this collection; an item built through TCollectionItem's constructor
    // appends itself to it.
    return itemClass_->CreateItem(this);
}

TCollectionItem* TCollection::Insert(int index) {
    TCollectionItem* item = Add();
    // Appends first and then moves into place, so index may run from 0 to the old count; the old
    // count itself leaves the item last.
    item->SetIndex(index);
    return item;
}

// Deleting the item is enough, since its destructor removes it from the collection.
void TCollection::Delete(int index) { delete Items(index); }

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    while (!items_.empty()) delete items_.back();
    // A single change report covers the whole clear.
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(int id) const {
    // Ids come from a counter at insertion, so an item's id does not change when it moves.
    for (TCollectionItem* i : items_)
        if (i->id_ == id) return i;
    return nullptr;
}

void TCollection::EndUpdate() {
    // Extra EndUpdate calls stop at zero; the change is reported only once the count reaches zero.
    if (updateCount_ > 0) --updateCount_;
    Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

std::string TCollection::GetNamePath() const {
    // PropName, when set, names the collection in paths in place of its class name.
    std::string name = PropName.empty() ? ClassName() : PropName;
    if (owner_) {
        const std::string ownerPath = owner_->GetNamePath();
        if (!ownerPath.empty()) return ownerPath + "." + name;
    }
    return name;
}

void TCollection::InsertItem(TCollectionItem* item) {
    items_.push_back(item);
    item->collection_ = this;
    item->id_ = nextId_++;
    // Notify runs after the item is linked and numbered; RemoveItem calls it before unlinking.
    Notify(item, true);
    Changed();
}

void TCollection::RemoveItem(TCollectionItem* item) {
    Notify(item, false);
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    item->collection_ = nullptr;
    Changed();
}

void TCollection::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TCollection*>(source)) {
        // Self-assignment is skipped, since Clear would delete the very items being copied.
        if (src == this) return;
        BeginUpdate();
        try {
            Clear();
            // Each new item copies its counterpart through the item's own Assign.
            for (TCollectionItem* item : src->items_) Add()->Assign(item);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    TPersistent::Assign(source);
}

// ---- Registry ---------------------------------------------------------------------------------------

namespace {
std::map<std::string, const TClass*, TextLess>& Registry() {
    static std::map<std::string, const TClass*, TextLess> registry;
    static bool seeded = false;
    // Seeded on first use with the core classes, so they resolve without explicit registration.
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
    // Registers ancestors up to but not including TObject, stopping at the first one found; a
    // different class under a known name raises EFilerError.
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
    // Removes the entry only when it still names this class.
    if (it != reg.end() && it->second == cls) reg.erase(it);
}

const TClass* GetClass(std::string_view name) {
    auto& reg = Registry();
    auto it = reg.find(name);
    return it == reg.end() ? nullptr : it->second;
}

const TClass* FindClass(std::string_view name) {
    if (const TClass* c = GetClass(name)) return c;
    // An unknown name raises EClassNotFound; GetClass answers null instead.
    throw EClassNotFound(Format("Class %s not found", std::string(name)));
}

}  // namespace qva
