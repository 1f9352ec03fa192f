/*
 * A scrolling grid of cells. Positions come from column widths and row heights (all default until
 * one is set), from fixed leading columns and rows, and from the top-left scrolled cell. Size,
 * count and layout setters run SizeChanged or UpdateScrollRange, which lay out the scroll bars,
 * clamp the top-left cell and set the bar ranges; while loading, that work waits for Loaded. The
 * current cell and an anchor define the selection, which keys, the mouse and scroll messages move.
 * Paint hands each visible cell to DrawCell. TStringGrid stores text sparsely, and
 * TStringGridStrings views one row or column as TStrings.
 */
#include "ui/std/grids.h"

#include "core/class_registry.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/writer.h"
#include "platform/exceptions.h"

#include <algorithm>

namespace qva {

// The name lists follow the enumerator order of the option and draw-state enums.
QVA_DEFINE_ENUM_INFO(TGridOption, "goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
                     "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving", "goEditing",
                     "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking")
QVA_DEFINE_ENUM_INFO(TGridDrawStateFlag, "gdSelected", "gdFocused", "gdFixed")

namespace {

// Message of the EInvalidOperation thrown for bad cell, column and row indexes.
constexpr const char* kIndexError = "Grid index out of range";
// The Options a TDrawGrid streams as its default: lines everywhere plus range selection.
const TGridOptions kDefaultOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};

}  // namespace

// ---- TCustomGrid -----------------------------------------------------------------------------------------

// The base publishes nothing of its own: each grid class chooses what its form files hold (an
// outline built on the grid has Options of another kind).
QVA_DEFINE_CLASS(TCustomGrid) {}

namespace {
// The grid's members as members of the class that publishes them.
template <class M>
constexpr auto D(M TCustomGrid::*member) {
    // A base member pointer converts to the same member viewed through the derived class, which
    // the TDrawGrid registration takes.
    return static_cast<M TDrawGrid::*>(member);
}
}  // namespace

QVA_DEFINE_CLASS(TDrawGrid) {
    // Publishes the base's properties and events as TDrawGrid's own, through D.
    c.Enum("BorderStyle", D(&TCustomGrid::BorderStyle), D(&TCustomGrid::SetBorderStyle)).Default(bsSingle)
     .Int("ColCount", D(&TCustomGrid::ColCount), D(&TCustomGrid::SetColCount)).Default(5)
     .Int("DefaultColWidth", D(&TCustomGrid::DefaultColWidth), D(&TCustomGrid::SetDefaultColWidth)).Default(64)
     .Int("DefaultRowHeight", D(&TCustomGrid::DefaultRowHeight), D(&TCustomGrid::SetDefaultRowHeight)).Default(24)
     .Bool("DefaultDrawing", D(&TCustomGrid::DefaultDrawing), D(&TCustomGrid::SetDefaultDrawing)).Default(true)
     .Int("FixedCols", D(&TCustomGrid::FixedCols), D(&TCustomGrid::SetFixedCols)).Default(1)
     .Int("RowCount", D(&TCustomGrid::RowCount), D(&TCustomGrid::SetRowCount)).Default(5)
     .Int("FixedRows", D(&TCustomGrid::FixedRows), D(&TCustomGrid::SetFixedRows)).Default(1)
     .Int("GridLineWidth", D(&TCustomGrid::GridLineWidth), D(&TCustomGrid::SetGridLineWidth)).Default(1)
     .Set("Options", D(&TCustomGrid::Options), D(&TCustomGrid::SetOptions)).Default(kDefaultOptions)
     .Enum("ScrollBars", D(&TCustomGrid::ScrollBars), D(&TCustomGrid::SetScrollBars)).Default(ssBoth)
     .Event("OnDrawCell", D(&TCustomGrid::OnDrawCell))
     .Event("OnSelectCell", D(&TCustomGrid::OnSelectCell))
     .Event("OnTopLeftChanged", D(&TCustomGrid::OnTopLeftChanged));
}

// bars_ is built with a reference to this grid; the LayoutBars call at the end computes client_,
// so geometry works before the first resize.
TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner), bars_(*this) {
    SetColor(clWindow);
    SetTabStop(true);
    auto s = ControlStyle();
    // Clicks are reported when the current cell moves, not for every press.
    s.Exclude(csClickEvents);
    s.Exclude(csSetCaption);
    s.Include(csOpaque);
    SetControlStyle(s);
    SetBounds(0, 0, 320, 120);
    LayoutBars();
}

TCustomGrid::~TCustomGrid() = default;

// ---- sizes

int TCustomGrid::ColWidths(int col) const {
    // Out-of-range columns read as the default width rather than throwing. An empty colWidths_
    // means every column has the default; otherwise the list holds colCount_ entries.
    if (col < 0 || col >= colCount_) return defaultColWidth_;
    return colWidths_.empty() ? defaultColWidth_ : colWidths_[static_cast<size_t>(col)];
}

int TCustomGrid::RowHeights(int row) const {
    if (row < 0 || row >= rowCount_) return defaultRowHeight_;
    return rowHeights_.empty() ? defaultRowHeight_ : rowHeights_[static_cast<size_t>(row)];
}

// Negative widths become 0, and the list is created on the first width that differs. Example: with
// 5 columns of 64, setting column 2 to 100 gives {64,64,100,64,64}, while setting it to 64 leaves
// the list empty.
void TCustomGrid::SetColWidths(int col, int width) {
    if (col < 0 || col >= colCount_) throw EInvalidOperation(kIndexError);
    width = std::max(width, 0);
    if (ColWidths(col) == width) return;
    if (colWidths_.empty()) colWidths_.assign(static_cast<size_t>(colCount_), defaultColWidth_);
    colWidths_[static_cast<size_t>(col)] = width;
    ColWidthsChanged();
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= rowCount_) throw EInvalidOperation(kIndexError);
    height = std::max(height, 0);
    if (RowHeights(row) == height) return;
    if (rowHeights_.empty()) rowHeights_.assign(static_cast<size_t>(rowCount_), defaultRowHeight_);
    rowHeights_[static_cast<size_t>(row)] = height;
    RowHeightsChanged();
}

