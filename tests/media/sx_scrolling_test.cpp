// Scrolling containers: a scroll box taller than it shows scrolls by moving its pixels and paints
// only the strip that comes into view (also when an area was already waiting, or when a window
// covers it); its background rules and events; a form file naming a box and its skinned bar; and
// the grid that a skinned bar scrolls in rows.
#include "media/sx_scroll_grid.h"
#include "media/sx_scrolling.h"

#include "framework/bmp_array.h"
#include "framework/framework_classes.h"
#include "support/app_rig.h"
#include "ui/forms.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

constexpr uint32_t Paper = 0x123456;
uint32_t RowPixel(int contentY) { return 0x400000u | uint32_t(contentY); }

// Content that paints each of its rows in a colour of its own and records what it was asked to
// paint.
class TStripes : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<TRect> Painted;

protected:
    void Paint() override {
        TCanvas& canvas = Canvas();
        const TRect clip = canvas.ClipRect();
        Painted.push_back(clip);
        for (int y = clip.Top; y < clip.Bottom; ++y) {
            canvas.Brush.Color = PixelToColor(RowPixel(y));
            canvas.FillRect({clip.Left, y, clip.Right, y + 1});
        }
    }
};

struct BoxTest : ::testing::Test {
    BoxTest() {
        root.SetBounds(0, 0, 300, 200);
        root.SetPaintSurface(&surface);
        box->SetParent(&root);
        box->SetBounds(10, 10, 200, 100);
        stripes->SetParent(box);
        stripes->SetBounds(0, 0, 184, 300);
        bar->SetParent(&root);
        box->SetSXScrollBar(bar);
        root.Update();
    }
    // What waits for painting in the box's client area, (10, 10)-(194, 110) of the window.
    std::vector<TRect> Waiting() const { return root.UpdateRegion().Intersect({10, 10, 194, 110}).Rects(); }
    // Every shown row of the box holds the content row it should, at the box's offset.
    void ExpectContentShown(const char* when) {
        root.Update();
        for (int y = 0; y < 100; ++y)
            for (int x : {0, 90, 183})
                ASSERT_EQ(surface.Pixel(10 + x, 10 + y), RowPixel(y + box->VertOffset())) << when << " at " << x << "," << y;
    }

    TSurface surface{300, 200, Paper};
    TWinControl root;
    TSXScrollBox* box = new TSXScrollBox(&root);
    TStripes* stripes = new TStripes(&root);
    TSXScrollBar* bar = new TSXScrollBar(&root);
};

}  // namespace

TEST_F(BoxTest, ScrollingMovesThePixelsAndPaintsOnlyTheStripThatComesIntoView) {
    ExpectContentShown("at first");
    box->ScrollToVertical(7);
    EXPECT_EQ(stripes->Top(), -7);
    EXPECT_EQ(bar->Position(), 7);
    EXPECT_EQ(Waiting(), (std::vector<TRect>{{10, 103, 194, 110}}));
    stripes->Painted.clear();
    ExpectContentShown("after a line down");
    EXPECT_EQ(stripes->Painted, (std::vector<TRect>{{0, 100, 184, 107}}));

    box->ScrollToVertical(60);
    root.Update();
    box->ScrollToVertical(40);  // back up: the top strip comes into view
    EXPECT_EQ(Waiting(), (std::vector<TRect>{{10, 10, 194, 30}}));
    ExpectContentShown("after going back");

    // An area already waiting for painting moves with its pixels.
    stripes->InvalidateRect({0, 50, 184, 60});  // shown at window rows 20..30
    box->ScrollToVertical(45);
    EXPECT_EQ(Waiting(), (std::vector<TRect>{{10, 15, 194, 25}, {10, 105, 194, 110}}));
    ExpectContentShown("with an area waiting");

    box->ScrollToVertical(1000);  // clamped to the bar's Max
    EXPECT_EQ(box->VertOffset(), 200);
    ExpectContentShown("at the end");
}

TEST_F(BoxTest, AWindowCoveringPartOfTheBoxMakesTheWholeBoxRepaint) {
    auto* cover = new TWinControl(&root);
    cover->SetParent(&root);
    cover->SetBounds(150, 50, 20, 20);
    root.Update();
    box->ScrollToVertical(9);
    EXPECT_EQ(Waiting(), (std::vector<TRect>{{10, 10, 194, 110}}));
    root.Update();
    EXPECT_EQ(surface.Pixel(10, 10), RowPixel(9));
    EXPECT_EQ(surface.Pixel(100, 109), RowPixel(108));
}

