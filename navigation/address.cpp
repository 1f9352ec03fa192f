/*
 * Implements form addresses and their hook values. Each value class compares and copies its own
 * fields after calling the same method on its base, so the check on class and Name runs first.
 * TAddrItem derives its kind from the class of the value it owns and creates values on demand.
 * TAddress compares and sorts its hook collection, and TPerAddress jumps through a handler kept in
 * one static. Helpers expand the known symbolic names into hook items, and the class descriptions
 * at the end publish every type for form files.
 */
#include "navigation/address.h"

#include "core/class_registry.h"
#include "core/format.h"
#include "core/published.h"
#include "core/strings.h"

#include <algorithm>

namespace qva {

namespace {

// The fixed order of the value classes when hooks are sorted.
int ClassRank(const TAddrItemValue& v) {
    // Derived classes are tested before their bases because dynamic_cast also matches a base:
    // TResValue derives from TFormValue, which derives from TFileValue. A TResValue therefore
    // ranks 3, not 2, and a plain TAddrItemValue ranks 0.
    if (dynamic_cast<const TM14Value*>(&v)) return 4;
    if (dynamic_cast<const TResValue*>(&v)) return 3;
    if (dynamic_cast<const TFormValue*>(&v)) return 2;
    if (dynamic_cast<const TFileValue*>(&v)) return 1;
    return 0;
}

// Folds CompareText's result into -1, 0 or 1.
int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Integer payloads sort with the higher value first.
int CompareDescending(int32_t a, int32_t b) { return a == b ? 0 : (a > b ? -1 : 1); }

// A function-local static exists from its first use, whatever the order in which statics are
// initialized.
TPerAddressJump& JumpHandler() {
    static TPerAddressJump handler;
    return handler;
}

}  // namespace

// ---- values ---------------------------------------------------------------------------------------

bool TAddrItemValue::Equals(const TAddrItemValue& other) const {
    // The class must match exactly, so a TFormValue never equals a TFileValue with the same
    // fields. Name is compared ignoring case.
    return ClassType() == other.ClassType() && SameText(Name, other.Name);
}

int TAddrItemValue::Compare(const TAddrItemValue& other) const {
    // The rank decides before the name: a TFileValue (rank 1) sorts before any TFormValue (rank
    // 2), whatever their names.
    int a = ClassRank(*this), b = ClassRank(other);
    if (a != b) return a < b ? -1 : 1;
    return Sign(CompareText(Name, other.Name));
}

void TAddrItemValue::Assign(const TPersistent* source) {
    if (auto* v = dynamic_cast<const TAddrItemValue*>(source)) {
        Name = v->Name;
        FormStatus = v->FormStatus;
        return;
    }
    inherited::Assign(source);
}

// The cast is reached only after the base check has passed, which means both values are of the
// same class.
bool TFileValue::Equals(const TAddrItemValue& other) const {
    return inherited::Equals(other) && SameText(FileName, static_cast<const TFileValue&>(other).FileName);
}

// A zero from the base means the ranks matched, so other is of this class and the cast holds.
int TFileValue::Compare(const TAddrItemValue& other) const {
    int r = inherited::Compare(other);
    if (r != 0) return r;
    return Sign(CompareText(FileName, static_cast<const TFileValue&>(other).FileName));
}

// The base copies Name and FormStatus from any value. The file name is copied only when the source
// is a file value too.
void TFileValue::Assign(const TPersistent* source) {
    inherited::Assign(source);
    if (auto* v = dynamic_cast<const TFileValue*>(source)) FileName = v->FileName;
}

bool TFormValue::Equals(const TAddrItemValue& other) const {
    return inherited::Equals(other) && Styles == static_cast<const TFormValue&>(other).Styles;
}

int TFormValue::Compare(const TAddrItemValue& other) const {
    int r = inherited::Compare(other);
    if (r != 0) return r;
    // Style sets order by their bit masks as unsigned numbers. For example, the empty set (0)
    // sorts before {ps_ShowModal}.
    uint32_t a = Styles.Bits(), b = static_cast<const TFormValue&>(other).Styles.Bits();
    return a == b ? 0 : (a < b ? -1 : 1);
}

void TFormValue::Assign(const TPersistent* source) {
    inherited::Assign(source);
    if (auto* v = dynamic_cast<const TFormValue*>(source)) Styles = v->Styles;
}

bool TResValue::Equals(const TAddrItemValue& other) const {
    return inherited::Equals(other) && SameText(ResName, static_cast<const TResValue&>(other).ResName);
}

int TResValue::Compare(const TAddrItemValue& other) const {
    int r = inherited::Compare(other);
    if (r != 0) return r;
    return Sign(CompareText(ResName, static_cast<const TResValue&>(other).ResName));
}

void TResValue::Assign(const TPersistent* source) {
    inherited::Assign(source);
    if (auto* v = dynamic_cast<const TResValue*>(source)) ResName = v->ResName;
}

// Choosing the current type again keeps its payload. Choosing another type resets the payload of
// the new type, with at_VA setting vaValue_ to 0. scroll_ is never reset here.
void TM14Value::SetAddrType(TAddrType type) {
    if (type == addrType_) return;
    switch (type) {
        case at_ContextString: contextString_.clear(); break;
        case at_HashValue: hashValue_ = 0; break;
        case at_TopicNumber: topicNumber_ = 0; break;
        case at_Addr: addr_ = 0; break;
        case at_VA: vaValue_ = 0; break;
        default: break;
    }
    addrType_ = type;
}

void TM14Value::SetContent(bool content) {
    if (content == IsContent()) return;
    // SetContent(false) returns early on a value that is not content; only a content value reaches
    // the throw.
    if (!content) throw Exception("TM14Value.SetContent: aContent=false");
    SetAddrType(at_Content);
}

// Each getter returns 0 or an empty string unless the value is of its type.
std::string TM14Value::ContextString() const { return addrType_ == at_ContextString ? contextString_ : std::string(); }
void TM14Value::SetContextString(const std::string& s) {
    // The switch comes first because SetAddrType would reset the payload stored afterwards if the
    // order were reversed.
    SetAddrType(at_ContextString);
    contextString_ = s;
}
int32_t TM14Value::HashValue() const { return addrType_ == at_HashValue ? hashValue_ : 0; }
void TM14Value::SetHashValue(int32_t v) {
    SetAddrType(at_HashValue);
    hashValue_ = v;
}
int32_t TM14Value::TopicNumber() const { return addrType_ == at_TopicNumber ? topicNumber_ : 0; }
void TM14Value::SetTopicNumber(int32_t v) {
    SetAddrType(at_TopicNumber);
    topicNumber_ = v;
}
int32_t TM14Value::Addr() const { return addrType_ == at_Addr ? addr_ : 0; }
void TM14Value::SetAddr(int32_t v) {
    SetAddrType(at_Addr);
    addr_ = v;
}

bool TM14Value::Equals(const TAddrItemValue& other) const {
    if (!inherited::Equals(other)) return false;
    const auto& o = static_cast<const TM14Value&>(other);
    // Values of different types are never equal; at_Content has no payload to compare.
    if (addrType_ != o.addrType_) return false;
    switch (addrType_) {
        case at_Content: return true;
        case at_ContextString: return SameText(contextString_, o.contextString_);
        case at_HashValue: return hashValue_ == o.hashValue_;
        case at_TopicNumber: return topicNumber_ == o.topicNumber_;
        case at_Addr: return addr_ == o.addr_;
        case at_VA: return vaValue_ == o.vaValue_;
    }
    throw Exception("TM14Value.Eq: Unknown ValueType");
}

int TM14Value::Compare(const TAddrItemValue& other) const {
    int r = inherited::Compare(other);
    if (r != 0) return r;
    const auto& o = static_cast<const TM14Value&>(other);
    // Different types order with the higher type first, so at_VA (5) sorts before at_Addr (4).
    // Within a type, integer payloads are descending: hash 10 sorts before hash 3.
    if (addrType_ != o.addrType_) return addrType_ > o.addrType_ ? -1 : 1;
    switch (addrType_) {
        case at_Content: return 0;
        case at_ContextString: return Sign(CompareText(contextString_, o.contextString_));
        case at_HashValue: return CompareDescending(hashValue_, o.hashValue_);
        case at_TopicNumber: return CompareDescending(topicNumber_, o.topicNumber_);
        case at_Addr: return CompareDescending(addr_, o.addr_);
        case at_VA: return CompareDescending(vaValue_, o.vaValue_);
    }
    throw Exception("TM14Value.Compare: Unknown ValueType");
}

void TM14Value::Assign(const TPersistent* source) {
    inherited::Assign(source);
    auto* v = dynamic_cast<const TM14Value*>(source);
    if (!v) return;
    // SetAddrType resets the target's payload when the type differs, then only the selected
    // payload is copied. scroll_ is copied for at_VA only; otherwise the target keeps its own
    // scroll_ and vaValue_.
    SetAddrType(v->addrType_);
    switch (v->addrType_) {
        case at_ContextString: contextString_ = v->contextString_; break;
        case at_HashValue: hashValue_ = v->hashValue_; break;
        case at_TopicNumber: topicNumber_ = v->topicNumber_; break;
        case at_Addr: addr_ = v->addr_; break;
        case at_VA:
            vaValue_ = v->vaValue_;
            scroll_ = v->scroll_;
            break;
        default: break;
    }
}

// ---- items ----------------------------------------------------------------------------------------

TAddrItem::TAddrItem(TCollection* collection) : TCollectionItem(collection) {}
TAddrItem::~TAddrItem() = default;

TAddrItemType TAddrItem::ItemType() const {
    const TAddrItemValue* v = value_.get();
    // With no value, the kind is form, because AddrItem would create a TFormValue. Classes are
    // matched exactly, so a plain TAddrItemValue reaches the throw.
    if (!v) return ai_FormValue;
    const TClass* c = v->ClassType();
    if (c == TFormValue::StaticClass()) return ai_FormValue;
    if (c == TFileValue::StaticClass()) return ai_FileValue;
    if (c == TM14Value::StaticClass()) return ai_M14Value;
    if (c == TResValue::StaticClass()) return ai_ResValue;
    throw Exception("TAddrItem.GetItemType: Missing code");
}

void TAddrItem::SetItemType(TAddrItemType type) {
    if (type < ai_FormValue || type > ai_ResValue) throw Exception("TAddrItem.SetItemType: Missing code");
    // A value whose kind already matches is kept. So is a missing value when form is asked for,
    // since AddrItem creates a form value later. For any other change the old value is destroyed,
    // and the form kind is left without a value.
    if (value_ && type == ItemType()) return;
    if (!value_ && type == ai_FormValue) return;
    value_.reset();
    switch (type) {
        case ai_FileValue: value_ = std::make_unique<TFileValue>(); break;
        case ai_M14Value: value_ = std::make_unique<TM14Value>(); break;
        case ai_ResValue: value_ = std::make_unique<TResValue>(); break;
        default: break;  // a form value is made on first use
    }
}

TAddrItemValue* TAddrItem::AddrItem() {
    if (!value_) value_ = std::make_unique<TFormValue>();
    return value_.get();
}

// Setting the pointer already held returns early; otherwise reset would destroy the value being
// set.
void TAddrItem::SetAddrItem(TAddrItemValue* value) {
    if (value == value_.get()) return;
    value_.reset(value);
}

// Either side may get an empty form value created by AddrItem.
bool TAddrItem::SameAs(TAddrItem& other) { return AddrItem()->Equals(*other.AddrItem()); }

// Kinds order by their enum values (form 0, file 1, M14 2, res 3) before the values compare. A
// form hook therefore sorts before a file hook, although ClassRank alone ranks file first.
int TAddrItem::CompareTo(TAddrItem& other) {
    int a = ItemType(), b = other.ItemType();
    if (a != b) return a < b ? -1 : 1;
    return AddrItem()->Compare(*other.AddrItem());
}

void TAddrItem::Assign(const TPersistent* source) {
    auto* src = dynamic_cast<const TAddrItem*>(source);
    if (!src) {
        inherited::Assign(source);
        return;
    }
    // An item never given a value passes that on: the target's old value must not survive.
    if (!src->value_) {
        value_.reset();
        return;
    }
    // The kind is set first so that AddrItem returns a value of the source's class, which then
    // copies its fields.
    SetItemType(src->ItemType());
    AddrItem()->Assign(src->value_.get());
}

TAddrItems::TAddrItems(TPersistent* owner) : TCollectionEx(TAddrItem::StaticClass(), owner) {}

// Reading AddrItem gives every visited item that had no value an empty form value.
TAddrItem* FindHook(TAddrItems& items, const std::string& name) {
    for (int i = 0; i < items.Count(); ++i) {
        TAddrItem* item = items.Items(i);
        if (SameText(item->AddrItem()->Name, name)) return item;
    }
    return nullptr;
}

// The collection was built with TAddrItem as its item class, so the cast holds.
TAddrItem* AddHook(TAddrItems& items) { return static_cast<TAddrItem*>(items.Add()); }

// ---- per-address ----------------------------------------------------------------------------------

TPerAddress::TPerAddress(TCollection* collection) : TCollectionItem(collection) {}

// An empty function puts jumps back into the state where they raise MissingDispatcher.
void SetPerAddressJumpHandler(TPerAddressJump handler) { JumpHandler() = std::move(handler); }

void MissingDispatcher() {
    throw EInvalidOperation("Missing App Dispecer. Put Dispecer component to main form and assign its value to FDispecer variable");
}

bool TPerAddress::Jump() const {
    // An empty address reports true without needing a handler. Any other address needs one or
    // raises, and reports false after the handler returns.
    if (IsEmpty()) return true;
    if (!JumpHandler()) MissingDispatcher();
    JumpHandler()(*this);
    return false;
}

void TPerAddress::Assign(const TPersistent* source) {
    if (auto* p = dynamic_cast<const TPerAddress*>(source)) {
        DataName = p->DataName;
        Name = p->Name;
        Value = p->Value;
        Descr = p->Descr;
        return;
    }
    // A TAddress has hooks but TPerAddress has none, so they are dropped.
    if (auto* a = dynamic_cast<const TAddress*>(source)) {
        DataName = a->DataName;
        Name = a->Name();
        Value = a->Value;
        Descr = a->Descr;
        return;
    }
    inherited::Assign(source);
}

// ---- address --------------------------------------------------------------------------------------

TAddress::TAddress(TComponent* owner) : TComponent(owner), hooks_(std::make_unique<TAddrItems>(this)) {
    hooks_->PropName = "Hooks";
}

TAddress::~TAddress() = default;

void TAddress::SetHooks(TAddrItems* hooks) {
    // The given collection's items are copied into the owned one; the pointer is not kept.
    if (hooks != hooks_.get()) hooks_->Assign(hooks);
}

std::unique_ptr<TAddress> TAddress::Clone() const {
    auto copy = std::make_unique<TAddress>();
    copy->Assign(this);
    return copy;
}

void TAddress::Assign(const TPersistent* source) {
    if (auto* a = dynamic_cast<const TAddress*>(source)) {
        // Copying onto itself returns early, before the hook collection could be rewritten from
        // itself.
        if (a == this) return;
        DataName = a->DataName;
        SetName(a->Name());
        Value = a->Value;
        Descr = a->Descr;
        hooks_->Assign(a->hooks_.get());
        return;
    }
    if (auto* p = dynamic_cast<const TPerAddress*>(source)) {
        // A per-address carries no hooks, so the old ones are cleared. Id is not touched in either
        // branch.
        hooks_->Clear();
        DataName = p->DataName;
        SetName(p->Name);
        Value = p->Value;
        Descr = p->Descr;
        return;
    }
    inherited::Assign(source);
}

bool TAddress::SameAs(const TAddress& other) const {
    if (!SameText(DataName, other.DataName)) return false;
    // Name and Value count only when one of the two Names is non-empty. Two expanded addresses,
    // whose Names ExpandNamedAddress cleared, compare on DataName and hooks alone even when their
    // Values differ. Descr and Id never count.
    if (!(Name().empty() && other.Name().empty())) {
        if (!SameText(Name(), other.Name()) || !SameText(Value, other.Value)) return false;
    }
    TAddrItems& mine = *hooks_;
    TAddrItems& theirs = *other.hooks_;
    if (mine.Count() != theirs.Count()) return false;
    // Hooks are compared position by position, so the same hooks in another order differ unless
    // SortHooks ran on both addresses.
    for (int i = 0; i < mine.Count(); ++i)
        if (!mine.Items(i)->SameAs(*theirs.Items(i))) return false;
    return true;
}

void TAddress::SortHooks() {
    std::vector<TAddrItem*> order;
    for (int i = 0; i < hooks_->Count(); ++i) order.push_back(hooks_->Items(i));
    // The sort is stable, so hooks that compare equal keep their relative order.
    std::stable_sort(order.begin(), order.end(), [](TAddrItem* a, TAddrItem* b) { return a->CompareTo(*b) < 0; });
    // Each item in sorted order is moved to index i in turn. This moves only items at i or beyond,
    // so the positions already placed stay put. For example, hook kinds 3, 0, 1 end up as 0, 1, 3.
    for (int i = 0; i < static_cast<int>(order.size()); ++i) order[static_cast<size_t>(i)]->SetIndex(i);
}

TAddresses::TAddresses(TComponent* owner)
    : TComponent(owner), adresses_(std::make_unique<TCollectionEx>(TPerAddress::StaticClass(), this)) {
    adresses_->PropName = "Adresses";
}

TAddresses::~TAddresses() = default;

void TAddresses::SetAdresses(TCollectionEx* value) {
    if (value != adresses_.get()) adresses_->Assign(value);
}

// ---- helpers --------------------------------------------------------------------------------------

std::vector<std::string> SplitValue(const std::string& text, char separator) {
    // Consecutive and trailing separators yield empty parts: "a~~b~" gives "a", "", "b", "". An
    // empty text gives one empty part, so index 0 always exists.
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        size_t found = text.find(separator, pos);
        if (found == std::string::npos) break;
        parts.push_back(text.substr(pos, found - pos));
        pos = found + 1;
    }
    parts.push_back(text.substr(pos));
    return parts;
}

