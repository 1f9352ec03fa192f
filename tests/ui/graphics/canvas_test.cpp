// Painting rules the skinned controls rely on: transparent copies, fill modes, clipping by
// regions, origins for child painting, saved states, raster operations and pens.
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"
#include "ui/graphics/region.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

// Counts pixels equal to `pixel` with Left and Top included and Right and Bottom excluded; r must
// lie inside the surface.
int CountPixels(const TSurface& s, uint32_t pixel, const TRect& r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += s.Pixel(x, y) == pixel;
    return n;
}

}  // namespace

TEST(Canvas, TransparentCopyLeavesTheBackgroundWhereTheKeyColourWas) {
    TBitmap sprite(4, 4);
    sprite.Canvas().Brush.Color = clLime;
    // The sprite is lime with a red 2x2 centre at (1,1)-(2,2).
    sprite.Canvas().FillRect({0, 0, 4, 4});
    sprite.Canvas().Brush.Color = clRed;
    sprite.Canvas().FillRect({1, 1, 3, 3});

    TSurface screen(10, 10, 0x0000FF);
    TCanvas c(&screen);
    // Lime pixels are skipped, so the blue stays at (2,2), and the red centre lands at
    // (3,3)-(4,4), which is 4 pixels.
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
    // Without transparency all 12 lime border pixels are copied.
    EXPECT_EQ(CountPixels(screen2, 0x00FF00, screen2.BoundsRect()), 12);

    // Stretched copies scale by nearest pixel.
    TSurface big(8, 8, 0);
    TCanvas c3(&big);
    c3.StretchDraw({0, 0, 8, 8}, sprite);
    // Stretching 4x4 to 8x8 doubles each pixel, so the 2x2 red centre becomes 4x4 = 16.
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
    // (0,10) is on the ellipse's middle row at its left edge, so it falls inside.
    EXPECT_EQ(s.Pixel(0, 10), 0xFFFFFFu);
}

TEST(Canvas, ExcludedChildrenAndSavedStatesControlWhereBackgroundIsPainted) {
    TSurface s(30, 30, 0);
    TCanvas c(&s);
    c.Brush.Color = clWhite;
    // SaveState returns the new level, 1 for the first save; RestoreState(level) brings back the
    // clip as it was before the exclusions.
    int level = c.SaveState();
    EXPECT_EQ(level, 1);
    c.ExcludeClipRect({5, 5, 10, 10});  // an opaque child
    TRgn round = TRgn::Ellipse({15, 15, 25, 25});
    c.ExtSelectClipRgn(&round, TRgnOp::rgnDiff);  // a child removing its own shape
    c.FillRect({0, 0, 30, 30});
    EXPECT_EQ(CountPixels(s, 0xFFFFFF, {5, 5, 10, 10}), 0);
    EXPECT_EQ(s.Pixel(20, 20), 0u);
    // (15,15) lies inside the ellipse's bounding box but outside the curve, so subtracting the
    // ellipse leaves it paintable.
    EXPECT_EQ(s.Pixel(15, 15), 0xFFFFFFu);  // the ellipse's corner is still background
    c.RestoreState(level);
    c.FillRect({0, 0, 30, 30});
    // 30 x 30 = 900, showing the whole clip came back.
    EXPECT_EQ(CountPixels(s, 0xFFFFFF, s.BoundsRect()), 900);
    // With no saved state left, RestoreState returns false.
    EXPECT_FALSE(c.RestoreState());

    // Everything excluded: nothing can be painted.
    c.ExcludeClipRect({0, 0, 30, 30});
    EXPECT_TRUE(c.EffectiveClip().IsEmpty());
    EXPECT_FALSE(c.RectVisible({0, 0, 30, 30}));
}

TEST(Canvas, WindowOriginPaintsAChildInItsOwnCoordinates) {
    TSurface s(50, 50, 0);
    TCanvas c(&s);
    // Logical (0,0) maps to surface (20,10).
    c.SetWindowOrg({-20, -10});  // the child sits at (20, 10) of its parent
    c.IntersectClipRect({0, 0, 10, 10});
    c.Brush.Color = clWhite;
    // The logical clip 0..10 limits the fill to 10 x 10 = 100 surface pixels, from (20,10) to
    // (29,19).
    c.FillRect({-5, -5, 100, 100});
    EXPECT_EQ(CountPixels(s, 0xFFFFFF, s.BoundsRect()), 100);
    EXPECT_EQ(s.Pixel(20, 10), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(19, 10), 0u);
    // ClipRect and Pixel are given in logical coordinates.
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
    // Only the left 25 columns can be painted: 25 x 50 = 1250.
    EXPECT_EQ(CountPixels(s2, 0xFFFFFF, s2.BoundsRect()), 25 * 50);

    // A surface resized under its canvas (the screen changing mode) is painted within its new size.
    TSurface s3(50, 50, 0);
    TCanvas c3(&s3);
    s3.Resize(20, 10);
    c3.Brush.Color = clWhite;
    c3.FillRect({0, 0, 100, 100});
    // The fill is limited to the new 20 x 10 size, giving 200 pixels.
    EXPECT_EQ(CountPixels(s3, 0xFFFFFF, s3.BoundsRect()), 200);
}

