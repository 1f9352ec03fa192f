// Labels, panels, images, shapes, bevels, splitters and progress bars: read from object text through
// the class registry, shown on a headless screen, checked by their pixels and their input.
#include "core/object_text.h"
#include "core/reader.h"
#include "core/writer.h"
#include "std_rig.h"
#include "ui/std/ext_ctrls.h"
#include "ui/std/labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;
using qva::test::TStdRig;

namespace {

struct Rig : TStdRig {
    Rig() {
        RegisterLabelClasses();
        RegisterExtControlClasses();
        form->SetColor(clBtnFace);
    }
    // Rows (or columns) of the rectangle holding at least one pixel of `color`.
    std::vector<int> RowsWith(const TRect& r, TColor color) {
        std::vector<int> rows;
        for (int y = r.Top; y < r.Bottom; ++y)
            if (Count({r.Left, y, r.Right, y + 1}, color)) rows.push_back(y);
        return rows;
    }
};

// Picture.Data as the platform writes it: the graphic class name, then the BMP file with its size.
std::string PictureData(const TBitmap& bmp) {
    // Encodes the bitmap in the layout the reader expects for Picture.Data. The class name is
    // preceded by one byte holding its length. The BMP's size follows as four bytes, least
    // significant first, so a size of 0x0102 gives 02 01 00 00. Then come the BMP bytes, and
    // everything is wrapped in braces as uppercase hex.
    TMemoryStream file;
    bmp.SaveToStream(file);
    std::string bytes = "\x07TBitmap";
    const uint32_t size = static_cast<uint32_t>(file.GetSize());
    // Each pass shifts the next byte of the size down to the bottom eight bits, so the bytes come
    // out in little-endian order.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((size >> (8 * i)) & 0xFF);
    bytes.append(reinterpret_cast<const char*>(file.Memory()), size);
    static const char* hex = "0123456789ABCDEF";
    std::string text = "{";
    for (unsigned char b : bytes) {
        // Two hex digits per byte, high nibble first: a byte of 0x07 becomes "07".
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text + "}";
}

// Round-trips the component through the binary writer and back to object text, so assertions can
// search for the property lines as they would be written.
std::string ToText(TComponent* c) {
    std::string binary = ComponentToBinary(c);
    std::string text;
    ObjectBinaryToText(binary, 0, text);
    return text;
}

}  // namespace

// Nested panels, labels and a stretched image read from object text: a 4 x 3 picture whose left
// half is red and right half blue.
class NestedPanels : public ::testing::Test {
protected:
    // The 4 x 3 bitmap is filled before the object text is built, because PictureData has to
    // encode the finished pixels.
    NestedPanels() : bmp(4, 3) {
        bmp.SetPixelFormat(pf24bit);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) bmp.Surface().SetPixel(x, y, x < 2 ? 0xFF0000 : 0x0000FF);
        const std::string text =
            "object Outer: TPanel\n"
            "  Left = 0\n  Top = 0\n  Width = 300\n  Height = 200\n"
            "  BevelInner = bvLowered\n  BorderWidth = 3\n  Caption = ''\n"
            "  object Top: TPanel\n"
            "    Height = 30\n    Align = alTop\n    Caption = ''\n    Color = clWhite\n"
            "  end\n"
            "  object Right: TLabel\n"
            "    Left = 10\n    Top = 50\n    Width = 150\n    Height = 20\n"
            "    Alignment = taRightJustify\n    AutoSize = False\n    Caption = 'Right'\n"
            "    Color = clYellow\n"
            "  end\n"
            "  object Wrapped: TLabel\n"
            "    Left = 10\n    Top = 80\n    Width = 60\n"
            "    Caption = 'one two three four'\n    WordWrap = True\n    Transparent = True\n"
            "  end\n"
            "  object Accel: TLabel\n"
            "    Left = 100\n    Top = 80\n    Caption = '&File && more'\n"
            "  end\n"
            "  object Picture: TImage\n"
            "    Left = 200\n    Top = 100\n    Width = 40\n    Height = 30\n"
            "    Stretch = True\n"
            "    Picture.Data = " + PictureData(bmp) + "\n"
            "  end\n"
            "end\n";
        // Load may return null. Every test asserts on it or on Child, which returns null in that
        // case instead of dereferencing.
        outer = rig.Load<TPanel>(text);
    }
    template <class T>
    T* Child(const char* name) {
        // Yields null when the name is missing or the component is not a T.
        return outer ? dynamic_cast<T*>(outer->FindComponent(name)) : nullptr;
    }

