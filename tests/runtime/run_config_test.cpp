/*
 * Tests TFilesManager, which reads an installation configuration from text and maps each listed
 * item to a source on the CD and a target under the Qva folder, the system folder or a named path.
 * It decides by date or file version which items need installing, copies them and then starts the
 * chosen program. A test builds configuration text with Config and Datum and loads it with Load
 * from a stream tied to a configuration path. It then calls PrepareInstall, which decides and
 * answers the bytes to copy, before RunInstall, which copies and starts. RecordingSetup stands in
 * for the installation window and keeps every message, position, range, tick and restart request
 * it gets.
 */
#include "core/drives.h"
#include "core/file_date.h"
#include "core/files.h"
#include "core/stream.h"
#include "platform/host_files.h"
#include "runtime/book_card.h"
#include "runtime/file_utils.h"
#include "runtime/object_io.h"
#include "runtime/run_files_manager.h"
#include "runtime/run_texts.h"
#include "runtime/run_values.h"
#include "support/exception_message.h"
#include "support/pe_writer.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qva {
namespace {

using test::MessageOf;

// Packed file dates a month apart, compared against the dates of installed targets.
const int32_t kMay2020 = PackFileDate({2020, 5, 1, 12, 0, 0});
const int32_t kJune2020 = PackFileDate({2020, 6, 1, 12, 0, 0});
constexpr const char* kConfigPath = "E:\\QVA\\VX5\\run.cfg";

// Records what the installation tells its window.
class RecordingSetup : public ISetupCallBack {
public:
    // Joins message and file name with a bar, so a test compares both in one string.
    void SetMessages(const std::string& message, const std::string& fileName) override {
        Messages.push_back(message + "|" + fileName);
    }
    TSetupProgressCallback GetProgressCallback() override {
        // Keeps only the position; the marks kProgressNewFile and kProgressRunProgram arrive among
        // these values.
        return [this](int64_t position, int64_t, TProgressInfo&) { Positions.push_back(position); };
    }
    TProgressInfo& GetProgressInfo() override { return info; }
    TSetupTickCallback GetTickCallback() override {
        return [this] { ++Ticks; };
    }
    void SetProgressRange(int min, int max) override { Range = {min, max}; }
    void ShowRestartMessage(const std::string& title) override { Restarts.push_back(title); }

    std::vector<std::string> Messages;
    std::vector<int64_t> Positions;
    std::vector<std::string> Restarts;
    std::pair<int, int> Range{0, 0};
    int Ticks = 0;
    TProgressInfo info;
};

class RunConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRunObjClasses();
        RegisterBookCardClasses();
        drives.MountDrive('E');
    }

    void WriteCd(const std::string& relative, const std::string& bytes) { drives.root().WriteFile("E/" + relative, bytes); }
    std::string InstalledHost(const std::string& relative) const {
        return drives.SystemRoot() + "/WINDOWS/Qva/" + relative;
    }

    // The path decides where sources are looked for; construction reads the whole text and throws
    // on malformed input.
    std::unique_ptr<TFilesManager> Load(const std::string& text, const std::string& path = kConfigPath) {
        TStringStream stream(text);
        return std::make_unique<TFilesManager>(stream, path);
    }

    // A configuration of plain files dated by Time.
    static std::string Config(const std::string& items, const std::string& head = "") {
        // The head goes before Version = 1, so head properties come first, matching the stored
        // order checked below.
        return "object TFilesManager\n" + head + "  Version = 1\n" + items + "end\n";
    }
    static std::string Datum(const std::string& path, int32_t time, const std::string& extra = "",
                             const std::string& cls = "TDatumValue") {
        // Time is the packed date the install decision compares; extra lines go inside the item,
        // and cls picks its class.
        return "  object " + cls + "\n    Path = '" + path + "'\n    Time = " + std::to_string(time) + "\n" + extra +
               "  end\n";
    }

    test::VirtualDrives drives;
    test::RecordingServices services;
};