TEST_F(BoxTest, TheBackgroundComesFromTheColourTheHandlerOrNothingAndTheEventsFollowTheLayout) {
    stripes->SetHeight(20);
    const TPoint below{50, 80};  // in the box, under no child
    box->SetColor(clYellow);
    root.Invalidate();
    root.Update();
    EXPECT_EQ(surface.Pixel(below.X, below.Y), ColorToPixel(clYellow));

    box->SetNoBackground(true);
    surface.SetPixel(below.X, below.Y, Paper);
    box->Invalidate();
    root.Update();
    EXPECT_EQ(surface.Pixel(below.X, below.Y), Paper);  // left as it was

    std::vector<TRect> asked;
    box->OnPaintBkgnd = [&](TObject* sender, TCanvas* canvas) {
        EXPECT_EQ(sender, box);
        canvas->Brush.Color = clGreen;
        canvas->FillRect(box->ClientRect());
        asked.push_back(canvas->ClipRect());
    };
    box->Invalidate();
    root.Update();
    EXPECT_EQ(surface.Pixel(below.X, below.Y), ColorToPixel(clGreen));
    EXPECT_EQ(surface.Pixel(12, 12), RowPixel(2));  // the child is not painted over
    EXPECT_EQ(asked.size(), 1u);

    int resized = 0, aligned = 0;
    box->OnResize = [&](TObject*) { ++resized; };
    box->OnAlignControls = [&](TObject*) { ++aligned; };
    box->SetHeight(90);
    EXPECT_EQ(resized, 1);
    EXPECT_GE(aligned, 1);
    box->SetLeft(20);  // a move is no resize, but the bar follows
    EXPECT_EQ(resized, 1);
    stripes->SetHeight(400);
    ASSERT_TRUE(bar->Visible());
    box->SetLeft(30);
    EXPECT_EQ(bar->BoundsRect(), (TRect{214, 10, 230, 100}));
}

TEST(SXScrollBox, APlainBarScrollsTheWayNoSkinnedBarDoesAndGivesWayToOne) {
    TWinControl root;
    root.SetBounds(0, 0, 300, 200);
    auto* box = new TSXScrollBox(&root);
    box->SetParent(&root);
    box->SetBounds(0, 0, 200, 100);
    auto* tall = new TStripes(&root);
    tall->SetParent(box);
    tall->SetBounds(0, 0, 150, 250);
    const TWindowScrollBar& plain = box->StandardBar(sbVertical);
    ASSERT_TRUE(plain.Visible());
    EXPECT_FALSE(box->StandardBar(sbHorizontal).Visible());
    EXPECT_EQ(box->ClientWidth(), 200 - kScrollBarSize);
    EXPECT_EQ(box->ScrollLimit(sbVertical), 150);
    // Scroll requests of the plain bar move the content: lines, pages, the thumb.
    box->Perform(WM_VSCROLL, MakeScrollWParam(SB_LINEDOWN, 0));
    EXPECT_EQ(box->VertOffset(), 8);
    box->Perform(WM_VSCROLL, MakeScrollWParam(SB_PAGEDOWN, 0));
    EXPECT_EQ(box->VertOffset(), 8 + 100 - 8);
    box->Perform(WM_VSCROLL, MakeScrollWParam(SB_THUMBTRACK, 1000));
    EXPECT_EQ(box->VertOffset(), 150);
    EXPECT_EQ(tall->Top(), -150);
    EXPECT_EQ(plain.Position(), 150);
    // A child that shrinks brings the offset back into the shorter range.
    tall->SetHeight(180);
    EXPECT_EQ(box->VertOffset(), 80);
    EXPECT_EQ(tall->Top(), -80);
    // A skinned bar takes over the direction: the plain bar goes and its strip is given back.
    auto* skinned = new TSXScrollBar(&root);
    skinned->SetParent(&root);
    skinned->SetAutoAlign(false);
    box->SetSXScrollBar(skinned);
    EXPECT_FALSE(plain.Visible());
    EXPECT_EQ(box->ClientWidth(), 200);
    // Wider content gets a plain horizontal bar.
    tall->SetWidth(400);
    EXPECT_TRUE(box->StandardBar(sbHorizontal).Visible());
    EXPECT_EQ(box->ClientHeight(), 100 - kScrollBarSize);
}

