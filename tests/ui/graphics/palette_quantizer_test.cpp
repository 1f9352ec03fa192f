// Palettes chosen for true-colour pictures, checked through what matters: the 8-bit BMP file
// TBitmap writes with them reads back as (nearly) the same picture.
#include "core/stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/palette_quantizer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace qva {
namespace {

TBitmap SavedAsEightBit(TBitmap& picture) {
    picture.SetPalette(QuantizePalette(picture.Surface()));
    picture.SetPixelFormat(pf8bit);
    TMemoryStream file;
    picture.SaveToStream(file);
    file.SetPosition(0);
    TBitmap back;
    back.LoadFromStream(file);
    return back;
}

int ChannelError(uint32_t a, uint32_t b, int shift) { return std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)); }

TEST(PaletteQuantizer, FewColoursAreKeptExactly) {
    // Exactly 256 colours.
    TBitmap picture(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) picture.Surface().SetPixel(x, y, uint32_t(x % 16 * 16) << 16 | uint32_t(y * 16));
    ASSERT_EQ(QuantizePalette(picture.Surface())->Count(), 256u);
    TBitmap back = SavedAsEightBit(picture);
    EXPECT_EQ(back.PixelFormat(), pf8bit);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(back.Surface().Pixel(x, y), picture.Surface().Pixel(x, y)) << x << "," << y;
    // A single colour still makes a palette of one entry.
    TBitmap flat(8, 8);
    EXPECT_EQ(QuantizePalette(flat.Surface())->Count(), 1u);
}

TEST(PaletteQuantizer, ManyColoursShareTheEntriesEvenly) {
    // 16384 colours: two crossing gradients, and a flat area that takes half the picture.
    TBitmap picture(256, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 256; ++x)
            picture.Surface().SetPixel(x, y, y < 64 ? uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t(y * 4) : 0x203040);
    HPALETTE palette = QuantizePalette(picture.Surface());
    EXPECT_EQ(palette->Count(), 256u);
    EXPECT_EQ(QuantizePalette(picture.Surface(), 16)->Count(), 16u);

    TBitmap back = SavedAsEightBit(picture);
    long total = 0;
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            for (int shift : {0, 8, 16}) {
                const int e = ChannelError(back.Surface().Pixel(x, y), picture.Surface().Pixel(x, y), shift);
                total += e;
                worst = std::max(worst, e);
            }
    // A fixed 6 x 6 x 6 cube would be off by about 13 on average and by up to 25.
    EXPECT_LT(double(total) / (64 * 256 * 3), 5.0);
    EXPECT_LE(worst, 16);
    EXPECT_EQ(back.Surface().Pixel(10, 100), 0x203040u);
}

}  // namespace
}  // namespace qva