TEST(Canvas, ShapesPensAndRasterOperations) {
    TSurface s(40, 40, 0);
    TCanvas c(&s);
    c.Pen.Color = clRed;
    c.Brush.Color = clWhite;
    // The outline is drawn with the pen and the inside with the brush; right and bottom are
    // exclusive, so (9,9) is outline and (10,10) is untouched.
    c.Rectangle(0, 0, 10, 10);
    EXPECT_EQ(s.Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(s.Pixel(9, 9), 0xFF0000u);
    EXPECT_EQ(s.Pixel(5, 5), 0xFFFFFFu);
    EXPECT_EQ(s.Pixel(10, 10), 0u);

    c.Ellipse(20, 0, 40, 20);
    // (20,0) is the corner of the bounding box, outside the curve.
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
    // Red xor white gives 0x00FFFF, and a second xor restores red.
    EXPECT_EQ(s.Pixel(0, 30), 0x00FFFFu);
    c.MoveTo(0, 30);
    c.LineTo(10, 30);
    EXPECT_EQ(s.Pixel(0, 30), 0xFF0000u);
    c.Pen.Mode = pmNot;
    c.MoveTo(0, 31);
    c.LineTo(3, 31);
    // pmNot inverts the destination, so the black pixel at (1,31) turns white.
    EXPECT_EQ(s.Pixel(1, 31), 0xFFFFFFu);

    // A dashed line has gaps; with a clear brush they keep the background.
    c.Pen.Mode = pmCopy;
    c.Pen.Color = clBlue;
    c.Pen.Style = psDash;
    c.Brush.Style = bsClear;
    c.MoveTo(0, 35);
    c.LineTo(40, 35);
    EXPECT_EQ(s.Pixel(0, 35), 0x0000FFu);
    // (20,35) is expected to fall in a gap of the dash pattern, where the clear brush leaves the
    // black background.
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
    // Each mode is applied to source 0xF0F0F0. SRCAND with 0x3C gives 0x30, SRCPAINT with 0x0C
    // gives 0xFC, SRCINVERT with 0xFF gives 0x0F, NOTSRCCOPY gives 0x0F, and DSTINVERT of 0x00FF00
    // gives 0xFF00FF.
    for (const auto& r : rops) {
        TSurface d(1, 1, r.Dest);
        TCanvas dc(&d);
        dc.BitBlt(0, 0, 1, 1, &src, 0, 0, r.Mode);
        EXPECT_EQ(d.Pixel(0, 0), r.Expected) << std::hex << r.Mode;
    }
    TSurface d(1, 1, 0);
    TCanvas dc(&d);
    dc.Brush.Color = clRed;
    // PATCOPY uses only the brush, so no source surface is needed.
    dc.BitBlt(0, 0, 1, 1, static_cast<const TSurface*>(nullptr), 0, 0, PATCOPY);
    EXPECT_EQ(d.Pixel(0, 0), 0xFF0000u);

    // An overlapping copy within one surface moves the pixels intact.
    TSurface strip(6, 1);
    for (int x = 0; x < 6; ++x) strip.SetPixel(x, 0, static_cast<uint32_t>(x + 1));
    TCanvas sc(&strip);
    // Values 1..6 shifted right by one must become 1,1,2,3,4,5; copying left to right in place
    // would spread 1 across the whole strip.
    sc.BitBlt(1, 0, 5, 1, &strip, 0, 0, SRCCOPY);
    EXPECT_EQ(strip.Pixel(5, 0), 5u);
    EXPECT_EQ(strip.Pixel(1, 0), 1u);
}

TEST(Canvas, BevelsEdgesAndFocusFrames) {
    TSurface s(10, 10, 0);
    TCanvas c(&s);
    TRect r{0, 0, 10, 10};
    // The top and left sides take the first colour and the bottom and right the second; r is
    // shrunk by the width.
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
    // A raised edge is two pixels on each side; BF_ADJUST shrinks the rectangle by 2 and BF_MIDDLE
    // fills the inside with clBtnFace.
    EXPECT_EQ(er, (TRect{2, 2, 8, 8}));
    EXPECT_EQ(e.Pixel(0, 0), ColorToPixel(cl3DLight));
    EXPECT_EQ(e.Pixel(9, 9), ColorToPixel(cl3DDkShadow));
    EXPECT_EQ(e.Pixel(1, 1), ColorToPixel(clBtnHighlight));
    EXPECT_EQ(e.Pixel(8, 8), ColorToPixel(clBtnShadow));
    EXPECT_EQ(e.Pixel(5, 5), ColorToPixel(clBtnFace));

    TSurface f(6, 6, 0);
    TCanvas fc(&f);
    // The focus frame inverts every other pixel: (0,0) turns white and (1,0) stays black, and a
    // second call restores all 36 pixels.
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
    // On a fresh canvas SelectPalette returns no previous palette, and RealizePalette reports 0
    // and changes no pixel.
    EXPECT_EQ(c.SelectPalette(pal, true), nullptr);
    EXPECT_EQ(c.RealizePalette(), 0);
    EXPECT_EQ(c.CurrentPalette(), pal);
    EXPECT_TRUE(c.PaletteIsBackground());
    EXPECT_EQ(s.Pixel(1, 1), 0x123456u);
    // (10,0,200) is nearest to the second entry, {0,0,255}.
    EXPECT_EQ(pal->NearestIndex(RGBColor(10, 0, 200)), 1);
    // Restoring the saved state drops the selected palette.
    c.RestoreState();
    EXPECT_EQ(c.CurrentPalette(), nullptr);
}