bool ExpandNamedAddress(TAddress& address, const std::function<std::string(const std::string&)>& getDataFile) {
    struct Entry {
        const char* name;
        const char* hookFile;
    };
    static const Entry table[] = {
        {"MainHook", "\\Home\\HomeF.dfm"},         {"M14Form", "\\MedView\\MVF.dfm"},
        {"Presentations", "\\Present\\PresentF.dfm"}, {"TitleIndex", "\\TitlIdx\\TitlIdx.dfm"},
        {"ProductIndex", "\\ProdIdx\\ProdIdx.dfm"},
    };
    const Entry* found = nullptr;
    for (const auto& e : table)
        if (SameText(address.Name(), e.name)) found = &e;
    if (!found) return false;
    // A new item's AddrItem creates a TFormValue, so the cast holds. Hooks are appended to any
    // already present.
    auto add = [&](const char* hook, const std::string& file) {
        auto* v = static_cast<TFormValue*>(AddHook(*address.Hooks())->AddrItem());
        v->Name = hook;
        v->FileName = file;
    };
    // Root comes before MainHook, and SameAs compares hooks in this order.
    add("Root", getDataFile("\\Main\\DemoMain.dfm"));
    add("MainHook", getDataFile(found->hookFile));
    // The topic title's FileName is the part of Value before the first '~', not a data file: Value
    // "Intro~3" gives "Intro".
    if (SameText(found->name, "M14Form")) add("TopicTitle", SplitValue(address.Value)[0]);
    // Once Name is empty, SameAs no longer compares this address's Name or Value.
    address.SetName("");
    return true;
}