    Rig rig;
    TBitmap bmp;
    TPanel* outer = nullptr;
    // A canvas with its default font. It gives the text widths and heights that the labels'
    // AutoSize sizes are checked against.
    TCanvas measure;
};

TEST_F(NestedPanels, BevelsAndBorderNestAndTheAlignedChildStartsInsideThem) {
    ASSERT_NE(outer, nullptr);
    auto* top = Child<TPanel>("Top");
    ASSERT_NE(top, nullptr);
    // Outer bevel raised, then the 3-pixel border in the panel colour, then the inner bevel lowered;
    // the aligned child starts inside all of them (1 + 3 + 1).
    EXPECT_EQ(rig.Pixel(0, 100), ColorToPixel(clBtnHighlight));
    // The panel is 300 wide, so x 299 is the right side of the outer raised bevel. The border
    // occupies 296..298 and the inner lowered bevel 295.
    EXPECT_EQ(rig.Pixel(299, 100), ColorToPixel(clBtnShadow));
    // x 2 lies in the 3-pixel border (x 1..3) just inside the outer bevel.
    EXPECT_EQ(rig.Pixel(2, 100), ColorToPixel(clBtnFace));
    EXPECT_EQ(rig.Pixel(4, 100), ColorToPixel(clBtnShadow));
    EXPECT_EQ(rig.Pixel(295, 100), ColorToPixel(clBtnHighlight));
    // 5 = 1 + 3 + 1 in from each side: width 300 - 10 = 290 ends at 295, and the 30-pixel height
    // ends at 35.
    EXPECT_EQ(top->BoundsRect(), (TRect{5, 5, 295, 35}));
    EXPECT_EQ(rig.Pixel(6, 6), ColorToPixel(clBtnHighlight));  // the child panel's own raised bevel
    EXPECT_EQ(rig.Pixel(100, 20), ColorToPixel(clWhite));
}

TEST_F(NestedPanels, RightAlignedTextHugsTheRightEdgeOfItsBox) {
    ASSERT_NE(outer, nullptr);
    const TRect rightBox{10, 50, 160, 70};
    // The box runs from x 10 to 160. "Right" is short and right-justified, so its left 90 pixels
    // hold no ink.
    EXPECT_EQ(rig.Count({10, 50, 100, 70}, clWindowText), 0);
    EXPECT_GT(rig.Count({130, 50, 160, 70}, clWindowText), 0);
    // The box has 150 x 20 = 3000 pixels, and most of them stay in the label's yellow background
    // around the text.
    EXPECT_GT(rig.Count(rightBox, clYellow), 1000);
}

TEST_F(NestedPanels, WordWrapBreaksTheCaptionAndAutoSizeFitsTheLines) {
    auto* wrapped = Child<TLabel>("Wrapped");
    ASSERT_NE(wrapped, nullptr);
    // AutoSize must not widen a word-wrapped label beyond its set width of 60.
    EXPECT_LE(wrapped->Width(), 60);
    const int lineHeight = measure.TextHeight("W");
    EXPECT_GE(wrapped->Height(), 2 * lineHeight);
    const auto rows = rig.RowsWith(wrapped->BoundsRect(), clWindowText);
    ASSERT_FALSE(rows.empty());
    // Inked rows further apart than one line's height show that the text broke onto at least two
    // lines.
    EXPECT_GT(rows.back() - rows.front(), lineHeight);
}