TEST(SXScrollingForm, AFormFileNamesABoxAndItsBarWhichTakesItsWidthFromTheThumbAndShowsWhenNeeded) {
    RegisterFrameworkClasses();
    RegisterScrollingClasses();
    qva::test::AppRig rig;
    // The thumb picture goes into the file as the writer stores it.
    TBmpArray thumbs;
    thumbs.SetName("Thumbs");
    TBitmap& b = thumbs.Picture()->Bitmap();
    b.SetSize(12, 30);
    b.Canvas().Brush.Color = clYellow;
    b.Canvas().FillRect({0, 0, 12, 30});
    const std::string thumbText = qva::test::ComponentText(&thumbs);

    TForm form(&rig.app);
    rig.LoadAndShow(form, R"(object ScrollForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Width = 300
  Height = 200
)" + thumbText + R"(  object Box: TSXScrollBox
    Left = 10
    Top = 10
    Width = 200
    Height = 100
    Color = clNone
    SXScrollBar = Bar
    object Inner: TSXScrollBox
      Left = 0
      Top = 0
      Width = 150
      Height = 300
    end
  end
  object Bar: TSXScrollBar
    Left = 0
    Top = 0
    Width = 16
    Height = 120
    ThumbBMP = Thumbs
    SBStyle = [ssZemfi]
  end
  object Spare: TSXScrollBar
    Min = 150
    Max = 400
    AutoAlign = False
  end
end
)");
    auto* box = dynamic_cast<TSXScrollBox*>(form.FindComponent("Box"));
    auto* bar = dynamic_cast<TSXScrollBar*>(form.FindComponent("Bar"));
    auto* inner = dynamic_cast<TSXScrollBox*>(form.FindComponent("Inner"));
    ASSERT_TRUE(box && bar && inner);
    EXPECT_EQ(bar->ScrolledControl(), box);
    EXPECT_EQ(box->SXScrollBar(), bar);
    EXPECT_TRUE(box->NoBackground());
    EXPECT_EQ(box->Color(), clWhite);
    EXPECT_TRUE(bar->SBStyle().Contains(ssZemfi));
    EXPECT_TRUE(bar->Visible());
    EXPECT_EQ(bar->BoundsRect(), (TRect{198, 10, 210, 110}));
    EXPECT_EQ(bar->Max(), 200);
    EXPECT_EQ(box->ClientWidth(), 188);
    EXPECT_FALSE(bar->RepeatTimer()->Enabled());
    // Min is read before Max: a Min above the default Max is no error.
    auto* spare = dynamic_cast<TSXScrollBar*>(form.FindComponent("Spare"));
    ASSERT_TRUE(spare);
    EXPECT_EQ(spare->Min(), 150);
    EXPECT_EQ(spare->Position(), 150);
    EXPECT_FALSE(spare->Visible());

    inner->SetHeight(60);  // it all fits now
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(box->ClientWidth(), 200);
}

TEST(SXCustomGrid, ASkinnedBarReplacesTheGridsOwnBarsAndCountsRows) {
    TWinControl root;
    root.SetBounds(0, 0, 300, 300);
    auto* grid = new TSXCustomGrid(&root);
    grid->SetParent(&root);
    grid->SetFixedRows(0);
    grid->SetFixedCols(0);
    grid->SetColCount(1);
    grid->SetRowCount(20);
    grid->SetBounds(0, 0, 200, 120);
    auto* bar = new TSXScrollBar(&root);
    bar->SetParent(&root);
    bar->SetScrolledControl(grid);

    EXPECT_EQ(grid->SXScrollBar(), bar);
    EXPECT_EQ(grid->ScrollBars(), ssNone);
    EXPECT_EQ(bar->Max(), (20 * 24 - 120 + 24) / 24);
    EXPECT_EQ(bar->Position(), grid->TopRow());
    EXPECT_EQ(bar->BoundsRect(), (TRect{184, 0, 200, 120}));
    EXPECT_EQ(grid->ClientWidth(), 200 - 4 - 16);  // the border, then the bar's strip
    EXPECT_EQ(bar->ThumbSize(), 20);  // rows are 24 pixels: 86 × 116 / (116 + 24 × 16)

    bar->SetPosition(5);
    EXPECT_EQ(grid->TopRow(), 5);
    grid->SetTopRow(8);
    EXPECT_EQ(bar->Position(), 8);
    grid->SetRowCount(4);  // all rows fit
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(bar->Position(), 0);

    bar->SetScrolledControl(nullptr);
    EXPECT_EQ(grid->SXScrollBar(), nullptr);
}
