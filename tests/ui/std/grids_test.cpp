// Grids: the current cell moved by keys and clicks, range selection, scrolling that keeps the
// current cell in view, the grid's own scroll bars, owner drawing and the grid of strings.
#include "std_rig.h"
#include "ui/std/grids.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;
using qva::test::TStdRig;

namespace {

// 200 x 150 with a 2-pixel border: 5 whole rows of 20 (+1 line) under the title row, 4 columns
// of 40 (+1) and a vertical bar on the right (x 182..198).
constexpr const char* kGrid = R"(object Grid: TStringGrid
  Left = 0
  Top = 0
  Width = 200
  Height = 150
  ColCount = 4
  DefaultColWidth = 40
  DefaultRowHeight = 20
  FixedColor = clBtnFace
  Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goTabs]
  RowCount = 100
end)";

struct GridRig : TStdRig {
    TStringGrid* grid = nullptr;
    GridRig(const char* text = kGrid) {
        RegisterGridClasses();
        grid = Load<TStringGrid>(text);
        grid->SetFocus();
        Pump();
    }
    // The screen point of a cell's middle.
    TPoint At(int col, int row) {
        const TRect r = grid->CellRect(col, row);
        return grid->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    }
    void ClickCell(int col, int row) {
        const TPoint p = At(col, row);
        Click(p.X, p.Y);
    }
};

}  // namespace

TEST(Grid, ReadFromTextLaysOutCellsAndOnlyTheBarThatIsNeeded) {
    GridRig r;
    EXPECT_EQ(r.grid->RowCount(), 100);
    EXPECT_EQ(r.grid->ClientOrigin(), (TPoint{2, 2}));
    EXPECT_EQ(r.grid->ClientWidth(), 196 - kScrollBarSize);
    EXPECT_EQ(r.grid->ClientHeight(), 146);
    EXPECT_EQ(r.grid->VisibleRowCount(), 5);
    EXPECT_EQ(r.grid->CellRect(2, 3), Rect(82, 63, 122, 83));
    EXPECT_EQ(r.grid->MouseCoord(85, 65), (TGridCoord{2, 3}));
    EXPECT_EQ(r.grid->MouseCoord(170, 65), (TGridCoord{-1, -1}));  // beyond the last column
    EXPECT_EQ(r.grid->Row(), 1);
    EXPECT_EQ(r.grid->Col(), 1);
    EXPECT_EQ(r.Pixel(184, 4), ColorToPixel(clBtnFace));  // the bar's up arrow
    EXPECT_EQ(r.Pixel(10, 10), ColorToPixel(clBtnFace));   // the title row
    EXPECT_EQ(r.Pixel(170, 100), ColorToPixel(clWindow));  // right of the last column
    EXPECT_EQ(r.Pixel(2 + 40, 50), ColorToPixel(clWindowFrame));  // the fixed column's line
    EXPECT_EQ(r.Pixel(2 + 81, 50), ColorToPixel(clSilver));       // a cell line
}

TEST(Grid, KeysMoveTheCurrentCellAndScrollingKeepsItInView) {
    GridRig r;
    std::vector<std::pair<int, int>> selected;
    r.grid->OnSelectCell = [&](TObject*, int c, int row, bool& can) {
        selected.emplace_back(c, row);
        can = row != 50;  // a row the program refuses
    };
    struct Step {
        TVirtualKey key;
        TShiftState shift;
        int col, row, top;
    };
    const Step steps[] = {
        {VK_DOWN, 0, 1, 2, 1},       {VK_RIGHT, 0, 2, 2, 1},      {VK_LEFT, 0, 1, 2, 1},
        {VK_LEFT, 0, 1, 2, 1},       // stops at the fixed column
        {VK_END, 0, 3, 2, 1},        {VK_HOME, 0, 1, 2, 1},       {VK_NEXT, 0, 1, 7, 6},
        {VK_PRIOR, 0, 1, 2, 1},      {VK_END, ssCtrl, 3, 99, 95}, {VK_HOME, ssCtrl, 1, 1, 1},
        {VK_TAB, 0, 2, 1, 1},        {VK_TAB, 0, 3, 1, 1},        {VK_TAB, 0, 1, 2, 1},  // wraps to the next row
        {VK_TAB, ssShift, 3, 1, 1},  {VK_UP, 0, 3, 1, 1},
    };
    for (const Step& s : steps) {
        r.Key(s.key, s.shift);
        EXPECT_EQ(r.grid->Col(), s.col) << "key " << s.key << " shift " << s.shift;
        EXPECT_EQ(r.grid->Row(), s.row) << "key " << s.key << " shift " << s.shift;
        EXPECT_EQ(r.grid->TopRow(), s.top) << "key " << s.key << " shift " << s.shift;
    }
    // Ten rows down: the current row stays the last whole row shown.
    for (int i = 0; i < 10; ++i) r.Key(VK_DOWN);
    EXPECT_EQ(r.grid->Row(), 11);
    EXPECT_EQ(r.grid->TopRow(), 7);
    // A refused cell leaves the current one where it was.
    r.grid->SetTopRow(48);
    r.grid->SetRow(49);
    r.Key(VK_DOWN);
    EXPECT_EQ(r.grid->Row(), 49);
    EXPECT_EQ(selected.back(), (std::pair<int, int>{3, 50}));
    // Up from the first row shown scrolls the rows back.
    r.grid->SetTopRow(49);
    r.Key(VK_UP);
    EXPECT_EQ(r.grid->Row(), 48);
    EXPECT_EQ(r.grid->TopRow(), 48);
}