TEST_F(RunConfigTest, ProgramSourceFolderFollowsTheConfigurationOrItsPrefix) {
    struct Case {
        const char* configPath;
        const char* subpath;
        const char* prefix;
        const char* expected;
    } cases[] = {
        {"E:\\QVA\\VX5\\run.cfg", "", "", "E:\\QVA\\VX5\\"},
        {"E:\\QVA\\VX5\\run.cfg", "prg\\", "", "E:\\QVA\\VX5\\prg\\"},
        {"http://cd.example/vx5/run.cfg", "prg/", "", "http://cd.example/vx5/prg/"},
        {"E:\\QVA\\VX5\\run.cfg", "sub\\", "F:\\base\\", "F:\\base\\sub\\"},
        {"run.cfg", "", "", "run.cfg"},
    };
    // With no subpath or prefix, the source folder is the configuration's folder. PrgPrefixPath
    // replaces that folder, PrgSubpath is appended in either case, a URL keeps its slashes, and a
    // bare name comes back unchanged.
    for (const Case& c : cases) {
        std::string head = std::string("  PrgSubpath = '") + c.subpath + "'\n";
        if (*c.prefix) head += std::string("  PrgPrefixPath = '") + c.prefix + "'\n";
        EXPECT_EQ(Load(Config("", head), c.configPath)->ProgramSourcePath, c.expected) << c.configPath;
    }
}

TEST_F(RunConfigTest, ItemPathsAndTheirStoredForms) {
    // .exe, .dll and .bpl sources have their last letter replaced by an underscore, while
    // readme.exe.txt does not. a=b takes source and target from the right side. InstalTarget sends
    // the target to the system folder, the CD folder or a named path.
    auto manager = Load(Config(Datum("prog.exe", 1) + Datum("a\\b.txt=c\\d.txt", 1) +
                               Datum("Lib.DLL", 1, "    InstalTarget = 'WinSystem'\n") +
                               Datum("x.dat", 1, "    InstalTarget = 'BasicPrgPath'\n") +
                               Datum("y.dat", 1, "    InstalTarget = 'Data'\n") + Datum("readme.exe.txt", 1) +
                               Datum("pkg.bpl", 1)));
    // The Data named path is set after loading, and y.dat's target is still built from it.
    manager->NamedPaths.SetValue("Data", "D:\\Courses\\");
    struct Case {
        const char* path;
        const char* source;
        const char* target;
    } cases[] = {
        {"prog.exe", "E:/QVA/VX5/prog.ex_", "C:\\WINDOWS\\Qva\\prog.exe"},
        {"a\\b.txt=c\\d.txt", "E:/QVA/VX5/c/d.txt", "C:\\WINDOWS\\Qva\\c\\d.txt"},
        {"Lib.DLL", "E:/QVA/VX5/Lib.DL_", "C:\\WINDOWS\\SYSTEM\\Lib.DLL"},
        {"x.dat", "E:/QVA/VX5/x.dat", "E:\\QVA\\VX5\\x.dat"},
        {"y.dat", "E:/QVA/VX5/y.dat", "D:\\Courses\\y.dat"},
        {"readme.exe.txt", "E:/QVA/VX5/readme.exe.txt", "C:\\WINDOWS\\Qva\\readme.exe.txt"},
        {"pkg.bpl", "E:/QVA/VX5/pkg.bp_", "C:\\WINDOWS\\Qva\\pkg.bpl"},
    };
    for (const Case& c : cases) {
        TFileItem* item = manager->FindItem(c.path);
        ASSERT_TRUE(item) << c.path;
        EXPECT_EQ(item->InstallSourcePath(), c.source) << c.path;
        EXPECT_EQ(item->UserTarget(), c.target) << c.path;
    }
    // Lookup ignores case but uses the whole stored path, so the right side alone is not found.
    EXPECT_EQ(manager->FindItem("A\\B.TXT=C\\D.TXT"), manager->FindItem("a\\b.txt=c\\d.txt"));
    EXPECT_EQ(manager->FindItem("c\\d.txt"), nullptr);
}

