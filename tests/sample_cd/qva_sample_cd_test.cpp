// qva on the sample CD, as a user starts it (no --cd: the sample CD is the default): the home
// address shows the skinned root form with the home form, and a scripted click on a course card
// chooses that course. Checked on the screenshots the runs write.
#include "sample_cd/sample_cd_rig.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace qva::test {
namespace {

using namespace home;

// The screenshot of a run on the 1024 x 768 screen, read as a point-indexed picture.
struct Screenshot {
    TPngImage Png;
    uint32_t operator()(TPoint p) const { return Png.Pixel(p.X, p.Y); }
};

Screenshot ReadScreenshot(const std::string& file) {
    Screenshot shot{ReadPng(file)};
    EXPECT_FALSE(shot.Png.Empty()) << "no screenshot " << file;
    if (!shot.Png.Empty()) {
        EXPECT_EQ(shot.Png.Width, 1024);
        EXPECT_EQ(shot.Png.Height, 768);
    }
    return shot;
}

// qva with private user folders, so that no setting, drive or running instance of the user's
// counts.
struct QvaRun {
    TempDir dir;
    ProgramRun Run(const std::string& args) {
        dir.MakeDirs("config");
        dir.MakeDirs("data");
        dir.MakeDirs("runtime");
        return RunProgram("XDG_CONFIG_HOME='" + dir / "config" + "' XDG_DATA_HOME='" + dir / "data" +
                          "' XDG_RUNTIME_DIR='" + dir / "runtime" + "' '" + QVA_EXE + "' --headless " + args);
    }
};

TEST(QvaSampleCd, TheHomeAddressShowsTheSkinnedRootForm) {
    QvaRun qva;
    const ProgramRun run = qva.Run("--screenshot '" + qva.dir / "home.png" + "' --after 2000");
    ASSERT_EQ(run.code, 0) << run.output;
    const Screenshot shot = ReadScreenshot(qva.dir / "home.png");
    EXPECT_TRUE(Near(shot(kBannerPoint), kBanner)) << std::hex << shot(kBannerPoint);
    EXPECT_TRUE(Near(shot(kGoldLinePoint), kGold)) << std::hex << shot(kGoldLinePoint);
    EXPECT_TRUE(Near(shot(kPanelPoint), kPanel)) << std::hex << shot(kPanelPoint);
    EXPECT_TRUE(Near(shot(CardBorder(0)), kChosen)) << std::hex << shot(CardBorder(0));
}

TEST(QvaSampleCd, AScriptedClickOnACourseCardChoosesIt) {
    QvaRun qva;
    const std::string before = qva.dir / "before.png", after = qva.dir / "after.png";
    qva.dir.WriteFile("click.txt", "wait 1000\n"
                                   "screenshot " + before + "\n"
                                   "click " + std::to_string(CardMiddle(2).X) + " " + std::to_string(CardMiddle(2).Y) + "\n"
                                   "wait 200\n"
                                   "screenshot " + after + "\n"
                                   "quit\n");
    const ProgramRun run = qva.Run("--script '" + qva.dir / "click.txt" + "'");
    ASSERT_EQ(run.code, 0) << run.output;
    const Screenshot first = ReadScreenshot(before), second = ReadScreenshot(after);
    EXPECT_TRUE(Near(first(CardBorder(0)), kChosen)) << std::hex << first(CardBorder(0));
    EXPECT_TRUE(Near(first(CardBorder(2)), kPlain)) << std::hex << first(CardBorder(2));
    EXPECT_TRUE(Near(second(CardBorder(0)), kPlain)) << std::hex << second(CardBorder(0));
    EXPECT_TRUE(Near(second(CardBorder(2)), kChosen)) << std::hex << second(CardBorder(2));
}

}  // namespace
}  // namespace qva::test