TEST_F(NestedPanels, AcceleratorIsUnderlinedAndADoubledAmpersandShowsAsOne) {
    auto* accel = Child<TLabel>("Accel");
    ASSERT_NE(accel, nullptr);
    // Against the same text without the prefix, the only extra pixels are one underline row
    // beneath the "F".
    EXPECT_EQ(accel->Width(), measure.TextWidth("File & more"));
    // A reference label showing the literal text with no accelerator handling. It sits lower in
    // the same panel, so its pixels can be compared offset by offset with Accel's.
    auto* plain = new TLabel(rig.form);
    plain->SetShowAccelChar(false);
    plain->SetCaption("File & more");
    plain->SetBounds(10, 150, 0, 0);
    plain->SetParent(outer);
    std::vector<TPoint> extra;
    for (int y = 0; y < accel->Height(); ++y)
        for (int x = 0; x < accel->Width(); ++x) {
            const bool a = rig.Pixel(accel->Left() + x, accel->Top() + y) == ColorToPixel(clWindowText);
            const bool p = rig.Pixel(plain->Left() + x, plain->Top() + y) == ColorToPixel(clWindowText);
            // A pixel inked in the plain text but not in the accelerated one would mean the glyphs
            // differ, not just the underline.
            EXPECT_FALSE(p && !a) << x << "," << y;
            if (a && !p) extra.push_back({x, y});
        }
    ASSERT_FALSE(extra.empty());
    for (TPoint pt : extra) {
        // All extra pixels share one row and lie within the width of "F". That makes them a single
        // underline under the first letter.
        EXPECT_EQ(pt.Y, extra.front().Y);
        EXPECT_LT(pt.X, measure.TextWidth("F"));
    }
}

TEST_F(NestedPanels, StretchedImagePaintsItsHalvesAndWritesBackTheSameBytes) {
    auto* image = Child<TImage>("Picture");
    ASSERT_NE(image, nullptr);
    // The stretch maps each source pixel to 10 x 10, since the box is 40 / 4 wide and 30 / 3 tall.
    // x 200..219 is red and x 220..239 blue, so 205 falls in the red half and 235 in the blue.
    EXPECT_EQ(rig.Pixel(205, 110), 0xFF0000u);
    EXPECT_EQ(rig.Pixel(235, 125), 0x0000FFu);
    // x 241 is just beyond the image's right edge at 240, where the form's background shows.
    EXPECT_EQ(rig.Pixel(241, 110), ColorToPixel(clBtnFace));
    std::string written;
    for (char ch : ToText(image))
        if (ch != ' ' && ch != '\n' && ch != '\r') written += ch;
    EXPECT_NE(written.find("Picture.Data=" + PictureData(bmp)), std::string::npos) << written;
}

TEST(ExtCtrls, PanelCaptionFollowsAlignmentAndIsEmbossedWhenDisabled) {
    Rig rig;
    auto* panel = new TPanel(rig.form);
    panel->SetBounds(10, 10, 200, 40);
    panel->SetCaption("Go");
    panel->SetParent(rig.form);
    struct Case {
        TAlignment alignment;
        TRect inked, blank;
    } cases[] = {
        {taLeftJustify, {11, 11, 40, 49}, {60, 11, 209, 49}},
        {taCenter, {95, 11, 125, 49}, {11, 11, 80, 49}},
        {taRightJustify, {180, 11, 209, 49}, {11, 11, 160, 49}},
    };
    for (const auto& c : cases) {
        panel->SetAlignment(c.alignment);
        // The alignment is streamed into the failure message so a failing case can be told apart.
        EXPECT_GT(rig.Count(c.inked, clWindowText), 0) << c.alignment;
        EXPECT_EQ(rig.Count(c.blank, clWindowText), 0) << c.alignment;
    }
    panel->SetEnabled(false);
    // A disabled caption keeps no pixel in the text colour.
    EXPECT_EQ(rig.Count(panel->BoundsRect(), clWindowText), 0);
    // The caption is still right-justified from the last case, so its shadow-coloured emboss
    // appears in that area.
    EXPECT_GT(rig.Count({180, 11, 209, 49}, clBtnShadow), 0);
    // A read-back panel with a single border keeps its children inside the sunken edge.
    panel->SetBorderStyle(bsSingle);
    // The single border takes 2 pixels from each side: 200 - 4 = 196 and 40 - 4 = 36.
    EXPECT_EQ(panel->ClientRect(), (TRect{0, 0, 196, 36}));
    EXPECT_EQ(rig.Pixel(10, 30), ColorToPixel(clBtnShadow));
    EXPECT_EQ(rig.Pixel(12, 30), ColorToPixel(clBtnHighlight));  // the raised bevel inside
}

