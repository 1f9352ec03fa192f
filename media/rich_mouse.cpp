// The mouse over a rich text: which item a point falls on, hovering (tracked from idle time, so a
// text scrolled or edited under a resting pointer notices too), clicks on items and bookmarks, and
// selecting with a drag.
#include "framework/hover_tracker.h"
#include "media/rich_text.h"
#include "ui/forms.h"

#include <algorithm>
#include <cstdlib>

namespace qva {

namespace {

// How far the pointer travels with the button held before a drag selects.
constexpr int kSelectionThreshold = 5;

}  // namespace

// The selection is owned by selections_. The returned pointer stays valid until RemoveSelection or
// ClearText drops it.
TSelection* TRichText::AddSelection(const std::string& name, TColor color, TSelectionPar* owner) {
    selections_.push_back(std::make_unique<TSelection>(this, name, color, owner));
    return selections_.back().get();
}

// A pointer that is not in the list is ignored; a found one is destroyed.
void TRichText::RemoveSelection(TSelection* selection) {
    auto it = std::find_if(selections_.begin(), selections_.end(), [&](const auto& s) { return s.get() == selection; });
    if (it != selections_.end()) selections_.erase(it);
}

// This is the area a point must fall in to hit the item, which is also the area painted as its
// selection background. It is empty for an out-of-range index or an item not yet laid out.
TRect TRichText::ItemHitRect(int index) const {
    if (index < 0 || index >= Count()) return {};
    const TParItem* item = Items(index);
    const TRTLine* line = item->Line;
    if (!line) return {};
    TRect r{item->Left, line->Top, item->Right(), line->Bottom};
    // Neighbouring printing items of the same line share the gap between them.
    const TParItem* prev = nullptr;
    for (int k = index - 1; k >= line->First(); --k)
        if (!IsNonPrinting(Items(k)->Type())) {
            prev = Items(k);
            break;
        }
    const TParItem* next = nullptr;
    for (int k = index + 1; k <= line->Last(); ++k)
        if (!IsNonPrinting(Items(k)->Type())) {
            next = Items(k);
            break;
        }
    // Example: prev ends at 100, this item starts at 110 and ends at 150, and next starts at 160.
    // The hit area becomes 104..156, while prev's reaches (100+110)/2+1=106, so neighbours overlap
    // by two pixels and leave no dead gap.
    if (prev) r.Left = (prev->Right() + item->Left) / 2 - 1;
    if (next) r.Right = (item->Right() + next->Left) / 2 + 1;
    // A selection that goes on past the line's end reaches the edge of the window there.
    if (const TSelection* sel = item->Selection) {
        if (!prev && sel->First() < line->First()) r.Left = 0;
        if (!next && sel->Last() > line->Last()) r.Right = ClientWidth();
    }
    return r;
}

TParItem* TRichText::ItemAtPoint(TPoint client) const {
    // Lines and item positions are stale while layout is dirty, so nothing is hit until it is
    // redone.
    if (layoutDirty_) return nullptr;
    const TPoint p = ToContent(client);
    // Lines are ordered top to bottom, so the search finds the first line whose bottom lies below
    // the point. The loop then checks every line that also starts at or above it.
    auto it = std::partition_point(lines_.begin(), lines_.end(), [&](const auto& l) { return l->Bottom <= p.Y; });
    for (; it != lines_.end() && (*it)->Top <= p.Y; ++it)
        for (int i = (*it)->First(); i <= (*it)->Last(); ++i) {
            if (IsNonPrinting(Items(i)->Type())) continue;
            if (ItemHitRect(i).Contains(p)) return Items(i);
        }
    return nullptr;
}

// Unlike ItemAtPoint, this always picks an item for a drag outside any word. A point above the
// text gives the first item and one below gives the last. Otherwise it takes the first printing
// item of the line whose right edge is past x, or the line's last item.
TParItem* TRichText::ItemAtLinePoint(TPoint client) const {
    if (lines_.empty() || layoutDirty_) return Count() > 0 ? Items(0) : nullptr;
    const TPoint p = ToContent(client);
    if (p.Y < lines_.front()->Top) return Items(0);
    auto it = std::partition_point(lines_.begin(), lines_.end(), [&](const auto& l) { return l->Bottom < p.Y; });
    if (it == lines_.end()) return Items(Count() - 1);
    const TRTLine& line = **it;
    for (int i = line.First(); i <= line.Last(); ++i) {
        const TParItem* item = Items(i);
        if (!IsNonPrinting(item->Type()) && item->Right() > p.X) return Items(i);
    }
    return Items(line.Last());
}

// ---- hover -------------------------------------------------------------------------------------------

void TRichText::HoverIdle(TObject*, bool&) { CheckHover(); }

// Hover is cleared whenever the pointer is off the text and off its direct children, when content
// is hidden, or when the control isn't showing.
void TRichText::CheckHover() {
    TParItem* found = nullptr;
    TScreen* screen = Screen();
    if (screen && Showing() && !MouseActivity.Contains(ma_HideContent)) {
        const TPoint sp = screen->CursorPos();
        TControl* under = ControlAtScreenPoint(sp);
        if (under == this || (under && under->Parent() == this)) found = ItemAtPoint(ScreenToClient(sp));
    }
    SetHovered(found);
}

void TRichText::SetHovered(TParItem* item) {
    // The leave events fire before the enter events, and each fires once per change of item.
    if (item == hovered_) return;
    TParItem* old = hovered_;
    hovered_ = item;
    if (old) {
        OnItemMouseLeave(this, old);
        if (old->Selection && old->Selection->Owner()) {
            TSelectionPar* par = old->Selection->Owner();
            par->OnMouseEnter(par->Bookmark(), false);
            // The saved cursor is put back only if an entered item's owner replaced it.
            if (par->Cursor != 0 && cursorReplaced_) {
                SetCursor(savedCursor_);
                cursorReplaced_ = false;
            }
        }
    }
    // A handler may have edited the text and taken the new item with it.
    if (hovered_ != item || !item) return;
    OnItemMouseEnter(this, item);
    if (item->Selection && item->Selection->Owner()) {
        TSelectionPar* par = item->Selection->Owner();
        par->OnMouseEnter(par->Bookmark(), true);
        if (par->Cursor != 0) {
            // The original cursor is saved only on the first replacement. Moving from one
            // cursor-changing item to another therefore still restores the cursor that was there
            // before either.
            if (!cursorReplaced_) savedCursor_ = Cursor();
            cursorReplaced_ = true;
            SetCursor(static_cast<TCursor>(par->Cursor));
        }
    }
}

// ---- clicks and selection ------------------------------------------------------------------------------

void TRichText::Click() {
    TSXScrollingWinControl::Click();
    if (MouseActivity.Contains(ma_HideContent)) return;
    TScreen* screen = Screen();
    if (!screen) return;
    TParItem* item = ItemAtPoint(ScreenToClient(screen->CursorPos()));
    if (!item) return;
    // Each step may edit the text: go on only while the item is still there.
    TComponentRef<TRichText> self(this);
    const int index = item->Index();
    // The order is the item object's own click, then the selection owner's OnClick (or else a jump
    // to its address), then OnItemClick.
    if (TParItemObj* o = item->O()) o->Click();
    if (!self || index >= Count() || Items(index) != item) return;
    if (item->Selection && item->Selection->Owner()) {
        TSelectionPar* par = item->Selection->Owner();
        if (par->OnClick)
            par->OnClick(par->Bookmark());
        else if (par->HasAddress())
            par->Address()->Jump();
    }
    if (!self || index >= Count() || Items(index) != item) return;
    OnItemClick(this, item);
}

void TRichText::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TSXScrollingWinControl::MouseDown(button, shift, x, y);
    // Only an unmodified left press starts a possible selection. It empties the active selection
    // and remembers where the press happened.
    if (!MouseActivity.Contains(ma_AcceptSelection) || button != TMouseButton::Left) return;
    if (shift & (ssShift | ssAlt | ssCtrl)) return;
    actSelection_->ClearInterval();
    actSelection_->Anchor = -1;
    pressPoint_ = {x, y};
    pressPending_ = true;
    selecting_ = false;
}

