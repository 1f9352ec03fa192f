// Grids: rows and columns of cells with fixed (title) rows and columns, a current cell moved by
// keys and mouse, scrolling that keeps it in view, owner drawing, and a grid of strings.
//
// TCustomGrid is also the base of controls that show other things in rows (the outline): every
// step of its work is a virtual operation they may replace.
#pragma once

#include "core/component.h"
#include "core/published.h"
#include "core/string_list.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/std/scroll_bars.h"

#include <memory>
#include <string>
#include <vector>

namespace qva {

enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
};
QVA_DECLARE_ENUM_INFO(TGridOption);
using TGridOptions = TSet<TGridOption>;

enum TGridDrawStateFlag { gdSelected, gdFocused, gdFixed };
QVA_DECLARE_ENUM_INFO(TGridDrawStateFlag);
using TGridDrawState = TSet<TGridDrawStateFlag>;

struct TGridCoord {
    int X = 0;
    int Y = 0;
    bool operator==(const TGridCoord&) const = default;
};

// Left/Top and Right/Bottom are the first and last cells, both included.
struct TGridRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TGridRect&) const = default;
    bool Contains(int col, int row) const { return col >= Left && col <= Right && row >= Top && row <= Bottom; }
};

using TDrawCellEvent = TEvent<TObject*, int, int, TRect, TGridDrawState>;
using TSelectCellEvent = TEvent<TObject*, int, int, bool&>;

class TCustomGrid : public TCustomControl {
    QVA_CLASS(TCustomGrid, TCustomControl)
    explicit TCustomGrid(TComponent* owner = nullptr);
    ~TCustomGrid() override;

    int ColCount() const { return colCount_; }
    void SetColCount(int v);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int v);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int v);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int v);
    int DefaultColWidth() const { return defaultColWidth_; }
    void SetDefaultColWidth(int v);
    int DefaultRowHeight() const { return defaultRowHeight_; }
    void SetDefaultRowHeight(int v);
    int ColWidths(int col) const;
    void SetColWidths(int col, int width);
    int RowHeights(int row) const;
    void SetRowHeights(int row, int height);
    int GridLineWidth() const { return gridLineWidth_; }
    void SetGridLineWidth(int v);
    TColor FixedColor() const { return fixedColor_; }
    void SetFixedColor(TColor c);
    TGridOptions Options() const { return options_; }
    void SetOptions(TGridOptions o);
    bool DefaultDrawing() const { return defaultDrawing_; }
    void SetDefaultDrawing(bool v) { defaultDrawing_ = v; }
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle s);

    // The current cell.
    int Col() const { return current_.X; }
    void SetCol(int v) { FocusCell(v, current_.Y, true); }
    int Row() const { return current_.Y; }
    void SetRow(int v) { FocusCell(current_.X, v, true); }
    TGridRect Selection() const;
    void SetSelection(const TGridRect& r);
    // The first scrollable row and column shown.
    int TopRow() const { return topLeft_.Y; }
    void SetTopRow(int v);
    int LeftCol() const { return topLeft_.X; }
    void SetLeftCol(int v);
    // Scrollable rows (columns) that show whole below (right of) the fixed ones.
    int VisibleRowCount() const;
    int VisibleColCount() const;
    int GridWidth() const;   // of the cells, up to the client width
    int GridHeight() const;

    // The client rectangle of a cell; empty when it does not show.
    virtual TRect CellRect(int col, int row) const;
    // The cell under a client point; (-1, -1) off the cells.
    virtual TGridCoord MouseCoord(int x, int y) const;
    void MouseToCell(int x, int y, int& col, int& row) const;
    virtual void InvalidateCell(int col, int row);
    virtual void InvalidateRow(int row);
    virtual void InvalidateCol(int col);
    void InvalidateGrid() { Invalidate(); }

    TDrawCellEvent OnDrawCell;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;

    // The grid's own bars (a control built on the grid may hide them for bars of its own).
    TWindowScrollBars& WindowBars() { return bars_; }

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    bool HasClientEdge() const override { return borderStyle_ == bsSingle; }
    IWindowScrollBars* WindowScrollBars() override { return &bars_; }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void Loaded() override;
    void DefineProperties(TFiler& filer) override;

    // Paints one cell (the canvas is clipped to it); the default fills it and calls OnDrawCell.
    virtual void DrawCell(int col, int row, const TRect& rect, TGridDrawState state);
    // Answers whether the cell may become the current one (OnSelectCell may refuse).
    virtual bool SelectCell(int col, int row);
    virtual void TopLeftChanged();
    // After ColCount / RowCount changed.
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    // Whether an in-place editor would show on the current cell.
    virtual bool CanEditShow() const;
    // Moves the cells' pixels after the top-left cell changed by (dx, dy) cells.
    virtual void ScrollData(int dx, int dy);
    // Moves the current cell (and, with `moveAnchor`, the selection's anchor), keeping it in view.
    virtual void FocusCell(int col, int row, bool moveAnchor);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    // Recomputes the bars from the sizes; called after anything that changes what fits.
    virtual void UpdateScrollRange();

    // Scrolls so that the cell shows whole (as far as it can).
    void ClampInView(int col, int row);
    int MaxTopRow() const;
    int MaxLeftCol() const;
    // Extents along each axis: lines between cells are part of the cell before them.
    int ColExtent(int col) const { return ColWidths(col) + gridLineWidth_; }
    int RowExtent(int row) const { return RowHeights(row) + gridLineWidth_; }
    int FixedWidth() const;
    int FixedHeight() const;

