// Form addresses: which top-level form to show and which sub-form each of its hook windows hosts.
// A control carries the short form (TPerAddress); the dispatcher expands a symbolic TAddress into
// hook items (TAddrItem), each holding a value that says what its hook window shows.
#pragma once

#include "core/collection.h"
#include "core/collection_ex.h"
#include "core/component.h"
#include "core/published.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qva {

class TAddress;

enum TAddrItemType { ai_FormValue = 0, ai_FileValue = 1, ai_M14Value = 2, ai_ResValue = 3 };
enum THookItemStyle { ps_ShowModal };
using THookItemStyles = TSet<THookItemStyle>;
enum TAddrType { at_Content = 0, at_ContextString = 1, at_HashValue = 2, at_TopicNumber = 3, at_Addr = 4, at_VA = 5 };
QVA_DECLARE_ENUM_INFO(TAddrItemType);
QVA_DECLARE_ENUM_INFO(THookItemStyle);
QVA_DECLARE_ENUM_INFO(TAddrType);

// What a hook window is to show. A value of exactly this class tells the hook to become empty.
class TAddrItemValue : public TPersistent {
    QVA_CLASS(TAddrItemValue, TPersistent)
    TAddrItemValue() = default;
    // Same class and equal fields (FormStatus never counts).
    virtual bool Equals(const TAddrItemValue& other) const;
    // Ordering for SortHooks: -1, 0, 1.
    virtual int Compare(const TAddrItemValue& other) const;
    void Assign(const TPersistent* source) override;

    std::string Name;        // the hook window the item is meant for; "Root" is the form itself
    std::string FormStatus;  // the state of the form bound through this item
};

class TFileValue : public TAddrItemValue {
    QVA_CLASS(TFileValue, TAddrItemValue)
    TFileValue() = default;
    bool Equals(const TAddrItemValue& other) const override;
    int Compare(const TAddrItemValue& other) const override;
    void Assign(const TPersistent* source) override;

    std::string FileName;
};

class TFormValue : public TFileValue {
    QVA_CLASS(TFormValue, TFileValue)
    TFormValue() = default;
    bool Equals(const TAddrItemValue& other) const override;
    int Compare(const TAddrItemValue& other) const override;
    void Assign(const TPersistent* source) override;

    THookItemStyles Styles;
};

class TResValue : public TFormValue {
    QVA_CLASS(TResValue, TFormValue)
    TResValue() = default;
    bool Equals(const TAddrItemValue& other) const override;
    int Compare(const TAddrItemValue& other) const override;
    void Assign(const TPersistent* source) override;

    std::string ResName;
};

// A place inside a hypertext title; exactly one payload, the one AddrType selects, is meaningful.
class TM14Value : public TFileValue {
    QVA_CLASS(TM14Value, TFileValue)
    TM14Value() = default;
    bool Equals(const TAddrItemValue& other) const override;
    int Compare(const TAddrItemValue& other) const override;
    void Assign(const TPersistent* source) override;

    TAddrType AddrType() const { return addrType_; }
    // Switching to another type resets that type's payload.
    void SetAddrType(TAddrType type);
    bool IsContent() const { return addrType_ == at_Content; }
    // SetContent(false) on a content value fails: there is no type to switch to.
    void SetContent(bool content);

    std::string ContextString() const;
    void SetContextString(const std::string& s);
    int32_t HashValue() const;
    void SetHashValue(int32_t v);
    int32_t TopicNumber() const;
    void SetTopicNumber(int32_t v);
    int32_t Addr() const;
    void SetAddr(int32_t v);
    // Reads and writes the VA payload whatever the type.
    int32_t VAValue() const { return vaValue_; }
    void SetVAValue(int32_t v) { vaValue_ = v; }
    int32_t Scroll() const { return scroll_; }
    void SetScroll(int32_t v) { scroll_ = v; }

private:
    TAddrType addrType_ = at_Content;
    std::string contextString_;
    int32_t hashValue_ = 0;
    int32_t topicNumber_ = 0;
    int32_t addr_ = 0;
    int32_t vaValue_ = -1;
    int32_t scroll_ = 0;
};

