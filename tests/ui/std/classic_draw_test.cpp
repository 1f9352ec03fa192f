/*
 * Checks the classic 3-D drawing helpers pixel by pixel on a 40 by 40 surface pre-filled with a
 * marker colour. The helpers cover button faces in raised, pressed, default, latched and flat
 * states, check box and radio marks, arrows, frames and disabled captions. Each helper draws onto
 * a canvas. Chosen pixels are compared with system colours mapped through ColorToPixel, and a
 * pixel still holding the marker was not drawn. Helpers that return or shrink a rectangle to the
 * area inside their border have that rectangle checked too.
 */
#include "ui/std/classic_draw.h"

#include <gtest/gtest.h>

#include <string>

namespace qva {
namespace {

// Background that no helper draws with, so finding it proves a pixel was left untouched.
constexpr uint32_t kMarker = 0x123456;

// Fresh surface and canvas for each drawing; the canvas is declared after the surface, so it is
// built with a pointer to an already constructed surface.
struct Paper {
    TSurface surface{40, 40, kMarker};
    TCanvas canvas{&surface};
    uint32_t At(int x, int y) const { return surface.Pixel(x, y); }
};

uint32_t Px(TColor c) { return ColorToPixel(c); }

TEST(ClassicDraw, RaisedPressedAndDefaultFaces) {
    Paper p;
    // A raised 20 by 20 face spends two pixels per side on its bevel, leaving 2..18 for content.
    TRect content = DrawButtonFace(p.canvas, Bounds(0, 0, 20, 20), {});
    EXPECT_EQ(content, Rect(2, 2, 18, 18));
    EXPECT_EQ(p.At(0, 0), Px(cl3DLight));
    EXPECT_EQ(p.At(1, 1), Px(clBtnHighlight));
    EXPECT_EQ(p.At(19, 19), Px(cl3DDkShadow));
    EXPECT_EQ(p.At(18, 18), Px(clBtnShadow));
    EXPECT_EQ(p.At(10, 10), Px(clBtnFace));

    // Default and held down: dark ring, one flat shadow line, content shifted by a pixel.
    Paper q;
    content = DrawButtonFace(q.canvas, Bounds(0, 0, 20, 20), {.Pressed = true, .Default = true});
    EXPECT_EQ(content, Rect(4, 4, 18, 18));  // inside ring and bevel, shifted
    // The default ring takes the outermost pixel on every side.
    EXPECT_EQ(q.At(0, 0), Px(clWindowFrame));
    EXPECT_EQ(q.At(19, 19), Px(clWindowFrame));
    EXPECT_EQ(q.At(1, 1), Px(clBtnShadow));
    EXPECT_EQ(q.At(18, 18), Px(clBtnShadow));
    EXPECT_EQ(q.At(2, 2), Px(clBtnFace));

    // Latched: sunken with the checkered face; pen and brush survive.
    Paper l;
    l.canvas.Brush.Color = clRed;
    // The latched face is checkered: horizontal neighbours differ while diagonal ones match.
    DrawButtonFace(l.canvas, Bounds(0, 0, 20, 20), {.Latched = true});
    EXPECT_EQ(l.At(0, 0), Px(clBtnShadow));
    EXPECT_NE(l.At(5, 5), l.At(6, 5));
    EXPECT_EQ(l.At(5, 5), l.At(6, 6));
    EXPECT_EQ(l.canvas.Brush.Color, clRed);
}

TEST(ClassicDraw, FlatFaceShowsBevelOnlyWhenHotOrDown) {
    Paper p;
    // Flat and idle, it has no bevel, so even the corner is plain face colour.
    DrawButtonFace(p.canvas, Bounds(0, 0, 20, 20), {.Flat = true});
    EXPECT_EQ(p.At(0, 0), Px(clBtnFace));
    DrawButtonFace(p.canvas, Bounds(0, 0, 20, 20), {.Flat = true, .Hot = true});
    EXPECT_EQ(p.At(0, 0), Px(clBtnHighlight));
    EXPECT_EQ(p.At(19, 19), Px(clBtnShadow));
    // Pressed flat reverses the hot bevel, with shadow at top-left and highlight at bottom-right.
    DrawButtonFace(p.canvas, Bounds(0, 0, 20, 20), {.Pressed = true, .Flat = true});
    EXPECT_EQ(p.At(0, 0), Px(clBtnShadow));
    EXPECT_EQ(p.At(19, 19), Px(clBtnHighlight));
}

TEST(ClassicDraw, CheckBoxMarks) {
    struct Case {
        TCheckMark mark;
        bool enabled;
        uint32_t inside, tick;
    } cases[] = {
        {TCheckMark::Unchecked, true, Px(clWindow), Px(clWindow)},
        {TCheckMark::Checked, true, Px(clWindow), Px(clWindowText)},
        {TCheckMark::Grayed, true, Px(clBtnFace), Px(clBtnShadow)},
        {TCheckMark::Checked, false, Px(clBtnFace), Px(clBtnShadow)},
    };
    for (const Case& c : cases) {
        Paper p;
        // The box is 13 pixels square from 5,5: 5 + 12 is its last pixel, and 4,4 and 5 + 13 lie
        // outside it.
        DrawCheckBox(p.canvas, {5, 5}, c.mark, c.enabled);
        // Folds mark and enabled into one number so a failing case can be told apart.
        SCOPED_TRACE(static_cast<int>(c.mark) * 10 + c.enabled);
        EXPECT_EQ(p.At(5, 5), Px(clBtnShadow));              // sunken outer ring
        EXPECT_EQ(p.At(5 + 12, 5 + 12), Px(clBtnHighlight));
        EXPECT_EQ(p.At(5 + 3, 5 + 3), c.inside);             // above the tick's first column
        EXPECT_EQ(p.At(5 + 3 + 2, 5 + 3 + 5), c.tick);       // the tick's lowest point
        EXPECT_EQ(p.At(5 + 3 + 6, 5 + 3 + 1), c.tick);       // the end of its long stroke
        EXPECT_EQ(p.At(4, 4), kMarker);                      // nothing outside the box
        EXPECT_EQ(p.At(5 + 13, 5 + 13), kMarker);
    }
}

TEST(ClassicDraw, RadioCircleWithDot) {
    Paper p;
    // A 12 by 12 circle at the origin: its corners stay outside it, the left edge is shadow and
    // the right edge highlight.
    DrawRadioButton(p.canvas, {0, 0}, true);
    EXPECT_EQ(p.At(0, 0), kMarker);                  // corners stay the background's
    EXPECT_EQ(p.At(11, 11), kMarker);
    EXPECT_EQ(p.At(0, 5), Px(clBtnShadow));
    EXPECT_EQ(p.At(11, 6), Px(clBtnHighlight));
    EXPECT_EQ(p.At(5, 5), Px(clWindowText));
    EXPECT_EQ(p.At(3, 5), Px(clWindow));
    Paper q;
    DrawRadioButton(q.canvas, {0, 0}, false);
    EXPECT_EQ(q.At(5, 5), Px(clWindow));
}

TEST(ClassicDraw, ArrowsPointTheirWayAndEmbossWhenDisabled) {
    // 16x16 cell: a 7-wide, 4-deep triangle centred.
    struct Case {
        TArrowDirection dir;
        TPoint tip, baseEnd, outside;
    } cases[] = {
        {TArrowDirection::Down, {7, 9}, {4, 6}, {7, 10}},
        {TArrowDirection::Up, {7, 6}, {4, 9}, {7, 5}},
        {TArrowDirection::Right, {9, 7}, {6, 4}, {10, 7}},
        {TArrowDirection::Left, {6, 7}, {9, 4}, {5, 7}},
    };
    for (const Case& c : cases) {
        Paper p;
        // For Down the base runs along row 6 from x 4 to 10, seven wide and centred on 7, and the
        // tip sits at 7,9, four rows deep; the other directions rotate this.
        DrawArrow(p.canvas, Bounds(0, 0, 16, 16), c.dir);
        SCOPED_TRACE(static_cast<int>(c.dir));
        EXPECT_EQ(p.At(c.tip.X, c.tip.Y), Px(clBtnText));
        EXPECT_EQ(p.At(c.baseEnd.X, c.baseEnd.Y), Px(clBtnText));
        EXPECT_EQ(p.At(c.outside.X, c.outside.Y), kMarker);
    }
    Paper d;
    // Disabled draws the shape in shadow, with a highlight copy one pixel down and to the right.
    DrawArrow(d.canvas, Bounds(0, 0, 16, 16), TArrowDirection::Down, false);
    EXPECT_EQ(d.At(7, 9), Px(clBtnShadow));
    EXPECT_EQ(d.At(8, 10), Px(clBtnHighlight));
}

TEST(ClassicDraw, FramesShrinkTheirRectangle) {
    Paper p;
    TRect r = Bounds(0, 0, 20, 20);
    // Draws two lines per side and shrinks r in place by two per side.
    DrawSunkenFrame(p.canvas, r);
    EXPECT_EQ(r, Rect(2, 2, 18, 18));
    EXPECT_EQ(p.At(0, 0), Px(clBtnShadow));
    EXPECT_EQ(p.At(1, 1), Px(cl3DDkShadow));
    // The lowered bevel shrinks r by one more per side.
    DrawLoweredBevel(p.canvas, r);
    EXPECT_EQ(r, Rect(3, 3, 17, 17));

    Paper e;
    // Shadow then highlight at both the top-left and the right edge gives the etched look; the
    // inside is not filled.
    DrawEtchedFrame(e.canvas, Bounds(0, 0, 20, 20));
    EXPECT_EQ(e.At(0, 0), Px(clBtnShadow));
    EXPECT_EQ(e.At(1, 1), Px(clBtnHighlight));
    EXPECT_EQ(e.At(18, 10), Px(clBtnShadow));
    EXPECT_EQ(e.At(19, 10), Px(clBtnHighlight));
    EXPECT_EQ(e.At(10, 10), kMarker);
}

TEST(ClassicDraw, DisabledTextIsEmbossed) {
    Paper p;
    // The final false draws the caption disabled.
    DrawCaption(p.canvas, "W", Bounds(2, 2, 30, 30), DT_LEFT | DT_TOP | DT_SINGLELINE, false);
    bool shadow = false, highlight = false, text = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            shadow |= p.At(x, y) == Px(clBtnShadow);
            highlight |= p.At(x, y) == Px(clBtnHighlight);
            text |= p.At(x, y) == Px(clWindowText);
        }
    // Disabled text shows only shadow and highlight, never the text colour.
    EXPECT_TRUE(shadow);
    EXPECT_TRUE(highlight);
    EXPECT_FALSE(text);
}

}  // namespace
}  // namespace qva