TEST(ExtCtrls, LabelAcceleratorFocusesItsControlAndDisabledTextIsEmbossed) {
    Rig rig;
    auto* edit = new TPanel(rig.form);
    edit->SetBounds(100, 10, 80, 20);
    edit->SetTabStop(true);
    edit->SetParent(rig.form);
    auto* other = new TPanel(rig.form);
    other->SetBounds(100, 40, 80, 20);
    other->SetTabStop(true);
    other->SetParent(rig.form);
    auto* label = new TLabel(rig.form);
    label->SetBounds(10, 10, 10, 10);
    label->SetCaption("&Name");
    label->SetFocusControl(edit);
    label->SetParent(rig.form);
    other->SetFocus();

    struct Case {
        char ch;
        bool showAccel;
        bool focused;
    } cases[] = {{'x', true, false}, {'a', true, false}, {'n', false, false}, {'N', true, true}, {'n', true, true}};
    for (const auto& c : cases) {
        // Focus is moved away first so a success in the previous case cannot make this one pass.
        other->SetFocus();
        label->SetShowAccelChar(c.showAccel);
        TMessage m{CM_DIALOGCHAR, static_cast<WPARAM>(c.ch), 0, 0};
        rig.form->Broadcast(m);
        EXPECT_EQ(edit->Focused(), c.focused) << c.ch << c.showAccel;
        // A non-zero Result tells the broadcaster the character was handled, and that happens only
        // when the focus moved.
        EXPECT_EQ(m.Result != 0, c.focused);
    }
    // Without ShowAccelChar the ampersand is text, and AutoSize measures it.
    label->SetShowAccelChar(false);
    TCanvas measure;
    // The label was given a width of 10, but AutoSize replaces it with the measured caption.
    EXPECT_EQ(label->Width(), measure.TextWidth("&Name"));
    label->SetShowAccelChar(true);
    EXPECT_EQ(label->Width(), measure.TextWidth("Name"));

    // Disabled: highlight shifted one pixel under shadow-coloured text, no text colour left.
    label->SetEnabled(false);
    const TRect box = label->BoundsRect();
    EXPECT_EQ(rig.Count(box, clWindowText), 0);
    // More than a few shadow pixels show that the text itself is drawn, not only stray edge
    // pixels.
    EXPECT_GT(rig.Count(box, clBtnShadow), 5);
    EXPECT_GT(rig.Count(box, clBtnHighlight), 0);
}

TEST(ExtCtrls, LabelLayoutPlacesTextVertically) {
    Rig rig;
    auto* label = new TLabel(rig.form);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 80, 60);
    label->SetCaption("Mid");
    label->SetParent(rig.form);
    struct Case {
        TTextLayout layout;
        int minTop, maxBottom;
    } cases[] = {{tlTop, 10, 30}, {tlCenter, 25, 55}, {tlBottom, 50, 70}};
    for (const auto& c : cases) {
        label->SetLayout(c.layout);
        const auto rows = rig.RowsWith(label->BoundsRect(), clWindowText);
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(rows.front(), c.minTop) << c.layout;
        EXPECT_LT(rows.back(), c.maxBottom) << c.layout;
    }
}

