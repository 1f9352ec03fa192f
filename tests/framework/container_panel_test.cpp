// Container panels: the inner rectangle and the layout in it, the frame ring, the background that
// shows only where no child covers it, the colour none over a background switcher, repainting only
// what changed, palette changes, and the notebook page with the same rule.
#include "framework/app_palette.h"
#include "framework/container_panel.h"
#include "framework/framework_classes.h"
#include "framework/framework_messages.h"

#include "core/stream.h"
#include "support/app_rig.h"
#include "ui/forms.h"
#include "ui/graphics/canvas.h"
#include "ui/std/standard_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// Paper is the surface's starting colour; Sentinel is written over every pixel to reveal which
// ones a repaint touched.
constexpr uint32_t Paper = 0x123456;
constexpr uint32_t Sentinel = 0xABCDEF;

// Row r, column c of a flat skin.
uint32_t FlatPixel(int row, int column) { return (uint32_t(0x10 * (row + 1)) << 16) | uint32_t(0x40 * column + 1); }
// Each pixel of a background picture tells where it lies.
uint32_t PicturePixel(int x, int y) { return 0x800000u | (uint32_t(x) << 8) | uint32_t(y); }

// Fills a rows-by-columns grid of w by h cells, each cell solid with FlatPixel(r, c), and gives
// the array that grid so a cell index selects one cell; for example, row 0, column 2 is 0x100000 |
// 0x81 = 0x100081.
void FlatSkin(TBmpArray& a, int columns, int rows, int w, int h) {
    TBitmap& b = a.Picture()->Bitmap();
    b.SetSize(columns * w, rows * h);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            b.Canvas().Brush.Color = PixelToColor(FlatPixel(r, c));
            b.Canvas().FillRect(Bounds(c * w, r * h, w, h));
        }
    a.SetCollumns(columns);
    a.SetRows(rows);
}

// Makes a w by h picture in which pixel x, y holds PicturePixel(x, y), so any sampled pixel shows
// which picture coordinate was drawn there; x and y must stay below 256 to fit in their bytes.
void PictureSkin(TBmpArray& a, int w, int h) {
    TBitmap& b = a.Picture()->Bitmap();
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.Surface().SetPixel(x, y, PicturePixel(x, y));
}

// Written and read back as an 8-bit BMP, so the array has the file's palette.
void EightBit(TBmpArray& a) {
    // The pixel format is changed on a copy, so the array's own bitmap stays as it was until the
    // reload replaces it.
    TBitmap copy(a.Picture()->Bitmap());
    copy.SetPixelFormat(pf8bit);
    TMemoryStream s;
    copy.SaveToStream(s);
    s.SetPosition(0);
    a.Picture()->LoadFromStream(s);
}

// Fixture: a 200 by 150 root holding a yellow panel at 20, 10 sized 160 by 120, a flat 8-column
// skin of 16 by 8 cells, and a record of every rectangle the root paints.
struct PanelTest : ::testing::Test {
    PanelTest() {
        RegisterFrameworkClasses();
        SetAppPalette(nullptr);
        root.SetBounds(0, 0, 200, 150);
        panel->SetParent(&root);
        panel->SetBounds(20, 10, 160, 120);
        panel->SetColor(clYellow);
        FlatSkin(lines, 8, 1, 16, 8);
        root.SetPaintSurface(&surface, [this](const TRect& r) { painted.push_back(r); });
    }
    ~PanelTest() override { SetAppPalette(nullptr); }
    // Paints everything once and then clears the record, so later checks see only what the next
    // change repaints.
    void PaintAll() {
        root.Invalidate();
        root.Update();
        painted.clear();
    }
    uint32_t At(int x, int y) const { return surface.Pixel(20 + x, 10 + y); }  // panel coordinates
    int Count(uint32_t pixel) const {
        int n = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) n += surface.Pixel(x, y) == pixel;
        return n;
    }
    template <class T>
    T* Child(TWinControl* parent, const TRect& bounds) {
        // The root is always the owner while the parent is set separately, so a child's owner and
        // its visual parent can differ.
        auto* c = new T(&root);
        c->SetParent(parent);
        c->SetBoundsRect(bounds);
        return c;
    }

    // Members are built in declaration order: panel's initialiser needs root, and because root
    // comes after lines, root and its children are destroyed before the skin they point at.
    TSurface surface{200, 150, Paper};
    std::vector<TRect> painted;
    TBmpArray lines;
    TWinControl root;
    TContainerPanel* panel = new TContainerPanel(&root);
};

}  // namespace

