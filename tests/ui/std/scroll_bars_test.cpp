// Scroll bars: the stand-alone control read from object text, its painting, and the user's
// presses, held presses, thumb drags and keys turned into positions.
#include "std_rig.h"
#include "ui/std/scroll_bars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;
using qva::test::TStdRig;

namespace {

// A vertical bar at (10, 10), 16 x 116: arrows of 16, a track of 84, a square thumb of 16.
constexpr const char* kBar = R"(object Bar: TScrollBar
  Left = 10
  Top = 10
  Width = 16
  Height = 116
  Kind = sbVertical
  LargeChange = 10
  Max = 50
end)";

struct BarRig : TStdRig {
    TScrollBar* bar = nullptr;
    std::vector<TScrollCode> codes;
    int changes = 0;
    BarRig() {
        RegisterScrollBarClasses();
        bar = Load<TScrollBar>(kBar);
        bar->OnScroll = [this](TObject*, TScrollCode c, int&) { codes.push_back(c); };
        bar->OnChange = [this](TObject*) { ++changes; };
        Pump();
    }
    int ThumbTop() { return 10 + 16 + bar->Bar().ThumbOffset(); }
};

}  // namespace

TEST(ScrollBar, ReadFromTextPaintsArrowsTrackAndThumb) {
    BarRig r;
    EXPECT_EQ(r.bar->Kind(), sbVertical);
    EXPECT_EQ(r.bar->BoundsRect(), Rect(10, 10, 26, 126));
    EXPECT_EQ(r.bar->Max(), 50);
    EXPECT_EQ(r.bar->Bar().ThumbSize(), 16);
    EXPECT_EQ(r.Pixel(17, 16), ColorToPixel(clBtnText));      // the up arrow's glyph
    EXPECT_EQ(r.Pixel(17, 117), ColorToPixel(clBtnText));     // the down arrow's
    EXPECT_EQ(r.Pixel(12, 12), ColorToPixel(clBtnFace));      // the arrow's face
    EXPECT_EQ(r.Pixel(18, 30), ColorToPixel(clBtnFace));      // the thumb at the top
    EXPECT_EQ(r.Pixel(18, 80), ColorToPixel(clScrollBar));    // the track
    r.bar->SetPosition(50);
    EXPECT_EQ(r.Pixel(18, 30), ColorToPixel(clScrollBar));
    EXPECT_EQ(r.Pixel(18, 100), ColorToPixel(clBtnFace));     // the thumb at the bottom
    EXPECT_EQ(r.changes, 1);
}

TEST(ScrollBar, ArrowAndTrackClicksStepAndHeldPressesRepeatUntilTheThumbReachesThePointer) {
    BarRig r;
    r.Click(17, 120);  // down arrow
    EXPECT_EQ(r.bar->Position(), 1);
    EXPECT_EQ(r.codes, (std::vector<TScrollCode>{scLineDown, scEndScroll}));
    r.Click(17, 12);
    r.Click(17, 12);  // up arrow, stopping at Min
    EXPECT_EQ(r.bar->Position(), 0);
    EXPECT_EQ(r.changes, 2);

    r.codes.clear();
    r.sys.InjectMouseDown(17, 80);  // track below the thumb: a page at once
    r.Pump();
    EXPECT_EQ(r.bar->Position(), 10);
    r.Advance(399);
    EXPECT_EQ(r.bar->Position(), 10);  // the first repeat waits
    r.Advance(1);
    EXPECT_EQ(r.bar->Position(), 20);
    r.Advance(50 * 10);  // repeats stop once the thumb lies under the pointer
    const int stopped = r.bar->Position();
    EXPECT_EQ(stopped, 30);
    EXPECT_LE(r.ThumbTop(), 80);
    EXPECT_GT(r.ThumbTop() + 16, 80);
    r.sys.InjectMouseUp(17, 80);
    r.Pump();
    EXPECT_EQ(r.codes.back(), scEndScroll);
    r.Advance(1000);
    EXPECT_EQ(r.bar->Position(), stopped);
}

TEST(ScrollBar, DraggingTheThumbTracksAndTheTrackEndGivesMaxExactly) {
    BarRig r;
    std::vector<int> tracked;
    r.bar->OnScroll = [&](TObject*, TScrollCode c, int& pos) {
        if (c == scTrack) tracked.push_back(pos);
        r.codes.push_back(c);
    };
    r.sys.InjectMouseDown(17, 30);  // grab the thumb 4 pixels below its top
    r.sys.InjectMouseMove(17, 64, ssLeft);
    r.Pump();
    ASSERT_FALSE(tracked.empty());
    EXPECT_EQ(r.bar->Position(), tracked.back());
    EXPECT_EQ(r.ThumbTop(), 60);
    r.sys.InjectMouseMove(30, 300, ssLeft);  // far past the end, and off the bar
    r.sys.InjectMouseUp(30, 300);
    r.Pump();
    EXPECT_EQ(r.bar->Position(), 50);
    EXPECT_EQ(r.codes.back(), scEndScroll);
    EXPECT_EQ(r.codes[r.codes.size() - 2], scPosition);
    EXPECT_EQ(r.ThumbTop(), 10 + 116 - 16 - 16);
}

TEST(ScrollBar, KeysRangeErrorsAndPageSize) {
    BarRig r;
    r.bar->SetFocus();
    r.Key(VK_DOWN);
    r.Key(VK_NEXT);
    EXPECT_EQ(r.bar->Position(), 11);
    r.Key(VK_END);
    EXPECT_EQ(r.bar->Position(), 50);
    r.Key(VK_HOME);
    EXPECT_EQ(r.bar->Position(), 0);
    EXPECT_THROW(r.bar->SetMax(-1), EInvalidOperation);
    EXPECT_THROW(r.bar->SetPosition(51), EInvalidOperation);
    EXPECT_EQ(r.bar->Max(), 50);

    // A page of 51 / 2 gives half the track; the last position leaves the page in view.
    r.bar->SetPageSize(25);
    EXPECT_EQ(r.bar->Bar().ThumbSize(), 84 * 25 / 51);
    r.Key(VK_END);
    EXPECT_EQ(r.bar->Position(), 26);
    // Horizontal: the bar lies on its side, Left and Right step.
    r.bar->SetKind(sbHorizontal);
    EXPECT_EQ(r.bar->Width(), 116);
    r.Key(VK_LEFT);
    EXPECT_EQ(r.bar->Position(), 25);
}
