/*
 * Tests the layer that maps Windows-style drive paths onto host folders. The VirtualDrives fixture
 * sets up drives under the folder given by drives.root(), with E: mounted on a host folder whose
 * path is kept in e, while the free file functions and the shared Drives() object resolve paths
 * against them. The tests pin case-insensitive lookup that reuses existing spelling, path
 * normalisation against a current folder, refusal of paths and links that leave a drive, mapping
 * of host paths back onto letters, and code page conversion of names. They also check a folder
 * cache that writes through the layer keep up to date and that notices changes made by other
 * programs.
 */
#include "core/drives.h"
#include "core/file_stream.h"
#include "core/files.h"
#include "platform/exceptions.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace qva {
namespace {

namespace fs = std::filesystem;

class DrivesTest : public ::testing::Test {
protected:
    test::VirtualDrives drives;
    // Mounting returns the host folder behind E:, which the tests use to check what the layer
    // created on the host.
    std::string e = drives.MountDrive('E');
};

TEST_F(DrivesTest, SystemDriveHasWindowsFolders) {
    EXPECT_TRUE(DirectoryExists("C:\\WINDOWS\\"));
    EXPECT_TRUE(DirectoryExists("c:\\windows\\system"));
    EXPECT_TRUE(FileExists("C:\\WINDOWS\\WIN.INI"));
    EXPECT_TRUE(fs::is_regular_file(drives.SystemRoot() + "/WINDOWS/WIN.INI"));
    // Both folder functions answer in upper case with a trailing backslash.
    EXPECT_EQ(WindowsDirectory(), "C:\\WINDOWS\\");
    EXPECT_EQ(SystemDirectory(), "C:\\WINDOWS\\SYSTEM\\");
}

TEST_F(DrivesTest, SystemDriveMountedOnFirstUseInUserDataFolder) {
    // After a reset, the first access to C: creates it again under user/data/drive_c in the
    // fixture root.
    Drives().Reset();
    EXPECT_TRUE(DirectoryExists("C:\\Windows\\System\\"));
    EXPECT_TRUE(fs::is_directory(drives.root() / "user/data/drive_c/WINDOWS/SYSTEM"));
}

TEST_F(DrivesTest, ResolvesWithoutRegardToCaseAndReusesSpelling) {
    drives.root().WriteFile("E/QVA/QvaDemo/Run.CFG", "x");
    // Each folder and file name is matched without regard to case; host gives the real spelling on
    // disk, while path keeps the caller's spelling with only the drive letter upper-cased.
    const TResolvedPath r = Drives().Resolve("e:\\qva\\QVADEMO\\run.cfg");
    EXPECT_TRUE(r.exists);
    EXPECT_FALSE(r.isDir);
    EXPECT_EQ(r.host, e + "/QVA/QvaDemo/Run.CFG");
    EXPECT_EQ(r.path, "E:\\qva\\QVADEMO\\run.cfg");

    // A new file keeps the spelling of the folders that exist and the given spelling of its name.
    { TFileStream s("E:\\qva\\qvademo\\New.Txt", fmCreate); }
    EXPECT_TRUE(fs::exists(e + "/QVA/QvaDemo/New.Txt"));
    // CreateDir also follows the existing spelling of the parent folders, and only the new name
    // takes the given spelling.
    ASSERT_TRUE(CreateDir("E:\\QVA\\QVADEMO\\Sub"));
    EXPECT_TRUE(fs::is_directory(e + "/QVA/QvaDemo/Sub"));
    EXPECT_FALSE(CreateDir("e:\\qva\\qvademo\\SUB"));  // it exists, whatever its letter case
    // Trailing dots and spaces are dropped as the platform drops them.
    EXPECT_TRUE(FileExists("E:\\QVA\\QvaDemo\\run.cfg. "));
}

TEST_F(DrivesTest, ExactSpellingWinsAmongLookAlikes) {
    drives.root().WriteFile("E/readme.txt", "lower");
    // With both spellings present on the host, each exact name reads its own file.
    drives.root().WriteFile("E/README.TXT", "upper");
    EXPECT_EQ(ReadFileBytes("E:\\readme.txt"), "lower");
    EXPECT_EQ(ReadFileBytes("E:\\README.TXT"), "upper");
    EXPECT_EQ(ReadFileBytes("E:\\ReadMe.txt"), "upper");  // the first in host order otherwise
}

TEST_F(DrivesTest, ExpandPathNormalises) {
    // The current folder is kept with a trailing backslash; ExpandPath resolves relative names
    // against it, collapses . and .., joins repeated separators, accepts / as a separator and
    // keeps a trailing backslash when given one.
    Drives().SetCurrentDir("E:\\QVA");
    EXPECT_EQ(Drives().GetCurrentDir(), "E:\\QVA\\");
    EXPECT_EQ(Drives().ExpandPath("Data\\x.dfm"), "E:\\QVA\\Data\\x.dfm");
    EXPECT_EQ(Drives().ExpandPath("..\\Other/.\\y\\"), "E:\\Other\\y\\");
    // A leading backslash means the root of the current drive, and e:name with no backslash is
    // relative to the current folder.
    EXPECT_EQ(Drives().ExpandPath("\\root.txt"), "E:\\root.txt");
    EXPECT_EQ(Drives().ExpandPath("e:name"), "E:\\QVA\\name");
    EXPECT_EQ(Drives().ExpandPath("d:\\a\\\\b"), "D:\\a\\b");
    EXPECT_EQ(Drives().ExpandPath("C:\\a\\..\\"), "C:\\");
}

TEST_F(DrivesTest, RefusesPathsThatLeaveTheDrive) {
    // secret.txt lies outside E:'s host folder; the three links lead out through a file link, a
    // folder link and a link with no target.
    drives.root().WriteFile("secret.txt", "outside");
    fs::create_symlink(drives.root().path() / "secret.txt", e + "/link.txt");
    fs::create_directory_symlink(drives.root().path(), e + "/up");
    fs::create_symlink(e + "/missing", e + "/dangling");
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"E:\\..\\secret.txt", "Path \"E:\\..\\secret.txt\" leaves its drive"},
        {"E:\\a\\..\\..\\secret.txt", "Path \"E:\\a\\..\\..\\secret.txt\" leaves its drive"},
        {"E:\\link.txt", "Path \"E:\\link.txt\" leads outside its drive through the link \"link.txt\""},
        {"E:\\UP\\secret.txt", "Path \"E:\\UP\\secret.txt\" leads outside its drive through the link \"UP\""},
        {"E:\\dangling", "Path \"E:\\dangling\" leads outside its drive through the link \"dangling\""},
        {"/etc/passwd", "Path \"/etc/passwd\" is a host path; a Windows path such as \"C:\\...\" is expected"},
        {"\\\\server\\share\\x", "Path \"\\\\server\\share\\x\" names a network share, which is not mapped"},
        {"Q:\\x", "Path \"Q:\\x\": drive Q: is not mapped"},
        {"E:\\a*b", "Path \"E:\\a*b\" contains an invalid character"},
        {"E:\\x:stream", "Path \"E:\\x:stream\" contains an invalid character"},
    };
    // Opening each path raises EPathError with the exact message; the dangling link counts as
    // leading outside as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            TFileStream s(c.path, fmOpenRead);
            FAIL() << "opened";
        } catch (const EPathError& err) {
            EXPECT_EQ(err.Message, c.message);
        }
        // The Boolean primitives answer "no" without raising.
        EXPECT_FALSE(FileExists(c.path));
        EXPECT_FALSE(DeleteFile(c.path));
    }
    // Creating a file through an outward folder link is refused too, and nothing appears on the
    // host outside the drive.
    EXPECT_THROW(TFileStream("E:\\up\\new.txt", fmCreate), EPathError);
    EXPECT_FALSE(fs::exists(drives.root().path() / "new.txt"));
    // A link that stays inside the drive is followed.
    drives.root().WriteFile("E/data/in.txt", "inside");
    fs::create_directory_symlink(e + "/data", e + "/alias");
    EXPECT_EQ(ReadFileBytes("E:\\ALIAS\\IN.TXT"), "inside");
    // Listings leave out what points outside.
    std::vector<std::string> names;
    // Of E:'s entries only the inward link alias and the folder data are listed; link.txt, up and
    // dangling are left out.
    for (const auto& rec : FindFiles("E:\\*", faAnyFile)) names.push_back(rec.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"alias", "data"}));
}

