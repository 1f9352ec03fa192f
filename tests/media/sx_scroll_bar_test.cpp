// The skinned scroll bar: parameters and their failure, thumb sizes (plain, at the 20-pixel floor,
// whole repeats of a patterned thumb), placement beside its control, clicks, repeat while held,
// dragging to the end, keys, and how a skinned bar looks.
#include "media/sx_scroll_bar.h"
#include "media/sx_scrolling.h"

#include "framework/my_timer.h"
#include "platform/clock.h"
#include "platform/exceptions.h"
#include "platform/virtual_keys.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/canvas.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qva;

namespace {

constexpr uint32_t Paper = 0x123456;

// A bitmap array whose pixel (x, y) is pixel(x, y).
void PaintSkin(TBmpArray& a, int columns, int rows, int cellW, int cellH, const std::function<uint32_t(int, int)>& pixel) {
    TBitmap& b = a.Picture()->Bitmap();
    b.SetSize(columns * cellW, rows * cellH);
    for (int y = 0; y < rows * cellH; ++y)
        for (int x = 0; x < columns * cellW; ++x) b.Surface().SetPixel(x, y, pixel(x, y));
    a.SetCollumns(columns);
    a.SetRows(rows);
}

// Arrow cells: one flat colour per (row, column).
uint32_t ArrowPixel(int row, int column) { return 0x200000u * uint32_t(row + 1) + 0x40u * uint32_t(column + 1); }
// Thumb rows: each row of the two ends its own colour, the middle rows another family.
uint32_t ThumbRow(int y) { return 0x00A000u + uint32_t(y); }
constexpr uint32_t BodyPixel = 0x336699;

struct BarTest : ::testing::Test {
    BarTest() {
        TTimerManager::Instance().SetClock(&clock);
        RegisterScrollingClasses();
        root.SetBounds(0, 0, 300, 200);
        root.SetPaintSurface(&surface);
        box->SetParent(&root);
        box->SetBounds(10, 10, 200, 100);
        content->SetParent(box);
        content->SetBounds(0, 0, 150, 300);
        bar->SetParent(&root);
    }
    ~BarTest() override { TTimerManager::Instance().SetClock(nullptr); }

    // Client point of the bar → top-level point.
    TPoint At(int x, int y) const { return {bar->Left() + x, bar->Top() + y}; }
    void Press(TPoint p) { root.DispatchMouse(WM_LBUTTONDOWN, 0, p); }
    void Move(TPoint p) { root.DispatchMouse(WM_MOUSEMOVE, ssLeft, p); }
    void Release(TPoint p) { root.DispatchMouse(WM_LBUTTONUP, 0, p); }
    void Attach() { box->SetSXScrollBar(bar); }
    void Skin() {
        PaintSkin(arrows, 2, 2, 16, 17, [](int x, int y) { return ArrowPixel(y / 17, x / 16); });
        PaintSkin(thumbs, 1, 1, 16, 30, [](int, int y) { return ThumbRow(y); });
        PaintSkin(body, 1, 1, 16, 4, [](int, int) { return BodyPixel; });
        bar->SetUpArrowBMP(&arrows);
        bar->SetDnArrowBMP(&arrows);
        bar->SetDnArrowBMPColumn(1);
        bar->SetThumbBMP(&thumbs);
        bar->SetBodyBMP(&body);
        bar->SetThumbTopSize(5);
        bar->SetThumbBottomsize(5);
    }
    uint32_t BarPixel(int x, int y) {
        root.Update();
        const TPoint p = At(x, y);
        return surface.Pixel(p.X, p.Y);
    }

    TVirtualClock clock;
    TSurface surface{300, 200, Paper};
    TWinControl root;
    TBmpArray arrows, thumbs, body;
    TSXScrollBox* box = new TSXScrollBox(&root);
    TWinControl* content = new TWinControl(&root);
    TSXScrollBar* bar = new TSXScrollBar(&root);
};

}  // namespace

TEST_F(BarTest, ParametersAreCheckedAndClampedAndEachChangeIsSignalledOnce) {
    std::vector<int> changes;
    bar->OnChange = [&](TObject*) { changes.push_back(bar->Position()); };
    try {
        bar->SetParams(0, 10, 5);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message, "TSXScrollBar.SetParams: Max < Min");
    }
    bar->SetParams(50, 0, 40);  // clamped to Max
    EXPECT_EQ(bar->Position(), 40);
    bar->SetMax(30);  // the position follows the range
    bar->SetMax(30);
    bar->SetPosition(-5);
    EXPECT_EQ(changes, (std::vector<int>{40, 30, 0}));
}

