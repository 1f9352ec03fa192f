// A history entry whose place is a form address (the series main form's history).
#pragma once

#include "navigation/address.h"
#include "navigation/history_list.h"

namespace qva {

class TAddrHistoryItem : public THistoryListItem {
    QVA_CLASS(TAddrHistoryItem, THistoryListItem)
    TAddrHistoryItem();
    ~TAddrHistoryItem() override;

    // Created empty on first access; owned.
    TAddress* Address();
    bool HasAddress() const { return address_ != nullptr; }
    bool Equals(const THistoryListItem& other) const override;
    // True when a hook item of the address is named "***Ignore***".
    bool IsIgnored() const override;
    void Assign(const TPersistent* source) override;

private:
    mutable std::unique_ptr<TAddress> address_;
};

}  // namespace qva
