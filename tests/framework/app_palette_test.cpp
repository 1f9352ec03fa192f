// The application palette: kept, selected as a background palette, and used by the background
// colour of panels; palette-relative colours that make no brush fail with their message.
#include "framework/app_palette.h"
#include "framework/painted_controls.h"

#include "core/stream.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

struct AppPaletteTest : ::testing::Test {
    // The application palette is global state, so resetting it before and after each test keeps
    // one test's palette out of the next.
    AppPaletteTest() { SetAppPalette(nullptr); }
    ~AppPaletteTest() override { SetAppPalette(nullptr); }
    // The first entry holds the 5, 62, 135 that PaletteRGB asks for below; the second entry is
    // white.
    HPALETTE palette = std::make_shared<TPalette>(std::vector<TPaletteEntry>{{5, 62, 135, 0}, {255, 255, 255, 0}});
    TSurface surface{10, 10, 0};
    TCanvas canvas{&surface};
};

}  // namespace

TEST_F(AppPaletteTest, TheApplicationPaletteIsSelectedAsABackgroundPalette) {
    SelectAppPalette(canvas);  // none set: the canvas keeps what it had
    EXPECT_EQ(canvas.CurrentPalette(), nullptr);
    SetAppPalette(palette);
    EXPECT_EQ(GetAppPalette(), palette);
    EXPECT_TRUE(AppPaletteIsSet());
    SelectAppPalette(canvas);
    EXPECT_EQ(canvas.CurrentPalette(), palette);
    EXPECT_TRUE(canvas.PaletteIsBackground());
}

TEST_F(AppPaletteTest, BackgroundColoursGiveASolidBrushAndPaletteRelativeOnesSelectThePalette) {
    SetAppPalette(palette);
    canvas.Brush.Style = bsClear;
    SetBkgndColor(canvas, clRed);
    EXPECT_EQ(canvas.Brush.Color, clRed);
    EXPECT_EQ(canvas.Brush.Style, bsSolid);
    // A plain RGB colour needs no palette, so none is selected into the canvas.
    EXPECT_EQ(canvas.CurrentPalette(), nullptr);

    SetBkgndColor(canvas, PaletteRGB(5, 62, 135));
    EXPECT_EQ(canvas.CurrentPalette(), palette);
    canvas.FillRect({0, 0, 10, 10});
    // The fill reaches the surface as 0x053E87, which is 5, 62, 135 packed as red, green and blue.
    EXPECT_EQ(surface.Pixel(3, 3), 0x053E87u);

    // Neither clNone nor a colour whose high byte is 0x06 yields a brush, so each must throw the
    // same message; reaching ADD_FAILURE means it did not throw.
    for (TColor bad : {clNone, static_cast<TColor>(0x06000000)}) {
        try {
            SetBkgndColor(canvas, bad);
            ADD_FAILURE() << bad;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "SetBkgndColor: Brush.Handle=0");
        }
    }
    // System colours are no palette colours, whatever their bits.
    SetBkgndColor(canvas, clBtnFace);
    EXPECT_EQ(canvas.Brush.Color, clBtnFace);
}

TEST_F(AppPaletteTest, ASwitcherRepaintsOnAPaletteChangeOnlyWithAPaletteOfItsOwn) {
    TWinControl root;
    root.SetBounds(0, 0, 50, 50);
    TSurface pixels(50, 50);
    root.SetPaintSurface(&pixels);
    auto* lamp = new TSwitcher(&root);
    lamp->SetParent(&root);
    lamp->SetBounds(5, 5, 10, 10);
    TBmpArray skin;
    skin.Picture()->Bitmap().SetSize(10, 10);
    lamp->SetBitmapArray(&skin);
    root.Update();
    lamp->Perform(WM_PALETTECHANGED);
    EXPECT_TRUE(root.UpdateRegion().IsEmpty());  // a 24-bit picture has no palette

    // Converting the bitmap to 8 bits and reloading it from a stream gives the picture a palette
    // of its own, which the second palette-change message then reacts to.
    skin.Picture()->Bitmap().SetPixelFormat(pf8bit);
    TMemoryStream s;
    skin.Picture()->Bitmap().SaveToStream(s);
    s.SetPosition(0);
    skin.Picture()->LoadFromStream(s);
    root.Update();
    lamp->Perform(WM_PALETTECHANGED);
    // Only the switcher's 10 by 10 rectangle at 5, 5 is invalidated, not the whole root.
    EXPECT_EQ(root.UpdateRegion(), TRgn(Bounds(5, 5, 10, 10)));
}
