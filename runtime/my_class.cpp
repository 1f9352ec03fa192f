/*
 * Implements the small shared containers: reference-counted components and items, component lists,
 * an indexed-insert collection, a sortable integer list, a progress-reporting stream, and
 * lookup-editor settings. TIntegerList keeps its vector in ascending order while sorted. Add,
 * IndexOf and every load path rely on that order. TComponentList copies itself through object text
 * (CloneObject) and walks its owned components recursively for messages.
 */
#include "runtime/my_class.h"

#include "core/binary_io.h"
#include "core/file_stream.h"
#include "core/filer.h"
#include "core/format.h"
#include "core/reader.h"
#include "core/strings.h"
#include "core/writer.h"
#include "runtime/object_io.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TLookupEditInfoStyle, "le_NoEdit")

// ---- TInterfacedComponent / TComponentList ----------------------------------------------------------

QVA_DEFINE_CLASS(TInterfacedComponent) {}

// Because the count starts at 0, one AddRef followed by one Release frees the object, and it must
// not be used after Release answers 0.
int TInterfacedComponent::Release() {
    const int n = --refCount_;
    if (n == 0) delete this;
    return n;
}

QVA_DEFINE_CLASS(TComponentList) {}

TComponentList::~TComponentList() = default;

bool TComponentList::QueryRoot() {
    auto* owner = dynamic_cast<TComponentList*>(Owner());
    // The question climbs the chain of owning lists, so the topmost list decides unless a subclass
    // answers first.
    return owner ? owner->QueryRoot() : false;
}

TComponentList* TComponentList::Clone() {
    // SetChanging(false) runs on both success and failure, so a failed copy never leaves the list
    // marked as changing.
    SetChanging(true);
    TPersistent* copy = nullptr;
    try {
        copy = CloneObject(this);
    } catch (...) {
        SetChanging(false);
        throw;
    }
    SetChanging(false);
    // The copy has the class recorded in the object text, which is this object's class.
    return static_cast<TComponentList*>(copy);
}

void TComponentList::Broadcast(TMessage& message) {
    // The list dispatches to itself first, then its owned components in order. Nested lists
    // dispatch to themselves inside their own Broadcast, so each object gets the message once.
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
    // One hook shared by all lists; while it is empty EditProperties does nothing.
    static TEditPropertiesHook hook;
    return hook;
}

void TComponentList::EditProperties() {
    if (auto& hook = EditPropertiesHook()) hook(this, GetEditIncluded(), GetEditExcluded());
}

void TComponentList::GetChildren(const TGetChildProc& proc, TComponent*) {
    // Every owned component is a child, whatever root is passed.
    for (int i = 0; i < ComponentCount(); ++i) proc(Components(i));
}

// ---- Collections ------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TCollectionEx) {}

TCollectionItem* TCollectionEx::InsertAt(int index) {
    // The item is appended first and then moved, so its final index is the one given.
    TCollectionItem* item = Add();
    item->SetIndex(index);
    return item;
}

QVA_DEFINE_CLASS(TInterfacedCollectionItem) {}

// The count starts at 1, so an item that was never AddRef'd is freed by its first Release.
int TInterfacedCollectionItem::Release() {
    const int n = --refCount_;
    if (n == 0) delete this;
    return n;
}

// ---- TIntegerList -----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TIntegerList) {
    c.Bool("SaveBinary", &TIntegerList::SaveBinary).Default(true)
     .Enum("Duplicates", &TIntegerList::Duplicates, &TIntegerList::SetDuplicates).Default(dupIgnore);
}

void TIntegerList::Check(int index) const {
    // Valid indices are 0 to Count()-1, so any index on an empty list fails.
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", index));
}

bool TIntegerList::Find(int32_t value, int& index) const {
    // Only meaningful while sorted. Example: in [1,3,3,5], value 3 gives index 1 and true; value 4
    // gives index 3 and false.
    auto it = std::lower_bound(items_.begin(), items_.end(), value);
    index = static_cast<int>(it - items_.begin());
    return it != items_.end() && *it == value;
}

int TIntegerList::Add(int32_t value) {
    // Unsorted lists append every value; Duplicates is not consulted.
    if (!sorted_) {
        items_.push_back(value);
        return Count() - 1;
    }
    int index;
    if (Find(value, index)) {
        if (duplicates_ == dupIgnore) return index;
        if (duplicates_ == dupError) throw EListError(Format("TIntegerList.Add: Duplicate item \"%d\"", value));
    }
    // Under dupAccept the value goes in before its equal neighbours, at the lower bound.
    items_.insert(items_.begin() + index, value);
    return index;
}

