// qvatool build-title and dump through the command line: a folder of topics becomes a title file
// that dump lists with its hotspots; a broken jump gives one line naming it and no file.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct QvatoolBuildTitle : ::testing::Test {
    qva::test::TempDir dir;
    std::string Quoted(const std::string& name) { return "'" + (dir / name) + "'"; }
};

TEST_F(QvatoolBuildTitle, BuildsAFolderOfTopicsThatDumpLists) {
    // The hotspot with HotspotType = 1 dumps as a jump to its Command. The untyped one dumps as an
    // action carrying the whole object text.
    dir.WriteFile("src/10_home.topic",
                  "Context: Home\nTitle: Home\n--- Body\n<!THotspot Caption = 'On' HotspotType = 1 Command = 'Next'!>\n"
                  "<!THotspot Caption = 'Web' Command = 'object TQVADemoAct Action = daQVAWWW end'!>\n");
    // Popup: yes with no Title dumps as an empty title marked (pop-up).
    dir.WriteFile("src/20_next.topic", "Context: Next\nPopup: yes\n--- Body\nA note\n");
    const auto build = qva::test::RunProgram(std::string(QVATOOL_EXE) + " build-title " + Quoted("src") + " " + Quoted("t.m14"));
    ASSERT_EQ(build.code, 0) << build.output;
    EXPECT_NE(build.output.find("2 topics"), std::string::npos) << build.output;

    const auto dump = qva::test::RunProgram(std::string(QVATOOL_EXE) + " dump " + Quoted("t.m14"));
    ASSERT_EQ(dump.code, 0) << dump.output;
    // Topics are numbered from 0, Home before Next, with each hotspot indented under its topic.
    EXPECT_NE(dump.output.find("  0 Home 'Home'\n    jump Next\n    action object TQVADemoAct Action = daQVAWWW end\n"
                               "  1 Next '' (pop-up)\n"),
              std::string::npos)
        << dump.output;
}

TEST_F(QvatoolBuildTitle, ABrokenJumpIsNamedAndNothingIsWritten) {
    // Two broken jumps in one topic must give two lines, each prefixed with the source folder, so
    // the build reports every one rather than stopping at the first.
    dir.WriteFile("src/a.topic", "Context: A\n--- Body\n<!THotspot HotspotType = 1 Command = 'B'!> <!THotspot HotspotType = 1 Command = 'C'!>\n");
    const auto build = qva::test::RunProgram(std::string(QVATOOL_EXE) + " build-title " + Quoted("src") + " " + Quoted("t.m14"));
    EXPECT_EQ(build.code, 1);
    const std::string src = dir / "src";
    EXPECT_NE(build.output.find(src + ": topic \"A\": jump to \"B\", which is no topic\n" + src +
                                ": topic \"A\": jump to \"C\", which is no topic\n"),
              std::string::npos)
        << build.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "t.m14"));
}

}  // namespace