TEST_F(DrivesTest, HostPathsMapIntoDrives) {
    drives.root().WriteFile("E/Data/File.txt", "x");
    // A host path inside a mounted drive maps to its letter, keeping a trailing separator and
    // working for files that do not exist yet.
    EXPECT_EQ(Drives().HostToVirtual(e + "/Data/File.txt"), "E:\\Data\\File.txt");
    EXPECT_EQ(Drives().HostToVirtual(e + "/Data/"), "E:\\Data\\");
    EXPECT_EQ(Drives().HostToVirtual(e + "/Data/new.txt"), "E:\\Data\\new.txt");
    // Outside every drive: the file's folder is mapped on the first free letter.
    drives.root().WriteFile("elsewhere/cd/start.dfm", "y");
    // The file's folder becomes the root of the new drive, so the file sits directly under D:\.
    const std::string v = Drives().HostToVirtual(drives.root() / "elsewhere/cd/start.dfm");
    EXPECT_EQ(v, "D:\\start.dfm");
    EXPECT_EQ(ReadFileBytes(v), "y");
    // The same folder again keeps its letter.
    EXPECT_EQ(Drives().HostToVirtual(drives.root() / "elsewhere/cd"), "D:\\");
    // A host path whose folders do not exist cannot be mapped and raises EPathError.
    EXPECT_THROW(Drives().HostToVirtual(drives.root() / "nowhere/x/y"), EPathError);
}