void TCustomGrid::ColWidthsChanged() {
    // A width or height change can move the scroll range as well as change the picture.
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::RowHeightsChanged() {
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int v) {
    v = std::max(v, 0);
    // Resets every column to the new default, dropping custom widths even when the default itself
    // is unchanged.
    if (v == defaultColWidth_ && colWidths_.empty()) return;
    defaultColWidth_ = v;
    colWidths_.clear();
    ColWidthsChanged();
}

void TCustomGrid::SetDefaultRowHeight(int v) {
    v = std::max(v, 0);
    if (v == defaultRowHeight_ && rowHeights_.empty()) return;
    defaultRowHeight_ = v;
    rowHeights_.clear();
    RowHeightsChanged();
}

void TCustomGrid::SetGridLineWidth(int v) {
    // Line width counts in every extent, so changing it moves the scroll range.
    v = std::max(v, 0);
    if (v == gridLineWidth_) return;
    gridLineWidth_ = v;
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetColCount(int v) {
    // The count is at least 1, and FixedCols shrinks to leave one scrolling column. Example:
    // ColCount 5 with FixedCols 1, set to 1, leaves FixedCols 0. New columns in a custom list take
    // the default width.
    if (v < 1) v = 1;
    if (v == colCount_) return;
    const int old = colCount_;
    if (fixedCols_ >= v) fixedCols_ = v - 1;
    colCount_ = v;
    if (!colWidths_.empty()) colWidths_.resize(static_cast<size_t>(v), defaultColWidth_);
    // SizeChanged gets the old counts; TStringGrid's override uses this to trim its cell storage.
    SizeChanged(old, rowCount_);
}

void TCustomGrid::SetRowCount(int v) {
    if (v < 1) v = 1;
    if (v == rowCount_) return;
    const int old = rowCount_;
    if (fixedRows_ >= v) fixedRows_ = v - 1;
    rowCount_ = v;
    if (!rowHeights_.empty()) rowHeights_.resize(static_cast<size_t>(v), defaultRowHeight_);
    SizeChanged(colCount_, old);
}

void TCustomGrid::SetFixedCols(int v) {
    // A negative count always throws; a count not below ColCount throws only outside loading.
    if (v < 0) throw EInvalidOperation(kIndexError);
    // A form file may name FixedCols before ColCount; the counts are checked against each other
    // once the whole object is read.
    if (!HasState(csLoading) && v >= colCount_) throw EInvalidOperation("Fixed column count must be less than column count");
    if (v == fixedCols_) return;
    fixedCols_ = v;
    SizeChanged(colCount_, rowCount_);
}

void TCustomGrid::SetFixedRows(int v) {
    if (v < 0) throw EInvalidOperation(kIndexError);
    if (!HasState(csLoading) && v >= rowCount_) throw EInvalidOperation("Fixed row count must be less than row count");
    if (v == fixedRows_) return;
    fixedRows_ = v;
    SizeChanged(colCount_, rowCount_);
}

void TCustomGrid::SizeChanged(int, int) {
    // While loading, nothing is clamped or laid out; Loaded does that work once. The old counts
    // are unused here.
    if (HasState(csLoading)) return;
    ClampCurrent();
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::ClampCurrent() {
    // Brings the current cell, anchor and top-left into the scrolling area. std::clamp needs each
    // fixed count below its total, which the count setters and Loaded keep. Without range
    // selection, the anchor collapses onto the current cell.
    const auto clampCell = [this](TGridCoord c) {
        return TGridCoord{std::clamp(c.X, fixedCols_, colCount_ - 1), std::clamp(c.Y, fixedRows_, rowCount_ - 1)};
    };
    current_ = clampCell(current_);
    anchor_ = options_.Contains(goRangeSelect) ? clampCell(anchor_) : current_;
    topLeft_ = clampCell(topLeft_);
}

void TCustomGrid::Loaded() {
    TCustomControl::Loaded();
    // Repairs fixed counts read before the totals (FixedCols 3 with ColCount 2 becomes 1), then
    // does the work SizeChanged skipped while loading.
    if (fixedCols_ >= colCount_) fixedCols_ = colCount_ - 1;
    if (fixedRows_ >= rowCount_) fixedRows_ = rowCount_ - 1;
    ClampCurrent();
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetFixedColor(TColor c) {
    if (c == fixedColor_) return;
    fixedColor_ = c;
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions o) {
    if (o == options_) return;
    options_ = o;
    // Dropping goRangeSelect collapses the selection to the current cell; goRowSelect changes the
    // bar layout, hence the range update.
    if (!o.Contains(goRangeSelect)) anchor_ = current_;
    UpdateScrollRange();
    Invalidate();
}

void TCustomGrid::SetScrollBars(TScrollStyle s) {
    if (s == scrollBars_) return;
    scrollBars_ = s;
    UpdateScrollRange();
}

void TCustomGrid::SetBorderStyle(TBorderStyle s) {
    if (s == borderStyle_) return;
    // The border width changes both the inner rectangle and the frame, so both are updated.
    borderStyle_ = s;
    UpdateScrollRange();
    FrameChanged();
}

void TCustomGrid::DefineProperties(TFiler& filer) {
    TCustomControl::DefineProperties(filer);
    // Sizes that differ from the defaults travel as lists of integers, one for each column / row.
    const auto define = [&filer, this](const char* name, std::vector<int>& sizes, bool cols) {
        // Per-index sizes are streamed only when a custom list exists.
        filer.DefineProperty(
            name,
            [this, cols](TReader& r) {
                r.ReadListBegin();
                int i = 0;
                // Entries past the current count are read and dropped: a list of 6 widths with
                // ColCount 5 sets 5 and ignores the sixth. Each value goes through the setter, so
                // the list is rebuilt the same way a user edit builds it.
                while (!r.EndOfList()) {
                    const int v = r.ReadInteger();
                    if (cols ? i < colCount_ : i < rowCount_) cols ? SetColWidths(i, v) : SetRowHeights(i, v);
                    ++i;
                }
                r.ReadListEnd();
            },
            [&sizes](TWriter& w) {
                w.WriteListBegin();
                for (int v : sizes) w.WriteInteger(v);
                w.WriteListEnd();
            },
            !sizes.empty());
    };
    define("ColWidths", colWidths_, true);
    define("RowHeights", rowHeights_, false);
}

// ---- geometry

int TCustomGrid::BorderSize() const { return borderStyle_ == bsSingle ? 2 : 0; }

// Width of the fixed columns, summed from ColExtent; FixedHeight does the same for rows.
int TCustomGrid::FixedWidth() const {
    int w = 0;
    for (int c = 0; c < fixedCols_; ++c) w += ColExtent(c);
    return w;
}

int TCustomGrid::FixedHeight() const {
    int h = 0;
    for (int r = 0; r < fixedRows_; ++r) h += RowExtent(r);
    return h;
}

// Walks back from the last row while rows still fit whole below the fixed ones. Example: 100
// pixels of room, rows of extent 25, 10 rows and 1 fixed: rows 9 to 6 fit, so 6 is returned. If
// even the last row does not fit, the clamp returns that row.
int TCustomGrid::MaxTopRow() const {
    const int room = client_.Height() - FixedHeight();
    int used = 0, row = rowCount_;
    while (row > fixedRows_ && used + RowExtent(row - 1) <= room) used += RowExtent(--row);
    return std::clamp(row, fixedRows_, rowCount_ - 1);
}

int TCustomGrid::MaxLeftCol() const {
    const int room = client_.Width() - FixedWidth();
    int used = 0, col = colCount_;
    while (col > fixedCols_ && used + ColExtent(col - 1) <= room) used += ColExtent(--col);
    return std::clamp(col, fixedCols_, colCount_ - 1);
}

// Counts only rows shown whole from the top row; a partly visible last row is left out.
int TCustomGrid::VisibleRowCount() const {
    const int room = client_.Height() - FixedHeight();
    int used = 0, n = 0;
    for (int r = topLeft_.Y; r < rowCount_ && used + RowExtent(r) <= room; ++r, ++n) used += RowExtent(r);
    return n;
}

int TCustomGrid::VisibleColCount() const {
    const int room = client_.Width() - FixedWidth();
    int used = 0, n = 0;
    for (int c = topLeft_.X; c < colCount_ && used + ColExtent(c) <= room; ++c, ++n) used += ColExtent(c);
    return n;
}

// Includes a partly visible last column and is capped at the client width; GridHeight does the
// same for rows.
int TCustomGrid::GridWidth() const {
    int w = FixedWidth();
    for (int c = topLeft_.X; c < colCount_ && w < client_.Width(); ++c) w += ColExtent(c);
    return std::min(w, client_.Width());
}

int TCustomGrid::GridHeight() const {
    int h = FixedHeight();
    for (int r = topLeft_.Y; r < rowCount_ && h < client_.Height(); ++r) h += RowExtent(r);
    return std::min(h, client_.Height());
}

// Empty for an out-of-range cell, for a scrolled-off cell between the fixed ones and the top-left,
// or for one that starts past the client edge; otherwise the rectangle is cut at the client edge.
// Positions add ColExtent, while sizes use ColWidths. Example: with FixedCols 1 and left column 3,
// column 4 starts at extent(0) + extent(3).
TRect TCustomGrid::CellRect(int col, int row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
    if ((col >= fixedCols_ && col < topLeft_.X) || (row >= fixedRows_ && row < topLeft_.Y)) return {};
    const int cw = client_.Width(), ch = client_.Height();
    int x = 0;
    if (col < fixedCols_) {
        for (int c = 0; c < col; ++c) x += ColExtent(c);
    } else {
        x = FixedWidth();
        for (int c = topLeft_.X; c < col && x < cw; ++c) x += ColExtent(c);
    }
    int y = 0;
    if (row < fixedRows_) {
        for (int r = 0; r < row; ++r) y += RowExtent(r);
    } else {
        y = FixedHeight();
        for (int r = topLeft_.Y; r < row && y < ch; ++r) y += RowExtent(r);
    }
    if (x >= cw || y >= ch) return {};
    return {x, y, std::min(x + ColWidths(col), cw), std::min(y + RowHeights(row), ch)};
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    // A point outside the client area, or past the last column or row, gives {-1,-1}.
    if (x < 0 || y < 0 || x >= client_.Width() || y >= client_.Height()) return {-1, -1};
    // Walks the fixed spans from 0, then the scrolled ones from the first shown; the first span
    // whose end passes p wins.
    const auto find = [](int p, int fixedCount, int first, int count, auto extent) {
        int pos = 0;
        for (int i = 0; i < fixedCount; ++i) {
            pos += extent(i);
            if (p < pos) return i;
        }
        for (int i = first; i < count; ++i) {
            pos += extent(i);
            if (p < pos) return i;
        }
        return -1;
    };
    const int col = find(x, fixedCols_, topLeft_.X, colCount_, [this](int c) { return ColExtent(c); });
    const int row = find(y, fixedRows_, topLeft_.Y, rowCount_, [this](int r) { return RowExtent(r); });
    if (col < 0 || row < 0) return {-1, -1};
    return {col, row};
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

void TCustomGrid::InvalidateCell(int col, int row) {
    const TRect r = CellRect(col, row);
    if (r.IsEmpty()) return;
    // The lines after the cell belong to it (a focus or selection change repaints them too).
    InvalidateRect({r.Left, r.Top, r.Right + gridLineWidth_, r.Bottom + gridLineWidth_});
}

void TCustomGrid::InvalidateRow(int row) {
    // The row's top and bottom come from its first shown cell, and the whole client width is then
    // repainted.
    int c = fixedCols_ > 0 ? 0 : topLeft_.X;
    TRect r = CellRect(c, row);
    if (r.IsEmpty()) return;
    InvalidateRect({0, r.Top, client_.Width(), r.Bottom + gridLineWidth_});
}

void TCustomGrid::InvalidateCol(int col) {
    TRect r = CellRect(col, fixedRows_ > 0 ? 0 : topLeft_.Y);
    if (r.IsEmpty()) return;
    InvalidateRect({r.Left, 0, r.Right + gridLineWidth_, client_.Height()});
}

// ---- scroll bars and layout

void TCustomGrid::Resize() {
    // Layout is redone before the base Resize runs.
    UpdateScrollRange();
    TCustomControl::Resize();
}

void TCustomGrid::LayoutBars() {
    const int b = BorderSize();
    // The max keeps the inner rectangle from turning inside out when the control is narrower than
    // its border.
    const TRect inner{b, b, std::max(b, Width() - b), std::max(b, Height() - b)};
    const bool wantV = scrollBars_ == ssVertical || scrollBars_ == ssBoth;
    // Row selection never shows a horizontal bar.
    const bool wantH = (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) && !options_.Contains(goRowSelect);
    // A bar shows when there is something to scroll in its direction.
    client_ = bars_.Fit(inner, [&](const TRect& client) {
        // The probe sets client_ so MaxLeftCol and MaxTopRow measure the candidate area; Fit's
        // result then becomes client_.
        client_ = client;
        return std::pair{wantH && MaxLeftCol() > fixedCols_, wantV && MaxTopRow() > fixedRows_};
    });
}

void TCustomGrid::UpdateScrollRange() {
    // layingOut_ stops re-entry from SetTopLeft or Realign while this runs; during loading, Loaded
    // calls it later.
    if (layingOut_ || HasState(csLoading)) return;
    ++layingOut_;
    const TRect oldClient = client_;
    const bool oldV = bars_.Vert.Visible(), oldH = bars_.Horz.Visible();
    LayoutBars();
    // Growing the window may leave room above the first rows shown.
    const TGridCoord tl{std::min(topLeft_.X, MaxLeftCol()), std::min(topLeft_.Y, MaxTopRow())};
    if (!(tl == topLeft_)) SetTopLeft(tl.X, tl.Y);
    const int vPage = std::max(1, VisibleRowCount());
    // The bar's maximum lets the last page show at MaxTopRow: 1 fixed row, MaxTopRow 6 and page 4
    // give a range of 1 to 9.
    bars_.Vert.SetParams(fixedRows_, MaxTopRow() + vPage - 1, topLeft_.Y, vPage);
    const int hPage = std::max(1, VisibleColCount());
    bars_.Horz.SetParams(fixedCols_, MaxLeftCol() + hPage - 1, topLeft_.X, hPage);
    --layingOut_;
    // A full repaint and realign happen only when the client area or a bar's visibility changed.
    if (!(oldClient == client_) || oldV != bars_.Vert.Visible() || oldH != bars_.Horz.Visible()) {
        TWinControl::Invalidate();
        Realign();
    }
}

void TCustomGrid::SetTopRow(int v) { SetTopLeft(topLeft_.X, v); }
void TCustomGrid::SetLeftCol(int v) { SetTopLeft(v, topLeft_.Y); }

void TCustomGrid::SetTopLeft(int col, int row) {
    // The max keeps the upper bound at or above the fixed count, so the clamp stays valid when
    // there is no room to scroll. The bar positions, the repaint of moved areas and
    // OnTopLeftChanged follow, in that order.
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, MaxLeftCol()));
    row = std::clamp(row, fixedRows_, std::max(fixedRows_, MaxTopRow()));
    if (col == topLeft_.X && row == topLeft_.Y) return;
    const int dx = col - topLeft_.X, dy = row - topLeft_.Y;
    topLeft_ = {col, row};
    bars_.Vert.SetPosition(row);
    bars_.Horz.SetPosition(col);
    ScrollData(dx, dy);
    TopLeftChanged();
}

void TCustomGrid::ScrollData(int dx, int dy) {
    // Everything that is not a fixed cell moves: the scrolled rows under the fixed ones and the
    // scrolled columns beside them.
    const int fw = FixedWidth(), fh = FixedHeight();
    if (dy) InvalidateRect({0, fh, client_.Width(), client_.Height()});
    if (dx) InvalidateRect({fw, 0, client_.Width(), client_.Height()});
}

// Virtual hook; the base only fires OnTopLeftChanged.
void TCustomGrid::TopLeftChanged() { OnTopLeftChanged(this); }

void TCustomGrid::WMScroll(TMessage& m, bool vertical) {
    // Without thumb tracking the grid follows the thumb only when it is let go.
    if (ScrollCodeOf(m.WParam) == SB_THUMBTRACK && !options_.Contains(goThumbTracking)) return;
    // Lines scroll by 1 and pages by the rows or columns shown whole; an empty target means there
    // is nothing to do.
    const int cur = vertical ? topLeft_.Y : topLeft_.X;
    const int page = std::max(1, vertical ? VisibleRowCount() : VisibleColCount());
    const auto next = vertical ? ScrollRequestTarget(m.WParam, cur, 1, page, fixedRows_, MaxTopRow())
                               : ScrollRequestTarget(m.WParam, cur, 1, page, fixedCols_, MaxLeftCol());
    if (!next) return;
    vertical ? SetTopRow(*next) : SetLeftCol(*next);
}

// ---- current cell and selection

TGridRect TCustomGrid::Selection() const {
    // Normalised so that Left <= Right and Top <= Bottom; row selection widens it to every
    // scrolling column.
    TGridRect r{std::min(current_.X, anchor_.X), std::min(current_.Y, anchor_.Y), std::max(current_.X, anchor_.X),
                std::max(current_.Y, anchor_.Y)};
    if (options_.Contains(goRowSelect)) {
        r.Left = fixedCols_;
        r.Right = colCount_ - 1;
    }
    return r;
}

void TCustomGrid::SetSelection(const TGridRect& r) {
    const TGridRect old = Selection();
    // Right and Bottom become the anchor and Left and Top the current cell, each clamped into the
    // scrolling area; without range selection only the current corner counts. Unlike MoveCurrent,
    // this does not ask OnSelectCell.
    anchor_ = {std::clamp(r.Right, fixedCols_, colCount_ - 1), std::clamp(r.Bottom, fixedRows_, rowCount_ - 1)};
    current_ = {std::clamp(r.Left, fixedCols_, colCount_ - 1), std::clamp(r.Top, fixedRows_, rowCount_ - 1)};
    if (!options_.Contains(goRangeSelect)) anchor_ = current_;
    InvalidateSelection(old);
    InvalidateSelection(Selection());
    ClampInView(current_.X, current_.Y);
}

void TCustomGrid::InvalidateSelection(const TGridRect& r) {
    // Only the rows and columns that show; a selection of thousands of rows costs what shows.
    const int top = std::max(r.Top, topLeft_.Y), bottom = std::min(r.Bottom, topLeft_.Y + VisibleRowCount() + 1);
    // Row selection, or a selection wider than the shown columns plus one, repaints whole rows
    // instead of going cell by cell.
    if (options_.Contains(goRowSelect) || r.Right - r.Left > VisibleColCount() + 1) {
        for (int row = top; row <= bottom; ++row) InvalidateRow(row);
        return;
    }
    for (int row = top; row <= bottom; ++row)
        for (int col = r.Left; col <= r.Right; ++col) InvalidateCell(col, row);
}

bool TCustomGrid::SelectCell(int col, int row) {
    bool can = true;
    // OnSelectCell can veto the move by clearing can.
    OnSelectCell(this, col, row, can);
    return can;
}

bool TCustomGrid::CanEditShow() const {
    // Editing needs goEditing, no row selection, and focus.
    return options_.Contains(goEditing) && !options_.Contains(goRowSelect) && Focused();
}

void TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    // Unlike MoveCurrent, bad indexes throw here. Click fires even when OnSelectCell vetoes the
    // move.
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) throw EInvalidOperation(kIndexError);
    MoveCurrent(col, row, moveAnchor, true);
    Click();
}

void TCustomGrid::MoveCurrent(int col, int row, bool moveAnchor, bool show) {
    // Indexes are clamped, and a veto returns before anything changes. The anchor follows when
    // asked to, or when range selection is off.
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    if (!SelectCell(col, row)) return;
    const TGridRect old = Selection();
    current_ = {col, row};
    if (moveAnchor || !options_.Contains(goRangeSelect)) anchor_ = current_;
    if (show) ClampInView(col, row);
    InvalidateSelection(old);
    InvalidateSelection(Selection());
}

void TCustomGrid::ClampInView(int col, int row) {
    int top = topLeft_.Y, left = topLeft_.X;
    // Fixed rows and columns never scroll, and row selection leaves the columns alone. Example:
    // 100 pixels of room, rows of 25 and top 2: row 9 gives first 6, so the top becomes 6.
    if (row >= fixedRows_) {
        if (row < top) {
            top = row;
        } else {
            // The lowest top row that still shows `row` whole.
            const int room = client_.Height() - FixedHeight();
            int used = RowExtent(row), first = row;
            while (first > fixedRows_ && used + RowExtent(first - 1) <= room) used += RowExtent(--first);
            top = std::max(top, first);
        }
    }
    if (col >= fixedCols_ && !options_.Contains(goRowSelect)) {
        if (col < left) {
            left = col;
        } else {
            const int room = client_.Width() - FixedWidth();
            int used = ColExtent(col), first = col;
            while (first > fixedCols_ && used + ColExtent(first - 1) <= room) used += ColExtent(--first);
            left = std::max(left, first);
        }
    }
    SetTopLeft(left, top);
}

// ---- input

void TCustomGrid::KeyDown(uint16_t& key, TShiftState shift) {
    // The base may consume the key by zeroing it.
    TCustomControl::KeyDown(key, shift);
    if (!key) return;
    const bool ctrl = (shift & ssCtrl) != 0;
    // Shift extends the selection only with range selection, and never for Tab, where Shift means
    // backwards.
    const bool extend = (shift & ssShift) != 0 && options_.Contains(goRangeSelect) && key != VK_TAB;
    const bool rowSelect = options_.Contains(goRowSelect);
    const int page = std::max(1, VisibleRowCount());
    // Extending moves the selection's far corner; otherwise the current cell moves.
    const TGridCoord from = extend ? anchor_ : current_;
    int col = from.X, row = from.Y;
    switch (key) {
        case VK_UP: --row; break;
        case VK_DOWN: ++row; break;
        case VK_LEFT:
        case VK_RIGHT: {
            const int step = key == VK_LEFT ? -1 : 1;
            // With row selection, Left and Right scroll the columns instead of moving the cell.
            if (rowSelect) {
                SetLeftCol(topLeft_.X + step);
                key = 0;
                return;
            }
            col += step;
            break;
        }
        case VK_PRIOR:
        case VK_NEXT: {
            const int step = key == VK_PRIOR ? -page : page;
            if (ctrl) {
                // Ctrl jumps to the first or last whole row on screen: top 10 and page 5 give 10
                // or 14.
                row = key == VK_PRIOR ? topLeft_.Y : topLeft_.Y + page - 1;
            } else {
                // The rows move by a page and the current row keeps its place on the screen.
                SetTopRow(topLeft_.Y + step);
                row += step;
            }
            break;
        }
        case VK_HOME:
            // Ctrl goes to the grid's corner; row selection moves along rows; otherwise Home and
            // End move along the row.
            if (ctrl) {
                col = fixedCols_;
                row = fixedRows_;
            } else if (rowSelect) {
                row = fixedRows_;
            } else {
                col = fixedCols_;
            }
            break;
        case VK_END:
            if (ctrl) {
                col = colCount_ - 1;
                row = rowCount_ - 1;
            } else if (rowSelect) {
                row = rowCount_ - 1;
            } else {
                col = colCount_ - 1;
            }
            break;
        case VK_TAB: {
            // Without goTabs, or with Alt or Ctrl held, Tab is not handled and the key is not
            // zeroed.
            if (!options_.Contains(goTabs) || (shift & (ssAlt | ssCtrl))) return;
            // Tab walks the cells row by row and wraps at the grid's ends.
            const bool back = (shift & ssShift) != 0;
            // Example in a 5 by 5 grid with one fixed column and row: Tab from (4,4) wraps to
            // (1,1), and Shift+Tab from (1,1) wraps to (4,4).
            if (back) {
                if (--col < fixedCols_) {
                    col = colCount_ - 1;
                    if (--row < fixedRows_) row = rowCount_ - 1;
                }
            } else if (++col >= colCount_) {
                col = fixedCols_;
                if (++row >= rowCount_) row = fixedRows_;
            }
            break;
        }
        default: return;
    }
    // Every target is clamped into the scrolling area, so Up from the first scrolling row stays
    // where it is.
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    // Extending moves only the anchor. A real move focuses the new cell and fires Click; no move
    // still scrolls the cell into view.
    if (extend) {
        const TGridRect old = Selection();
        anchor_ = {col, row};
        ClampInView(col, row);
        InvalidateSelection(old);
        InvalidateSelection(Selection());
    } else if (col != current_.X || row != current_.Y) {
        FocusCell(col, row, true);
    } else {
        ClampInView(col, row);
    }
    // Zeroing the key marks it as handled.
    key = 0;
}

void TCustomGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) {
        // A press takes focus when the grid can have it.
        if (CanFocus() && !Focused()) SetFocus();
        const TGridCoord cell = MouseCoord(x, y);
        // Presses on fixed cells or outside the cells neither move the selection nor start a drag.
        if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
            // Shift-click moves the anchor without asking OnSelectCell.
            if ((shift & ssShift) && options_.Contains(goRangeSelect)) {
                const TGridRect old = Selection();
                anchor_ = cell;
                InvalidateSelection(old);
                InvalidateSelection(Selection());
            } else {
                FocusCell(cell.X, cell.Y, true);
            }
            selecting_ = true;
        }
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomGrid::MouseMove(TShiftState shift, int x, int y) {
    if (selecting_) {
        // The cell under the pointer, or the nearest one along the edge it left by.
        const int cx = std::clamp(x, 0, std::max(0, GridWidth() - 1));
        const int cy = std::clamp(y, 0, std::max(0, GridHeight() - 1));
        const TGridCoord cell = MouseCoord(cx, cy);
        if (cell.X >= fixedCols_ && cell.Y >= fixedRows_) {
            // With range selection, dragging moves the anchor; otherwise it moves the current
            // cell, which OnSelectCell may refuse.
            if (options_.Contains(goRangeSelect)) {
                if (!(cell == anchor_)) {
                    const TGridRect old = Selection();
                    anchor_ = cell;
                    InvalidateSelection(old);
                    InvalidateSelection(Selection());
                }
            } else if (!(cell == current_)) {
                MoveCurrent(cell.X, cell.Y, true, true);
            }
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the left button ends a drag.
    if (button == TMouseButton::Left) selecting_ = false;
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomGrid::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_VSCROLL: return WMScroll(m, true);
        case WM_HSCROLL: return WMScroll(m, false);
        case CM_WANTSPECIALKEY:
            // Arrows move between cells, and Tab does too when the grid is told to take it.
            switch (m.WParam) {
                case VK_LEFT:
                case VK_RIGHT:
                case VK_UP:
                case VK_DOWN:
                case VK_PRIOR:
                case VK_NEXT:
                case VK_HOME:
                case VK_END: m.Result = 1; return;
                case VK_TAB: m.Result = options_.Contains(goTabs) ? 1 : 0; return;
                default: break;
            }
            break;
        // Focus changes repaint the selection because Paint draws selected and focused cells
        // differently when the grid has focus.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TCustomControl::WndProc(m);
            InvalidateSelection(Selection());
            return;
        default:
            // Mouse messages go to the scroll bars first; those the bars handle never reach the
            // grid.
            if (m.Msg >= WM_MOUSEMOVE && m.Msg <= WM_MBUTTONDBLCLK && bars_.HandleMouse(m)) return;
            break;
    }
    TCustomControl::WndProc(m);
}

// ---- painting

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // The base drawing is only the OnDrawCell event; TStringGrid draws its text before calling it.
    OnDrawCell(this, col, row, rect, state);
}