TEST_F(PanelTest, ChildrenAreLaidOutInTheInnerRectangleOfTheFramerOrOfTheFrameRect) {
    auto* client = Child<TContainerPanel>(panel, {0, 0, 10, 10});
    client->SetAlign(alClient);
    // With no margins set, alClient fills the whole 160 by 120 client area.
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 160, 120}));

    panel->FrameRect()->SetRect({3, 4, 5, 6});  // margins
    // Margins of left 3, top 4, right 5 and bottom 6 give a right edge of 160 - 5 = 155 and a
    // bottom edge of 120 - 6 = 114.
    EXPECT_EQ(panel->InnerRect(), (TRect{3, 4, 155, 114}));
    EXPECT_EQ(client->BoundsRect(), panel->InnerRect());

    auto* framer = new TFramer(&root);
    framer->SetGBmpArray(&lines);
    framer->SetFrameParts(AllFrameParts - TFrameParts{fp_Right});
    panel->SetFramer(framer);  // the framer wins over the margins, with its own parts
    // The framer's cells are 16 by 8, so the left inset is 16 and the top inset is 8; the bottom
    // loses 8, giving 112; the right edge stays at 160 because fp_Right is excluded.
    EXPECT_EQ(panel->InnerRect(), (TRect{16, 8, 160, 112}));
    EXPECT_EQ(client->BoundsRect(), panel->InnerRect());

    delete framer;
    EXPECT_EQ(panel->Framer(), nullptr);
    EXPECT_EQ(panel->InnerRect(), (TRect{3, 4, 155, 114}));

    // A handler that lays the children out itself keeps the platform's layout away.
    bool handle = true;
    int asked = 0;
    panel->OnAlignControls = TAlignControlsEvent([&](TObject*, bool& handled) {
        ++asked;
        handled = handle;
    });
    // Changing the margins triggers a realign, which asks the handler; while the handler claims
    // the layout, the child keeps its old bounds.
    panel->FrameRect()->SetRect({0, 0, 0, 0});
    EXPECT_GE(asked, 1);
    EXPECT_EQ(client->BoundsRect(), (TRect{3, 4, 155, 114}));
    handle = false;
    // Once the handler declines, the platform's layout runs and the child fills the client area
    // again, now that the margins are zero.
    panel->Realign();
    EXPECT_EQ(client->BoundsRect(), (TRect{0, 0, 160, 120}));
}

TEST_F(PanelTest, WithoutAFramerTheRingIsBlackUnlessOnPaintFramePaintsIt) {
    // This makes a 2-pixel ring on every side: pixels 0 and 1 belong to the frame, and from pixel
    // 2 on the yellow inside shows.
    panel->FrameRect()->SetRect({2, 2, 2, 2});
    PaintAll();
    EXPECT_EQ(At(0, 0), 0x000000u);
    EXPECT_EQ(At(159, 119), 0x000000u);
    EXPECT_EQ(At(2, 2), ColorToPixel(clYellow));

    panel->OnPaintFrame = TNotifyEvent([&](TObject*) {
        panel->Canvas().Brush.Color = clRed;
        panel->Canvas().FillRect(panel->ClientRect());  // clipped to the ring
    });
    PaintAll();
    // Column 1 lies in the ring, so the handler's red shows there while the middle stays yellow.
    EXPECT_EQ(At(1, 60), ColorToPixel(clRed));
    EXPECT_EQ(At(80, 60), ColorToPixel(clYellow));
}

TEST_F(PanelTest, WithAFramerThePanelPaintsAllEightPartsWhateverTheFramerShows) {
    auto* framer = new TFramer(&root);
    framer->SetGBmpArray(&lines);
    framer->SetFrameParts({fp_Top, fp_Right, fp_Bottom, fp_Left});
    framer->SetVisible(false);
    panel->SetFramer(framer);
    PaintAll();
    // Each part's index selects its column in the flat skin, so FlatPixel(0, part) is the colour
    // expected at that part.
    EXPECT_EQ(At(0, 0), FlatPixel(0, fp_LeftTop));
    EXPECT_EQ(At(159, 0), FlatPixel(0, fp_RightTop));
    EXPECT_EQ(At(80, 119), FlatPixel(0, fp_Bottom));
    EXPECT_EQ(At(159, 60), FlatPixel(0, fp_Right));
    EXPECT_EQ(At(80, 60), ColorToPixel(clYellow));
}

