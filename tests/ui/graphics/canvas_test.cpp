// Painting rules the skinned controls rely on: transparent copies, fill modes, clipping by
// regions, origins for child painting, saved states, raster operations and pens.
#include "core/stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"
#include "ui/graphics/region.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

int CountPixels(const TSurface& s, uint32_t pixel, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += s.Pixel(x, y) == pixel;
    return n;
}

}  // namespace

TEST(Colors, SystemColoursResolveToTheClassicSchemeAndPixelsSwapRedAndBlue) {
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
    EXPECT_EQ(ColorToRGB(clBtnShadow), 0x808080);
    EXPECT_EQ(ColorToRGB(clHighlight), clNavy);
    EXPECT_EQ(ColorToRGB(clInfoBk), 0xE1FFFF);
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(static_cast<uint32_t>(clBtnFace), 0x8000000Fu);
    EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
    EXPECT_EQ(ColorToPixel(PaletteRGB(0, 0, 255)), 0x0000FFu);
    EXPECT_EQ(PixelToColor(0x123456), 0x563412);
    EXPECT_EQ(StringToColor("clBtnFace"), clBtnFace);
    EXPECT_EQ(StringToColor("$00FF8000"), 0x00FF8000);
    EXPECT_EQ(StringToColor("-2147483633"), clBtnFace);
    EXPECT_EQ(ColorToString(clYellow), "clYellow");
    EXPECT_EQ(ColorToString(0x123456), "$00123456");
    EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}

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

TEST(Canvas, TransparentCopyLeavesTheBackgroundWhereTheKeyColourWas) {
    TBitmap sprite(4, 4);
    sprite.Canvas().Brush.Color = clLime;
    sprite.Canvas().FillRect({0, 0, 4, 4});
    sprite.Canvas().Brush.Color = clRed;
    sprite.Canvas().FillRect({1, 1, 3, 3});

    TSurface screen(10, 10, 0x0000FF);
    TCanvas c(&screen);
    c.TransparentCopy({2, 2, 6, 6}, sprite.Surface(), {0, 0, 4, 4}, clLime);
    EXPECT_EQ(screen.Pixel(2, 2), 0x0000FFu);
    EXPECT_EQ(screen.Pixel(3, 3), 0xFF0000u);
    EXPECT_EQ(CountPixels(screen, 0xFF0000, screen.BoundsRect()), 4);

    // Draw honours the bitmap's own transparency (its bottom-left pixel by default).
    TSurface screen2(10, 10, 0x0000FF);
    TCanvas c2(&screen2);
    sprite.SetTransparent(true);
    c2.Draw(0, 0, sprite);
    EXPECT_EQ(CountPixels(screen2, 0x00FF00, screen2.BoundsRect()), 0);
    EXPECT_EQ(CountPixels(screen2, 0xFF0000, screen2.BoundsRect()), 4);
    sprite.SetTransparent(false);
    c2.Draw(0, 0, sprite);
    EXPECT_EQ(CountPixels(screen2, 0x00FF00, screen2.BoundsRect()), 12);

    // Stretched copies scale by nearest pixel.
    TSurface big(8, 8, 0);
    TCanvas c3(&big);
    c3.StretchDraw({0, 0, 8, 8}, sprite);
    EXPECT_EQ(CountPixels(big, 0xFF0000, big.BoundsRect()), 16);
}

TEST(Canvas, ClippingToAnEllipseLeavesTheCornersUntouched) {
    TSurface s(20, 20, 0);
    TCanvas c(&s);
    TRgn ellipse = TRgn::Ellipse({0, 0, 20, 20});
    EXPECT_EQ(c.SelectClipRgn(&ellipse), COMPLEXREGION);
    c.Brush.Color = clWhite;
    c.FillRect({0, 0, 20, 20});
    EXPECT_EQ(s.Pixel(0, 0), 0u);
    EXPECT_EQ(s.Pixel(19, 0), 0u);
    EXPECT_EQ(s.Pixel(0, 19), 0u);
    EXPECT_EQ(s.Pixel(19, 19), 0u);
    EXPECT_EQ(s.Pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(0, 10), 0xFFFFFFu);
}