int TIntegerList::IndexOf(int32_t value) const {
    if (sorted_) {
        int index;
        return Find(value, index) ? index : -1;
    }
    // Unsorted search answers the first occurrence, or -1.
    auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

int32_t TIntegerList::Items(int index) const {
    Check(index);
    return items_[static_cast<size_t>(index)];
}

void TIntegerList::SetItem(int index, int32_t value) {
    // Writing in place could break the ascending order.
    if (sorted_) throw EListError("TIntegerList.SetItem: Cannot perform while sorted");
    Check(index);
    items_[static_cast<size_t>(index)] = value;
}

void TIntegerList::Delete(int index) {
    Check(index);
    items_.erase(items_.begin() + index);
}

void TIntegerList::SetSorted(bool on) {
    // Turning sorting off leaves the current order as it is.
    if (on && !sorted_) std::stable_sort(items_.begin(), items_.end());
    sorted_ = on;
}

void TIntegerList::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TIntegerList*>(source)) {
        // Only the values are copied; this list keeps its own Sorted and Duplicates, and a sorted
        // target may keep duplicate values.
        items_ = src->items_;
        if (sorted_) std::stable_sort(items_.begin(), items_.end());
        return;
    }
    TPersistent::Assign(source);
}

void TIntegerList::DefineProperties(TFiler& filer) {
    filer.DefineBinaryProperty(
        "BinList",
        [this](TStream& s) {
            const int64_t size = s.GetSize();
            if (size < 4) throw EReadError("TIntegerList: BinList too short");
            uint8_t head[4];
            s.ReadBuffer(head, 4);
            const uint32_t count = LoadU32(head);
            // The count is widened before multiplying, so it cannot overflow. Example: a count of
            // 3 needs a size of exactly 16.
            if (uint64_t(count) * 4 != uint64_t(size - 4)) throw EReadError("TIntegerList: BinList size does not match its count");
            std::vector<int32_t> values(count);
            for (auto& v : values) {
                uint8_t b[4];
                s.ReadBuffer(b, 4);
                v = static_cast<int32_t>(LoadU32(b));
            }
            items_ = std::move(values);
            // A sorted list re-sorts whatever was loaded, so stored order never breaks the
            // invariant.
            if (sorted_) std::stable_sort(items_.begin(), items_.end());
        },
        [this](TStream& s) {
            uint8_t b[4];
            StoreU32(b, static_cast<uint32_t>(items_.size()));
            s.WriteBuffer(b, 4);
            for (int32_t v : items_) {
                StoreU32(b, static_cast<uint32_t>(v));
                s.WriteBuffer(b, 4);
            }
        },
        SaveBinary && !items_.empty());
    filer.DefineProperty(
        "StringList",
        [this](TReader& r) {
            std::vector<int32_t> values;
            r.ReadListBegin();
            while (!r.EndOfList()) values.push_back(StrToInt(r.ReadString()));
            r.ReadListEnd();
            items_ = std::move(values);
            if (sorted_) std::stable_sort(items_.begin(), items_.end());
        },
        [this](TWriter& w) {
            w.WriteListBegin();
            for (int32_t v : items_) w.WriteString(IntToStr(v));
            w.WriteListEnd();
        },
        !SaveBinary && !items_.empty());
}

// ---- TProgressStream --------------------------------------------------------------------------------

TProgressStream::TProgressStream(TStream* inner) : inner_(inner), size_(inner->GetSize()) {
    // Progress starts from the inner stream's current position; the file constructor starts from
    // 0.
    lastReported_ = inner_->GetPosition();
}

TProgressStream::TProgressStream(std::string_view fileName)
    : owned_(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone)) {
    // inner_ is set in the body because owned_ is initialised after it.
    inner_ = owned_.get();
    size_ = inner_->GetSize();
}

TProgressStream::~TProgressStream() = default;

int64_t TProgressStream::Read(void* buffer, int64_t count) {
    const int64_t n = inner_->Read(buffer, count);
    if (OnProgress) {
        const int64_t pos = inner_->GetPosition();
        // Example: from 0, reading 1000-byte chunks reports at 2000 and 4000, since each report
        // needs at least 2000 bytes of movement.
        if (pos - lastReported_ > 1999) {
            lastReported_ = pos;
            // The size passed is the one taken at construction, not the current size.
            OnProgress(pos, size_, Id);
        }
    }
    return n;
}

// ---- TLookupEditInfo --------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TLookupEditInfo) {
    c.Str("Descr", &TLookupEditInfo::Descr)
     .Ref("PopupMenu", &TLookupEditInfo::PopupMenu)
     .Event("OnGetItemText", &TLookupEditInfo::OnGetItemText)
     .Event("OnInsertItemClick", &TLookupEditInfo::OnInsertItemClick)
     .Event("OnEditItem", &TLookupEditInfo::OnEditItem)
     .Set("Styles", &TLookupEditInfo::Styles).DefaultEmpty();
}

void TLookupEditInfo::Assign(const TPersistent* source) {
    if (auto* src = dynamic_cast<const TLookupEditInfo*>(source)) {
        Descr = src->Descr;
        PopupMenu = src->PopupMenu.Get();
        OnGetItemText = src->OnGetItemText;
        OnInsertItemClick = src->OnInsertItemClick;
        OnEditItem = src->OnEditItem;
        Styles = src->Styles;
        return;
    }
    TPersistent::Assign(source);
}

}  // namespace qva
