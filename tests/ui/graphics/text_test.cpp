// Text placement and metrics. The pinned numbers are what this build measures with the bundled
// substitutes, so a change of font substitution or metric rules shows up here.
#include "ui/graphics/canvas.h"
#include "ui/graphics/font.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

// The box of the pixels that differ from the background.
TRect InkBox(const TSurface& s, uint32_t background) {
    // The box starts inverted, with Left at the width and Right at 0, so the first differing pixel
    // sets all four edges through min and max. Right and Bottom are exclusive (x + 1). With no ink
    // the box stays inverted, and Right is less than Left.
    TRect box{s.Width(), s.Height(), 0, 0};
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.Pixel(x, y) != background) box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    return box;
}

}  // namespace

// Pins the default name together with its negative Height and its Size, and shows that size 10
// gives -13. Name substitution ignores case, since "arial" maps, and an unmapped name comes back
// unchanged.
TEST(Fonts, SizesAndSubstitutions) {
    TFont f;
    EXPECT_EQ(f.Name(), "MS Sans Serif");
    EXPECT_EQ(f.Height(), -11);
    EXPECT_EQ(f.Size(), 8);
    f.SetSize(10);
    EXPECT_EQ(f.Height(), -13);
    EXPECT_EQ(SubstituteFontName("arial"), "Liberation Sans");
    EXPECT_EQ(SubstituteFontName("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(SubstituteFontName("Courier New"), "Liberation Mono");
    EXPECT_EQ(SubstituteFontName("Verdana"), "Verdana");
    // Only a substring of the font file path is pinned. Setting both style flags must pick a
    // different file from the regular one.
    EXPECT_NE(f.Handle().FileName().find("LiberationSans-Regular"), std::string::npos);
    f.SetStyle(fsBold | fsItalic);
    EXPECT_NE(f.Handle().FileName().find("LiberationSans-BoldItalic"), std::string::npos);
    EXPECT_EQ(CharsetToCodePage(EASTEUROPE_CHARSET), TCodePage::cp1250);
    EXPECT_EQ(CharsetToCodePage(ANSI_CHARSET), TCodePage::cp1252);
}

TEST(Fonts, MetricsAsThisBuildMeasuresThem) {
    TSurface s(10, 10);
    TCanvas c(&s);
    struct Case {
        const char* Name;
        int Size;
        int Height, Ascent, Descent, InternalLeading;
        const char* Text;
        int Width;
    } cases[] = {
        {"MS Sans Serif", 8, 12, 10, 2, 1, "Hello, world", 56},
        {"MS Sans Serif", 8, 12, 10, 2, 1, "Přehled kurzů", 68},
        {"Arial", 10, 15, 12, 3, 2, "QVA Presentation", 105},
        {"Arial", 10, 15, 12, 3, 2, "iiii WWWW", 64},
    };
    // Each case sets name, size and charset itself, so no case depends on the font state the
    // previous one left behind.
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.Name) + " / " + k.Text);
        c.Font.SetName(k.Name);
        c.Font.SetSize(k.Size);
        // The east European charset matches the code page 1250 bytes that the text is converted to
        // below.
        c.Font.SetCharset(EASTEUROPE_CHARSET);
        TTextMetric tm = c.TextMetrics();
        std::string text = k.Text;
        // The fixture strings are UTF-8 in this file; the canvas takes code page 1250 bytes.
        std::string bytes = Utf8ToCodePage(text, TCodePage::cp1250);
        // The pinned rows keep Height = Ascent + Descent: 12 = 10 + 2 and 15 = 12 + 3.
        EXPECT_EQ(tm.Height, k.Height);
        EXPECT_EQ(tm.Ascent, k.Ascent);
        EXPECT_EQ(tm.Descent, k.Descent);
        EXPECT_EQ(tm.InternalLeading, k.InternalLeading);
        EXPECT_EQ(c.TextWidth(bytes), k.Width);
        // For one line of text, TextHeight is the font's Height whatever the string holds.
        EXPECT_EQ(c.TextHeight(bytes), tm.Height);
    }
}

