// TProgressBar: steps, positions within its limits, and the blocks that fill its well.
#include "std_rig.h"
#include "ui/std/progress_bar.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

struct Rig : test::TStdRig {
    Rig() {
        RegisterProgressBarClasses();
        form->SetColor(clBtnFace);
    }
};

const char* const kProgressBarText =
    "object Bar: TProgressBar\n  Left = 10\n  Top = 10\n  Width = 104\n  Height = 16\n"
    "  Min = 200\n  Max = 300\n  Position = 250\n  Step = 30\nend\n";

}  // namespace

TEST(ProgressBar, StepsWrapRoundAndStepsByClamp) {
    Rig rig;
    auto* bar = rig.Load<TProgressBar>(kProgressBarText);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Position(), 250);
    bar->StepIt();
    EXPECT_EQ(bar->Position(), 280);
    bar->StepIt();  // 310 wraps round to 210
    EXPECT_EQ(bar->Position(), 210);
    bar->StepBy(500);
    EXPECT_EQ(bar->Position(), 300);
    bar->StepBy(-1000);
    EXPECT_EQ(bar->Position(), 200);
}

TEST(ProgressBar, PositionsClampAndTheMaximumStaysAboveTheMinimum) {
    Rig rig;
    auto* bar = rig.Load<TProgressBar>(kProgressBarText);
    ASSERT_NE(bar, nullptr);
    bar->SetPosition(-5);
    EXPECT_EQ(bar->Position(), 200);
    EXPECT_THROW(bar->SetMax(100), EInvalidOperation);
    EXPECT_EQ(bar->Max(), 300);
}

TEST(ProgressBar, BlocksFillThePositionsShareOfTheWell) {
    Rig rig;
    auto* bar = rig.Load<TProgressBar>(kProgressBarText);
    ASSERT_NE(bar, nullptr);
    // Half way: blocks of highlight over the left half of the well, none on the right.
    EXPECT_EQ(bar->FilledWidth(), 50);
    EXPECT_EQ(rig.Pixel(10, 15), ColorToPixel(clBtnShadow));
    EXPECT_EQ(rig.Pixel(13, 15), ColorToPixel(clHighlight));
    EXPECT_GT(rig.Count({12, 12, 62, 24}, clHighlight), 300);
    EXPECT_EQ(rig.Count({70, 12, 112, 24}, clHighlight), 0);
    // Gaps between the blocks show the face.
    EXPECT_GT(rig.Count({12, 15, 62, 16}, clBtnFace), 4);
}
