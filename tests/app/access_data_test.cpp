/*
 * Tests loading the access settings from an "access.tx" object file on a mounted virtual drive,
 * the suppression rules of TAccessData, and the helpers that pull records out of info strings.
 * Each test starts with the data classes registered, drive E mounted and the access data reset.
 * TearDown resets the access data again, so the global that LoadAccessData fills cannot leak into
 * the next test. Messages that loading shows are captured in the recording services and reached
 * through `shown`.
 */
#include "app/access_data.h"

#include "app/data_classes.h"
#include "runtime/object_io.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

class AccessDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDataClasses();
        drives.MountDrive('E');
        // Clears whatever a previous test loaded, so each test sees only its own loads.
        ResetAccessData();
    }
    void TearDown() override {
        ResetAccessData();
    }
    test::VirtualDrives drives;
    test::RecordingServices services;
    // A reference into the services' list, so `shown.clear()` also clears what the services
    // recorded.
    std::vector<std::string>& shown = services.Messages;
};

}  // namespace

TEST_F(AccessDataTest, AFileSettingOnlyFullVersionLeavesEverythingElseEmpty) {
    // Only FullVersion is set, and the checks show every other field keeping its default (false,
    // an empty set, an empty string, zero) with no message shown.
    drives.root().WriteFile("E/QVA/access.tx", "object AccessData: TAccessData\n  FullVersion = True\nend\n");
    LoadAccessData("E:\\QVA");
    ASSERT_NE(AccessData(), nullptr);
    EXPECT_TRUE(AccessData()->FullVersion);
    EXPECT_FALSE(AccessData()->SuppressDemos);
    EXPECT_TRUE(AccessData()->SuppressedActions.Empty());
    EXPECT_EQ(AccessData()->VivexDemoId, "");
    EXPECT_EQ(AccessData()->SXInstallationLanguage, 0);
    EXPECT_TRUE(shown.empty());
}

TEST_F(AccessDataTest, RootFolderGetsNoSecondBackslashAndBadFilesFallBackToDefaults) {
    drives.root().WriteFile("E/access.tx",
                            "object A: TAccessData\n  SuppressedActions = [daRunDemoVX2, daShell]\n  DemoLanguage = 'CZ'\nend\n");
    // For the root folder "E:\" the file read is "E:\access.tx", as the error message below shows,
    // with no doubled backslash.
    LoadAccessData("E:\\");
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(AccessData()->DemoLanguage, "CZ");

    // An unknown property makes the read fail with one message naming the file. AccessData stays
    // non-null but holds defaults again, so the DemoLanguage loaded just before is gone.
    drives.root().WriteFile("E/access.tx", "object A: TAccessData\n  NoSuchProperty = 1\nend\n");
    LoadAccessData("E:\\");
    EXPECT_EQ(shown, std::vector<std::string>{"Error reading E:\\access.tx"});
    ASSERT_NE(AccessData(), nullptr);
    EXPECT_EQ(AccessData()->DemoLanguage, "");

    shown.clear();
    drives.root().WriteFile("E/access.tx", "object T: TTopicInfo\nend\n");  // another class
    LoadAccessData("E:\\");
    EXPECT_EQ(shown, std::vector<std::string>{"Error reading E:\\access.tx"});

    shown.clear();
    // A missing file shows nothing, yet AccessData still exists with defaults.
    LoadAccessData("E:\\Nowhere");  // missing: silently defaults
    EXPECT_TRUE(shown.empty());
    ASSERT_NE(AccessData(), nullptr);
}

// Listed actions are suppressed one by one. SuppressDemos adds LEXOR, KP, Zemfi and VX, but not
// VX1, VX3, VX4 or the slide-show chooser. SuppressSlideshow adds every value from
// daSelectAndRunSlideShows through daRunSlideShowTAVO, and the loop relies on those enum values
// being contiguous.
TEST_F(AccessDataTest, SuppressionRules) {
    TAccessData a;
    a.SuppressedActions = {daRunDemoVX2};
    EXPECT_TRUE(a.IsSuppressed(daRunDemoVX2));
    EXPECT_FALSE(a.IsSuppressed(daRunDemoVX1));
    a.SuppressDemos = true;
    for (TQVADemoAction act : {daRunDemoLEXOR, daRunDemoKP, daRunDemoZemfi, daRunDemoVX}) EXPECT_TRUE(a.IsSuppressed(act));
    for (TQVADemoAction act : {daRunDemoVX1, daRunDemoVX3, daRunDemoVX4, daSelectAndRunSlideShows}) EXPECT_FALSE(a.IsSuppressed(act));
    a.SuppressSlideshow = true;
    for (int act = daSelectAndRunSlideShows; act <= daRunSlideShowTAVO; ++act)
        EXPECT_TRUE(a.IsSuppressed(static_cast<TQVADemoAction>(act)));
    EXPECT_FALSE(a.IsSuppressed(daShowSXTechHelp));
}

// An info string may hold several object records joined by ";", and each getter finds the record
// of its class. With no TQVADemoAct record, GetDemoAction answers daUnknown with the default
// parameter it was given ("keep"). Empty input gives an empty name and stStdScreen.
TEST_F(AccessDataTest, RecordLookupsInInfoStrings) {
    std::string info = "object _1_EN_Catalog: TTopicInfo\n  Desc = 'Catalog'\nend;object S: TScreenSize\n  ScreenType = stMidScreen\nend";
    EXPECT_EQ(GetTopicName(info), "_1_EN_Catalog");
    EXPECT_EQ(GetScreenType(info), stMidScreen);
    EXPECT_EQ(GetDemoAction(info, "keep"), std::make_pair(daUnknown, std::string("keep")));
    EXPECT_EQ(GetDemoAction("object A: TQVADemoAct\n  Param = 'Lexor.avi'\n  Action = daRunVideo\nend"),
              std::make_pair(daRunVideo, std::string("Lexor.avi")));
    EXPECT_EQ(GetTopicName(""), "");
    EXPECT_EQ(GetScreenType(""), stStdScreen);
    // A malformed record reaches the caller.
    EXPECT_THROW(GetScreenType("object S: TScreenSize\n  ScreenType = stNothing\nend"), Exception);

    TQVADemoAct act;
    act.Action = daShell;
    // A round trip: ObjectToString writes the Action, and GetDemoAction reads it back with an
    // empty Param because none was set.
    std::string text = ObjectToString(&act);
    EXPECT_NE(text.find("Action = daShell"), std::string::npos);
    EXPECT_EQ(GetDemoAction(text), std::make_pair(daShell, std::string()));
}