void TCustomGrid::Paint() {
    TCanvas& canvas = Canvas();
    const int cw = client_.Width(), ch = client_.Height();
    const TRect clip = canvas.ClipRect();
    // Lines are gray on a silver background and silver on any other; the colours are compared as
    // pixels, so aliases of silver match too.
    const TColor lineColor = ColorToPixel(Color()) == ColorToPixel(clSilver) ? clGray : clSilver;
    const TGridRect sel = Selection();
    const bool focused = Focused();
    const bool rowSelect = options_.Contains(goRowSelect);

    // The columns and rows that show, each with where it starts.
    struct Span {
        int Index, Start;
    };
    // The spans are built once: fixed columns first, then scrolled ones from the top-left, up to
    // the client edge.
    std::vector<Span> cols, rows;
    int x = 0;
    for (int c = 0; c < fixedCols_ && x < cw; ++c) cols.push_back({c, x}), x += ColExtent(c);
    for (int c = topLeft_.X; c < colCount_ && x < cw; ++c) cols.push_back({c, x}), x += ColExtent(c);
    int y = 0;
    for (int r = 0; r < fixedRows_ && y < ch; ++r) rows.push_back({r, y}), y += RowExtent(r);
    for (int r = topLeft_.Y; r < rowCount_ && y < ch; ++r) rows.push_back({r, y}), y += RowExtent(r);
    const int right = x, bottom = y;

    const int lw = gridLineWidth_;
    for (const Span& rs : rows) {
        const int rh = RowHeights(rs.Index);
        // Rows wholly outside the clip rectangle, lines included, are skipped.
        if (rs.Start > clip.Bottom || rs.Start + rh + lw < clip.Top) continue;
        for (const Span& cs : cols) {
            const int w = ColWidths(cs.Index);
            const TRect cell{cs.Start, rs.Start, cs.Start + w, rs.Start + rh};
            const TRect withLines{cell.Left, cell.Top, cell.Right + lw, cell.Bottom + lw};
            if (!canvas.RectVisible(withLines)) continue;
            const bool fixed = cs.Index < fixedCols_ || rs.Index < fixedRows_;
            TGridDrawState state;
            if (fixed) {
                state.Include(gdFixed);
            } else {
                const bool isCurrent = cs.Index == current_.X && rs.Index == current_.Y;
                if (isCurrent && focused) state.Include(gdFocused);
                // The focused cell shows as selected only when asked to, or when it is part of a
                // selected row.
                if (sel.Contains(cs.Index, rs.Index) &&
                    (!isCurrent || !focused || rowSelect || options_.Contains(goDrawFocusSelected)))
                    state.Include(gdSelected);
            }
            // Lines after the cell.
            if (lw > 0) {
                // With a line option off, the gap is filled with the cell's background instead, so
                // it is painted either way.
                const bool vline = options_.Contains(fixed ? goFixedVertLine : goVertLine);
                const bool hline = options_.Contains(fixed ? goFixedHorzLine : goHorzLine);
                canvas.Brush.Style = bsSolid;
                canvas.Brush.Color = vline ? (fixed ? clWindowFrame : lineColor) : (fixed ? fixedColor_ : Color());
                canvas.FillRect({cell.Right, cell.Top, cell.Right + lw, cell.Bottom + lw});
                canvas.Brush.Color = hline ? (fixed ? clWindowFrame : lineColor) : (fixed ? fixedColor_ : Color());
                canvas.FillRect({cell.Left, cell.Bottom, cell.Right, cell.Bottom + lw});
            }
            // Clipping to the cell confines DrawCell, and the guard restores the canvas state even
            // if DrawCell throws.
            const int level = canvas.SaveState();
            canvas.IntersectClipRect(cell);
            canvas.Brush.Style = bsSolid;
            canvas.Font = Font();
            // Default drawing fills the cell with the fixed, highlight or background colour;
            // otherwise only the brush is set and DrawCell paints the background itself.
            if (defaultDrawing_) {
                if (fixed) {
                    canvas.Brush.Color = fixedColor_;
                } else if (state.Contains(gdSelected)) {
                    canvas.Brush.Color = clHighlight;
                    canvas.Font.SetColor(clHighlightText);
                } else {
                    canvas.Brush.Color = Color();
                }
                canvas.FillRect(cell);
            } else {
                canvas.Brush.Color = fixed ? fixedColor_ : Color();
            }
            {
                TScopeExit restoreCanvas([&] { canvas.RestoreState(level); });
                DrawCell(cs.Index, rs.Index, cell, state);
            }
            // The raised edge and the focus rectangle are drawn after the state is restored, on
            // top of whatever DrawCell painted.
            if (defaultDrawing_ && fixed) {
                TRect e = cell;
                canvas.DrawEdge(e, BDR_RAISEDINNER, BF_RECT);
            }
            if (defaultDrawing_ && state.Contains(gdFocused) && !rowSelect) canvas.DrawFocusRect(cell);
        }
    }
    if (defaultDrawing_ && rowSelect && focused) {
        // The whole current row carries the focus frame.
        const TRect first = CellRect(fixedCols_ > 0 ? fixedCols_ : topLeft_.X, current_.Y);
        if (!first.IsEmpty()) canvas.DrawFocusRect({first.Left, first.Top, right - lw, first.Bottom});
    }
    // What lies beyond the last column and row.
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    // The space beyond the last shown column and row is filled with Color, not with the fixed
    // colour.
    if (right < cw) canvas.FillRect({right, 0, cw, ch});
    if (bottom < ch) canvas.FillRect({0, bottom, std::min(right, cw), ch});
}