TEST(ExtCtrls, ShapeAndBevelStreamTheirSubObjectsAndPaint) {
    Rig rig;
    auto* shape = rig.Load<TShape>(
        "object Shape1: TShape\n"
        "  Left = 10\n  Top = 10\n  Width = 60\n  Height = 40\n"
        "  Brush.Color = clRed\n  Pen.Color = clBlue\n  Pen.Width = 2\n  Shape = stCircle\n"
        "end\n");
    ASSERT_NE(shape, nullptr);
    // Checks that the nested Pen.Width value was applied through the sub-object during reading.
    EXPECT_EQ(shape->Pen()->Width(), 2);
    // A circle as big as the shorter side, centred: red inside, blue rim, the corners left alone.
    EXPECT_EQ(rig.Pixel(40, 30), 0xFF0000u);
    // The 39-pixel circle starts 10 pixels in from the left and one down (half the pen).
    EXPECT_EQ(rig.Pixel(40, 10), ColorToPixel(clBtnFace));
    EXPECT_EQ(rig.Pixel(40, 11), 0x0000FFu);
    // Rows 11 and 12 are both blue because the pen is 2 pixels wide.
    EXPECT_EQ(rig.Pixel(40, 12), 0x0000FFu);
    EXPECT_EQ(rig.Pixel(20, 30), ColorToPixel(clBtnFace));
    // The same one-pixel inset applies on the left: x 20 is background and x 21 the rim.
    EXPECT_EQ(rig.Pixel(21, 30), 0x0000FFu);
    EXPECT_EQ(rig.Pixel(12, 12), ColorToPixel(clBtnFace));
    const std::string text = ToText(shape);
    EXPECT_NE(text.find("Brush.Color = clRed"), std::string::npos) << text;
    EXPECT_NE(text.find("Pen.Width = 2"), std::string::npos);
    // Pen.Style and Brush.Style were never set, so neither appears in the written text.
    EXPECT_EQ(text.find("Pen.Style"), std::string::npos);
    EXPECT_EQ(text.find("Brush.Style"), std::string::npos);

    struct Case {
        const char* shape;
        const char* style;
        TPoint at;
        TColor color;
    } cases[] = {
        {"bsBox", "bsLowered", {100, 120}, clBtnShadow},      {"bsBox", "bsLowered", {139, 120}, clBtnHighlight},
        {"bsBox", "bsRaised", {100, 120}, clBtnHighlight},    {"bsFrame", "bsLowered", {100, 120}, clBtnShadow},
        {"bsFrame", "bsLowered", {101, 120}, clBtnHighlight}, {"bsTopLine", "bsLowered", {120, 101}, clBtnHighlight},
        {"bsBottomLine", "bsRaised", {120, 139}, clBtnShadow}, {"bsLeftLine", "bsLowered", {100, 130}, clBtnShadow},
        {"bsRightLine", "bsLowered", {138, 130}, clBtnShadow}, {"bsSpacer", "bsLowered", {100, 120}, clBtnFace},
    };
    for (const auto& c : cases) {
        // Each bevel is loaded at the same 40 x 40 square at 100, 100, and is deleted after its
        // check so that the next case paints alone.
        auto* bevel = rig.Load<TBevel>(std::string("object Bevel1: TBevel\n  Left = 100\n  Top = 100\n  Width = 40\n  Height = 40\n") +
                                       "  Shape = " + c.shape + "\n  Style = " + c.style + "\nend\n");
        ASSERT_NE(bevel, nullptr);
        EXPECT_EQ(rig.Pixel(c.at.X, c.at.Y), ColorToPixel(c.color)) << c.shape << " " << c.style;
        delete bevel;
    }
}

TEST(ExtCtrls, SplitterDragResizesTheAlignedNeighbourWithinLimits) {
    Rig rig;
    auto* left = new TPanel(rig.form);
    left->SetAlign(alLeft);
    left->SetWidth(100);
    left->SetParent(rig.form);
    auto* splitter = new TSplitter(rig.form);
    splitter->SetLeft(100);
    splitter->SetParent(rig.form);
    splitter->SetMinSize(40);
    auto* rest = new TPanel(rig.form);
    rest->SetAlign(alClient);
    rest->SetParent(rig.form);
    int moved = 0;
    // The counter shows OnMoved firing once per completed drag rather than once per pointer move.
    splitter->OnMoved = [&](TObject*) { ++moved; };
    // Pumping lets the alignment run, which places the splitter against the left panel before its
    // neighbour is looked up.
    rig.Pump();
    ASSERT_EQ(splitter->Left(), 100);
    EXPECT_EQ(splitter->FindNeighbour(), left);

    // The press at x 101 falls inside the splitter, which spans 100..102.
    rig.sys.InjectMouseDown(101, 50);
    rig.sys.InjectMouseMove(151, 50, ssLeft);
    rig.Pump();
    // The pointer moved 50 pixels, so the width goes from 100 to 150. rest starts at 153, after
    // the 3-pixel splitter.
    EXPECT_EQ(left->Width(), 150);  // follows the pointer while dragging
    EXPECT_EQ(splitter->Left(), 150);
    EXPECT_EQ(rest->Left(), 153);
    rig.sys.InjectMouseUp(151, 50);
    rig.Pump();
    EXPECT_EQ(moved, 1);

    // Too far either way stops at MinSize, for the control and for the space beyond the splitter.
    rig.sys.InjectMouseDown(151, 50);
    rig.sys.InjectMouseMove(5, 50, ssLeft);
    rig.Pump();
    // A move to x 5 would leave the panel 4 pixels wide, so the width stops at MinSize.
    EXPECT_EQ(left->Width(), 40);
    rig.sys.InjectMouseMove(319, 50, ssLeft);
    rig.sys.InjectMouseUp(319, 50);
    rig.Pump();
    // The other limit leaves MinSize for the space past the splitter: 320 - 3 - 40 = 277.
    EXPECT_EQ(left->Width(), 320 - 3 - 40);
    EXPECT_EQ(rest->Width(), 40);
    EXPECT_EQ(moved, 2);
}