bool IsTopLevelTopic(const std::string& topLevelList, const std::string& topic) {
    // The '#' delimiters keep a topic from matching inside a longer one. With the list "#10#20#",
    // topic "0" searches for "#0#" and is not found.
    return FindText(topLevelList, "#" + topic + "#") != std::string::npos;
}

// ---- class descriptions ---------------------------------------------------------------------------

QVA_DEFINE_ENUM_INFO(TAddrItemType, "ai_FormValue", "ai_FileValue", "ai_M14Value", "ai_ResValue")
QVA_DEFINE_ENUM_INFO(THookItemStyle, "ps_ShowModal")
QVA_DEFINE_ENUM_INFO(TAddrType, "at_Content", "at_ContextString", "at_HashValue", "at_TopicNumber", "at_Addr", "at_VA")

QVA_DEFINE_CLASS(TAddrItemValue) {
    c.Str("Name", &TAddrItemValue::Name).Str("FormStatus", &TAddrItemValue::FormStatus);
}
QVA_DEFINE_CLASS(TFileValue) { c.Str("FileName", &TFileValue::FileName); }
QVA_DEFINE_CLASS(TFormValue) { c.Set("Styles", &TFormValue::Styles).DefaultEmpty(); }
QVA_DEFINE_CLASS(TResValue) { c.Str("ResName", &TResValue::ResName); }
QVA_DEFINE_CLASS(TM14Value) {
    // The declared defaults match the member initializers: at_Content, -1 for VAValue, and 0 for
    // the rest. ContextString and the integer payloads are published through getters that give
    // empty or 0 unless the type selects them.
    c.Enum("AddrType", &TM14Value::AddrType, &TM14Value::SetAddrType).Default(at_Content)
     .Str("ContextString", &TM14Value::ContextString, &TM14Value::SetContextString)
     .Int("Scroll", &TM14Value::Scroll, &TM14Value::SetScroll).Default(0)
     .Int("VAValue", &TM14Value::VAValue, &TM14Value::SetVAValue).Default(-1)
     .Int("TopicNumber", &TM14Value::TopicNumber, &TM14Value::SetTopicNumber).Default(0)
     .Int("HashValue", &TM14Value::HashValue, &TM14Value::SetHashValue).Default(0)
     .Int("Addr", &TM14Value::Addr, &TM14Value::SetAddr).Default(0);
}
QVA_DEFINE_CLASS(TAddrItem) {
    // SetItemType replaces the value, so a value filled in before ItemType was applied would be
    // discarded.
    c.Enum("ItemType", &TAddrItem::ItemType, &TAddrItem::SetItemType)
     .Object("AddrItem", &TAddrItem::AddrItem, 0);
}
QVA_DEFINE_CLASS(TAddrItems) {}
QVA_DEFINE_CLASS(TPerAddress) {
    c.Str("DataName", &TPerAddress::DataName)
     .Str("Value", &TPerAddress::Value)
     .Str("Name", &TPerAddress::Name)
     .Str("Descr", &TPerAddress::Descr);
}
QVA_DEFINE_CLASS(TAddress) {
    c.Str("DataName", &TAddress::DataName)
     .Str("Value", &TAddress::Value)
     .Collection("Hooks", &TAddress::Hooks, 0)
     .Str("Descr", &TAddress::Descr)
     .Str("Id", &TAddress::Id);
}
QVA_DEFINE_CLASS(TAddresses) { c.Collection("Adresses", &TAddresses::Adresses, 0); }

void RegisterAddressClasses() {
    // Registering by class lets form files name every value, item and address class.
    RegisterClasses({TAddress::StaticClass(), TAddresses::StaticClass(), TPerAddress::StaticClass(),
                     TAddrItem::StaticClass(), TAddrItemValue::StaticClass(), TFileValue::StaticClass(),
                     TFormValue::StaticClass(), TResValue::StaticClass(), TM14Value::StaticClass()});
}

}  // namespace qva