TEST_F(PanelTest, AnOpaqueChildCoveringTheInnerRectangleLeavesNoBackgroundToPaint) {
    int backgrounds = 0;
    panel->OnPaintBkgnd = TNotifyEvent([&](TObject*) { ++backgrounds; });
    panel->FrameRect()->SetRect({4, 4, 4, 4});
    auto* cover = Child<TSwitcher>(panel, {0, 0, 10, 10});
    cover->SetBitmapArray(&lines);
    cover->SetBoundsRect(panel->InnerRect());
    PaintAll();
    EXPECT_EQ(backgrounds, 0);
    EXPECT_EQ(Count(ColorToPixel(clYellow)), 0);
    EXPECT_EQ(At(4, 4), FlatPixel(0, 0));

    cover->SetWidth(100);  // now part of the inner rectangle shows
    PaintAll();
    EXPECT_EQ(backgrounds, 1);
    // x 150 lies right of the 100-wide cover that starts at 4, yet still inside the inner
    // rectangle, which ends at 156.
    EXPECT_EQ(At(150, 60), ColorToPixel(clYellow));
}

TEST_F(PanelTest, ChildrenTakeTheirShapesOutOfTheBackgroundAndOpaqueOnesTheirRectangles) {
    TRgn clip;
    // The handler captures the clip in force while the background is painted, so the checks below
    // can see which areas the children removed.
    panel->OnPaintBkgnd = TNotifyEvent([&](TObject*) { clip = panel->Canvas().EffectiveClip(); });
    auto* round = Child<TSwitcher>(panel, {10, 10, 40, 40});
    round->SetBitmapArray(&lines);
    round->SetRegObjType(rt_Circle);
    // The circle spans the switcher's full 30 by 30, so its centre at panel 25, 25 is cut out
    // while the corner at 11, 11 is not.
    static_cast<TRectRegion*>(round->RegObj())->Rect()->SetRect({0, 0, 30, 30});
    auto* square = Child<TSwitcher>(panel, {60, 10, 90, 40});
    square->SetBitmapArray(&lines);
    auto* glass = Child<TSwitcher>(panel, {100, 10, 130, 40});
    glass->SetTransparent(true);
    // With 16 by 8 cells, the framer's ring begins at its own edge, so panel 12, 62 lies on the
    // ring and 60, 85 lies well inside it.
    auto* framer = Child<TFramer>(panel, {10, 60, 110, 110});
    framer->SetGBmpArray(&lines);
    PaintAll();
    auto background = [&](int x, int y) { return clip.Contains(20 + x, 10 + y); };  // panel to device
    EXPECT_FALSE(background(25, 25));   // the circle
    EXPECT_TRUE(background(11, 11));    // the corner of its rectangle
    EXPECT_FALSE(background(61, 11));   // an opaque control
    EXPECT_TRUE(background(115, 25));   // a transparent one
    EXPECT_FALSE(background(12, 62));   // the framer's ring
    EXPECT_TRUE(background(60, 85));    // inside it
    EXPECT_EQ(At(22, 16), FlatPixel(0, 0));  // its cell, inside the circle
}

TEST_F(PanelTest, AStateChangeOfOneButtonRepaintsOnlyThatButton) {
    TBmpArray back;
    PictureSkin(back, 200, 150);
    auto* backSwitcher = Child<TSwitcher>(&root, {0, 0, 200, 150});
    backSwitcher->SetBitmapArray(&back);
    backSwitcher->SendToBack();
    // The panel takes its background from a switcher that sits behind everything at the root's
    // origin.
    panel->SetBkgndBmp(backSwitcher);
    auto* framer = new TFramer(&root);
    framer->SetGBmpArray(&lines);
    panel->SetFramer(framer);
    TBmpArray buttons;
    FlatSkin(buttons, 1, 4, 30, 20);
    std::vector<TPaintedButton*> row;
    for (int i = 0; i < 3; ++i) {
        // The buttons are 30 by 20 at panel x 20, 60 and 100, each showing a skin of one column
        // and four rows.
        auto* b = Child<TPaintedButton>(panel, Bounds(20 + 40 * i, 20, 30, 20));
        b->SetBitmapArray(&buttons);
        row.push_back(b);
    }
    PaintAll();
    // Panel point 60, 60 is root point 80, 70, and the background switcher sits at the root's
    // origin, so picture pixel 80, 70 shows there.
    EXPECT_EQ(At(60, 60), PicturePixel(80, 70));  // the panel shows the picture under it
    EXPECT_EQ(At(61, 21), FlatPixel(0, 0));

    // Every pixel is overwritten with Sentinel, so any pixel a repaint touches no longer holds it.
    std::fill_n(surface.Data(), 200 * 150, Sentinel);
    row[1]->SetState(2);  // hot: paints at once
    TRgn area;
    for (const TRect& r : painted) area = area | TRgn(r);
    // The union of painted rectangles is exactly the middle button in root coordinates: x 20 + 60
    // = 80 and y 10 + 20 = 30.
    EXPECT_EQ(area, TRgn(Bounds(20 + 60, 10 + 20, 30, 20)));
    EXPECT_EQ(At(61, 21), FlatPixel(3, 0));
    // Only the button's 30 by 20 pixels lost the sentinel; the background, the frame and the other
    // buttons were not repainted.
    EXPECT_EQ(Count(Sentinel), 200 * 150 - 30 * 20);
}

