/*
 * Tests the file helpers on a mounted virtual drive E, where DOS names resolve in any letter case.
 * For missing paths, sizes give -1, dates a negative value or false, and directory creation false
 * on an unmapped drive. Copying from a missing file and creating from an empty name throw.
 */
#include "core/file_date.h"
#include "platform/exceptions.h"
#include "runtime/file_utils.h"
#include "runtime/file_version.h"
#include "support/pe_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qva {
namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { e_ = drives_.MountDrive('E'); }
    test::VirtualDrives drives_;
    std::string e_;
};

// FileSizeOf gives -1 both for a missing file and for a directory, and CopyFileStream returns the
// number of bytes copied. A date from PackFileDate reads back unchanged after SetFileDate.
TEST_F(FileUtilsTest, SizesCopiesAndDates) {
    drives_.root().WriteFile("E/Data/a.bin", std::string(70000, 'x') + "end");
    EXPECT_EQ(FileSizeOf("E:\\DATA\\A.BIN"), 70003);
    EXPECT_EQ(FileSizeOf("E:\\Data\\none"), -1);
    EXPECT_EQ(FileSizeOf("E:\\Data"), -1);

    EXPECT_EQ(CopyFileStream("E:\\data\\a.bin", "E:\\copy.bin"), 70003);
    EXPECT_EQ(drives_.root().ReadFile("E/copy.bin"), std::string(70000, 'x') + "end");
    EXPECT_THROW(CopyFileStream("E:\\none.bin", "E:\\copy2.bin"), EStreamError);

    const int32_t date = PackFileDate({2001, 6, 15, 10, 30, 20});
    EXPECT_TRUE(SetFileDate("E:\\copy.bin", date));
    EXPECT_EQ(GetFileDate("E:\\copy.bin"), date);
    EXPECT_LT(GetFileDate("E:\\none.bin"), 0);
    EXPECT_LT(GetFileDate("E:\\Data"), 0);
    EXPECT_FALSE(SetFileDate("E:\\none.bin", date));
}

TEST_F(FileUtilsTest, CheckFileExistsNamesCallerAndFile) {
    drives_.root().WriteFile("E/here.txt", "x");
    EXPECT_NO_THROW(CheckFileExists("TRunConfig.Load", "E:\\here.txt"));
    try {
        CheckFileExists("TRunConfig.Load", "E:\\gone.txt");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TRunConfig.Load: File \"E:\\gone.txt\" does not exist!");
    }
}

// A path that exists in another letter case counts as success, and so does a bare drive. An
// unmapped drive gives false, and an empty name throws. DeleteFilesIn removes files and subfolders
// at every depth, hidden names included, but keeps the folder itself.
TEST_F(FileUtilsTest, ForceDirectoriesAndDeleteFilesIn) {
    EXPECT_TRUE(ForceDirectories("E:\\Qva\\Courses\\VX5\\"));
    EXPECT_TRUE(std::filesystem::is_directory(e_ + "/Qva/Courses/VX5"));
    EXPECT_TRUE(ForceDirectories("E:\\qva\\courses"));  // exists, in any letter case
    EXPECT_TRUE(ForceDirectories("E:"));
    EXPECT_THROW(ForceDirectories(""), EInOutError);
    try {
        ForceDirectories("");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Unable to create directory");
    }
    EXPECT_FALSE(ForceDirectories("Q:\\unmapped\\dir"));

    drives_.root().WriteFile("E/Qva/a.txt", "1");
    drives_.root().WriteFile("E/Qva/Courses/b.txt", "2");
    drives_.root().WriteFile("E/Qva/Courses/VX5/.hidden", "3");
    DeleteFilesIn("E:\\Qva");
    EXPECT_TRUE(std::filesystem::is_directory(e_ + "/Qva"));
    EXPECT_TRUE(std::filesystem::is_empty(e_ + "/Qva"));
}

TEST_F(FileUtilsTest, GetFileVersionOfAFileOnADrive) {
    drives_.root().WriteFile("E/setup.exe", test::BuildPeImage().bytes);
    EXPECT_EQ(GetFileVersion("E:\\SETUP.EXE"), 0x0001000200030004ull);
    try {
        GetFileVersion("E:\\missing.exe");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "LowUtils.GetFileVersion: File E:\\missing.exe does not have file version info (1)");
    }
}

}  // namespace
}  // namespace qva
