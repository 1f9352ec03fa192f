// The outline on the screen: a click on a node's icon toggles it and a click on its text reports
// the node; owner drawing through the draw-information record with an icon array; hover
// tracking; the hint of an entry too long for the control; the default drawing's current row.
#include "browsing/outline_object.h"

#include "core/stream.h"
#include "support/app_rig.h"
#include "support/exception_message.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qva;
using test::MessageOf;

namespace {

constexpr TColor Paper = 0xF0CAA6;
constexpr TColor Navy = 0x800000;
constexpr int RowH = 16;
constexpr int IconW = 12;
// Icon cells: collapsed, expanded, leaf, each one flat colour.
constexpr TColor IconColours[3] = {0x0000C0, 0x00C000, 0xC00000};

struct ViewTest : ::testing::Test {
    ViewTest() : rig(320, 240) {
        RegisterOutlineClasses();
        form.SetBorderStyle(bsNone);
        form.SetBounds(0, 0, 200, 200);
        outline->SetParent(&form);
        outline->SetBorderStyle(bsNone);
        outline->SetBounds(10, 20, 150, 5 * RowH);
        outline->SetDefaultRowHeight(RowH);
        outline->SetColor(Paper);
        TBitmap& b = icons.Picture()->Bitmap();
        b.SetSize(3 * IconW, RowH);
        for (int c = 0; c < 3; ++c) {
            b.Canvas().Brush.Color = IconColours[c];
            b.Canvas().FillRect({c * IconW, 0, (c + 1) * IconW, RowH});
        }
        icons.SetCollumns(3);
        outline->OnGetDrawOutlineInfoEx = [this](TOutlineNode* n, TDrawOutlineInfo& info) {
            info = outline->InitDrawInfo();
            if (n == outline->SelectedNode()) {
                info.FontStyle = fsBold;
                info.TextColor = clWhite;
            }
            info.Color = Paper;
            info.SelectedColor = Navy;
            info.Bitmaps = &icons;
            outline->LayoutDrawInfo(n, info);
        };
        outline->OnDrawNode = [this](TOutlineNode* n, TRect r, TOwnerDrawState s) { outline->OutlineDrawNode(n, r, s); };
        outline->OnNodeClick = [this](TOutlineNode* n) { clicked.push_back(n->Text()); };
        TStringStream lines("Courses\n\tEnglish\n\tCzech\nA very long entry that cannot fit in the row\n");
        outline->LoadLinesFromStream(lines);
        form.Show();
        rig.Pump();
    }
    ~ViewTest() override { delete outline; }

    // A screen point of a row of the outline, x pixels from its left.
    TPoint At(int row, int x) const { return {10 + x, 20 + row * RowH + RowH / 2}; }
    void Click(TPoint p) {
        rig.sys.InjectClick(p.X, p.Y);
        rig.Pump();
    }
    uint32_t Pixel(TPoint p) {
        rig.Pump();
        return rig.Pixel(p);
    }