TEST_F(PanelTest, PaletteChangesRepaintWhatHasAPaletteAndReachTheChildren) {
    EXPECT_EQ(panel->GetPalette(), nullptr);
    TBmpArray skin;
    FlatSkin(skin, 1, 2, 20, 10);
    EightBit(skin);
    auto* lamp = Child<TSwitcher>(panel, {10, 10, 30, 20});
    lamp->SetBitmapArray(&skin);
    Child<TFramer>(panel, {50, 50, 100, 100});
    PaintAll();
    // Update paints whatever is pending, so the region checked next holds only what the palette
    // message invalidates.
    root.Update();
    panel->Perform(WM_PALETTECHANGED);
    // Only the 8-bit lamp and the framer are invalidated, in root coordinates: the lamp at 20 +
    // 10, 10 + 10 and the framer at 20 + 50, 10 + 50.
    EXPECT_EQ(root.UpdateRegion(), TRgn(Bounds(30, 20, 20, 10)) | TRgn(Bounds(70, 60, 50, 50)));

    PaintAll();
    // With the lamp's palette set as the application palette, the panel reports that palette, and
    // a palette change then invalidates the whole panel.
    SetAppPalette(skin.Bitmap().Palette());
    EXPECT_EQ(panel->GetPalette(), skin.Bitmap().Palette());
    panel->Perform(WM_PALETTECHANGED);
    EXPECT_EQ(root.UpdateRegion(), TRgn(panel->BoundsRect()));

    TBmpArray back;
    PictureSkin(back, 20, 20);
    auto* backSwitcher = Child<TSwitcher>(&root, {0, 0, 20, 20});
    backSwitcher->SetBitmapArray(&back);
    panel->SetBkgndBmp(backSwitcher);
    EXPECT_EQ(panel->GetPalette(), nullptr);  // a 24-bit background has none
}

TEST_F(PanelTest, AResizeRepaintsThePanelAndFiresOnResize) {
    int resized = 0;
    panel->OnResize = TNotifyEvent([&](TObject*) { ++resized; });
    PaintAll();
    panel->SetWidth(100);
    EXPECT_EQ(resized, 1);
    EXPECT_TRUE(root.UpdateRegion().Contains(20 + 50, 10 + 60));
    panel->SetLeft(30);  // a move is no resize
    EXPECT_EQ(resized, 1);
}