TEST(Grid, ClicksAndDragsSelectCellsAndRanges) {
    GridRig r;
    int clicks = 0;
    r.grid->OnClick = [&](TObject*) { ++clicks; };
    r.ClickCell(2, 3);
    EXPECT_EQ(r.grid->Col(), 2);
    EXPECT_EQ(r.grid->Row(), 3);
    EXPECT_EQ(clicks, 1);
    r.ClickCell(0, 4);  // a title cell selects nothing
    EXPECT_EQ(r.grid->Row(), 3);

    const TPoint a = r.At(1, 1), b = r.At(3, 4);
    r.sys.InjectMouseDown(a.X, a.Y);
    r.sys.InjectMouseMove(b.X, b.Y, ssLeft);
    r.sys.InjectMouseUp(b.X, b.Y);
    r.Pump();
    EXPECT_EQ(r.grid->Selection(), (TGridRect{1, 1, 3, 4}));
    EXPECT_EQ(r.grid->Row(), 1);  // the press made the current cell; the drag spreads from it
    // Selected cells other than the focused one show highlighted.
    EXPECT_EQ(r.Pixel(r.At(2, 3).X, r.At(2, 3).Y - 8), ColorToPixel(clHighlight));
    EXPECT_EQ(r.Pixel(r.At(2, 5).X, r.At(2, 5).Y - 8), ColorToPixel(clWindow));

    // Without range selection a drag moves the current cell.
    r.grid->SetOptions(r.grid->Options() - TGridOptions{goRangeSelect});
    r.sys.InjectMouseDown(a.X, a.Y);
    r.sys.InjectMouseMove(b.X, b.Y, ssLeft);
    r.sys.InjectMouseUp(b.X, b.Y);
    r.Pump();
    EXPECT_EQ(r.grid->Selection(), (TGridRect{3, 4, 3, 4}));
}

TEST(Grid, ItsScrollBarScrollsTheRowsAndTheThumbReachesTheLastPage) {
    GridRig r;
    r.Click(190, 140);  // the bar's down arrow
    EXPECT_EQ(r.grid->TopRow(), 2);
    r.Click(190, 100);  // the track below the thumb: a page
    EXPECT_EQ(r.grid->TopRow(), 7);
    EXPECT_EQ(r.grid->Row(), 1);  // scrolling by the bar leaves the current cell alone

    // Without thumb tracking the rows follow on release only.
    const TRect thumb = r.grid->WindowBars().Vert.PartRect(TScrollBarPart::Thumb);
    const int grabY = thumb.Top + 2;
    r.sys.InjectMouseDown(190, grabY);
    r.sys.InjectMouseMove(190, grabY + 40, ssLeft);
    r.Pump();
    EXPECT_EQ(r.grid->TopRow(), 7);
    r.sys.InjectMouseMove(190, 400, ssLeft);
    r.sys.InjectMouseUp(190, 400);
    r.Pump();
    EXPECT_EQ(r.grid->TopRow(), 95);  // rows 95..99 fill the last page
    EXPECT_EQ(r.grid->VisibleRowCount(), 5);

    // With it they follow the drag.
    r.grid->SetOptions(r.grid->Options() | TGridOptions{goThumbTracking});
    const TRect t2 = r.grid->WindowBars().Vert.PartRect(TScrollBarPart::Thumb);
    r.sys.InjectMouseDown(190, t2.Top + 2);
    r.sys.InjectMouseMove(190, 10, ssLeft);
    r.Pump();
    EXPECT_EQ(r.grid->TopRow(), 1);
    r.sys.InjectMouseUp(190, 10);
    r.Pump();

    // A grid that grows to hold all its rows loses the bar.
    r.grid->SetRowCount(4);
    EXPECT_FALSE(r.grid->WindowBars().Vert.Visible());
    EXPECT_EQ(r.grid->ClientWidth(), 196);
}