void TRichText::MouseMove(TShiftState shift, int x, int y) {
    TSXScrollingWinControl::MouseMove(shift, x, y);
    // Moves are tracked only while the left button is down after such a press, or while a drag is
    // already selecting.
    if (!(shift & ssLeft) || (!pressPending_ && !selecting_)) return;
    TParItem* item = ItemAtLinePoint({x, y});
    if (!item) return;
    if (pressPending_) {
        // Example: after a press at (10,10), a move to (14,12) is ignored because both distances
        // are under 5, while a move to (15,10) starts selecting.
        if (std::abs(x - pressPoint_.X) < kSelectionThreshold && std::abs(y - pressPoint_.Y) < kSelectionThreshold) return;
        bool ignore = false;
        OnStartSelection(this, ignore, item);
        if (ignore) {
            // A refused start measures the threshold again from here, so the handler is not asked
            // on every small move.
            pressPoint_ = {x, y};
            return;
        }
        pressPending_ = false;
        selecting_ = true;
        // The selection grows from where the drag began.
        TParItem* anchor = ItemAtLinePoint(pressPoint_);
        actSelection_->Anchor = anchor ? anchor->Index() : item->Index();
    }
    const int at = item->Index();
    const int anchor = actSelection_->Anchor;
    // Ordering the ends lets the drag run backwards: with the anchor at 8 and the pointer at 3,
    // the interval is 3..8.
    actSelection_->SetInterval(std::min(anchor, at), std::max(anchor, at));
}

void TRichText::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TSXScrollingWinControl::MouseUp(button, shift, x, y);
    // Any release ends both the pending press and the drag, whichever button it was.
    pressPending_ = false;
    selecting_ = false;
}

void TRichText::WndProc(TMessage& m) {
    // Hover is cleared before the base class handles the message, since idle checks alone would
    // wait for the next idle pass.
    if (m.Msg == CM_MOUSELEAVE) SetHovered(nullptr);
    TSXScrollingWinControl::WndProc(m);
}

}  // namespace qva
