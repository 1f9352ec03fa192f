/*
 * Moves runs of a rich text's items and keeps each item's back pointer to its run in step.
 * SetInterval works out which items left the old range and which entered the new one, tells only
 * those through ItemChanged, then calls IntervalChanged with the old bounds. A line sets or clears
 * the item's Line, and a selection does the same with Selection and repaints both ranges.
 * FirstPrinting and LastPrinting skip the items that take no room on a line.
 */
#include "media/rich_intervals.h"

#include "core/published.h"
#include "media/rich_format_items.h"
#include "media/rich_text.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TItemsInterval) {}

void TItemsInterval::SetInterval(int first, int last) {
    // Any invalid request, such as a negative first or last below first, becomes the empty
    // interval -1..-1.
    if (first < 0 || last < first) first = last = -1;
    if (first == first_ && last == last_) return;
    // Both loops stop at the text's item count, so an interval reaching past the end tells only
    // items that exist.
    const int count = text_ ? text_->Count() : 0;
    const int oldFirst = first_, oldLast = last_;
    first_ = first;
    last_ = last;
    if (!text_) return;
    auto inside = [](int i, int f, int l) { return f >= 0 && i >= f && i <= l; };
    // Items in both ranges are not told. For example, going from 2..5 to 4..8 tells items 2 and 3
    // that they left and items 6, 7 and 8 that they entered.
    if (oldFirst >= 0)
        for (int i = oldFirst; i <= oldLast && i < count; ++i)
            if (!inside(i, first, last)) ItemChanged(text_->Items(i), false);
    if (first >= 0)
        for (int i = first; i <= last && i < count; ++i)
            if (!inside(i, oldFirst, oldLast)) ItemChanged(text_->Items(i), true);
    // The new bounds are already stored, so overrides read them from First and Last.
    IntervalChanged(oldFirst, oldLast);
}

int TItemsInterval::FirstPrinting() const {
    if (Empty() || !text_) return -1;
    for (int i = first_; i <= last_ && i < text_->Count(); ++i)
        if (!IsNonPrinting(text_->Items(i)->Type())) return i;
    return -1;
}

int TItemsInterval::LastPrinting() const {
    if (Empty() || !text_) return -1;
    // The backward scan starts at the last existing item when the interval runs past the end of
    // the text.
    for (int i = std::min(last_, text_->Count() - 1); i >= first_; --i)
        if (!IsNonPrinting(text_->Items(i)->Type())) return i;
    return -1;
}

QVA_DEFINE_CLASS(TRTLine) {}

// Leaving clears the pointer only while it still names this line, so another line that has already
// taken the item keeps it.
void TRTLine::ItemChanged(TParItem* item, bool entered) {
    if (entered)
        item->Line = this;
    else if (item->Line == this)
        item->Line = nullptr;
}

QVA_DEFINE_CLASS(TSelection) {}

TSelection::TSelection(TRichText* text, std::string name, TColor color, TSelectionPar* owner)
    : TItemsInterval(text), Name(std::move(name)), Color(color), owner_(owner) {}

TSelection::~TSelection() {
    // Leave the items, without telling them one by one when the text is going away.
    if (RichText() && !RichText()->HasState(csDestroying)) ClearInterval();
}

// A bookmark's background colour wins over the selection's own Color whenever the selection has an
// owner.
TColor TSelection::DrawColor() const { return owner_ ? owner_->BkgndColor() : Color; }

void TSelection::InvalidateItems() const {
    if (RichText() && !Empty()) RichText()->InvalidateItems(First(), Last());
}

void TSelection::ItemChanged(TParItem* item, bool entered) {
    if (entered) {
        // An item belongs to one selection at a time: the newest takes it.
        item->Selection = this;
    } else if (item->Selection == this) {
        // An item already taken by a newer selection keeps that one.
        item->Selection = nullptr;
    }
}

void TSelection::IntervalChanged(int oldFirst, int oldLast) {
    if (!RichText()) return;
    // The old range is repainted to remove the colour and the new range to draw it.
    if (oldFirst >= 0) RichText()->InvalidateItems(oldFirst, oldLast);
    if (!Empty()) RichText()->InvalidateItems(First(), Last());
}

}  // namespace qva