TEST_F(DrivesTest, FileNamesConvertBetweenCodePageAndHost) {
    // Host names are UTF-8 and program names are code page 1250: the host file Čeština.txt opens
    // under its 1250 spelling, and a name created in 1250 appears on the host in UTF-8.
    drives.root().WriteFile("E/\xC4\x8C" "e\xC5\xA1tina.txt", "cz");  // UTF-8 on the host
    EXPECT_EQ(ReadFileBytes("E:\\\xC8" "e\x9Atina.txt"), "cz");
    { TFileStream s("E:\\\x8Elu\x9Dou\xE8k\xFD.txt", fmCreate); }
    EXPECT_TRUE(fs::exists(e + "/\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD.txt"));
    const auto found = FindFiles("E:\\*.txt");
    ASSERT_EQ(found.size(), 2u);
    // Listings give names back in the code page too.
    EXPECT_EQ(found[0].Name, "\x8Elu\x9Dou\xE8k\xFD.txt");
}

TEST_F(DrivesTest, ResolvingAgainDoesNotRescanFolders) {
    for (int i = 0; i < 20; ++i) drives.root().WriteFile("E/Dir" + std::to_string(i % 4) + "/F" + std::to_string(i) + ".dat", "");
    // The first pass fills the cache; ListFolderCount counts host folder listings, and it must not
    // grow over five more rounds of lookups in another letter case.
    for (int i = 0; i < 20; ++i) Drives().Resolve("e:\\dir" + std::to_string(i % 4) + "\\f" + std::to_string(i) + ".DAT");
    const uint64_t before = platform::ListFolderCount();
    for (int round = 0; round < 5; ++round)
        for (int i = 0; i < 20; ++i)
            EXPECT_TRUE(Drives().Resolve("E:\\DIR" + std::to_string(i % 4) + "\\f" + std::to_string(i) + ".dat").exists);
    EXPECT_EQ(platform::ListFolderCount(), before);
    // Writing through the layer updates the cache instead of dropping it.
    for (int i = 0; i < 10; ++i) {
        const std::string name = "E:\\Dir0\\new" + std::to_string(i) + ".dat";
        { TFileStream s(name, fmCreate); }
        EXPECT_TRUE(FileExists(name));
    }
    ASSERT_TRUE(DeleteFile("E:\\Dir0\\new3.dat"));
    EXPECT_FALSE(FileExists("E:\\Dir0\\new3.dat"));
    ASSERT_TRUE(RenameFile("E:\\Dir0\\new4.dat", "E:\\Dir1\\moved.dat"));
    EXPECT_TRUE(FileExists("E:\\dir1\\MOVED.dat"));
    EXPECT_FALSE(FileExists("E:\\Dir0\\new4.dat"));
    EXPECT_EQ(platform::ListFolderCount(), before);
}

TEST_F(DrivesTest, SeesChangesMadeByOtherPrograms) {
    drives.root().WriteFile("E/Dir/a.txt", "a");
    // Old enough that the next change gives the folder a new time stamp.
    fs::last_write_time(e + "/Dir", fs::file_time_type::clock::now() - std::chrono::seconds(30));
    EXPECT_TRUE(FileExists("E:\\Dir\\a.txt"));
    EXPECT_FALSE(FileExists("E:\\Dir\\b.txt"));
    // Another program adds and removes files behind the cache's back.
    drives.root().WriteFile("E/Dir/b.txt", "b");
    fs::remove(e + "/Dir/a.txt");
    // The file added from outside is found under any case and the removed one is gone; opening it
    // fails with EFOpenError rather than EPathError.
    EXPECT_TRUE(FileExists("E:\\dir\\B.TXT"));
    EXPECT_FALSE(FileExists("E:\\Dir\\a.txt"));
    EXPECT_THROW(TFileStream("E:\\Dir\\a.txt", fmOpenRead), EFOpenError);
}

}  // namespace
}  // namespace qva
