// Runs of consecutive items of a rich text: the laid-out lines and the named selections drawn with a
// background colour. An item belongs to at most one line and at most one selection, and points back
// to them, so painting and hit testing find them without a search.
#pragma once

#include "core/persistent.h"
#include "ui/graphics/colors.h"

#include <climits>
#include <memory>
#include <string>

namespace qva {

class TFont;
class TParItem;
class TTabCollection;
class TRichText;
class TSelectionPar;

class TItemsInterval : public TPersistent {
    QVA_CLASS(TItemsInterval, TPersistent)
    explicit TItemsInterval(TRichText* text = nullptr) : text_(text) {}

    TRichText* RichText() const { return text_; }
    int First() const { return first_; }
    int Last() const { return last_; }
    bool Empty() const { return first_ < 0; }
    int Count() const { return Empty() ? 0 : last_ - first_ + 1; }
    // Tells every item that leaves the interval and every item that enters it.
    void SetInterval(int first, int last);
    virtual void ClearInterval() { SetInterval(-1, -1); }
    // Sets the bounds without telling the items (they already know, or layout tells them).
    void ResetInterval(int first, int last) {
        first_ = first < 0 || last < first ? -1 : first;
        last_ = first_ < 0 ? -1 : last;
    }
    // The first and last item that takes room on a line; -1 when none.
    int FirstPrinting() const;
    int LastPrinting() const;

protected:
    virtual void ItemChanged(TParItem* item, bool entered) {}
    // After the items were told: the interval was oldFirst..oldLast.
    virtual void IntervalChanged(int oldFirst, int oldLast) {}

private:
    TRichText* text_;
    int first_ = -1;
    int last_ = -1;
};

class TRTLine : public TItemsInterval {
    QVA_CLASS(TRTLine, TItemsInterval)
    explicit TRTLine(TRichText* text = nullptr) : TItemsInterval(text) {}
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    // What the line started with, so that layout can start again here after an edit further on,
    // and can tell that an unchanged line further on starts as it did: the first item, whether it
    // opens a paragraph (first-line indent), and the tab stops and font then in force.
    TParItem* FirstItem = nullptr;
    bool ParStart = false;
    const TTabCollection* StartTabs = nullptr;
    std::shared_ptr<const TFont> StartFont;
    // The lowest edge of the line's printing items (INT_MIN when it has none).
    int ContentBottom = INT_MIN;
    // The line's place in the text's line list (-1 while it is being built).
    int Number = -1;

protected:
    void ItemChanged(TParItem* item, bool entered) override;
};

// The selection a mouse drag makes.
inline constexpr const char* kMouseSelectionName = "@act";

class TSelection : public TItemsInterval {
    QVA_CLASS(TSelection, TItemsInterval)
    TSelection(TRichText* text = nullptr, std::string name = {}, TColor color = clNone, TSelectionPar* owner = nullptr);
    ~TSelection() override;

    std::string Name;
    // The colour drawn behind the items: the owning bookmark's BkgndColor, else Color.
    TColor Color = clNone;
    TColor DrawColor() const;
    int Anchor = -1;
    TSelectionPar* Owner() const { return owner_; }
    // Repaints the items of the selection.
    void InvalidateItems() const;

protected:
    void ItemChanged(TParItem* item, bool entered) override;
    void IntervalChanged(int oldFirst, int oldLast) override;

private:
    TSelectionPar* owner_;
};

}  // namespace qva