TEST(Canvas, ExcludedChildrenAndSavedStatesControlWhereBackgroundIsPainted) {
    TSurface s(30, 30, 0);
    TCanvas c(&s);
    c.Brush.Color = clWhite;
    int level = c.SaveState();
    EXPECT_EQ(level, 1);
    c.ExcludeClipRect({5, 5, 10, 10});  // an opaque child
    TRgn round = TRgn::Ellipse({15, 15, 25, 25});
    c.ExtSelectClipRgn(&round, TRgnOp::rgnDiff);  // a child removing its own shape
    c.FillRect({0, 0, 30, 30});
    EXPECT_EQ(CountPixels(s, 0xFFFFFF, {5, 5, 10, 10}), 0);
    EXPECT_EQ(s.Pixel(20, 20), 0u);
    EXPECT_EQ(s.Pixel(15, 15), 0xFFFFFFu);  // the ellipse's corner is still background
    c.RestoreState(level);
    c.FillRect({0, 0, 30, 30});
    EXPECT_EQ(CountPixels(s, 0xFFFFFF, s.BoundsRect()), 900);
    EXPECT_FALSE(c.RestoreState());

    // Everything excluded: nothing can be painted.
    c.ExcludeClipRect({0, 0, 30, 30});
    EXPECT_TRUE(c.EffectiveClip().IsEmpty());
    EXPECT_FALSE(c.RectVisible({0, 0, 30, 30}));
}