// ---- TDrawGrid / TStringGrid ------------------------------------------------------------------------------

void TDrawGrid::DefineProperties(TFiler& filer) {
    TCustomGrid::DefineProperties(filer);
    // FixedColor is streamed only when it differs from clBtnFace.
    DefineColorProperty(
        filer, "FixedColor", [this] { return FixedColor(); }, [this](TColor c) { SetFixedColor(c); },
        FixedColor() != clBtnFace);
}

QVA_DEFINE_CLASS(TStringGrid) {}

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) {}

TStringGrid::~TStringGrid() = default;

void TStringGrid::CheckCell(int col, int row) const {
    // Index check shared by the cell accessors; it throws for any cell outside the counts.
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) throw EInvalidOperation(kIndexError);
}

TStringGrid::TCell* TStringGrid::Find(int col, int row) {
    // Storage is ragged rows of cells, created only up to the last cell written; negative indexes
    // become huge unsigned values and find nothing.
    if (static_cast<size_t>(row) >= cells_.size()) return nullptr;
    auto& r = cells_[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < r.size() ? &r[static_cast<size_t>(col)] : nullptr;
}

const TStringGrid::TCell* TStringGrid::Find(int col, int row) const {
    return const_cast<TStringGrid*>(this)->Find(col, row);
}

const std::string& TStringGrid::Cells(int col, int row) const {
    // Missing cells read as a reference to a single static empty string.
    static const std::string empty;
    CheckCell(col, row);
    const TCell* c = Find(col, row);
    return c ? c->Text : empty;
}

void TStringGrid::SetCells(int col, int row, const std::string& s) {
    CheckCell(col, row);
    TCell* c = Find(col, row);
    if (!c) {
        // Writing empty text to a missing cell stores nothing; otherwise the row list grows to
        // row+1 entries and that row to col+1. Example: SetCells(3, 2, "x") on an empty grid gives
        // 3 rows, the third with 4 cells.
        if (s.empty()) return;
        if (cells_.size() <= static_cast<size_t>(row)) cells_.resize(static_cast<size_t>(row) + 1);
        cells_[static_cast<size_t>(row)].resize(static_cast<size_t>(col) + 1);
        c = Find(col, row);
    }
    // Only a real change of text repaints the cell.
    if (c->Text == s) return;
    c->Text = s;
    InvalidateCell(col, row);
}

TObject* TStringGrid::Objects(int col, int row) const {
    CheckCell(col, row);
    const TCell* c = Find(col, row);
    return c ? c->Object : nullptr;
}

void TStringGrid::SetObjects(int col, int row, TObject* o) {
    CheckCell(col, row);
    TCell* c = Find(col, row);
    if (!c) {
        if (!o) return;
        if (cells_.size() <= static_cast<size_t>(row)) cells_.resize(static_cast<size_t>(row) + 1);
        cells_[static_cast<size_t>(row)].resize(static_cast<size_t>(col) + 1);
        c = Find(col, row);
    }
    c->Object = o;
}

TStrings& TStringGrid::Rows(int row) {
    // Views are cached per index and reused, so repeated calls return the same object; CheckCell
    // with column 0 validates the row alone.
    CheckCell(0, row);
    for (auto& v : views_)
        if (v->IsRow() && v->Index() == row) return *v;
    views_.push_back(std::make_unique<TStringGridStrings>(*this, true, row));
    return *views_.back();
}

TStrings& TStringGrid::Cols(int col) {
    CheckCell(col, 0);
    for (auto& v : views_)
        if (!v->IsRow() && v->Index() == col) return *v;
    views_.push_back(std::make_unique<TStringGridStrings>(*this, false, col));
    return *views_.back();
}

void TStringGrid::SizeChanged(int oldColCount, int oldRowCount) {
    // Cells outside the new size are gone; growing again shows them empty.
    if (cells_.size() > static_cast<size_t>(RowCount())) cells_.resize(static_cast<size_t>(RowCount()));
    for (auto& r : cells_)
        if (r.size() > static_cast<size_t>(ColCount())) r.resize(static_cast<size_t>(ColCount()));
    // Views for removed rows or columns are destroyed here, so a TStrings& taken from Rows or Cols
    // for such an index must not be used afterwards.
    std::erase_if(views_, [this](const std::unique_ptr<TStringGridStrings>& v) {
        return v->Index() >= (v->IsRow() ? RowCount() : ColCount());
    });
    TDrawGrid::SizeChanged(oldColCount, oldRowCount);
}

void TStringGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    if (DefaultDrawing()) {
        const TCell* c = Find(col, row);
        // Text starts 2 pixels in and is clipped to the cell; OnDrawCell still runs after it.
        if (c && !c->Text.empty()) Canvas().TextRect(rect, rect.Left + 2, rect.Top + 2, c->Text);
    }
    TDrawGrid::DrawCell(col, row, rect, state);
}

