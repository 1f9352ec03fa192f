// The grid that a skinned bar scrolls (the outline control builds on it): it gives up its own
// window bars when a TSXScrollBar names it, keeps a strip of its frame free for that bar, and
// keeps the bar's range and position in rows.
#pragma once

#include "media/sx_scroll_bar.h"
#include "ui/std/grids.h"

namespace qva {

class TSXCustomGrid : public TCustomGrid {
    QVA_CLASS(TSXCustomGrid, TCustomGrid)
    explicit TSXCustomGrid(TComponent* owner = nullptr);
    ~TSXCustomGrid() override;

    TSXScrollBar* SXScrollBar() const { return bar_.Get(); }
    // Gives the bar the rows below those that fit, (RowCount × DefaultRowHeight − Height +
    // DefaultRowHeight) div DefaultRowHeight (0 when all rows fit), at the top row.
    void UpdateSXScrollBar();

protected:
    void WndProc(TMessage& m) override;
    void WMNCCalcSize(TMessage& m) override;
    void TopLeftChanged() override;
    void FocusCell(int col, int row, bool moveAnchor) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;
    void Resize() override;
    void Loaded() override;

private:
    TComponentRef<TSXScrollBar> bar_;
    int updating_ = 0;
};

}  // namespace qva