private:
    void SetTopLeft(int col, int row);
    void MoveCurrent(int col, int row, bool moveAnchor, bool show);
    void InvalidateSelection(const TGridRect& r);
    void LayoutBars();
    void WMScroll(TMessage& m, bool vertical);
    int BorderSize() const;
    void ClampCurrent();

    int colCount_ = 5, rowCount_ = 5;
    int fixedCols_ = 1, fixedRows_ = 1;
    int defaultColWidth_ = 64, defaultRowHeight_ = 24;
    std::vector<int> colWidths_, rowHeights_;  // empty: all default
    int gridLineWidth_ = 1;
    TColor fixedColor_ = clBtnFace;
    TGridOptions options_{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    bool defaultDrawing_ = true;
    TScrollStyle scrollBars_ = ssBoth;
    TBorderStyle borderStyle_ = bsSingle;
    TGridCoord current_{1, 1};
    TGridCoord anchor_{1, 1};
    TGridCoord topLeft_{1, 1};
    bool selecting_ = false;
    int layingOut_ = 0;
    TWindowScrollBars bars_;
    // The client area (window coordinates) while the bars are being fitted to the content.
    TRect client_;
};

class TDrawGrid : public TCustomGrid {
    QVA_CLASS(TDrawGrid, TCustomGrid)
    using TCustomGrid::TCustomGrid;

protected:
    void DefineProperties(TFiler& filer) override;
};

class TStringGrid;

// A row or a column of a string grid seen as a string list.
class TStringGridStrings : public TStrings {
public:
    TStringGridStrings(TStringGrid& grid, bool isRow, int index) : grid_(grid), isRow_(isRow), index_(index) {}
    bool IsRow() const { return isRow_; }
    int Index() const { return index_; }
    int Count() const override;
    // Fills the first empty cell (a row or column has the grid's length); -1 when none is.
    int Add(const std::string& s) override;
    std::string Get(int index) const override;
    void Put(int index, const std::string& s) override;
    TObject* GetObject(int index) const override;
    void PutObject(int index, TObject* object) override;
    // Inserting sets the cell at the index; deleting and clearing empty cells.
    void Insert(int index, const std::string& s) override;
    void Delete(int index) override;
    void Clear() override;

private:
    TStringGrid& grid_;
    bool isRow_;
    int index_;
};

class TStringGrid : public TDrawGrid {
    QVA_CLASS(TStringGrid, TDrawGrid)
    explicit TStringGrid(TComponent* owner = nullptr);
    ~TStringGrid() override;

    const std::string& Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& s);
    TObject* Objects(int col, int row) const;
    void SetObjects(int col, int row, TObject* o);
    // Views of one row / column; valid while the grid lives.
    TStrings& Rows(int row);
    TStrings& Cols(int col);

protected:
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override;
    void SizeChanged(int oldColCount, int oldRowCount) override;

private:
    struct TCell {
        std::string Text;
        TObject* Object = nullptr;
    };
    TCell* Find(int col, int row);
    const TCell* Find(int col, int row) const;
    void CheckCell(int col, int row) const;
    // Rows of cells, each only as long as its last filled cell.
    std::vector<std::vector<TCell>> cells_;
    std::vector<std::unique_ptr<TStringGridStrings>> views_;
};

void RegisterGridClasses();

}  // namespace qva