TEST_F(BarTest, ThumbSizesFollowTheShownShareWithAFloorOf20AndWholeRepeatsOfAPatternedThumb) {
    // A bar 120 pixels long has 86 of track between its 17-pixel arrows. The scrolled control
    // shows 100 pixels.
    struct Case {
        const char* what;
        int barLength, range;
        bool zemfi;
        int thumb;
    };
    const Case cases[] = {
        {"half the content shows", 120, 100, false, 43},
        {"a very long content", 120, 100000, false, 20},
        {"less than 20 pixels of track would be left", 80, 10, false, 26},
        {"one repeat of the middle", 120, 100, true, 30},
        {"three repeats", 200, 100, true, 70},
        {"longer than the track: no thumb", 60, 10, true, 0},
    };
    PaintSkin(thumbs, 1, 1, 16, 30, [](int, int y) { return ThumbRow(y); });
    auto* shown = new TWinControl(&root);
    shown->SetParent(&root);
    shown->SetBounds(0, 0, 50, 100);
    bar->SetAutoAlign(false);
    bar->SetScrolledControl(shown);
    bar->SetThumbBMP(&thumbs);
    bar->SetThumbTopSize(5);
    bar->SetThumbBottomsize(5);
    for (const Case& c : cases) {
        bar->SetHeight(c.barLength);
        bar->SetSBStyle(c.zemfi ? TSBStyles{ssZemfi} : TSBStyles{});
        bar->SetRange(c.range, 0);
        EXPECT_EQ(bar->ThumbSize(), c.thumb) << c.what;
    }
    bar->SetScrolledControl(nullptr);  // nothing to measure against
    bar->SetSBStyle({});
    bar->SetRange(100, 0);
    EXPECT_EQ(bar->ThumbSize(), 20);
}

TEST_F(BarTest, ContentExactlyAsTallAsTheClientHidesTheBarAndResetsItsPosition) {
    Attach();
    ASSERT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Max(), 200);
    // The bar lies along the box's right edge, over the strip the box keeps free for it.
    EXPECT_EQ(bar->BoundsRect(), (TRect{194, 10, 210, 110}));
    EXPECT_EQ(box->ClientWidth(), 184);
    bar->SetPosition(150);
    EXPECT_EQ(box->VertOffset(), 150);

    std::vector<TControl*> told;
    bar->SetAutoAlign(false);
    bar->OnVisibleChanged = [&](TObject*, TControl* c) { told.push_back(c); };
    content->SetHeight(400);  // still scrolled: the child's top is -150
    EXPECT_EQ(bar->Max(), 300);
    EXPECT_EQ(bar->Position(), 150);
    content->SetHeight(100);  // exactly as tall as the box's client area
    EXPECT_FALSE(bar->Visible());
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->Max(), TSXScrollBar::kInvisibleMax);
    EXPECT_EQ(box->VertOffset(), 0);
    EXPECT_EQ(content->Top(), 0);
    EXPECT_EQ(told, (std::vector<TControl*>{box}));
}

TEST_F(BarTest, ABarBesideAControlOfAnotherParentFailsToAlign) {
    auto* other = new TWinControl(&root);
    other->SetParent(&root);
    box->SetParent(other);
    try {
        bar->AlignToControl(box, false);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message, "TSXScrollBar.AlignToControl: ScrollBar.Parent <> ScrolledControl.Parent");
    }
    box->SetParent(&root);
    bar->SetKind(sbHorizontal);
    // Wide but not tall: no plain vertical bar takes part of the width.
    content->SetBounds(0, 0, 500, 50);
    box->SetSXHorzScrollBar(bar);
    // Along the bottom edge, as wide as the client area.
    EXPECT_EQ(bar->BoundsRect(), (TRect{10, 94, 210, 110}));
    EXPECT_EQ(box->ClientHeight(), 84);
    EXPECT_EQ(bar->Max(), 300);
}

TEST_F(BarTest, ClicksStepByALineOrAPageAndAHeldButtonRepeatsEvery50ms) {
    Attach();
    Press(At(8, 95));  // the down arrow
    EXPECT_EQ(bar->PressedPart(), TSXScrollBarPart::DnArrow);
    Release(At(8, 95));
    EXPECT_EQ(bar->Position(), 1);
    EXPECT_EQ(box->VertOffset(), 1);

    Press(At(8, 95));
    clock.Advance(49);
    EXPECT_EQ(bar->Position(), 1);
    clock.Advance(101);
    EXPECT_EQ(bar->Position(), 4);  // three ticks
    Release(At(8, 95));
    EXPECT_EQ(bar->Position(), 4);  // no extra step after repeats
    EXPECT_FALSE(bar->RepeatTimer()->Enabled());
    clock.Advance(200);
    EXPECT_EQ(bar->Position(), 4);

    // The track after the thumb pages forward by what the box shows, less a line.
    Press(At(8, 80));
    EXPECT_EQ(bar->PressedPart(), TSXScrollBarPart::PageForward);
    Release(At(8, 80));
    EXPECT_EQ(bar->Position(), 4 + 99);
    bar->SetLargeChange(10);
    Press(At(8, 20));
    EXPECT_EQ(bar->PressedPart(), TSXScrollBarPart::PageBack);
    Release(At(8, 20));
    EXPECT_EQ(bar->Position(), 93);
    Press(At(8, 3));  // the up arrow at the bar's start
    Release(At(8, 3));
    EXPECT_EQ(bar->Position(), 92);
    EXPECT_EQ(box->VertOffset(), 92);
}