// ---- TStringGridStrings

int TStringGridStrings::Count() const { return isRow_ ? grid_.ColCount() : grid_.RowCount(); }

std::string TStringGridStrings::Get(int index) const {
    return isRow_ ? grid_.Cells(index, index_) : grid_.Cells(index_, index);
}

void TStringGridStrings::Put(int index, const std::string& s) {
    isRow_ ? grid_.SetCells(index, index_, s) : grid_.SetCells(index_, index, s);
}

TObject* TStringGridStrings::GetObject(int index) const {
    return isRow_ ? grid_.Objects(index, index_) : grid_.Objects(index_, index);
}

void TStringGridStrings::PutObject(int index, TObject* object) {
    isRow_ ? grid_.SetObjects(index, index_, object) : grid_.SetObjects(index_, index, object);
}

int TStringGridStrings::Add(const std::string& s) {
    // A row or column has the grid's length: adding fills the first empty cell.
    for (int i = 0; i < Count(); ++i) {
        if (Get(i).empty()) {
            Put(i, s);
            return i;
        }
    }
    return -1;
}

void TStringGridStrings::Insert(int index, const std::string& s) {
    // Insert overwrites rather than shifts; an index outside the view appends the way Add does.
    if (index < 0 || index >= Count()) {
        Add(s);
        return;
    }
    Put(index, s);
}

void TStringGridStrings::Delete(int index) {
    // Delete blanks the cell and its object, and later entries keep their places.
    Put(index, "");
    PutObject(index, nullptr);
}

void TStringGridStrings::Clear() {
    // Clear blanks every cell of the row or column, and the count stays the grid's.
    for (int i = 0; i < Count(); ++i) {
        Put(i, "");
        PutObject(i, nullptr);
    }
}

void RegisterGridClasses() {
    // Scroll bar classes are registered before the grids.
    RegisterScrollBarClasses();
    RegisterClasses({TDrawGrid::StaticClass(), TStringGrid::StaticClass()});
}

}  // namespace qva