TEST(ContainerPanelForm, ColourNoneShowsTheBackgroundSwitcherShiftedByThePanelsPosition) {
    RegisterFrameworkClasses();
    qva::test::AppRig rig;
    TForm form(&rig.app);
    // Both panels have Color = clNone and use Back as their background; Inner takes its frame from
    // the hidden framer Frm, while Outside has only a 2-pixel left margin.
    rig.LoadAndShow(form, R"(object PanelsForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Width = 300
  Height = 200
  object Lines: TBmpArray
    Collumns = 8
  end
  object Back: TSwitcher
    Left = 10
    Top = 10
  end
  object Frm: TFramer
    Left = 0
    Top = 0
    Visible = False
    GBmpArray = Lines
  end
  object Inner: TContainerPanel
    Left = 40
    Top = 30
    Width = 100
    Height = 60
    Color = clNone
    BkgndBmp = Back
    Framer = Frm
  end
  object Outside: TContainerPanel
    Left = 5
    Top = 100
    Width = 40
    Height = 40
    Color = clNone
    BkgndBmp = Back
    FrameRect.Left = 2
  end
end
)");
    auto* inner = dynamic_cast<TContainerPanel*>(form.FindComponent("Inner"));
    auto* outside = dynamic_cast<TContainerPanel*>(form.FindComponent("Outside"));
    auto* back = dynamic_cast<TSwitcher*>(form.FindComponent("Back"));
    auto* frm = dynamic_cast<TFramer*>(form.FindComponent("Frm"));
    ASSERT_TRUE(inner && outside && back && frm);
    // Colour none is stored as the no-background flag, and Color itself then reports clWhite.
    EXPECT_TRUE(inner->NoBackground());
    EXPECT_EQ(inner->Color(), clWhite);
    EXPECT_EQ(inner->Framer(), frm);
    EXPECT_EQ(frm->BLeft()->Idx(), fp_Left);
    EXPECT_EQ(outside->FrameRect()->Left(), 2);
    // Written back, the part sources carry what the group set; the default parts are left out.
    const std::string written = qva::test::ComponentText(&form);
    // BLeft.Idx was just read as fp_Left, so the 7 written here is that part's index.
    EXPECT_NE(written.find("BLeft.Idx = 7"), std::string::npos) << written;
    EXPECT_NE(written.find("BLeft.BmpArray = Lines"), std::string::npos) << written;
    EXPECT_EQ(written.find("FrameParts"), std::string::npos) << written;
    EXPECT_NE(written.find("BkgndBmp = Back"), std::string::npos) << written;

    // The skin is filled only after loading, because the form text gives Lines nothing but its
    // column count.
    FlatSkin(*dynamic_cast<TBmpArray*>(form.FindComponent("Lines")), 8, 1, 16, 8);
    TBmpArray picture;
    PictureSkin(picture, 250, 180);
    back->SetBitmapArray(&picture);
    // What lies under a panel without a background stays as it was.
    TSurface& pixels = *form.PaintSurface();
    std::fill_n(pixels.Data(), pixels.Width() * pixels.Height(), Sentinel);
    form.Invalidate();
    form.Update();
    // The inner panel sits 30, 20 into the picture; its frame comes from the framer.
    EXPECT_EQ(pixels.Pixel(40 + 50, 30 + 30), PicturePixel(30 + 50, 20 + 30));
    EXPECT_EQ(pixels.Pixel(40, 30), FlatPixel(0, fp_LeftTop));
    // The outside panel lies left of the picture: nothing paints its inside.
    EXPECT_EQ(pixels.Pixel(5 + 20, 100 + 20), Sentinel);
    EXPECT_EQ(pixels.Pixel(5, 100 + 20), 0x000000u);  // its plain ring
    // No background is erased under a panel of colour none.
    TSurface probe(10, 10, Sentinel);
    TCanvas canvas(&probe);
    // The message returns 1 without drawing on the canvas, so the sentinel survives.
    EXPECT_EQ(inner->Perform(WM_ERASEBKGND, CanvasParam(canvas)), 1);
    EXPECT_EQ(probe.Pixel(5, 5), Sentinel);
}

TEST(ContainerPanelForm, ANotebookPageOfColourNoneNeverErasesItsBackground) {
    RegisterStandardClasses();
    RegisterFrameworkClasses();
    qva::test::AppRig rig;
    TForm form(&rig.app);
    // The first page sets Color = clNone; the second keeps its default colour.
    rig.LoadAndShow(form, R"(object PagesForm: TForm
  Width = 200
  Height = 100
  object Book: TNotebook
    Width = 100
    Height = 50
    object TMyPage
      Caption = 'Clear'
      Color = clNone
    end
    object TMyPage
      Caption = 'Plain'
    end
  end
end
)");
    auto* book = dynamic_cast<TNotebook*>(form.FindComponent("Book"));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->PageCount(), 2);
    auto* clear = dynamic_cast<TMyPage*>(book->Page(0));
    auto* plain = dynamic_cast<TMyPage*>(book->Page(1));
    ASSERT_TRUE(clear && plain);
    EXPECT_TRUE(clear->NoBackground());
    EXPECT_EQ(clear->Color(), clWhite);
    EXPECT_FALSE(plain->NoBackground());
    TSurface probe(10, 10, Sentinel);
    TCanvas canvas(&probe);
    EXPECT_EQ(clear->Perform(WM_ERASEBKGND, CanvasParam(canvas)), 1);
    EXPECT_EQ(probe.Pixel(5, 5), Sentinel);
    plain->Perform(WM_ERASEBKGND, CanvasParam(canvas));
    // The plain page erases with its default colour, clBtnFace.
    EXPECT_EQ(probe.Pixel(5, 5), ColorToPixel(clBtnFace));
}