TEST_F(BarTest, DraggingTheThumbMovesTheControlAsItGoesAndTheEndGivesMaxExactly) {
    Attach();
    const int thumb = bar->ThumbSize();
    ASSERT_EQ(thumb, 22);  // 66 × 100 / 300
    const int grabAt = 17 + thumb / 2;
    Press(At(8, grabAt));
    ASSERT_EQ(bar->PressedPart(), TSXScrollBarPart::Thumb);
    Move(At(8, grabAt + 11));
    EXPECT_EQ(bar->ThumbOffset(), 11);
    EXPECT_EQ(bar->Position(), 0);  // the position comes with the next tick
    clock.Advance(50);
    EXPECT_EQ(bar->Position(), 50);  // 200 × 11 / 44
    EXPECT_EQ(box->VertOffset(), 50);
    Move(At(8, 400));  // far past the end: the thumb stops at the end of the track
    EXPECT_EQ(bar->ThumbOffset(), bar->FreeTrack());
    Release(At(8, 400));
    EXPECT_EQ(bar->Position(), 200);
    EXPECT_EQ(box->VertOffset(), 200);
    Press(At(8, 17 + bar->ThumbOffset() + 1));
    Move(At(8, -50));
    Release(At(8, -50));
    EXPECT_EQ(bar->Position(), 0);
    EXPECT_EQ(bar->ThumbOffset(), 0);
}

TEST_F(BarTest, KeysOfTheFocusedBoxScrollItThroughItsBar) {
    Attach();
    box->SetFocus();
    struct Step {
        uint16_t key;
        int position;
    };
    const Step steps[] = {{VK_DOWN, 1}, {VK_NEXT, 100}, {VK_UP, 99}, {VK_END, 200}, {VK_PRIOR, 101}, {VK_HOME, 0},
                          {VK_LEFT, 0}};
    for (const Step& s : steps) {
        root.DispatchKey(WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(bar->Position(), s.position) << "key " << s.key;
        EXPECT_EQ(box->VertOffset(), s.position) << "key " << s.key;
    }
    content->SetHeight(100);  // nothing to scroll: keys do nothing
    root.DispatchKey(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(box->VertOffset(), 0);
}

TEST_F(BarTest, ASkinnedBarShowsItsArrowsPressedAndReleasedAndKeepsTheThumbsEndsUnscaled) {
    Skin();
    Attach();
    root.Invalidate();
    EXPECT_EQ(BarPixel(8, 8), ArrowPixel(0, 0));    // up arrow, released
    EXPECT_EQ(BarPixel(8, 92), ArrowPixel(0, 1));   // down arrow (its column), released
    EXPECT_EQ(BarPixel(8, 17 + 30), BodyPixel);     // the track after the thumb
    // The thumb: 22 pixels drawn from a 30-pixel picture; five rows at each end as they are.
    const int top = 17 + bar->ThumbOffset();
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(BarPixel(8, top + y), ThumbRow(y)) << y;
        EXPECT_EQ(BarPixel(8, top + 21 - y), ThumbRow(29 - y)) << y;
    }
    for (int y = 5; y < 17; ++y) {
        const uint32_t p = BarPixel(8, top + y);
        EXPECT_TRUE(p >= ThumbRow(5) && p <= ThumbRow(24)) << y;  // from the middle only
    }

    Press(At(8, 92));
    EXPECT_EQ(BarPixel(8, 92), ArrowPixel(1, 1));  // pressed row
    EXPECT_EQ(BarPixel(8, 8), ArrowPixel(0, 0));
    Release(At(8, 92));
    EXPECT_EQ(BarPixel(8, 92), ArrowPixel(0, 1));

    // Without bitmaps: red arrows, a teal track, a yellow thumb.
    bar->SetUpArrowBMP(nullptr);
    bar->SetDnArrowBMP(nullptr);
    bar->SetThumbBMP(nullptr);
    bar->SetBodyBMP(nullptr);
    EXPECT_EQ(BarPixel(8, 8), ColorToPixel(clRed));
    EXPECT_EQ(BarPixel(8, 17 + bar->ThumbOffset() + 2), ColorToPixel(clYellow));
    EXPECT_EQ(BarPixel(8, 80), ColorToPixel(clTeal));
}
