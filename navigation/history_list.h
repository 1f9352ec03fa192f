// The history behind Back and Forward: the places a window has left, without duplicates, with a
// cursor. The list never navigates itself: it asks its owner to show an entry (OnJumpToItem), and
// the owner feeds the place it leaves back in while the list is jumping.
#pragma once

#include "core/component.h"
#include "core/event.h"

#include <memory>
#include <vector>

namespace qva {

// A place in a history. Subclasses say what a place is and when two places are the same.
class THistoryListItem : public TPersistent {
    QVA_CLASS(THistoryListItem, TPersistent)
    THistoryListItem() = default;
    // Base rule: the two items are of the same class.
    virtual bool Equals(const THistoryListItem& other) const;
    // An ignored item is never stored.
    virtual bool IsIgnored() const { return false; }
    // An item of the same class holding the same place.
    std::unique_ptr<THistoryListItem> Clone() const;
};

// A topic of the hypertext viewer, by its topic index.
class TQvaDemoHistListItem : public THistoryListItem {
    QVA_CLASS(TQvaDemoHistListItem, THistoryListItem)
    TQvaDemoHistListItem() = default;
    explicit TQvaDemoHistListItem(int32_t topicId) : TopicId(topicId) {}
    // The other item must be a TQvaDemoHistListItem (EInvalidCast otherwise).
    bool Equals(const THistoryListItem& other) const override;
    void Assign(const TPersistent* source) override;

    int32_t TopicId = 0;
};

class THistoryListEx : public TComponent {
    QVA_CLASS(THistoryListEx, TComponent)
    explicit THistoryListEx(TComponent* owner = nullptr);
    ~THistoryListEx() override;

    // Ownership passes to the list in every case.
    void AddToHistory(std::unique_ptr<THistoryListItem> item);
    void GoToItem(int index);
    void Back();
    void Forward();
    bool CanBack() const;
    bool CanForward() const;
    int IndexOf(const THistoryListItem& item) const;
    int Count() const { return static_cast<int>(items_.size()); }
    THistoryListItem* Items(int index) const;
    int Current() const { return current_; }
    bool Jumping() const { return jumping_; }
    void Clear();

    int CountLimit() const { return countLimit_; }
    // A different value clears the list first; 1 to 4 is stored as 5.
    void SetCountLimit(int limit);

    TNotifyEvent OnChanged;
    // Sender: the entry to show.
    TNotifyEvent OnJumpToItem;

private:
    void Changed();
    void Retire(int index);

    std::vector<std::unique_ptr<THistoryListItem>> items_;
    std::vector<std::unique_ptr<THistoryListItem>> retired_;
    int current_ = 0;
    int countLimit_ = 30;
    bool jumping_ = false;
};

}  // namespace qva