TEST_F(RunConfigTest, PublishedPropertiesKeepTheirOrderAndReadOnlyViews) {
    auto manager = Load(Config(
        Datum("v.dll", kMay2020, "    Ver1 = 196612\n    Ver2 = 65538\n    RegisterDLL = True\n", "TVersionValue"),
        "  PrgSubpath = 'prg\\'\n  Viewers = <\n    item\n      Exe = 'run.sh'\n      DataName = 'D1_A7'\n"
        "      Descr = 'Course'\n    end>\n  RunData.InstallLang = 'CZ'\n"
        "  RunData.Options = [ro_InstallMediaPlayer]\n"));
    auto* v = dynamic_cast<TVersionValue*>(manager->FindItem("v.dll"));
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Version(), "1.2.3.4");
    EXPECT_EQ(v->TimeAsText(), "01/05/2020 12:00:00");
    EXPECT_EQ(v->VersionNumber(), (int64_t(0x00010002) << 32) | 0x00030004);
    EXPECT_EQ(manager->Viewers()->Items(0)->DataName, "D1_A7");
    EXPECT_EQ(manager->RunData()->InstallLang, "CZ");
    // Writing back keeps the head properties in the order read, before Version and the items, and
    // adds the item's read-only TimeAsText and Version views.
    std::string text = ObjectToString(manager.get());
    // Compared without carriage returns, so line ends do not matter.
    std::erase(text, '\r');
    EXPECT_EQ(text,
              "object TFilesManager\n"
              "  PrgSubpath = 'prg\\'\n"
              "  Viewers = <\n"
              "    item\n"
              "      Exe = 'run.sh'\n"
              "      DataName = 'D1_A7'\n"
              "      Descr = 'Course'\n"
              "    end>\n"
              "  RunData.InstallLang = 'CZ'\n"
              "  RunData.Options = [ro_InstallMediaPlayer]\n"
              "  Version = 1\n"
              "  object TVersionValue\n"
              "    Path = 'v.dll'\n"
              "    Time = " + std::to_string(kMay2020) + "\n"
              "    TimeAsText = '01/05/2020 12:00:00'\n"
              "    Version = '1.2.3.4'\n"
              "    Ver1 = 196612\n"
              "    Ver2 = 65538\n"
              "    RegisterDLL = True\n"
              "  end\n"
              "end\n");
}

TEST_F(RunConfigTest, InstallsWhatIsMissingOrOlderAndNothingOnceUpToDate) {
    WriteCd("QVA/VX5/a.txt", "alpha");
    WriteCd("QVA/VX5/sub/b.txt", "beta");
    const std::string items = Datum("a.txt", kMay2020, "    DestSize = 5\n") + Datum("sub\\b.txt", kMay2020, "    DestSize = 4\n");
    {
        auto manager = Load(Config(items));
        RecordingSetup setup;
        // Both targets are missing, so PrepareInstall answers the DestSize sum 5 + 4 = 9.
        EXPECT_EQ(manager->PrepareInstall(&setup), 9);
        manager->RunInstall(&setup);
        EXPECT_EQ(setup.Positions.front(), kProgressNewFile);
        EXPECT_EQ(setup.Positions.back(), kProgressRunProgram);
        EXPECT_EQ(setup.Messages.front(), kMsgUpdatingFiles + "|a.txt");
    }
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/a.txt"), "alpha");
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/sub/b.txt"), "beta");
    // The copy takes the item's Time as its date, which is why loading the same items again finds
    // nothing to do.
    EXPECT_EQ(GetFileDate("C:\\WINDOWS\\Qva\\a.txt"), kMay2020);
    // No a.txt.~qv file is left beside the target after a successful copy.
    EXPECT_FALSE(FileExists("C:\\WINDOWS\\Qva\\a.txt.~qv"));

    EXPECT_EQ(Load(Config(items))->PrepareInstall(nullptr), 0);

    // A newer file on the CD replaces the installed one, and only that one.
    WriteCd("QVA/VX5/a.txt", "alpha 2");
    auto newer = Load(Config(Datum("a.txt", kJune2020, "    DestSize = 7\n") +
                             Datum("sub\\b.txt", kMay2020, "    DestSize = 4\n")));
    // Only a.txt is newer, so only its DestSize of 7 counts.
    EXPECT_EQ(newer->PrepareInstall(nullptr), 7);
    EXPECT_FALSE(newer->FindItem("sub\\b.txt")->NeedsInstall());
    newer->RunInstall(nullptr);
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/a.txt"), "alpha 2");
}