    test::AppRig rig;
    TForm form{nullptr};
    TBmpArray icons;
    TObjectOutline* outline = new TObjectOutline(nullptr);
    std::vector<std::string> clicked;
};

TEST_F(ViewTest, IconZoneTogglesAndTextReportsTheNode) {
    Click(At(0, 3));  // the icon of "Courses"
    EXPECT_TRUE(outline->Items(1)->Expanded());
    EXPECT_TRUE(clicked.empty());
    Click(At(0, IconW + 20));  // its text
    EXPECT_EQ(clicked, std::vector<std::string>{"Courses"});
    EXPECT_TRUE(outline->Items(1)->Expanded());
    // A child's icon sits one cell further right: a click on the first cell is its text.
    Click(At(1, 3));
    EXPECT_EQ(clicked, (std::vector<std::string>{"Courses", "English"}));
    EXPECT_EQ(outline->SelectedNode()->Text(), "English");
    Click(At(0, 3));
    EXPECT_FALSE(outline->Items(1)->Expanded());
    EXPECT_EQ(outline->RowCount(), 2);
}

TEST_F(ViewTest, OwnerDrawingPaintsIconsAndTheCurrentRow) {
    outline->Items(1)->Expand();
    outline->SetSelectedItem(2);
    rig.Pump();
    EXPECT_EQ(Pixel(At(0, 2)), ColorToPixel(IconColours[1])) << "expanded icon";
    EXPECT_EQ(Pixel(At(1, IconW + 2)), ColorToPixel(IconColours[2])) << "leaf icon, one level in";
    EXPECT_EQ(Pixel(At(3, 2)), ColorToPixel(IconColours[2])) << "top-level leaf";
    EXPECT_EQ(Pixel(At(1, 2)), ColorToPixel(Paper)) << "row background";
    // The current row's text is white on navy, the others black on light blue.
    const auto colours = [&](int row) {
        std::vector<uint32_t> seen;
        for (int x = 2 * IconW + 5; x < 2 * IconW + 45; ++x)
            for (int y = -5; y <= 5; ++y) {
                const uint32_t p = Pixel({At(row, x).X, At(row, x).Y + y});
                if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
            }
        return seen;
    };
    const auto current = colours(1);
    EXPECT_NE(std::find(current.begin(), current.end(), ColorToPixel(Navy)), current.end());
    EXPECT_NE(std::find(current.begin(), current.end(), ColorToPixel(clWhite)), current.end());
    const auto other = colours(2);
    EXPECT_NE(std::find(other.begin(), other.end(), ColorToPixel(clBlack)), other.end());
    EXPECT_EQ(std::find(other.begin(), other.end(), ColorToPixel(Navy)), other.end());

    outline->OnGetDrawOutlineInfoEx.Clear();
    EXPECT_EQ(MessageOf([&] { outline->OutlineDrawNode(outline->Items(1), {0, 0, 10, 10}, {}); }),
              "TObjectOutline.OutlineDrawNode: Missing OnGetDrawOutlineInfo event");
}

TEST_F(ViewTest, HoverTracksTheNodeUnderThePointer) {
    std::vector<std::string> events;
    outline->SetOutlineStyles({os_MouseMoveSensitive});
    outline->OnMouseEnter = [&](TOutlineNode* n) { events.push_back("enter " + n->Text()); };
    outline->OnMouseLeave = [&](TOutlineNode* n) { events.push_back("leave " + n->Text()); };
    rig.sys.InjectMouseMove(At(0, 40).X, At(0, 40).Y);
    rig.sys.InjectMouseMove(At(0, 50).X, At(0, 50).Y);
    rig.sys.InjectMouseMove(At(1, 40).X, At(1, 40).Y);
    rig.Pump();
    EXPECT_EQ(events, (std::vector<std::string>{"enter Courses", "leave Courses", "enter A very long entry that cannot fit in the row"}));
    EXPECT_EQ(outline->HoverNode(), outline->Items(4));
    rig.sys.InjectMouseMove(190, 190);
    rig.Pump();
    EXPECT_EQ(outline->HoverNode(), nullptr);
}

TEST_F(ViewTest, OnlyEntriesTooLongForTheControlGetAHint) {
    outline->SetOutlineStyles({os_LongNodeHint});
    const int pause = rig.app.HintPause();
    rig.sys.InjectMouseMove(At(0, 40).X, At(0, 40).Y);
    rig.Pump();
    EXPECT_EQ(rig.app.HintPause(), 0);
    ASSERT_TRUE(!outline->LongHintWindow() || !outline->LongHintWindow()->Shown());
    rig.sys.InjectMouseMove(At(1, 40).X, At(1, 40).Y);
    rig.Pump();
    TMyHintWindow* hint = outline->LongHintWindow();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->Shown());
    EXPECT_EQ(hint->Caption(), "A very long entry that cannot fit in the row");
    // Over the row, starting 3 pixels before the text.
    EXPECT_EQ(hint->Left(), 10 + IconW + 5 - 3);
    EXPECT_EQ(hint->Top(), 20 + RowH - 1);
    EXPECT_EQ(hint->Color(), Paper);
    rig.sys.InjectMouseMove(190, 190);
    rig.Pump();
    EXPECT_FALSE(hint->Shown());
    EXPECT_EQ(rig.app.HintPause(), pause);
}

TEST(OutlineDefaultDrawing, TheCurrentRowsTextIsHighlighted) {
    test::AppRig rig(200, 120);
    RegisterOutlineClasses();
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 120);
    auto* outline = new TObjectOutline(&form);  // at run time: plus/minus and text
    outline->SetBorderStyle(bsNone);
    outline->SetBounds(0, 0, 200, 120);
    outline->SetColor(clWhite);
    TStringStream lines("Alpha\n\tBeta\nGamma\n");
    outline->LoadLinesFromStream(lines);
    outline->SetSelectedItem(3);
    form.Show();
    rig.Pump();
    const int h = outline->DefaultRowHeight();
    EXPECT_EQ(h, outline->FontPixelHeight() * 120 / 100);
    // Row 1 ("Gamma") is current: its text box is the highlight colour; row 0's is not.
    const auto has = [&](int row, TColor c) {
        for (int x = h; x < h + 30; ++x)
            for (int y = row * h; y < (row + 1) * h; ++y)
                if (rig.Pixel({x, y}) == ColorToPixel(c)) return true;
        return false;
    };
    EXPECT_TRUE(has(1, clHighlight));
    EXPECT_FALSE(has(0, clHighlight));
    // "Alpha" has children: its plus box is drawn in the first column.
    bool plus = false;
    for (int x = 0; x < h; ++x)
        if (rig.Pixel({x, h / 2}) == ColorToPixel(clBlack)) plus = true;
    EXPECT_TRUE(plus);
}

}  // namespace
