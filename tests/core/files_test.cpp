/*
 * Tests the file system primitives on a drive E: mounted by the VirtualDrives fixture: folder
 * creation and removal, file size, rename and delete, packed file dates, and wildcard listings
 * with attribute filters. Failures show up as false or -1 return values rather than exceptions,
 * and lookups in these tests ignore letter case.
 */
#include "core/file_date.h"
#include "core/files.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qva {
namespace {

class FilesTest : public ::testing::Test {
protected:
    test::VirtualDrives drives;
    std::string e = drives.MountDrive('E');
};

TEST_F(FilesTest, CreateRemoveRenameDelete) {
    EXPECT_TRUE(DirectoryExists("E:\\"));
    EXPECT_TRUE(CreateDir("E:\\Top"));
    EXPECT_FALSE(CreateDir("E:\\Missing\\Child"));  // one level only
    // A trailing backslash is accepted, and the parent folder is found without regard to case.
    EXPECT_TRUE(CreateDir("E:\\TOP\\Child\\"));
    EXPECT_TRUE(DirectoryExists("e:\\top\\child"));
    EXPECT_FALSE(FileExists("E:\\Top"));
    EXPECT_FALSE(RemoveDir("E:\\Top"));  // not empty
    EXPECT_TRUE(RemoveDir("E:\\Top\\Child\\"));
    EXPECT_TRUE(RemoveDir("E:\\Top"));
    EXPECT_FALSE(DirectoryExists("E:\\Top"));

    drives.root().WriteFile("E/a.txt", "abc");
    drives.root().WriteFile("E/b.txt", "b");
    EXPECT_EQ(FileSize("E:\\A.TXT"), 3);
    EXPECT_EQ(FileSize("E:\\none.txt"), -1);
    EXPECT_FALSE(RenameFile("E:\\a.txt", "E:\\B.txt"));  // never replaces
    EXPECT_TRUE(RenameFile("E:\\a.txt", "E:\\A.TXT"));   // a change of letter case only
    EXPECT_TRUE(std::filesystem::exists(e + "/A.TXT"));
    EXPECT_FALSE(std::filesystem::exists(e + "/a.txt"));
    // The file was renamed to A.TXT, yet "a.txt" still finds it because names match without regard
    // to case.
    EXPECT_TRUE(RenameFile("E:\\a.txt", "E:\\c.txt"));
    EXPECT_FALSE(DeleteFile("E:\\a.txt"));
    // DeleteFile refuses a folder, here the drive root.
    EXPECT_FALSE(DeleteFile("E:\\"));
    EXPECT_TRUE(DeleteFile("E:\\C.txt"));
    EXPECT_FALSE(FileExists("E:\\c.txt"));
}

TEST_F(FilesTest, PackedDates) {
    drives.root().WriteFile("E/d.txt", "x");
    // The packed date reads back unchanged through FileGetDate and through the listing's Time
    // field.
    const int32_t date = PackFileDate({2001, 9, 30, 17, 20, 44});
    ASSERT_TRUE(FileSetDate("E:\\D.TXT", date));
    EXPECT_EQ(FileGetDate("E:\\d.txt"), date);
    EXPECT_EQ(FileGetDate("E:\\none.txt"), -1);
    EXPECT_FALSE(FileSetDate("E:\\none.txt", date));
    EXPECT_FALSE(FileSetDate("E:\\d.txt", 0));  // no calendar date
    const auto found = FindFiles("E:\\*.TXT");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Time, date);
    EXPECT_EQ(found[0].Size, 1);
    EXPECT_EQ(found[0].Attr & faDirectory, 0);
}

TEST_F(FilesTest, WildcardListing) {
    for (const char* name : {"Intro.dfm", "main.DFM", "main.otx", "readme", "a1.wav", "a22.wav", ".hidden"})
        drives.root().WriteFile(std::string("E/Data/") + name, "x");
    drives.root().MakeDirs("E/Data/Sub.dfm");
    // Lists the names that match pattern and whose attributes pass attr; by default folders are
    // left out.
    auto names = [](const std::string& pattern, int32_t attr = faAnyFile & ~faDirectory) {
        std::vector<std::string> r;
        for (const auto& rec : FindFiles(pattern, attr)) r.push_back(rec.Name);
        return r;
    };
    using V = std::vector<std::string>;
    // Masks match without regard to case, and the folder Sub.dfm appears only when the filter
    // allows faDirectory.
    EXPECT_EQ(names("E:\\data\\*.dfm"), (V{"Intro.dfm", "main.DFM"}));
    EXPECT_EQ(names("E:\\data\\*.dfm", faAnyFile), (V{"Intro.dfm", "main.DFM", "Sub.dfm"}));
    EXPECT_EQ(names("E:\\Data\\main.*"), (V{"main.DFM", "main.otx"}));
    EXPECT_EQ(names("E:\\Data\\a?.wav"), (V{"a1.wav"}));
    // Names come sorted without regard to case, and the leading dot of .hidden counts as an
    // ordinary character.
    EXPECT_EQ(names("E:\\Data\\*"), (V{".hidden", "a1.wav", "a22.wav", "Intro.dfm", "main.DFM", "main.otx", "readme"}));
    // The filter faArchive | faReadOnly leaves .hidden out of the list.
    EXPECT_EQ(names("E:\\Data\\*.*", faArchive | faReadOnly), (V{"a1.wav", "a22.wav", "Intro.dfm", "main.DFM", "main.otx", "readme"}));
    EXPECT_TRUE(names("E:\\Nowhere\\*").empty());
    // A pattern that leaves the drive gives an empty list rather than an error.
    EXPECT_TRUE(names("E:\\..\\*").empty());

    // readme has no extension yet matches readme.*, so a trailing ".*" may match nothing at all,
    // dot included.
    EXPECT_TRUE(MatchesMask("readme", "readme.*"));
    EXPECT_TRUE(MatchesMask("ABC.TXT", "a*c.t?t"));
    EXPECT_TRUE(MatchesMask("ab", "ab??"));  // trailing "?" may match nothing
    EXPECT_FALSE(MatchesMask("abc", "a?"));
    EXPECT_FALSE(MatchesMask("main.otx", "*.dfm"));
}

}  // namespace
}  // namespace qva
