// The global settings start-up fills: from an "access.tx", from the defaults, and the data folder
// from the program's drive or the command line.
#include "app/presentation_settings.h"

#include "app/access_data.h"
#include "app/data_classes.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

// Registers the data classes so that access.tx can be read as an object, mounts E:, and resets the
// global access data and settings before and after each test.
struct SettingsTest : ::testing::Test {
    SettingsTest() {
        RegisterDataClasses();
        drives.MountDrive('E');
        ResetAccessData();
        ResetSettings();
    }
    ~SettingsTest() override {
        ResetAccessData();
        ResetSettings();
    }
    // Loads "access.tx" from E:\ and fills the settings as start-up does.
    void StartWith(const std::string& accessText, const std::string* argument = nullptr) {
        // An empty text writes no file, so LoadAccessData finds none and the defaults apply.
        if (!accessText.empty()) drives.root().WriteFile("E/access.tx", accessText);
        LoadAccessData("E:\\");
        InitBasicSettings(*AccessData());
        // The program lies at the root of E:; an argument, when given, names the data folder
        // instead.
        InitDataDir("E:\\QVA.EXE", argument);
        // Runs after InitDataDir, since the config paths it builds follow the data root, as the
        // UNC case shows.
        InitPresentationSettings(*AccessData());
    }

    test::VirtualDrives drives;
    test::RecordingServices services;
};

}  // namespace

TEST_F(SettingsTest, DefaultsWithoutAccessDataAndNoArgument) {
    StartWith("");
    const TPresentationSettings& s = Settings();
    // With no argument, the data folder sits below the program's drive.
    EXPECT_EQ(s.DataDir, "E:\\QVA\\QVA\\QVADemo\\");
    EXPECT_EQ(s.CDRootDir, "E:\\");
    EXPECT_EQ(RunConfigPath(), "E:\\QVA\\QVA\\run.cfg");
    EXPECT_EQ(s.CurrentLanguage, "EN");
    EXPECT_EQ(s.InstallationLanguage, 0);
    EXPECT_FALSE(s.FullVersion);
    // Only checked to be non-empty.
    EXPECT_FALSE(s.WebSiteURL.empty());
    EXPECT_EQ(s.BeforeHomeTopic, "");
    EXPECT_EQ(s.HomeTopic, "_0_MainContents");
    // With no list given, the home topic is wrapped in "#" marks.
    EXPECT_EQ(s.TopLevelTopicList, "#_0_MainContents#");
    EXPECT_EQ(s.MainDemoCardName, "Vivex5_D_A49");
    EXPECT_EQ(s.MainDemoConfig, "E:\\QVA\\VX5\\run.cfg");
    EXPECT_EQ(s.TestDemoCardName, "Zemfi1_DMN_A39");
    EXPECT_EQ(s.TestDemoConfig, "E:\\QVA\\zm1\\run.cfg");
    EXPECT_EQ(s.LevelDemoCardNames, (std::array<std::string, 4>{"Vivex1_D_A17", "Vivex2_D_A42", "Vivex3_D_A30", "Vivex4_D_A43"}));
    EXPECT_EQ(s.LevelDemoConfigs, (std::array<std::string, 4>{"E:\\QVA\\VX1\\run.cfg", "E:\\QVA\\VX2\\run.cfg",
                                                               "E:\\QVA\\VX3\\run.cfg", "E:\\QVA\\VX4\\run.cfg"}));
    // A missing access.tx is not reported.
    EXPECT_TRUE(services.Messages.empty());
}

TEST_F(SettingsTest, EverySettingTheAccessDataGivesIsTaken) {
    StartWith(
        "object AccessData: TAccessData\n"
        "  BeforeHome = '_1_Intro'\n"
        "  HomeForJumpHome = '_2_Home'\n"
        "  TopLevelTopics = '#_2_Home#_3_Index#'\n"
        "  VivexBookCardName = 'Card5'\n"
        "  VivexDemoId = 'V5\\demo.cfg'\n"
        "  ZemfiBookCardName = 'CardZ'\n"
        "  ZemfiDemoId = 'Z\\demo.cfg'\n"
        "  DemoLanguage = 'CZ'\n"
        "  SXInstallationLanguage = 1029\n"
        "  FullVersion = True\n"
        "end\n");
    const TPresentationSettings& s = Settings();
    EXPECT_EQ(s.CurrentLanguage, "CZ");
    EXPECT_EQ(s.InstallationLanguage, 1029);
    EXPECT_TRUE(s.FullVersion);
    EXPECT_EQ(s.BeforeHomeTopic, "_1_Intro");
    EXPECT_EQ(s.HomeTopic, "_2_Home");
    EXPECT_EQ(s.TopLevelTopicList, "#_2_Home#_3_Index#");
    EXPECT_EQ(s.MainDemoCardName, "Card5");
    // A demo id is joined to the QVA folder of the root: V5\demo.cfg becomes E:\QVA\V5\demo.cfg.
    EXPECT_EQ(s.MainDemoConfig, "E:\\QVA\\V5\\demo.cfg");
    EXPECT_EQ(s.TestDemoCardName, "CardZ");
    EXPECT_EQ(s.TestDemoConfig, "E:\\QVA\\Z\\demo.cfg");
}

TEST_F(SettingsTest, TheTopLevelListFallsBackToTheFirstTopic) {
    StartWith("object AccessData: TAccessData\n  BeforeHome = '_1_Intro'\nend\n");
    // With no list but a BeforeHome topic, the list is built from that topic, while HomeTopic
    // keeps its default.
    EXPECT_EQ(Settings().TopLevelTopicList, "#_1_Intro#");
    EXPECT_EQ(Settings().HomeTopic, "_0_MainContents");
}

TEST_F(SettingsTest, AnArgumentNamesTheDataFolderAndItsDrive) {
    struct Case {
        const char* argument;
        const char* dataDir;
        const char* cdRoot;
    } cases[] = {
        {"D:\\Data\\QVADemo\\start.txt", "D:\\Data\\QVADemo\\", "D:\\"},
        {"F:start.txt", "F:", "F:\\"},
        {"\\\\server\\share\\QVADemo\\start.txt", "\\\\server\\share\\QVADemo\\", "\\\\server\\share\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const std::string argument = c.argument;
        StartWith("", &argument);
        EXPECT_EQ(Settings().DataDir, c.dataDir);
        EXPECT_EQ(Settings().CDRootDir, c.cdRoot);
    }
    // After the loop the last case, the UNC share, is in force, and the config paths are built
    // from its root.
    EXPECT_EQ(RunConfigPath(), "\\\\server\\share\\QVA\\QVA\\run.cfg");
    EXPECT_EQ(Settings().MainDemoConfig, "\\\\server\\share\\QVA\\VX5\\run.cfg");
}
