/*
 * Tests the display helpers: how the 1024×768 screen is scaled into an output window in each scale
 * mode, how output pixels map back to screen pixels, how scale-mode names convert to and from
 * text, and how the PNG writer writes a strided pixel view and reports errors.
 */
#include "platform/display.h"
#include "platform/exceptions.h"
#include "platform/png_writer.h"
#include "support/png_image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace qva;

namespace {

// Worked examples: for 1920×1080 in Fit mode the scale is min(1.875, 1.40625), giving a width of
// 1440, so the left edge is (1920 − 1440) / 2 = 240. In Integer mode at 2100×1600 the scale is
// rounded down to 2, giving 2048×1536 centred at 26, 32.
TEST(ScaledViewport, KeepsAspectAndCentres) {
    struct Case {
        int OutW, OutH;
        TScaleMode Mode;
        TRect Expected;
    } cases[] = {
        {1024, 768, TScaleMode::Fit, {0, 0, 1024, 768}},
        {1920, 1080, TScaleMode::Fit, {240, 0, 1680, 1080}},   // bars left and right
        {1024, 1000, TScaleMode::Fit, {0, 116, 1024, 884}},    // bars above and below
        {800, 600, TScaleMode::Fit, {0, 0, 800, 600}},         // smaller than the screen
        {2100, 1600, TScaleMode::Integer, {26, 32, 2074, 1568}},
        {1920, 1080, TScaleMode::Integer, {448, 156, 1472, 924}},
        {800, 600, TScaleMode::Integer, {0, 0, 800, 600}},     // not even 1x fits: as Fit
        {1920, 1080, TScaleMode::Stretch, {0, 0, 1920, 1080}},
        {0, 600, TScaleMode::Fit, {}},
    };
    // The output size is added to a failing case's message, so the failing row can be identified.
    for (const Case& c : cases) EXPECT_EQ(ScaledViewport(c.OutW, c.OutH, 1024, 768, c.Mode), c.Expected) << c.OutW << "x" << c.OutH;
}

TEST(ScaledViewport, OutputPixelsMapBackToScreenPixels) {
    TRect vp = ScaledViewport(1920, 1080, 1024, 768, TScaleMode::Fit);
    EXPECT_EQ(OutputToScreen(240, 0, vp, 1024, 768), (TPoint{0, 0}));
    EXPECT_EQ(OutputToScreen(1679, 1079, vp, 1024, 768), (TPoint{1023, 767}));
    EXPECT_EQ(OutputToScreen(960, 540, vp, 1024, 768), (TPoint{512, 384}));
    // Left of the picture lies left of the screen, so a drag out of the window keeps going.
    EXPECT_EQ(OutputToScreen(239, 0, vp, 1024, 768).X, -1);
    // Values are rounded down, not towards zero: (0 − 240) / 1.40625 ≈ −170.7, which becomes −171.
    EXPECT_EQ(OutputToScreen(0, 0, vp, 1024, 768).X, -171);
}

TEST(ScaleModeNames, RoundTrip) {
    for (TScaleMode m : {TScaleMode::Fit, TScaleMode::Integer, TScaleMode::Stretch}) {
        // The start value differs from most modes, so a parse that writes nothing is caught.
        TScaleMode back = TScaleMode::Stretch;
        EXPECT_TRUE(ParseScaleMode(ScaleModeName(m), back));
        EXPECT_EQ(back, m);
    }
    TScaleMode m = TScaleMode::Fit;
    // Text is not trimmed: a trailing space makes the name unknown.
    EXPECT_FALSE(ParseScaleMode("Fit ", m));
}

std::filesystem::path TempFile(const char* name) {
    // The process id in the name keeps test runs that happen at the same time from using the same
    // file.
    return std::filesystem::temp_directory_path() /
           (std::string("qva_display_") + std::to_string(::getpid()) + "_" + name);
}

TEST(PngWriter, WritesPixelsThatReadBack) {
    std::vector<uint32_t> pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
    // A view with a stride wider than the picture: the extra word must not be written.
    std::vector<uint32_t> strided = {pixels[0], pixels[1], pixels[2], 0xDEAD, pixels[3], pixels[4], pixels[5], 0xBEEF};
    auto file = TempFile("ok.png");
    // The view is 3 pixels wide and 2 high, with a stride of 4 words, so each row's fourth word
    // must be skipped.
    WritePng(file.string(), {strided.data(), 3, 2, 4});

    const qva::test::TPngImage png = qva::test::ReadPng(file);
    ASSERT_FALSE(png.Empty());
    EXPECT_EQ(png.Width, 3);
    EXPECT_EQ(png.Height, 2);
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i) EXPECT_EQ(png.Pixel(i % 3, i / 3), pixels[i]) << i;
    std::filesystem::remove(file);
}

TEST(PngWriter, ReportsFilesItCannotCreate) {
    uint32_t pixel = 0;
    auto missing = TempFile("no_such_folder") / "x.png";
    EXPECT_THROW(WritePng(missing.string(), {&pixel, 1, 1, 1}), EFCreateError);
    // A picture with a width of 0 fails with a write error, not a create error.
    EXPECT_THROW(WritePng(TempFile("empty.png").string(), {&pixel, 0, 1, 1}), EWriteError);
}

}  // namespace
