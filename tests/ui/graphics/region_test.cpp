// Regions: shapes combined, points tested, and polygons filled by either rule.
#include "ui/graphics/canvas.h"
#include "ui/graphics/region.h"

#include <gtest/gtest.h>

using namespace qva;

TEST(Regions, ShapesCombineAndTestPoints) {
    TRgn rect(TRect{10, 10, 20, 20});
    EXPECT_TRUE(rect.Contains(10, 10));
    EXPECT_FALSE(rect.Contains(20, 20));
    TRgn circle = TRgn::Ellipse({10, 10, 20, 20});
    EXPECT_FALSE(circle.Contains(10, 10));
    EXPECT_TRUE(circle.Contains(15, 15));
    EXPECT_TRUE(circle.Contains(10, 15));
    EXPECT_EQ(circle.Bounds(), (TRect{10, 10, 20, 20}));

    TRgn a(TRect{0, 0, 10, 10}), b(TRect{5, 5, 15, 15});
    EXPECT_EQ((a & b), TRgn(TRect{5, 5, 10, 10}));
    EXPECT_EQ((a | b).Bounds(), (TRect{0, 0, 15, 15}));
    EXPECT_FALSE((a | b).Contains(12, 2));
    EXPECT_TRUE((a - b).Contains(2, 2));
    EXPECT_FALSE((a - b).Contains(7, 7));
    EXPECT_FALSE((a ^ b).Contains(7, 7));
    EXPECT_TRUE((a ^ b).Contains(12, 12));
    EXPECT_EQ(TRgn::Combine(a, b, TRgnOp::rgnCopy), a);
    EXPECT_TRUE((a - a).IsEmpty());
    // Two halves joined are the same region as the whole.
    EXPECT_EQ(TRgn(TRect{0, 0, 5, 10}) | TRgn(TRect{5, 0, 10, 10}), a);

    TRgn moved = circle;
    moved.Offset(5, -5);
    EXPECT_EQ(moved.Bounds(), (TRect{15, 5, 25, 15}));
    EXPECT_TRUE(moved.Contains(20, 10));

    TRgn round = TRgn::RoundRect({0, 0, 40, 20}, 10, 10);
    EXPECT_FALSE(round.Contains(0, 0));
    EXPECT_TRUE(round.Contains(20, 0));
    EXPECT_TRUE(round.Contains(0, 10));
}

TEST(Regions, PolygonWithAHoleDiffersBetweenAlternateAndWinding) {
    // An outer square and an inner square traced the same way round: the hole is filled only by
    // the winding rule.
    std::vector<TPoint> pts = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}, {10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
    TRgn alternate = TRgn::Polygon(pts, TPolyFillMode::pfAlternate);
    TRgn winding = TRgn::Polygon(pts, TPolyFillMode::pfWinding);
    EXPECT_TRUE(alternate.Contains(5, 5));
    EXPECT_FALSE(alternate.Contains(15, 15));
    EXPECT_TRUE(winding.Contains(15, 15));
    EXPECT_FALSE(alternate == winding);

    TSurface s(40, 40, 0);
    TCanvas c(&s);
    c.Pen.Style = psClear;
    c.Brush.Color = clWhite;
    c.Polygon(pts);
    EXPECT_EQ(s.Pixel(15, 15), 0u);
    c.PolyFillMode = TPolyFillMode::pfWinding;
    c.Polygon(pts);
    EXPECT_EQ(s.Pixel(15, 15), 0xFFFFFFu);
    // The triangle of the region edge case keeps its pixels inside the outline.
    TRgn tri = TRgn::Polygon(std::vector<TPoint>{{0, 0}, {10, 0}, {0, 10}}, TPolyFillMode::pfAlternate);
    EXPECT_TRUE(tri.Contains(1, 1));
    EXPECT_FALSE(tri.Contains(9, 9));
}
