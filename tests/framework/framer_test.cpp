// Frames: where the parts and the tiles of the edges go, how a part without a picture ends the
// frame, the part sources and their groups, and the framer as a control on its parent.
#include "framework/framer.h"
#include "framework/framework_classes.h"
#include "framework/framework_messages.h"

#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>
#include <vector>

using namespace qva;

namespace {

// Parts of fixed sizes that record where they were painted; some may refuse.
class TRecordingFramer : public TAbstrFramer {
public:
    std::array<TPoint, FramePartCount> sizes{};
    std::set<TFramePart> refusing;
    std::vector<std::pair<TFramePart, TRect>> painted;

    int PartWidth(TFramePart p) const override { return sizes.at(static_cast<size_t>(p)).X; }
    int PartHeight(TFramePart p) const override { return sizes.at(static_cast<size_t>(p)).Y; }
    bool PaintPart(TCanvas&, TFramePart p, const TRect& r) override {
        if (refusing.contains(p)) return false;
        painted.emplace_back(p, r);
        return true;
    }
    std::vector<TRect> TilesOf(TFramePart p) const {
        std::vector<TRect> out;
        for (const auto& [part, r] : painted)
            if (part == p) out.push_back(r);
        return out;
    }
};

// 8 x 8 corners and edges 16 wide and 8 high: the layout the frame is checked against.
void CornersAndEdges(TRecordingFramer& f) {
    for (TFramePart p : {fp_LeftTop, fp_RightTop, fp_RightBottom, fp_LeftBottom}) f.sizes[p] = {8, 8};
    for (TFramePart p : {fp_Top, fp_Right, fp_Bottom, fp_Left}) f.sizes[p] = {16, 8};
}

uint32_t CellPixel(int column, int x, int y) { return (uint32_t(x) << 16) | (uint32_t(y) << 8) | uint32_t(0x40 + column); }

// A one-row array of `columns` cells of w x h; each pixel of a cell encodes its column and its
// position in the cell (blue = column, green = y, red = x), so a copied tile shows which part of
// which cell it came from.
void FillCells(TBmpArray& a, int columns, int w, int h) {
    TBitmap& b = a.Picture()->Bitmap();
    b.SetSize(columns * w, h);
    for (int c = 0; c < columns; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.Surface().SetPixel(c * w + x, y, CellPixel(c, x, y));
    a.SetCollumns(columns);
}

struct FramerOnRoot : ::testing::Test {
    FramerOnRoot() {
        RegisterFrameworkClasses();
        corners.SetName("Corners");
        lines.SetName("Lines");
        FillCells(corners, 4, 8, 8);
        FillCells(lines, 4, 16, 8);
        root.SetBounds(0, 0, 120, 70);
        framer->SetParent(&root);
        framer->SetBounds(10, 10, 100, 50);
        root.SetPaintSurface(&surface);
    }
    void Paint() {
        root.Invalidate();
        root.Update();
    }
    uint32_t At(int x, int y) const { return surface.Pixel(10 + x, 10 + y); }  // framer coordinates

    TBmpArray corners, lines;
    TWinControl root;
    TFramer* framer = new TFramer(&root);
    TSurface surface{120, 70};
};

}  // namespace

TEST(Framer, PartsGoInTheirOrderAndEdgesAreTiledToTheCornersOfTheFrame) {
    TRecordingFramer f;
    CornersAndEdges(f);
    TSurface s(100, 50);
    TCanvas canvas(&s);
    f.PaintFrame(canvas, {0, 0, 100, 50}, AllFrameParts);

    std::vector<TFramePart> order;
    for (const auto& [part, r] : f.painted)
        if (order.empty() || order.back() != part) order.push_back(part);
    EXPECT_EQ(order, (std::vector<TFramePart>{fp_LeftTop, fp_Top, fp_RightTop, fp_Right, fp_RightBottom, fp_Bottom,
                                              fp_LeftBottom, fp_Left}));
    EXPECT_EQ(f.TilesOf(fp_Top), (std::vector<TRect>{Bounds(8, 0, 16, 8), Bounds(24, 0, 16, 8), Bounds(40, 0, 16, 8),
                                                     Bounds(56, 0, 16, 8), Bounds(72, 0, 16, 8), Bounds(88, 0, 4, 8)}));
    EXPECT_EQ(f.TilesOf(fp_RightBottom), (std::vector<TRect>{Bounds(92, 42, 8, 8)}));
    EXPECT_EQ(f.TilesOf(fp_Bottom).front(), Bounds(8, 42, 16, 8));
    // Vertical edges are cut by the part's height: 34 pixels between the corners.
    EXPECT_EQ(f.TilesOf(fp_Right), (std::vector<TRect>{Bounds(84, 8, 16, 8), Bounds(84, 16, 16, 8), Bounds(84, 24, 16, 8),
                                                       Bounds(84, 32, 16, 8), Bounds(84, 40, 16, 2)}));
    EXPECT_EQ(f.TilesOf(fp_Left).back(), Bounds(0, 40, 16, 2));
    EXPECT_EQ(f.InnerRect({0, 0, 100, 50}), (TRect{16, 8, 84, 42}));
}

TEST(Framer, AnEdgeStartsAtTheRectangleWhereItsCornerIsLeftOut) {
    TRecordingFramer f;
    CornersAndEdges(f);
    TSurface s(100, 50);
    TCanvas canvas(&s);
    f.PaintFrame(canvas, {0, 0, 100, 50}, AllFrameParts - TFrameParts{fp_LeftTop, fp_Left});
    const std::vector<TRect> top = f.TilesOf(fp_Top);
    ASSERT_EQ(top.size(), 6u);
    EXPECT_EQ(top.front(), Bounds(0, 0, 16, 8));
    EXPECT_EQ(top.back(), Bounds(80, 0, 12, 8));
    EXPECT_TRUE(f.TilesOf(fp_LeftTop).empty());
    // Parts left out take no room either.
    f.SetFrameParts(AllFrameParts - TFrameParts{fp_Left, fp_Top});
    EXPECT_EQ(f.InnerRect({0, 0, 100, 50}), (TRect{0, 0, 84, 42}));
}

TEST(Framer, APartThatCannotPaintEndsTheFrameThereAndKeepsWhatWasPainted) {
    TRecordingFramer f;
    CornersAndEdges(f);
    f.refusing = {fp_RightTop};
    TSurface s(100, 50);
    TCanvas canvas(&s);
    f.PaintFrame(canvas, {0, 0, 100, 50}, AllFrameParts);
    ASSERT_EQ(f.painted.size(), 7u);  // the corner and the six tiles of the top edge
    EXPECT_EQ(f.painted.back().first, fp_Top);

    // An edge without a size still asks its part, so a part with nothing to paint stops there too.
    TRecordingFramer g;
    g.refusing = {fp_Top};
    g.PaintFrame(canvas, {0, 0, 100, 50}, AllFrameParts);
    EXPECT_EQ(g.painted.size(), 1u);
}

TEST(Framer, ARepaintOfPartOfTheFrameSkipsTheTilesOutsideItButNotAPartThatCannotPaint) {
    TRecordingFramer f;
    CornersAndEdges(f);
    TSurface s(100, 50);
    TCanvas canvas(&s);
    canvas.IntersectClipRect({80, 0, 100, 50});
    f.PaintFrame(canvas, {0, 0, 100, 50}, AllFrameParts);
    // The first tile of an edge is always asked for; then only the tiles under the repaint.
    EXPECT_EQ(f.TilesOf(fp_Top), (std::vector<TRect>{Bounds(8, 0, 16, 8), Bounds(72, 0, 16, 8), Bounds(88, 0, 4, 8)}));
    EXPECT_EQ(f.TilesOf(fp_Left), (std::vector<TRect>{Bounds(0, 8, 16, 8)}));
    EXPECT_EQ(f.TilesOf(fp_Right).size(), 5u);

    // A part that cannot paint ends the frame even when none of its tiles is repainted.
    f.painted.clear();
    f.refusing = {fp_Bottom};
    f.PaintFrame(canvas, {0, 0, 100, 50}, AllFrameParts);
    EXPECT_TRUE(f.TilesOf(fp_LeftBottom).empty());
}

TEST_F(FramerOnRoot, AFramerCopiesTheCellsOfItsPartsCutToTheTile) {
    framer->SetGCorners(&corners);
    framer->SetGLines(&lines);
    Paint();
    EXPECT_EQ(At(0, 0), CellPixel(fp_LeftTop, 0, 0));
    EXPECT_EQ(At(99, 0), CellPixel(fp_RightTop, 7, 0));
    EXPECT_EQ(At(99, 49), CellPixel(fp_RightBottom, 7, 7));
    EXPECT_EQ(At(0, 49), CellPixel(fp_LeftBottom, 0, 7));
    // The top edge takes column 0 of the lines; its last tile is the left 4 pixels of the cell.
    EXPECT_EQ(At(8, 0), CellPixel(0, 0, 0));
    EXPECT_EQ(At(24 + 5, 3), CellPixel(0, 5, 3));
    EXPECT_EQ(At(91, 7), CellPixel(0, 3, 7));
    // Right edge: column 1 from x = 84, tiles of 8 rows; the last one 2 rows high.
    EXPECT_EQ(At(84, 8), CellPixel(1, 0, 0));
    EXPECT_EQ(At(99, 41), CellPixel(1, 15, 1));
    EXPECT_EQ(At(50, 45), CellPixel(2, 50 - 8 - 32, 3));  // bottom, column 2
    EXPECT_EQ(At(15, 20), CellPixel(3, 15, 4));           // left, column 3
    // The framer paints the ring only: inside, its parent's background shows.
    EXPECT_EQ(At(50, 25), ColorToPixel(root.Color()));
}

TEST_F(FramerOnRoot, APartWithoutAnArrayStopsThePaintingSilently) {
    framer->SetGCorners(&corners);  // the edges have no array
    EXPECT_NO_THROW(Paint());
    EXPECT_EQ(At(0, 0), CellPixel(fp_LeftTop, 0, 0));
    const uint32_t parent = ColorToPixel(root.Color());
    EXPECT_EQ(At(99, 0), parent);  // RightTop comes after the top edge
    EXPECT_EQ(At(50, 0), parent);
}

TEST_F(FramerOnRoot, GroupsGiveTheirPartsColumnsAndAnswerTheArrayTheyShare) {
    framer->SetGBmpArray(&corners);
    for (int i = 0; i < FramePartCount; ++i) {
        EXPECT_EQ(framer->Source(static_cast<TFramePart>(i))->Idx(), i);
        EXPECT_EQ(framer->Source(static_cast<TFramePart>(i))->BmpArray(), &corners);
    }
    EXPECT_EQ(framer->GLines(), &corners);
    framer->SetGLines(&lines);
    EXPECT_EQ(framer->BTop()->Idx(), 0);
    EXPECT_EQ(framer->BLeft()->Idx(), 3);
    EXPECT_EQ(framer->GLines(), &lines);
    EXPECT_EQ(framer->GCorners(), &corners);
    EXPECT_EQ(framer->GBmpArray(), nullptr);  // they differ
    EXPECT_EQ(framer->PartWidth(fp_Top), 16);
    EXPECT_EQ(framer->PartHeight(fp_LeftTop), 8);

    TBmpSource source;
    source.Set(&corners, 2);
    framer->SetSource(fp_Bottom, source);
    EXPECT_EQ(framer->GLines(), nullptr);
    EXPECT_EQ(framer->BBottom()->Idx(), 2);

    // A part source whose array goes away has no array, and so no size.
    {
        TBmpArray gone;
        FillCells(gone, 1, 5, 5);
        framer->BRight()->SetBmpArray(&gone);
        EXPECT_EQ(framer->PartWidth(fp_Right), 5);
    }
    EXPECT_EQ(framer->BRight()->BmpArray(), nullptr);
    EXPECT_EQ(framer->PartWidth(fp_Right), 0);
}

TEST_F(FramerOnRoot, TheFramerLetsTheMouseThroughAndTakesItsRingOutOfTheParentsClipping) {
    framer->SetGBmpArray(&lines);  // 16 x 8 parts all round
    EXPECT_EQ(root.ControlAtPos({12, 12}), nullptr);
    EXPECT_EQ(root.ControlAtWindowPoint({12, 12}), &root);

    TSurface s(120, 70, 0);
    TCanvas canvas(&s);
    EXPECT_EQ(framer->Perform(WM_EXCLUDECLIP, 0, ExcludeClipParam(canvas)), 1);
    canvas.Brush.Color = clWhite;
    canvas.FillRect({0, 0, 120, 70});
    EXPECT_EQ(s.Pixel(10, 10), 0u);            // the ring
    EXPECT_EQ(s.Pixel(10 + 15, 10 + 20), 0u);  // the left edge is 16 wide
    EXPECT_EQ(s.Pixel(10 + 16, 10 + 8), 0xFFFFFFu);  // the inner rectangle
    EXPECT_EQ(s.Pixel(5, 5), 0xFFFFFFu);       // outside the framer
}
