/*
 * Keeps a skinned TSXScrollBar in step with the grid's rows. A bar announces itself with
 * WM_SXSCROLLBAR; the grid then drops its window bars and narrows its client area by the bar's
 * width in WMNCCalcSize. After each change of top row, focused cell, size or load, it hands the
 * bar a range in rows, with TopRow as the position. updating_ stops UpdateSXScrollBar from running
 * again inside itself while SetRange works.
 */
#include "media/sx_scroll_grid.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TSXCustomGrid) {}

TSXCustomGrid::TSXCustomGrid(TComponent* owner) : TCustomGrid(owner) {}

TSXCustomGrid::~TSXCustomGrid() { Destroying(); }

void TSXCustomGrid::WndProc(TMessage& m) {
    if (m.Msg != WM_SXSCROLLBAR) return TCustomGrid::WndProc(m);
    auto* bar = reinterpret_cast<TSXScrollBar*>(m.LParam);
    if (bar) {
        if (bar_.Get() == bar) return;
        bar_ = bar;
        // The skinned bar replaces the grid's own.
        SetScrollBars(ssNone);
    } else {
        TSXScrollBar* old = bar_.Get();
        // A 0 only detaches a bar that has already moved on to another control; while the stored
        // bar still names this grid, the message is ignored.
        if (!old || old->ScrolledControl() == this) return;
        bar_ = nullptr;
    }
    // While loading, the frame and range are left to Loaded.
    if (HasState(csLoading)) return;
    FrameChanged();
    UpdateSXScrollBar();
}

void TSXCustomGrid::WMNCCalcSize(TMessage& m) {
    TCustomGrid::WMNCCalcSize(m);
    TRect& r = TWMNCCalcSize{m}.ClientRect();
    if (TSXScrollBar* b = bar_.Get(); b && b->Visible() && b->AutoAlign()) r.Right = std::max(r.Left, r.Right - b->Width());
}

void TSXCustomGrid::UpdateSXScrollBar() {
    TSXScrollBar* bar = bar_.Get();
    if (!bar || updating_ || HasState(csLoading) || HasState(csDestroying)) return;
    ++updating_;
    TScopeExit done([&] { --updating_; });
    const int rowHeight = DefaultRowHeight();
    const int64_t rows = int64_t(RowCount()) * rowHeight;
    int range = 0;
    // Example: 10 rows of 20 pixels in a grid 130 high give (200 − 130 + 20) / 20 = 4; the 64-bit
    // product keeps large row counts from overflowing.
    if (rowHeight > 0 && rows > Height())
        range = static_cast<int>((rows - Height() + rowHeight) / rowHeight);
    bar->SetRange(range, TopRow());
}

void TSXCustomGrid::TopLeftChanged() {
    TCustomGrid::TopLeftChanged();
    UpdateSXScrollBar();
}

void TSXCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    TCustomGrid::FocusCell(col, row, moveAnchor);
    UpdateSXScrollBar();
}

void TSXCustomGrid::SizeChanged(int oldColCount, int oldRowCount) {
    TCustomGrid::SizeChanged(oldColCount, oldRowCount);
    UpdateSXScrollBar();
}

void TSXCustomGrid::Resize() {
    TCustomGrid::Resize();
    UpdateSXScrollBar();
}

void TSXCustomGrid::Loaded() {
    TCustomGrid::Loaded();
    UpdateSXScrollBar();
}

}  // namespace qva