TEST_F(RunConfigTest, DateRuleInstallsOnlyOverAnOlderOrUndatedTarget) {
    struct Case {
        int32_t targetDate;  // 0: no target
        bool install;
    } cases[] = {{kMay2020, false}, {PackFileDate({2020, 5, 1, 11, 59, 58}), true}, {kJune2020, false}, {0, true}};
    for (const Case& c : cases) {
        // Each case starts with no target file.
        DeleteFile("C:\\WINDOWS\\Qva\\a.txt");
        if (c.targetDate) {
            drives.root().WriteFile("c/WINDOWS/Qva/a.txt", "old");
            ASSERT_TRUE(SetFileDate("C:\\WINDOWS\\Qva\\a.txt", c.targetDate));
        }
        auto manager = Load(Config(Datum("a.txt", kMay2020)));
        manager->PrepareInstall(nullptr);
        EXPECT_EQ(manager->FindItem("a.txt")->NeedInstall, c.install) << c.targetDate;
    }
}

// The decision reads each target folder once and finds names in it as the drives do: without
// regard to case, the exact spelling first where the host has both; a folder is no installed file.
TEST_F(RunConfigTest, DecisionListsEachTargetFolderOnceAndFindsNamesAsTheDrivesDo) {
    struct File { const char* host; int32_t date; } files[] = {
        {"sub/UPPER.TXT", kJune2020},
        {"sub/older.txt", kMay2020},
        {"sub/Twin.txt", kMay2020},
        {"sub/twin.txt", kJune2020},
        {"sub/TWIN.TXT", kMay2020},
        {"pair/TWIN.TXT", kMay2020},
        {"pair/Twin.txt", kJune2020},
        {"pair/twin.txt", kJune2020},
        {"sub/folder.txt/inside.txt", kJune2020},
        {"other/same.txt", kJune2020},
    };
    // Written and dated on the host, as another program would have left them.
    for (const File& f : files) {
        drives.root().WriteFile("c/WINDOWS/Qva/" + std::string(f.host), "x");
        ASSERT_TRUE(platform::SetModifyTime(drives.SystemRoot() + "/WINDOWS/Qva/" + f.host, FileDateToHostTime(f.date), nullptr));
    }
    struct Case { const char* path; bool install; } cases[] = {
        {"sub\\upper.txt", false},        // the installed name differs in case only
        {"SUB\\Older.TXT", true},         // older, folder spelt otherwise
        {"sub\\twin.txt", false},         // the exact spelling among names differing in case
        {"pair\\tWIN.txt", true},         // none exact: the first in the host's order (TWIN.TXT)
        {"sub\\folder.txt", true},        // a folder of that name
        {"sub\\missing.txt", true},
        {"gone\\missing.txt", true},      // its folder is missing too
        {"other\\..\\other\\same.txt", false},
    };
    std::string items;
    // Every item is dated June 2020, so a June file counts as up to date and a May file as older.
    for (const Case& c : cases) items += Datum(c.path, kJune2020);
    auto manager = Load(Config(items));
    // Emptying the cache makes the count below include every folder the decision lists.
    Drives().InvalidateCache();
    // The difference in ListFolderCount is the number of host listings PrepareInstall made.
    const uint64_t before = platform::ListFolderCount();
    manager->PrepareInstall(nullptr);
    // C:\, WINDOWS, Qva, sub, pair, other, and the configuration's E:\, QVA and VX5 at most.
    EXPECT_LE(platform::ListFolderCount() - before, 9u);
    for (const Case& c : cases) EXPECT_EQ(manager->FindItem(c.path)->NeedInstall, c.install) << c.path;
}