TEST(Grid, OwnerDrawnCellsShowTheirPixelsWithTheirState) {
    RegisterGridClasses();
    TStdRig r;
    auto* grid = r.Load<TDrawGrid>(R"(object Grid: TDrawGrid
  Width = 200
  Height = 150
  BorderStyle = bsNone
  DefaultDrawing = False
  OnDrawCell = nil
end)");
    ASSERT_NE(grid, nullptr);
    std::vector<std::pair<int, int>> focusedCells;
    grid->OnDrawCell = [&](TObject* s, int c, int row, TRect rect, TGridDrawState st) {
        TCanvas& cv = static_cast<TDrawGrid*>(s)->Canvas();
        cv.Brush.Color = st.Contains(gdFixed) ? clNavy : st.Contains(gdFocused) ? clRed : (c == 2 ? clLime : clYellow);
        cv.FillRect(rect);
        if (st.Contains(gdFocused)) focusedCells.emplace_back(c, row);
    };
    grid->Invalidate();
    r.Pump();
    EXPECT_EQ(r.Pixel(5, 5), ColorToPixel(clNavy));
    EXPECT_EQ(r.Pixel(65 + 65 + 10, 25 + 10), ColorToPixel(clLime));   // column 2
    EXPECT_EQ(r.Pixel(65 + 10, 25 + 25 + 10), ColorToPixel(clYellow));  // column 1, row 2
    EXPECT_TRUE(focusedCells.empty());
    grid->SetFocus();
    r.Pump();
    EXPECT_EQ(r.Pixel(65 + 10, 25 + 10), ColorToPixel(clRed));  // (1, 1), the current cell
    EXPECT_EQ(focusedCells, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST(Grid, StringGridCellsRowsAndColumns) {
    GridRig r;
    TStringGrid& g = *r.grid;
    g.SetCells(1, 2, "one");
    g.Rows(3).Add("a");  // fills the first empty cell of the row
    g.Rows(3).Add("b");
    EXPECT_EQ(g.Cells(0, 3), "a");
    EXPECT_EQ(g.Cells(1, 3), "b");
    EXPECT_EQ(g.Cols(1)[2], "one");
    EXPECT_EQ(g.Cols(1).Count(), 100);
    TObject marker;
    g.SetObjects(3, 99, &marker);
    EXPECT_EQ(g.Rows(99).Objects(3), &marker);
    EXPECT_THROW(g.Cells(4, 0), EInvalidOperation);
    EXPECT_THROW(g.SetCells(0, 100, "x"), EInvalidOperation);
    g.Rows(3).Clear();
    EXPECT_EQ(g.Cells(1, 3), "");
    // Shrinking drops the cells outside; growing shows them empty.
    g.SetColCount(1);
    g.SetColCount(4);
    EXPECT_EQ(g.Cells(1, 2), "");
    EXPECT_EQ(g.FixedCols(), 0);  // a single column cannot stay fixed
}

TEST(Grid, ColumnWidthsAndRowHeightsTravelInFormFiles) {
    RegisterGridClasses();
    TStdRig r;
    auto* grid = r.Load<TStringGrid>(R"(object Grid: TStringGrid
  ColCount = 3
  RowCount = 3
  ColWidths = (
    64
    20
    30)
end)");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ColWidths(1), 20);
    EXPECT_EQ(grid->ColWidths(2), 30);
    EXPECT_EQ(grid->RowHeights(2), 24);
    grid->SetRowHeights(1, 40);
    const std::string t = qva::test::ComponentText(grid);
    EXPECT_NE(t.find("RowHeights = (\n    24\n    40\n    24)"), std::string::npos) << t;
    EXPECT_EQ(t.find("FixedColor"), std::string::npos);
}
