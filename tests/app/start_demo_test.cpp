// Course demos from installed course data: how the installation is found (registry, WIN.INI, the
// dispatcher's presence), the setup run when it is missing, the course folder rearranged for the
// demo asked for, the dispatcher started with its parameter, and every failure's message. Also the
// help files and pages of the hotspots, opened through a recording desktop opener.
#include "app/start_demo.h"

#include "app/install_language.h"
#include "app/presentation_settings.h"
#include "app/version_checker.h"
#include "core/ini_file.h"
#include "core/registry.h"
#include "platform/desktop_open.h"
#include "runtime/context.h"
#include "support/exception_message.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace qva;
namespace fs = std::filesystem;

namespace {

// The root carries a trailing backslash, although RecordInIni writes it without one; test 534
// expects this form back from the checker.
constexpr const char* kRoot = "C:\\Stellix\\";
// This is the key path under HKEY_LOCAL_MACHINE that RecordInRegistry writes to.
constexpr const char* kKey = "\\SOFTWARE\\Korvano\\Stellix\\4.0";

// The dispatcher writes what it was started with and the course layout it found.
constexpr const char* kDispatcher = R"sh(#!/bin/sh
here=$(cd "$(dirname "$0")" && pwd)
active=none
for d in "$here"/../*/; do [ -f "$d/Course.tst" ] && active=$(basename "$d"); done
echo "[$*] $active" >> "$here/started.txt"
)sh";

// E: is mounted as the CD, and C: maps to the drives' system root. services records messages and
// termination requests instead of showing or acting on them.
class StartDemoTest : public ::testing::Test {
public:
    StartDemoTest() {
        drives.MountDrive('E');
        ResetSettings();
        Settings().CDRootDir = "E:\\";
        Settings().ProductDir = "QVA\\";
        Settings().CurrentLanguage = "EN";
        // Language 1029 selects the IS30 setup program (see test 540).
        Settings().InstallationLanguage = 1029;
        SetInstallFailed(false);
        GetContext().Reset();
        // The server path is the demo's data folder on the CD; help files and pages are looked up
        // below it.
        GetContext().SetServerPath("E:\\QVA\\QVA\\QVADemo\\");
    }
    ~StartDemoTest() override {
        // Freeing the starter deletes the dispatcher's caches (test 623). Resetting the shared
        // settings and context keeps one test's state out of the next.
        FreeDemoStarter();
        SetInstallFailed(false);
        ResetSettings();
        GetContext().Reset();
    }

    // C maps a path on the emulated C: drive to the host system root; E maps into the mounted E
    // folder.
    fs::path C(const std::string& relative) const { return fs::path(drives.SystemRoot()) / relative; }
    fs::path E(const std::string& relative) const { return drives.root().path() / "E" / relative; }
    static void Write(const fs::path& file, const std::string& text, bool executable = false) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        // The dispatcher script has to be executable to be started. One failure case takes this
        // permission away again.
        if (executable) fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        // A missing file yields an empty string, because the stream fails at once.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Installed data with the course SX_KP active, its database in place and the dispatcher's
    // caches; recorded in WIN.INI.
    void Install() {
        // Course.tst marks the active course folder, and the dispatcher script reports the folder
        // that holds it.
        Write(C("Stellix/SX_KP/Course.tst"), "");
        // Each database file holds "kp " plus its own name, so its origin still shows after
        // renaming. For example, SX_KP.SXT holds "kp GLOB_CFG.SXT".
        for (const char* db : {"DB.DAT", "DB.IX", "GLOB_CFG.SXT"}) Write(C("Stellix/SX_KP") / db, std::string("kp ") + db);
        Write(C("Stellix/sx_dic/dispecer.exe"), kDispatcher, true);
        for (const char* cache : {"cfg.sxt", "cfgbtf.dat", "cfgbtf.ix"}) Write(C("Stellix/sx_dic") / cache, "cache");
        // 4004 is the version that the installation check rates is_Required.
        RecordInIni(4004);
    }
    void RecordInIni(int version) {
        TIniFile ini("WIN.INI");
        ini.WriteString("Stellix 4.0", "DemoRootDir", "C:\\Stellix");
        ini.WriteInteger("Stellix 4.0", "SX_Demo", version);
    }
    void RecordInRegistry(const std::string& root, const int* version) {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("DemoRootDir", root);
        // A null version leaves the key without SX_Demo, for the case marked -1.
        if (version) reg.WriteInteger("SX_Demo", *version);
    }
    // The script appends one line per run, of the form "[arguments] active folder".
    std::string Started() const { return Read(C("Stellix/sx_dic/started.txt")); }

    test::VirtualDrives drives;
    test::RecordingServices services;
};

TVersionChecker Checker() {
    return TVersionChecker(kInstallCompany, kRequiredInstallVersion, kInstallValueName, kInstallVersion,
                           kInstallProductLine);
}

}  // namespace

// ---- the installation check ----------------------------------------------------------------------

TEST_F(StartDemoTest, TheInstallationIsFoundInTheRegistryOrWinIniInTheRequiredVersionWithTheDispatcher) {
    // The cases show how the final status is chosen. A registry entry of the required or a newer
    // version decides it. Otherwise the WIN.INI entry decides, so a lower registry version with no
    // WIN.INI section gives is_NotFound, not is_Older. An installed status without the dispatcher
    // file becomes is_NotFound.
    struct Case {
        const char* name;
        int registryVersion;  // 0: no key, -1: a key without a version
        int iniVersion;       // 0: no section
        bool dispatcher;
        TInstallStatus registryStatus;
        TInstallStatus status;
    };
    const Case cases[] = {
        {"registry equal", 4004, 0, true, is_Required, is_Required},
        {"registry higher", 4005, 0, true, is_Newer, is_Newer},
        {"registry higher, dispatcher missing", 4005, 0, false, is_Newer, is_NotFound},
        {"registry lower, nothing in WIN.INI", 4003, 0, true, is_Older, is_NotFound},
        {"registry lower, WIN.INI equal", 4003, 4004, true, is_Older, is_Required},
        {"registry without version, WIN.INI higher", -1, 4010, true, is_NoVersion, is_Newer},
        {"WIN.INI lower", 0, 4000, true, is_NotFound, is_Older},
        {"WIN.INI equal", 0, 4004, true, is_NotFound, is_Required},
        {"nothing recorded", 0, 0, true, is_NotFound, is_NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds new VirtualDrives, so nothing recorded by an earlier case is seen.
        test::VirtualDrives fresh;
        if (c.dispatcher) Write(fs::path(fresh.SystemRoot()) / "Stellix/SX_DIC/DISPECER.EXE", kDispatcher);
        if (c.registryVersion != 0) {
            const int version = c.registryVersion;
            RecordInRegistry("C:\\Stellix", version > 0 ? &version : nullptr);
        }
        if (c.iniVersion != 0) RecordInIni(c.iniVersion);
        TVersionChecker checker = Checker();
        EXPECT_EQ(checker.RegistryStatus(), c.registryStatus);
        EXPECT_EQ(checker.Status(), c.status);
        // NeedsInstall is exactly the negation of IsInstalled on the final status.
        EXPECT_EQ(checker.NeedsInstall(), !TVersionChecker::IsInstalled(c.status));
        if (TVersionChecker::IsInstalled(c.status)) {
            EXPECT_EQ(checker.DemoRootDir, kRoot);
        }
    }
}

TEST_F(StartDemoTest, TheSetupProgramDependsOnTheInstallationLanguage) {
    // 1029 and 2057 use the IS30 setup, while 1033 and 1046 use IS20.
    EXPECT_EQ(CourseSetupProgram(1029), "E:\\QVA\\IS30\\SETUP.EXE");
    EXPECT_EQ(CourseSetupProgram(2057), "E:\\QVA\\IS30\\SETUP.EXE");
    EXPECT_EQ(CourseSetupProgram(1033), "E:\\QVA\\IS20\\SETUP.EXE");
    EXPECT_EQ(CourseSetupProgram(1046), "E:\\QVA\\IS20\\SETUP.EXE");
}

// ---- installing ----------------------------------------------------------------------------------

TEST_F(StartDemoTest, AMissingInstallationRunsTheSetupWithTheLanguageAndThenUsesWhatItRecorded) {
    // The setup runs in the C: drive's root, as every program this one starts.
    Write(E("QVA/IS30/SETUP.EXE"),
          "#!/bin/sh\n"
          "echo \"$1\" > language.txt\n"
          "mkdir -p Stellix/sx_dic && : > Stellix/sx_dic/dispecer.exe\n"
          "printf '[Stellix 4.0]\\nDemoRootDir=C:\\\\Stellix\\\\\\nSX_Demo=4004\\n' > WINDOWS/WIN.INI\n");
    // The script records its argument, creates a dispatcher and writes the WIN.INI entry.
    // EnsureCourseInstalled then finds that installation and returns the recorded root.
    EXPECT_EQ(EnsureCourseInstalled(), kRoot);
    EXPECT_EQ(Read(C("language.txt")), "1029\n");
    EXPECT_TRUE(services.Messages.empty());
    EXPECT_FALSE(InstallFailed());

    // Installed now: no second setup.
    fs::remove(C("language.txt"));
    // The second call finds the installation, so the setup does not run and language.txt is not
    // made again.
    EXPECT_EQ(EnsureCourseInstalled(), kRoot);
    EXPECT_FALSE(fs::exists(C("language.txt")));
}

TEST_F(StartDemoTest, ASetupThatInstallsNothingEndsTheProgramWithItsMessage) {
    for (const bool setupExists : {true, false}) {
        SCOPED_TRACE(setupExists ? "setup does nothing" : "no setup on the CD");
        if (setupExists) Write(E("QVA/IS30/SETUP.EXE"), "#!/bin/sh\nexit 0\n");
        else fs::remove(E("QVA/IS30/SETUP.EXE"));
        services.Messages.clear();
        services.TerminateRequests = 0;
        SetInstallFailed(false);
        // A failure returns an empty root, shows exactly one message and asks once for
        // termination.
        EXPECT_EQ(EnsureCourseInstalled(), "");
        EXPECT_EQ(services.Messages, std::vector<std::string>{"Cannot install Stellix data.\rThe application will be closed."});
        EXPECT_EQ(services.TerminateRequests, 1);
        EXPECT_TRUE(InstallFailed());
    }
    // After a failure the installation is not tried again, and no dispatcher is started.
    services.Messages.clear();
    // With the failure flag already set, the call returns empty at once and shows nothing.
    SetInstallFailed(true);
    EXPECT_EQ(EnsureCourseInstalled(), "");
    EXPECT_TRUE(services.Messages.empty());
}

TEST_F(StartDemoTest, AFailedInstallationStartsNoDemoAndAddsNoSecondMessage) {
    Write(E("QVA/IS30/SETUP.EXE"), "#!/bin/sh\nexit 0\n");
    StartDemoSafe(kDictionaryDemo, "DEMO_DVD");
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Cannot install Stellix data.\rThe application will be closed."});
    EXPECT_EQ(services.TerminateRequests, 1);
}

// ---- rearranging the course folder ---------------------------------------------------------------

TEST_F(StartDemoTest, TheDictionaryParksTheCourseAndTheNextCourseStartFindsItAgain) {
    Install();
    StartInstalledDemo(kDictionaryDemo);
    EXPECT_TRUE(services.Messages.empty()) << services.Messages.front();
    EXPECT_FALSE(fs::exists(C("Stellix/SX_KP")));
    for (const char* parked : {"SX_KP.DAT", "SX_KP.IX", "SX_KP.SXT"}) EXPECT_TRUE(fs::exists(C("Stellix/SX_12") / parked)) << parked;
    EXPECT_FALSE(fs::exists(C("Stellix/SX_12/DB.DAT")));
    EXPECT_EQ(Read(C("Stellix/SX_12/SX_KP.SXT")), "kp GLOB_CFG.SXT");
    // The caches were deleted before the dispatcher ran.
    for (const char* cache : {"cfg.sxt", "cfgbtf.dat", "cfgbtf.ix"}) EXPECT_FALSE(fs::exists(C("Stellix/sx_dic") / cache));
    // The dispatcher ran with no arguments and saw SX_12 as active, because Course.tst moved with
    // the folder.
    EXPECT_EQ(Started(), "[] SX_12\n");
    EXPECT_FALSE(DemoStarting());

    // Starting the course demo reverses the parking: SX_12 goes back to SX_KP, and the parked
    // names go back to the database names.
    StartInstalledDemo(kCourseDemo);
    EXPECT_FALSE(fs::exists(C("Stellix/SX_12")));
    EXPECT_EQ(Read(C("Stellix/SX_KP/DB.DAT")), "kp DB.DAT");
    EXPECT_EQ(Read(C("Stellix/SX_KP/GLOB_CFG.SXT")), "kp GLOB_CFG.SXT");
    EXPECT_FALSE(fs::exists(C("Stellix/SX_KP/SX_KP.DAT")));
    EXPECT_EQ(Started(), "[] SX_12\n[] SX_KP\n");
}

TEST_F(StartDemoTest, TheSafeStartHandsTheParameterToTheDispatcher) {
    Install();
    // The parameter is the dispatcher's only argument.
    StartDemoSafe(kDictionaryDemo, "DEMO_DVD");
    EXPECT_TRUE(services.Messages.empty());
    EXPECT_EQ(Started(), "[DEMO_DVD] SX_12\n");
    // The starter stays until the main window goes; freeing it cleans the caches the demo made.
    Write(C("Stellix/sx_dic/cfg.sxt"), "cache");
    FreeDemoStarter();
    EXPECT_FALSE(fs::exists(C("Stellix/sx_dic/cfg.sxt")));
}

TEST_F(StartDemoTest, AParkedFileWhoseTargetExistsIsDeletedInstead) {
    Install();
    // The parked name already exists here, so DB.DAT is deleted rather than renamed and the older
    // copy stays.
    Write(C("Stellix/SX_KP/SX_KP.DAT"), "older parked copy");
    StartInstalledDemo(kDictionaryDemo);
    EXPECT_EQ(Read(C("Stellix/SX_12/SX_KP.DAT")), "older parked copy");
    EXPECT_FALSE(fs::exists(C("Stellix/SX_12/DB.DAT")));
}

TEST_F(StartDemoTest, TheFullVersionStartsTheDispatcherWithoutTouchingTheCourses) {
    Install();
    // The full version neither rearranges the course folder nor deletes the caches.
    Settings().FullVersion = true;
    StartInstalledDemo(kDictionaryDemo);
    EXPECT_TRUE(fs::exists(C("Stellix/SX_KP/DB.DAT")));
    EXPECT_TRUE(fs::exists(C("Stellix/sx_dic/cfg.sxt")));
    EXPECT_EQ(Started(), "[] SX_KP\n");
}

TEST_F(StartDemoTest, EachFailureOfAStartIsShownAndTheSafeStartAddsItsVerdict) {
    struct Case {
        const char* name;
        std::function<void(StartDemoTest&)> breakIt;
        std::string demo;
        std::string message;
    };
    const std::string root = "C:\\Stellix\\";
    // Each case gives a way to break the installation, the demo to start and the expected start of
    // the message.
    const Case cases[] = {
        {"no course folder", [](StartDemoTest& t) { fs::remove(t.C("Stellix/SX_KP/Course.tst")); }, kCourseDemo,
         "File COURSE.EXE does not exist"},
        {"the course asked for has no parked database",
         [](StartDemoTest&) {}, "SX_EN", "File " + root + "SX_EN\\SX_EN.DAT does not exist."},
        {"the new folder name is taken", [](StartDemoTest& t) { fs::create_directories(t.C("Stellix/SX_12")); },
         kDictionaryDemo, "Cannot rename directory " + root + "SX_KP to " + root + "SX_12"},
        {"the dispatcher cannot be started",
         [](StartDemoTest& t) {
             Write(t.C("Stellix/sx_dic/dispecer.exe"), "not a program");
             // The dispatcher becomes a non-program without execute permission, so starting the
             // process fails.
             fs::permissions(t.C("Stellix/sx_dic/dispecer.exe"), fs::perms::owner_read | fs::perms::owner_write);
         },
         kDictionaryDemo, "CreateProcess failed with AppName = " + root + "sx_dic\\dispecer.exe  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the installation twice: once for the plain start and once for the
        // safe start.
        fs::remove_all(C("Stellix"));
        Install();
        c.breakIt(*this);
        services.Messages.clear();
        // The plain start shows one message and then aborts; MessageOf reports this as "(abort)".
        EXPECT_EQ(test::MessageOf([&] { StartInstalledDemo(c.demo); }), "(abort)");
        ASSERT_EQ(services.Messages.size(), 1u);
        // Only the beginning of the message is compared.
        EXPECT_EQ(services.Messages[0].substr(0, c.message.size()), c.message);
        EXPECT_FALSE(DemoStarting());

        fs::remove_all(C("Stellix"));
        Install();
        c.breakIt(*this);
        services.Messages.clear();
        // The safe start catches the abort and appends its verdict as a second message.
        StartDemoSafe(c.demo, "");
        ASSERT_EQ(services.Messages.size(), 2u);
        EXPECT_EQ(services.Messages[1], "Critical Error - Cannot start Stellix Demo!");
    }
}

// ---- help files and pages -----------------------------------------------------------------------

namespace {

class DemoHelpTest : public StartDemoTest {
protected:
    DemoHelpTest() {
        // The opener records every target and reports "no browser" when openerWorks is false. The
        // previous opener is restored in the destructor.
        previous = platform::SetDesktopOpener([this](const std::string& target, std::string& error) {
            opened.push_back(target);
            error = "no browser";
            return openerWorks;
        });
    }
    ~DemoHelpTest() override { platform::SetDesktopOpener(previous); }
    fs::path Data(const std::string& relative) const { return E("QVA/QVA/QVADemo/" + relative); }

    platform::DesktopOpener previous;
    std::vector<std::string> opened;
    bool openerWorks = true;
};

}  // namespace

TEST_F(DemoHelpTest, APageThatExistsWinsOverTheHelpFile) {
    Write(Data("EN/help.hlp"), "help");
    // While no page exists, the help file after '#' is opened from the language folder EN.
    EXPECT_EQ(test::MessageOf([&] { OpenHelpOrPage("intro.htm#help.hlp,20"); }), "(no exception)");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]), Data("EN/help.hlp"));

    opened.clear();
    // Once the page exists in Default, it is opened instead of the help file.
    Write(Data("Default/intro.htm"), "<p>");
    OpenHelpOrPage("intro.htm#help.hlp,20");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]), Data("Default/intro.htm"));
    EXPECT_TRUE(services.Messages.empty());
}

TEST_F(DemoHelpTest, APageNothingCanOpenIsReported) {
    Write(Data("EN/intro.htm"), "<p>");
    openerWorks = false;
    OpenHelpOrPage("intro.htm");
    EXPECT_EQ(services.Messages,
              std::vector<std::string>{"Cannot open E:\\QVA\\QVA\\QVADemo\\EN\\intro.htm Internet browser not found."});
    // OpenHelpFile throws when the opener fails, while OpenHelpOrPage shows a message.
    EXPECT_EQ(test::MessageOf([&] { OpenHelpFile("E:\\QVA\\QVA\\QVADemo\\EN\\intro.htm", ""); }).substr(0, 15),
              "Cannot open hel");
}

TEST_F(DemoHelpTest, NamesFromTheCdNeverReachOutsideTheDataFolder) {
    Write(E("QVA/secret.htm"), "<p>");
    Write(E("QVA/secret.hlp"), "help");
    OpenHelpOrPage("..\\..\\..\\secret.htm#..\\..\\..\\secret.hlp#..\\..\\..\\..\\..\\..\\x.htm");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(services.Messages.empty());
}

TEST_F(DemoHelpTest, TheTechnicalHelpIsTheLanguagesDataFile) {
    // Without the file, ShowTechHelp throws with its path relative to the data folder; once the
    // file exists, it is opened from Default\hlp.
    EXPECT_EQ(test::MessageOf([] { ShowTechHelp(12); }), "Main Form Default\\hlp\\sx_tech.hlp not found");
    Write(Data("Default/hlp/sx_tech.hlp"), "help");
    ShowTechHelp(12);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]), Data("Default/hlp/sx_tech.hlp"));
}