TEST(Canvas, DrawTextCentresByTheMeasuredExtent) {
    TSurface s(200, 60, 0xFFFFFF);
    TCanvas c(&s);
    c.Brush.Style = bsClear;
    c.Font.SetName("Arial");
    c.Font.SetSize(10);
    c.Font.SetColor(clBlack);
    const std::string text = "Centred";
    TRect r{0, 0, 200, 60};
    c.DrawText(text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    TPoint ext = c.TextExtent(text);
    // Integer division rounds down. For an extent 50 wide, left = (200 - 50) / 2 = 75.
    const int left = (200 - ext.X) / 2, top = (60 - ext.Y) / 2;
    TRect ink = InkBox(s, 0xFFFFFF);
    // The ink lies within the measured cell placed at the centre.
    EXPECT_GE(ink.Left, left);
    // The extra column allows ink to reach one pixel past the measured width.
    EXPECT_LE(ink.Right, left + ext.X + 1);
    EXPECT_GE(ink.Top, top);
    EXPECT_LE(ink.Bottom, top + ext.Y);
    // Left + Right is twice the ink's centre, so a difference of 4 allows the centre to be up to 2
    // pixels from x = 100.
    EXPECT_LE(std::abs((ink.Left + ink.Right) - 200), 4);

    TRect calc{10, 10, 10, 10};
    // With DT_CALCRECT the call returns the text height and grows the empty rectangle from its
    // top-left corner to the measured extent.
    EXPECT_EQ(c.DrawText(text, calc, DT_SINGLELINE | DT_CALCRECT), ext.Y);
    EXPECT_EQ(calc, (TRect{10, 10, 10 + ext.X, 10 + ext.Y}));
}

TEST(Canvas, DrawTextBreaksWordsAndUnderlinesPrefixes) {
    TSurface s(100, 100, 0xFFFFFF);
    TCanvas c(&s);
    c.Brush.Style = bsClear;
    c.Font.SetColor(clBlack);
    const int lineHeight = c.TextMetrics().Height;
    // The box is exactly the width of "word word", so three words wrap onto two lines: "word
    // word", then "word".
    TRect r{0, 0, c.TextWidth("word word"), 100};
    EXPECT_EQ(c.DrawText("word word word", r, DT_WORDBREAK | DT_CALCRECT), 2 * lineHeight);
    TRect r2{0, 0, 100, 100};
    // Both "\r\n" and a lone "\n" end a line, giving three lines.
    EXPECT_EQ(c.DrawText("one\r\ntwo\nthree", r2, DT_CALCRECT), 3 * lineHeight);
    // "&&" is one ampersand; "&F" underlines F, which DT_NOPREFIX leaves as text.
    TRect amp{0, 0, 100, 100};
    c.DrawText("A&&B", amp, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(amp.Width(), c.TextWidth("A&B"));
    TRect pr{0, 0, 100, 100};
    c.DrawText("&File", pr, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(pr.Width(), c.TextWidth("File"));
    TRect np{0, 0, 100, 100};
    c.DrawText("&File", np, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(np.Width(), c.TextWidth("&File"));

    TSurface plain(100, 30, 0xFFFFFF), marked(100, 30, 0xFFFFFF);
    TCanvas pc(&plain), mc(&marked);
    pc.Brush.Style = mc.Brush.Style = bsClear;
    TRect a{0, 0, 100, 30}, b{0, 0, 100, 30};
    pc.DrawText("File", a, DT_SINGLELINE);
    mc.DrawText("&File", b, DT_SINGLELINE);
    // The underline under the prefixed F adds ink below the lowest pixel of the plain text.
    EXPECT_GT(InkBox(marked, 0xFFFFFF).Bottom, InkBox(plain, 0xFFFFFF).Bottom);

    TRect narrow{0, 0, c.TextWidth("abcdef"), 30};
    // The calculated width stays inside the narrow box yet is wider than the ellipsis alone, so
    // some letters are kept before it.
    c.DrawText("abcdefghijkl", narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(narrow.Width(), c.TextWidth("abcdef"));
    EXPECT_GT(narrow.Width(), c.TextWidth("..."));

    // Opaque text fills its cell with the brush colour; tabs expand to stops.
    TSurface o(100, 30, 0);
    TCanvas oc(&o);
    oc.Brush.Color = clWhite;
    oc.TextOut(0, 0, "ab");
    // The surface starts black, so a white pixel at the cell's corner shows that the cell was
    // filled. TextOut also moves the pen to the end of the text.
    EXPECT_EQ(o.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(oc.PenPos(), (TPoint{oc.TextWidth("ab"), 0}));
    TRect t{0, 0, 400, 30};
    oc.DrawText("a\tb", t, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    // The tab moves "b" to the first stop at 8 average character widths. With AveCharWidth 5, the
    // width is 40 plus the width of "b".
    EXPECT_EQ(t.Width(), 8 * oc.TextMetrics().AveCharWidth + oc.TextWidth("b"));
}