TEST_F(RunConfigTest, VersionRuleComparesVersionsBeforeDates) {
    test::PeOptions pe;
    pe.fileVersion = 0x0002000000000000ull;  // 2.0.0.0 installed
    drives.root().WriteFile("c/WINDOWS/Qva/v.dll", test::BuildPeImage(pe).bytes);
    ASSERT_TRUE(SetFileDate("C:\\WINDOWS\\Qva\\v.dll", kMay2020));
    struct Case {
        int32_t ver2;
        int32_t time;
        bool install;
    } cases[] = {
        {0x00010000, kJune2020, false},  // older version, newer date
        {0x00030000, kMay2020, true},    // newer version, same date
        {0x00020000, kMay2020, false},   // same version, same date
        {0x00020000, kJune2020, true},   // same version, newer date
    };
    for (const Case& c : cases) {
        auto manager = Load(Config(Datum("v.dll", c.time, "    Ver2 = " + std::to_string(c.ver2) + "\n", "TVersionValue")));
        manager->PrepareInstall(nullptr);
        EXPECT_EQ(manager->FindItem("v.dll")->NeedInstall, c.install) << std::hex << c.ver2;
    }
    // A target with no version resource makes PrepareInstall throw about the missing version info.
    drives.root().WriteFile("c/WINDOWS/Qva/v.dll", "not a program");
    auto plain = Load(Config(Datum("v.dll", kMay2020, "", "TVersionValue")));
    EXPECT_NE(MessageOf([&] { plain->PrepareInstall(nullptr); }).find("does not have file version info"), std::string::npos);
}

TEST_F(RunConfigTest, TargetsLeavingTheirRootAreRefusedBeforeAnythingIsWritten) {
    WriteCd("QVA/VX5/a.txt", "alpha");
    // A climb up, a drive path, a rooted path and a climb into a sibling folder each leave
    // C:\WINDOWS\Qva.
    for (const char* path : {"a.txt=..\\..\\evil.txt", "a.txt=C:\\evil.txt", "a.txt=\\evil.txt", "a.txt=..\\Qva2\\x"}) {
        // a.txt comes first, so the refusal of the second item also shows that nothing earlier was
        // copied.
        auto manager = Load(Config(Datum("a.txt", kMay2020) + Datum(path, kMay2020)));
        EXPECT_NE(MessageOf([&] { manager->PrepareInstall(nullptr); }).find("may not be installed outside"),
                  std::string::npos)
            << path;
    }
    EXPECT_FALSE(DirectoryExists("C:\\WINDOWS\\Qva"));
    EXPECT_FALSE(FileExists("C:\\evil.txt"));
}