// One hook to fill. The kind is derived from the class of the value.
class TAddrItem : public TCollectionItem {
    QVA_CLASS(TAddrItem, TCollectionItem)
    explicit TAddrItem(TCollection* collection = nullptr);
    ~TAddrItem() override;

    // "TAddrItem.GetItemType: Missing code" for a value of a foreign class.
    TAddrItemType ItemType() const;
    // A new kind discards the old value; "TAddrItem.SetItemType: Missing code" outside 0..3.
    void SetItemType(TAddrItemType type);
    // Creates an empty TFormValue when the item has no value yet.
    TAddrItemValue* AddrItem();
    // Takes ownership.
    void SetAddrItem(TAddrItemValue* value);
    // Whether a value exists (reading AddrItem would create one).
    bool HasValue() const { return value_ != nullptr; }

    bool SameAs(TAddrItem& other);
    int CompareTo(TAddrItem& other);
    void Assign(const TPersistent* source) override;

private:
    std::unique_ptr<TAddrItemValue> value_;
};

class TAddrItems : public TCollectionEx {
    QVA_CLASS(TAddrItems, TCollectionEx)
    explicit TAddrItems(TPersistent* owner = nullptr);
    TAddrItem* Items(int index) const { return ItemAs<TAddrItem>(index); }
};

// The first item whose value Name equals name (ignoring case), or null.
TAddrItem* FindHook(TAddrItems& items, const std::string& name);
TAddrItem* AddHook(TAddrItems& items);

// The address a control carries.
class TPerAddress : public TCollectionItem {
    QVA_CLASS(TPerAddress, TCollectionItem)
    explicit TPerAddress(TCollection* collection = nullptr);

    // Empty when both Value and Name are empty.
    bool IsEmpty() const { return Value.empty() && Name.empty(); }
    // Hands a new TAddress built from this one to the dispatcher; answers whether it was empty.
    bool Jump() const;
    void Assign(const TPersistent* source) override;

    std::string DataName;
    std::string Value;
    std::string Name;
    std::string Descr;
};

// The dispatcher's JumpToPerAddress; TPerAddress::Jump calls it. The dispatcher sets it.
using TPerAddressJump = std::function<void(const TPerAddress&)>;
void SetPerAddressJumpHandler(TPerAddressJump handler);
// Raises what every jump made while no dispatcher exists fails with.
[[noreturn]] void MissingDispatcher();

class TAddress : public TComponent {
    QVA_CLASS(TAddress, TComponent)
    explicit TAddress(TComponent* owner = nullptr);
    ~TAddress() override;

    std::unique_ptr<TAddress> Clone() const;
    bool SameAs(const TAddress& other) const;
    void SortHooks();
    void Assign(const TPersistent* source) override;

    TAddrItems* Hooks() const { return hooks_.get(); }
    void SetHooks(TAddrItems* hooks);

    std::string DataName;
    std::string Value;
    std::string Descr;
    std::string Id;

private:
    std::unique_ptr<TAddrItems> hooks_;
};

// A list of addresses a form file may carry; nothing reads it.
class TAddresses : public TComponent {
    QVA_CLASS(TAddresses, TComponent)
    explicit TAddresses(TComponent* owner = nullptr);
    ~TAddresses() override;
    TCollectionEx* Adresses() const { return adresses_.get(); }
    void SetAdresses(TCollectionEx* value);

private:
    std::unique_ptr<TCollectionEx> adresses_;
};

// Splits Value at every separator; the rest after the last one is always the last element.
std::vector<std::string> SplitValue(const std::string& text, char separator = '~');

// The symbolic form addresses this program knows: adds their hook items (each FileName from
// getDataFile, except the "TopicTitle" of "M14Form") and clears Name. An unknown name adds nothing
// and leaves Name set. Answers whether the name was known.
bool ExpandNamedAddress(TAddress& address, const std::function<std::string(const std::string&)>& getDataFile);

// A topic is top level when "#" + topic + "#" occurs in the list, ignoring case.
bool IsTopLevelTopic(const std::string& topLevelList, const std::string& topic);

void RegisterAddressClasses();

}  // namespace qva
