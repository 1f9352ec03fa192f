// Bitmaps sized one edge at a time.
#include "core/stream.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

using namespace qva;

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