TEST_F(RunConfigTest, AFailedCopyLeavesTheInstalledFilesAsTheyWere) {
    drives.root().WriteFile("c/WINDOWS/Qva/a.txt", "installed a");
    drives.root().WriteFile("c/WINDOWS/Qva/b.txt", "installed b");
    ASSERT_TRUE(SetFileDate("C:\\WINDOWS\\Qva\\a.txt", kMay2020));
    ASSERT_TRUE(SetFileDate("C:\\WINDOWS\\Qva\\b.txt", kMay2020));
    WriteCd("QVA/VX5/a.txt", "new a");
    // b.txt is missing from the CD: its copy fails after a.txt was copied.
    auto manager = Load(Config(Datum("a.txt", kJune2020) + Datum("b.txt", kJune2020)));
    manager->PrepareInstall(nullptr);
    // MessageOf answers "(no exception)" when nothing is thrown, so this checks that RunInstall
    // failed.
    EXPECT_NE(MessageOf([&] { manager->RunInstall(nullptr); }), "(no exception)");
    // a.txt had already been copied, yet it holds its old contents again.
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/a.txt"), "installed a");
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/b.txt"), "installed b");
    EXPECT_FALSE(FileExists("C:\\WINDOWS\\Qva\\a.txt.~qv"));

    // An item allowed to fail is skipped; the rest installs. A target that must not exist fails with
    // its path alone.
    WriteCd("QVA/VX5/b.txt", "new b");
    auto lenient = Load(Config(Datum("a.txt", kJune2020) + Datum("b.txt", kJune2020, "    Flags = [fg_ErrorIfExists]\n    IgnoreUserInstallError = True\n")));
    lenient->PrepareInstall(nullptr);
    lenient->RunInstall(nullptr);
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/a.txt"), "new a");
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Qva/b.txt"), "installed b");
    auto strict = Load(Config(Datum("b.txt", kJune2020 + 1, "    Flags = [fg_ErrorIfExists]\n")));
    strict->PrepareInstall(nullptr);
    // The exception message is the target path alone.
    EXPECT_EQ(MessageOf([&] { strict->RunInstall(nullptr); }), "C:\\WINDOWS\\Qva\\b.txt");
}

TEST_F(RunConfigTest, StartsTheChosenProgramFromTheInstallRootOnly) {
    const std::string marker = drives.root() / "started.txt";
    WriteCd("QVA/VX5/course.sh", "#!/bin/sh\necho \"$1\" > '" + marker + "'\n");
    auto manager = Load(Config(Datum("course.sh", kMay2020)));
    // RunCommand gives the program and its argument; the program is looked up in the install root.
    manager->RunCommand = "course.sh D1_A7";
    manager->PrepareInstall(nullptr);
    manager->RunInstall(nullptr);
    // RunInstall does not wait for the program, so the test polls up to 4 s (200 × 20 ms) for the
    // marker, then lets the write finish.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(drives.root().ReadFile("started.txt"), "D1_A7\n");

    auto escaping = Load(Config(""));
    // A program path that climbs out of C:\WINDOWS\Qva is refused.
    escaping->RunCommand = "..\\..\\WINDOWS\\SYSTEM\\tool.sh x";
    EXPECT_EQ(MessageOf([&] { escaping->RunInstall(nullptr); }),
              "The program \"..\\..\\WINDOWS\\SYSTEM\\tool.sh x\" does not lie in \"C:\\WINDOWS\\Qva\\\"");
}

TEST_F(RunConfigTest, DirectXMediaInstallerRunsInsteadOfTheProgramAndAsksForARestart) {
    const std::string marker = drives.root() / "installer.txt";
    WriteCd("QVA/VX5/dxsetup.sh", "#!/bin/sh\necho \"$@\" > '" + marker + "'\n");
    // MediaRuntimeProbes is shared state; it is saved and restored so the forced answer does not
    // reach other tests.
    auto saved = MediaRuntimeProbes();
    MediaRuntimeProbes().NeedsDXMedia = [] { return true; };
    auto manager = Load(Config(Datum("dxsetup.sh", kMay2020, "", "TMediaViewerValue"),
                               "  RunData.Options = [ro_InstallMediaPlayer]\n"));
    manager->RunCommand = "course.sh";
    manager->RunTitle = "Course";
    RecordingSetup setup;
    manager->PrepareInstall(&setup);
    manager->RunInstall(&setup);
    MediaRuntimeProbes() = saved;
    // The installer item ran with these arguments in place of course.sh.
    EXPECT_EQ(drives.root().ReadFile("installer.txt"), "-NQ -id:qva_software\n");
    EXPECT_TRUE(manager->InstallerStarted);
    EXPECT_EQ(setup.Restarts, std::vector<std::string>{"Course"});
    EXPECT_EQ(setup.Range, std::make_pair(0, 100));
    EXPECT_EQ(setup.Messages.back(), kMsgInstallingDXMedia + "|" + kMsgSeveralMinutes);

    // Found present: nothing to install, and the option is dropped.
    auto present = Load(Config(Datum("dxsetup.sh", kMay2020, "", "TMediaViewerValue"),
                               "  RunData.Options = [ro_InstallMediaPlayer]\n"));
    // With the probes restored, the runtime counts as present: PrepareInstall answers 0 and
    // removes ro_InstallMediaPlayer.
    EXPECT_EQ(present->PrepareInstall(nullptr), 0);
    EXPECT_FALSE(present->RunData()->Options.Contains(ro_InstallMediaPlayer));
}

