/*
 * Checks the virtual screen's compositing against a headless 200 by 100 display. Each test shows
 * top-level surfaces, then invalidates, moves, restacks, reshapes or resizes them. It then calls
 * Update and reads back what the display shows and how many pixels it presented. Update returns
 * whether anything was presented. The Window helper composes and then clears the present counters,
 * so each later count covers only the change under test.
 */
#include "platform/headless.h"
#include "ui/screen/virtual_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qva;

namespace {

// Colour the screen composes wherever no visible surface covers; uncovered pixels are compared
// against it.
constexpr uint32_t Desktop = 0x008080;

// Writes straight into the surface's pixel buffer without invalidating, so nothing reaches the
// display until an invalidation, move or show makes the screen compose that area.
void Fill(TTopSurface& s, uint32_t color) {
    TSurface& p = s.Pixels();
    for (int y = 0; y < p.Height(); ++y) std::fill_n(p.Row(y), p.Width(), color);
}

struct ScreenTest : ::testing::Test {
    // Members are built in declaration order, so sys exists before display and screen take its
    // display.
    THeadlessSystem sys{200, 100};
    THeadlessDisplay& display = sys.HeadlessDisplay();
    TVirtualScreen screen{sys.Display(), Desktop};

    // A visible surface filled with one colour, already on the display.
    std::unique_ptr<TTopSurface> Window(TRect bounds, uint32_t color) {
        auto s = std::make_unique<TTopSurface>(screen, bounds);
        Fill(*s, color);
        s->SetVisible(true);
        // Composes the newly shown surface now, and the reset after it keeps this present out of
        // the test's own counts.
        screen.Update();
        display.ResetPresentStats();
        return s;
    }
    uint32_t Shown(int x, int y) const { return display.ShownPixel(x, y); }
};

TEST_F(ScreenTest, FirstUpdateShowsTheDesktopThenNothingIsPresentedUntilSomethingChanges) {
    // Nothing has been composed yet, so the first Update presents all 200 * 100 = 20000 pixels.
    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(display.PixelsPresented(), 200 * 100);
    EXPECT_EQ(Shown(199, 99), Desktop);
    display.ResetPresentStats();
    // With nothing invalidated since, Update reports false and makes no present call.
    EXPECT_FALSE(screen.Update());
    EXPECT_EQ(display.PresentCount(), 0);
}

TEST_F(ScreenTest, OnlyInvalidatedAreasAreComposedAndPresented) {
    auto w = Window(Bounds(10, 10, 100, 50), 0x111111);
    EXPECT_EQ(Shown(10, 10), 0x111111u);
    EXPECT_EQ(Shown(9, 10), Desktop);

    // Painting without invalidating changes nothing on the screen.
    Fill(*w, 0x222222);
    EXPECT_FALSE(screen.Update());
    EXPECT_EQ(Shown(50, 30), 0x111111u);

    // The window sits at 10,10, so this area maps to screen 15..35 by 15..25, which is 200 pixels.
    w->Invalidate(Bounds(5, 5, 20, 10));
    w->Invalidate(Bounds(90, 40, 50, 50));  // clipped to the surface
    EXPECT_TRUE(screen.Update());
    EXPECT_EQ(display.PresentCount(), 1);
    // The second area is cut to the 100 by 50 surface, leaving 10 by 10 at screen 100..110 by
    // 50..60; 200 + 100 pixels go out in a single present.
    EXPECT_EQ(display.PixelsPresented(), 20 * 10 + 10 * 10);
    EXPECT_EQ(Shown(15, 15), 0x222222u);
    EXPECT_EQ(Shown(24, 24), 0x222222u);
    EXPECT_EQ(Shown(25, 25), 0x111111u);  // outside the invalidated area: composed before
    EXPECT_EQ(Shown(105, 55), 0x222222u);
    EXPECT_EQ(Shown(109, 59), 0x222222u);
    // The framebuffer keeps the earlier composition wherever the new paint was not invalidated.
    EXPECT_EQ(screen.Framebuffer().Pixel(25, 25), 0x111111u);
}

TEST_F(ScreenTest, MovingUncoversTheOldPlaceAndPresentsOnlyBothPlaces) {
    auto w = Window(Bounds(0, 0, 20, 20), 0xAA0000);
    w->MoveTo(10, 0);  // overlaps its old place
    screen.Update();
    // The old place 0..20 and the new place 10..30 overlap in 10..20, so their union is 30 by 20 =
    // 600 pixels, none sent twice.
    EXPECT_EQ(display.PixelsPresented(), 30 * 20);  // old and new places, each pixel once
    EXPECT_EQ(Shown(5, 5), Desktop);
    EXPECT_EQ(Shown(29, 19), 0xAA0000u);
    EXPECT_EQ(Shown(30, 0), Desktop);
    // Hit-testing follows the new place: the uncovered old part has no surface.
    EXPECT_EQ(screen.SurfaceAt({5, 5}), nullptr);
    EXPECT_EQ(screen.SurfaceAt({10, 0}), w.get());

    // Growing keeps the old pixels at the top-left; the new part is the window's to paint.
    w->SetBounds(Bounds(10, 0, 40, 20));
    screen.Update();
    EXPECT_EQ(Shown(29, 10), 0xAA0000u);
    // Screen x 45 is surface column 35, in the grown part nobody painted, and it reads 0.
    EXPECT_EQ(Shown(45, 10), 0u);
}

TEST_F(ScreenTest, StayOnTopBandStaysAboveOrdinarySurfaces) {
    auto a = Window(Bounds(0, 0, 50, 50), 0xA);
    auto top = Window(Bounds(20, 20, 50, 50), 0xC);
    top->SetStayOnTop(true);
    auto b = Window(Bounds(40, 40, 50, 50), 0xB);  // created later, still below the top band
    screen.Update();
    // All three overlap at 45,45; the stay-on-top surface wins although b was shown after it.
    EXPECT_EQ(Shown(45, 45), 0xCu);
    EXPECT_EQ(screen.SurfaceAt({45, 45}), top.get());

    a->BringToFront();
    screen.Update();
    EXPECT_EQ(Shown(30, 30), 0xCu);
    EXPECT_EQ(Shown(10, 10), 0xAu);
    // ZOrder runs bottom to top, and BringToFront raised a only to the top of the ordinary band.
    EXPECT_EQ(screen.ZOrder(), (std::vector<TTopSurface*>{b.get(), a.get(), top.get()}));

    b->PlaceAbove(*top);  // across bands: refused
    EXPECT_EQ(screen.ZOrder().back(), top.get());
    b->PlaceAbove(*a);
    // Within the ordinary band PlaceAbove puts b directly over a.
    EXPECT_EQ(screen.ZOrder(), (std::vector<TTopSurface*>{a.get(), b.get(), top.get()}));

    top->SetStayOnTop(false);  // lands at the top of the ordinary band
    screen.Update();
    EXPECT_EQ(screen.ZOrder().back(), top.get());
    top->SendToBack();
    screen.Update();
    EXPECT_EQ(screen.ZOrder().front(), top.get());
    // Areas are a 0..50, top 20..70 and b 40..90, with the order now top, a, b from the bottom.
    // 45,45 and 65,65 show b, 25,25 shows a, and 69,21 lies in top alone.
    EXPECT_EQ(Shown(45, 45), 0xBu);
    EXPECT_EQ(Shown(25, 25), 0xAu);
    EXPECT_EQ(Shown(65, 65), 0xBu);
    EXPECT_EQ(Shown(69, 21), 0xCu);

    top.reset();  // leaving the screen uncovers the desktop
    screen.Update();
    EXPECT_EQ(Shown(69, 21), Desktop);
    // Destroying the surface removes it from the z-order, leaving a and b.
    EXPECT_EQ(screen.ZOrder().size(), 2u);
}

TEST_F(ScreenTest, OffScreenSurfacesComposeOnlyTheirVisiblePart) {
    // Wholly right of the 200-wide screen, so showing it composes and presents nothing.
    auto parked = Window(Bounds(3000, 0, 544, 375), 0x1);
    EXPECT_EQ(display.PresentCount(), 0);  // showing it changed nothing on the screen
    EXPECT_EQ(screen.SurfaceAt({199, 0}), nullptr);

    // At -50,-30 with size 100 by 60, only the lower-right 50 by 30 lies on screen.
    auto corner = std::make_unique<TTopSurface>(screen, Bounds(-50, -30, 100, 60));
    // Each pixel encodes its own position as y * 1000 + x, so screen 0,0 reading 30050 proves
    // surface pixel 50,30 lands there.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) corner->Pixels().SetPixel(x, y, static_cast<uint32_t>(y * 1000 + x));
    corner->SetVisible(true);
    screen.Update();
    // Only the visible 50 * 30 = 1500 pixels are presented.
    EXPECT_EQ(display.PixelsPresented(), 50 * 30);
    EXPECT_EQ(Shown(0, 0), 30u * 1000 + 50);
    EXPECT_EQ(Shown(49, 29), 59u * 1000 + 99);
    EXPECT_EQ(Shown(50, 0), Desktop);
    EXPECT_EQ(screen.SurfaceAt({0, 0}), corner.get());

    // Sliding in from the right edge.
    parked->MoveTo(190, 0);
    screen.Update();
    // Now only its first ten columns, screen 190..200, are on screen.
    EXPECT_EQ(Shown(195, 50), 0x1u);
    EXPECT_EQ(screen.SurfaceAt({195, 50}), parked.get());
}

TEST_F(ScreenTest, ASurfaceGrowsFromNoWidthOrNoHeight) {
    // A form file may give the height before the width: the surface first has rows of no pixels.
    auto s = Window(Bounds(0, 0, 0, 0), 0x1);
    // No width but 40 rows; the pixel buffer must accept this before the width arrives.
    s->SetBounds(Bounds(0, 0, 0, 40));
    s->SetBounds(Bounds(0, 0, 30, 40));
    EXPECT_EQ(s->Pixels().Width(), 30);
    EXPECT_EQ(s->Pixels().Height(), 40);
    // Shrinks to no height, then grows to 20 by 10; Fill comes after the last resize so the whole
    // buffer is coloured.
    s->SetBounds(Bounds(0, 0, 30, 0));
    s->SetBounds(Bounds(0, 0, 20, 10));
    Fill(*s, 0x2);
    screen.Update();
    EXPECT_EQ(Shown(19, 9), 0x2u);
    EXPECT_EQ(Shown(20, 9), Desktop);
}

TEST_F(ScreenTest, ShapedSurfaceShowsWhatLiesBelowOutsideItsShape) {
    auto below = Window(Bounds(0, 0, 100, 100), 0xB);
    auto shaped = Window(Bounds(0, 0, 100, 100), 0xF);
    // The shape is the union of squares 10..30 and 15..35 on each axis, so 34,34 lies only in the
    // second square and 32,12 lies in neither.
    shaped->SetShape({Bounds(10, 10, 20, 20), Bounds(15, 15, 20, 20)});
    screen.Update();
    EXPECT_EQ(Shown(12, 12), 0xFu);
    EXPECT_EQ(Shown(34, 34), 0xFu);
    EXPECT_EQ(Shown(5, 5), 0xBu);
    EXPECT_EQ(Shown(32, 12), 0xBu);
    EXPECT_EQ(screen.SurfaceAt({12, 12}), shaped.get());
    // Outside the shape, hit-testing falls through to the surface below.
    EXPECT_EQ(screen.SurfaceAt({32, 12}), below.get());
    below->SetVisible(false);
    screen.Update();
    EXPECT_EQ(Shown(32, 12), Desktop);
    EXPECT_EQ(screen.SurfaceAt({32, 12}), nullptr);
}

TEST_F(ScreenTest, NewDesktopColourRepaintsTheWholeScreen) {
    auto w = Window(Bounds(0, 0, 10, 10), 0x5);
    // A new desktop colour makes the next Update present all 20000 pixels, while the window still
    // shows over it.
    screen.SetDesktopColor(0x6);
    screen.Update();
    EXPECT_EQ(display.PixelsPresented(), 200 * 100);
    EXPECT_EQ(Shown(150, 50), 0x6u);
    EXPECT_EQ(Shown(5, 5), 0x5u);
}

}  // namespace