TEST(Canvas, WindowOriginPaintsAChildInItsOwnCoordinates) {
    TSurface s(50, 50, 0);
    TCanvas c(&s);
    c.SetWindowOrg({-20, -10});  // the child sits at (20, 10) of its parent
    c.IntersectClipRect({0, 0, 10, 10});
    c.Brush.Color = clWhite;
    c.FillRect({-5, -5, 100, 100});
    EXPECT_EQ(CountPixels(s, 0xFFFFFF, s.BoundsRect()), 100);
    EXPECT_EQ(s.Pixel(20, 10), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(19, 10), 0u);
    EXPECT_EQ(c.ClipRect(), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(c.Pixel(0, 0), clWhite);

    // A system clip (the window's visible part) narrows every later clip region.
    TSurface s2(50, 50, 0);
    TCanvas c2(&s2);
    c2.SetSystemClip(TRgn(TRect{0, 0, 25, 50}));
    TRgn all(TRect{0, 0, 50, 50});
    c2.SelectClipRgn(&all);
    c2.Brush.Color = clWhite;
    c2.FillRect({0, 0, 50, 50});
    EXPECT_EQ(CountPixels(s2, 0xFFFFFF, s2.BoundsRect()), 25 * 50);

    // A surface resized under its canvas (the screen changing mode) is painted within its new size.
    TSurface s3(50, 50, 0);
    TCanvas c3(&s3);
    s3.Resize(20, 10);
    c3.Brush.Color = clWhite;
    c3.FillRect({0, 0, 100, 100});
    EXPECT_EQ(CountPixels(s3, 0xFFFFFF, s3.BoundsRect()), 200);
}

TEST(Canvas, ShapesPensAndRasterOperations) {
    TSurface s(40, 40, 0);
    TCanvas c(&s);
    c.Pen.Color = clRed;
    c.Brush.Color = clWhite;
    c.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(s.Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(s.Pixel(9, 9), 0xFF0000u);
    EXPECT_EQ(s.Pixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(10, 10), 0u);

    c.Ellipse(20, 0, 40, 20);
    EXPECT_EQ(s.Pixel(20, 0), 0u);
    EXPECT_EQ(s.Pixel(30, 10), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(20, 10), 0xFF0000u);

    // A line excludes its end point; xor twice restores.
    c.MoveTo(0, 30);
    c.LineTo(10, 30);
    EXPECT_EQ(s.Pixel(9, 30), 0xFF0000u);
    EXPECT_EQ(s.Pixel(10, 30), 0u);
    c.Pen.Mode = pmXor;
    c.Pen.Color = clWhite;
    c.MoveTo(0, 30);
    c.LineTo(10, 30);
    EXPECT_EQ(s.Pixel(0, 30), 0x00FFFFu);
    c.MoveTo(0, 30);
    c.LineTo(10, 30);
    EXPECT_EQ(s.Pixel(0, 30), 0xFF0000u);
    c.Pen.Mode = pmNot;
    c.MoveTo(0, 31);
    c.LineTo(3, 31);
    EXPECT_EQ(s.Pixel(1, 31), 0xFFFFFFu);

    // A dashed line has gaps; with a clear brush they keep the background.
    c.Pen.Mode = pmCopy;
    c.Pen.Color = clBlue;
    c.Pen.Style = psDash;
    c.Brush.Style = bsClear;
    c.MoveTo(0, 35);
    c.LineTo(40, 35);
    EXPECT_EQ(s.Pixel(0, 35), 0x0000FFu);
    EXPECT_EQ(s.Pixel(20, 35), 0u);

    // Raster operations of bit block transfers.
    TSurface src(2, 1);
    src.SetPixel(0, 0, 0xF0F0F0);
    src.SetPixel(1, 0, 0x0F0F0F);
    struct Rop {
        TCopyMode Mode;
        uint32_t Dest, Expected;
    } rops[] = {
        {SRCCOPY, 0x123456, 0xF0F0F0}, {SRCAND, 0x3C3C3C, 0x303030}, {SRCPAINT, 0x0C0C0C, 0xFCFCFC},
        {SRCINVERT, 0xFFFFFF, 0x0F0F0F}, {NOTSRCCOPY, 0, 0x0F0F0F}, {DSTINVERT, 0x00FF00, 0xFF00FF},
        {BLACKNESS, 0x123456, 0}, {WHITENESS, 0, 0xFFFFFF},
    };
    for (const auto& r : rops) {
        TSurface d(1, 1, r.Dest);
        TCanvas dc(&d);
        dc.BitBlt(0, 0, 1, 1, &src, 0, 0, r.Mode);
        EXPECT_EQ(d.Pixel(0, 0), r.Expected) << std::hex << r.Mode;
    }
    TSurface d(1, 1, 0);
    TCanvas dc(&d);
    dc.Brush.Color = clRed;
    dc.BitBlt(0, 0, 1, 1, static_cast<const TSurface*>(nullptr), 0, 0, PATCOPY);
    EXPECT_EQ(d.Pixel(0, 0), 0xFF0000u);

    // An overlapping copy within one surface moves the pixels intact.
    TSurface strip(6, 1);
    for (int x = 0; x < 6; ++x) strip.SetPixel(x, 0, static_cast<uint32_t>(x + 1));
    TCanvas sc(&strip);
    sc.BitBlt(1, 0, 5, 1, &strip, 0, 0, SRCCOPY);
    EXPECT_EQ(strip.Pixel(5, 0), 5u);
    EXPECT_EQ(strip.Pixel(1, 0), 1u);
}

TEST(Canvas, BevelsEdgesAndFocusFrames) {
    TSurface s(10, 10, 0);
    TCanvas c(&s);
    TRect r{0, 0, 10, 10};
    Frame3D(c, r, clWhite, clGray, 1);
    EXPECT_EQ(r, (TRect{1, 1, 9, 9}));
    EXPECT_EQ(s.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(0, 8), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(9, 9), 0x808080u);
    EXPECT_EQ(s.Pixel(9, 0), 0x808080u);
    EXPECT_EQ(s.Pixel(5, 5), 0u);

    TSurface e(10, 10, 0x123456);
    TCanvas ec(&e);
    TRect er{0, 0, 10, 10};
    ec.DrawEdge(er, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(er, (TRect{2, 2, 8, 8}));
    EXPECT_EQ(e.Pixel(0, 0), ColorToPixel(cl3DLight));
    EXPECT_EQ(e.Pixel(9, 9), ColorToPixel(cl3DDkShadow));
    EXPECT_EQ(e.Pixel(1, 1), ColorToPixel(clBtnHighlight));
    EXPECT_EQ(e.Pixel(8, 8), ColorToPixel(clBtnShadow));
    EXPECT_EQ(e.Pixel(5, 5), ColorToPixel(clBtnFace));

    TSurface f(6, 6, 0);
    TCanvas fc(&f);
    fc.DrawFocusRect({0, 0, 6, 6});
    EXPECT_EQ(f.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Pixel(1, 0), 0u);
    EXPECT_EQ(f.Pixel(2, 2), 0u);
    fc.DrawFocusRect({0, 0, 6, 6});
    EXPECT_EQ(CountPixels(f, 0, f.BoundsRect()), 36);
}

TEST(Canvas, PalettesAreKeptButChangeNoPixel) {
    auto pal = std::make_shared<TPalette>(std::vector<TPaletteEntry>{{255, 0, 0, 0}, {0, 0, 255, 0}});
    TSurface s(2, 2, 0x123456);
    TCanvas c(&s);
    c.SaveState();
    EXPECT_EQ(c.SelectPalette(pal, true), nullptr);
    EXPECT_EQ(c.RealizePalette(), 0);
    EXPECT_EQ(c.CurrentPalette(), pal);
    EXPECT_TRUE(c.PaletteIsBackground());
    EXPECT_EQ(s.Pixel(1, 1), 0x123456u);
    EXPECT_EQ(pal->NearestIndex(RGBColor(10, 0, 200)), 1);
    c.RestoreState();
    EXPECT_EQ(c.CurrentPalette(), nullptr);
}

TEST(Bitmap, GrowsFromNoWidthAndSavesRowsOfNoPixels) {
    // Sizes set one at a time pass through a bitmap with rows but no pixels.
    TBitmap b;
    b.SetHeight(5);
    b.SetWidth(4);
    EXPECT_EQ(b.Width(), 4);
    EXPECT_EQ(b.Height(), 5);
    EXPECT_EQ(b.Canvas().Pixel(3, 4), clWhite);

    TBitmap empty;
    empty.SetHeight(3);
    empty.SetPixelFormat(pf8bit);
    TMemoryStream s;
    empty.SaveToStream(s);
    EXPECT_GT(s.GetSize(), 0);
}
