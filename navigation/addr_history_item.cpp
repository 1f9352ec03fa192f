/*
 * Gives a history entry a form address, created empty on first use. Two entries are equal when the
 * base entries are equal and their addresses pass TAddress::SameAs. An entry is ignored when one
 * of its hooks carries the marker name. Assigning from another such entry replaces only the
 * address, with a copy.
 */
#include "navigation/addr_history_item.h"

#include "core/strings.h"

namespace qva {

QVA_DEFINE_CLASS(TAddrHistoryItem) {}

TAddrHistoryItem::TAddrHistoryItem() = default;
TAddrHistoryItem::~TAddrHistoryItem() = default;

TAddress* TAddrHistoryItem::Address() {
    if (!address_) address_ = std::make_unique<TAddress>();
    return address_.get();
}

bool TAddrHistoryItem::Equals(const THistoryListItem& other) const {
    if (!inherited::Equals(other)) return false;
    // Address() is non-const and creates an address on demand, so comparing can leave both entries
    // holding an empty address.
    auto& o = const_cast<TAddrHistoryItem&>(static_cast<const TAddrHistoryItem&>(other));
    return const_cast<TAddrHistoryItem*>(this)->Address()->SameAs(*o.Address());
}

bool TAddrHistoryItem::IsIgnored() const {
    // With no address there are no hooks to check, and returning here avoids creating one.
    if (!address_) return false;
    TAddrItems& hooks = *address_->Hooks();
    for (int i = 0; i < hooks.Count(); ++i)
        if (SameText(hooks.Items(i)->AddrItem()->Name, "***Ignore***")) return true;
    return false;
}

void TAddrHistoryItem::Assign(const TPersistent* source) {
    if (auto* o = dynamic_cast<const TAddrHistoryItem*>(source)) {
        // A fresh address is built first, so a source without an address leaves this entry with an
        // empty one rather than its old address.
        auto copy = std::make_unique<TAddress>();
        if (o->address_) copy->Assign(o->address_.get());
        address_ = std::move(copy);
        return;
    }
    inherited::Assign(source);
}

}  // namespace qva
