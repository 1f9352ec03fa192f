// Colours by name and system colour number, and their pixels on the screen.
#include "platform/exceptions.h"
#include "ui/graphics/colors.h"

#include <gtest/gtest.h>

using namespace qva;

// System colours carry the high bit plus an index (clBtnFace is 0x8000000F, index 15). Colours are
// 0x00BBGGRR while pixels are 0x00RRGGBB, so 0x123456 becomes 0x563412. Strings may be names,
// $-hex, or the signed decimal value, where -2147483633 is 0x8000000F.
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