TEST_F(RunConfigTest, NamedPathComesFromTheBookCardOrTheQuery) {
    auto manager = Load(Config(Datum("y.dat", kMay2020, "    InstalTarget = 'a09'\n"),
                               "  RunData.AskPathName = 'a09'\n  RunData.AskPathNameDescr = 'Where?'\n"));
    std::string asked;
    // The hook answers in place of the user and receives AskPathNameDescr.
    PathQueryHook() = [&](const std::string& descr) {
        asked = descr;
        return std::string("D:\\Asked\\");
    };
    manager->PrepareInstall(nullptr);
    // Cleared because the lambda captures locals of this test.
    PathQueryHook() = nullptr;
    EXPECT_EQ(asked, "Where?");
    EXPECT_EQ(manager->FindItem("y.dat")->UserTarget(), "D:\\Asked\\y.dat");

    // A book card for a09 in the bookcard folder supplies the path from its MediumId, with no hook
    // set.
    drives.root().WriteFile("c/WINDOWS/Qva/QvaMnger/bookcard/_Editpla.a09",
                            "object C: TBookCard\n  MediumId = 'D:\\Card\\'\nend\n");
    auto fromCard = Load(Config(Datum("y.dat", kMay2020, "    InstalTarget = 'a09'\n"), "  RunData.AskPathName = 'a09'\n"));
    fromCard->PrepareInstall(nullptr);
    EXPECT_EQ(fromCard->NamedPaths.Values("a09"), "D:\\Card\\");
}

TEST_F(RunConfigTest, NetworkEnvironmentIsCopiedWithTheCdFolders) {
    WriteCd("QVA/QvaNet.ini", "object TQvaNetEnvir\n  BasicPath = 'X:\\'\n  EnableNewUser = True\nend\n");
    // Preparing copies QvaNet.ini from the CD's top folder into the install root and fills the
    // network fields from where the configuration lies: its folder, that folder's name as the
    // volume label, and a Users folder beside it.
    Load(Config(""))->PrepareInstall(nullptr);
    auto envir = LoadQvaNetEnvir("C:\\WINDOWS\\Qva\\QvaNet.ini");
    EXPECT_EQ(envir->BasicPath, "X:\\");
    EXPECT_EQ(envir->NetDiskPath, "E:\\QVA\\VX5\\");
    EXPECT_EQ(envir->NetVolLab, "VX5");
    EXPECT_EQ(envir->NetUserDir, "E:\\QVA\\Users\\");
}

TEST_F(RunConfigTest, MalformedConfigurationsFailWithTheReadersMessage) {
    // Empty text, an unknown property, a bare TFileItem and an unregistered class each make
    // loading throw.
    for (const char* text : {"", "object TFilesManager\n  Nonsense = 1\nend\n", "object TFilesManager\n  object TFileItem\n  end\nend\n",
                             "object TFilesManager\n  object TNoSuchClass\n  end\nend\n"}) {
        EXPECT_NE(MessageOf([&] { Load(text); }), "(no exception)") << text;
    }
}

}  // namespace
}  // namespace qva
