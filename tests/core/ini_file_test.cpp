/*
 * Drives a TIniFile against files on a mounted virtual drive E and checks both reading and the
 * rewriting of the file text. IniFileTest gives every test fresh VirtualDrives, so a file written
 * through drives.root() is what TIniFile opens by its drive-letter path, and the raw text is then
 * read back through drives.root() and compared byte for byte. Reads match sections and keys
 * without regard to case, and the first occurrence of a name wins. Writes edit the existing text
 * in place, while refused or failing writes throw EIniFileException and leave the file as it was.
 */
#include "core/files.h"
#include "core/ini_file.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qva {
namespace {

class IniFileTest : public ::testing::Test {
protected:
    test::VirtualDrives drives;
    // e holds what MountDrive returns for E; the last test walks it with std::filesystem to count
    // the entries in the drive's folder.
    std::string e = drives.MountDrive('E');
};

// Mixes duplicate keys, a section name repeated in another case, a foreign section with a line
// lacking '=', comments and a blank line, so each lookup rule checked below has a line that would
// expose it.
const char kSample[] =
    "; settings of the course shell\r\n"
    "[Paths]\r\n"
    "Data = E:\\QVA\\Data\\ \r\n"
    "data=second wins never\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "\r\n"
    "; the next section is not ours\r\n"
    "[Foreign]\r\n"
    "x=1\r\n"
    "a line without equals\r\n"
    "[paths]\r\n"
    "Late=hidden by the first section\r\n"
    "[Numbers]\r\n"
    "Hex=0x1F\r\n"
    "Dollar=$10\r\n"
    "Bad=12a\r\n"
    "On=1\r\n";

TEST_F(IniFileTest, ReadsWithTheProfileRules) {
    drives.root().WriteFile("E/shell.ini", kSample);
    TIniFile ini("E:\\SHELL.INI");
    EXPECT_EQ(ini.ReadString("PATHS", "DATA", "-"), "E:\\QVA\\Data\\");  // trimmed, first key wins
    // The surrounding double quotes are removed, but the spaces inside them are kept.
    EXPECT_EQ(ini.ReadString("Paths", "Quoted", "-"), "  spaced  ");
    EXPECT_EQ(ini.ReadString("Paths", "Late", "-"), "-");  // the first section of a name wins
    EXPECT_EQ(ini.ReadString("Paths", "missing", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Nowhere", "x", "dflt"), "dflt");
    // Both hex spellings are read: 0x1F gives 31 and $10 gives 16, while "12a" is no number and
    // yields the default 7.
    EXPECT_EQ(ini.ReadInteger("Numbers", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Bad", 7), 7);
    EXPECT_TRUE(ini.ReadBool("Numbers", "On", false));
    EXPECT_FALSE(ini.ReadBool("Numbers", "Off", false));
    // Lists the keys of the first [Paths] only, each once, in the file's spelling; the duplicate
    // "data" line and the later [paths] section add nothing.
    EXPECT_EQ(ini.ReadSection("paths"), (std::vector<std::string>{"Data", "Quoted"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Paths", "Foreign", "Numbers"}));
    // The line without '=' is left out of the values.
    EXPECT_EQ(ini.ReadSectionValues("Foreign"), (std::vector<std::string>{"x=1"}));
    EXPECT_TRUE(ini.SectionExists("foreign"));
    EXPECT_TRUE(ini.ValueExists("Numbers", "hex"));
    EXPECT_FALSE(ini.ValueExists("Numbers", "none"));
    // A missing file reads as empty.
    TIniFile none("E:\\none.ini");
    EXPECT_EQ(none.ReadString("a", "b", "c"), "c");
    EXPECT_TRUE(none.ReadSections().empty());
}

TEST_F(IniFileTest, RewriteKeepsCommentsAndForeignLines) {
    drives.root().WriteFile("E/shell.ini", kSample);
    TIniFile ini("E:\\shell.ini");
    // The new value replaces the first Data line in place under the file's spelling of the key.
    // Count goes after the last key of the first section but before the blank line, and a new
    // section is appended after an added blank line; every other line, comment and foreign section
    // stays as it was.
    ini.WriteString("paths", "data", "F:\\New\\");
    ini.WriteInteger("Paths", "Count", 3);
    ini.WriteBool("New Section", "Flag", true);
    ini.DeleteKey("Numbers", "Bad");
    const std::string expected =
        "; settings of the course shell\r\n"
        "[Paths]\r\n"
        "Data=F:\\New\\\r\n"
        "data=second wins never\r\n"
        "Quoted=\"  spaced  \"\r\n"
        "Count=3\r\n"
        "\r\n"
        "; the next section is not ours\r\n"
        "[Foreign]\r\n"
        "x=1\r\n"
        "a line without equals\r\n"
        "[paths]\r\n"
        "Late=hidden by the first section\r\n"
        "[Numbers]\r\n"
        "Hex=0x1F\r\n"
        "Dollar=$10\r\n"
        "On=1\r\n"
        "\r\n"
        "[New Section]\r\n"
        "Flag=1\r\n";
    EXPECT_EQ(drives.root().ReadFile("E/shell.ini"), expected);
    // A second object on the same file sees the changes; erasing takes every section of the name.
    TIniFile other("E:\\Shell.ini");
    EXPECT_EQ(other.ReadInteger("PATHS", "count", 0), 3);
    // EraseSection removes both [Paths] and [paths], and ini, a different object, sees the result.
    other.EraseSection("Paths");
    EXPECT_FALSE(ini.SectionExists("Paths"));
    EXPECT_EQ(ini.ReadString("Foreign", "x", ""), "1");
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Foreign", "Numbers", "New Section"}));
}

TEST_F(IniFileTest, KeepsLineEndingsOfTheFileAndNamesWithoutFolderGoToWindows) {
    // A file with LF endings keeps LF for the added line instead of switching to CRLF.
    drives.root().WriteFile("E/unix.ini", "[A]\nk=v\n");
    TIniFile unix("E:\\unix.ini");
    unix.WriteString("A", "n", "w");
    EXPECT_EQ(drives.root().ReadFile("E/unix.ini"), "[A]\nk=v\nn=w\n");

    // A bare file name is placed in C:\WINDOWS, and FileExists then finds it under another case.
    TIniFile log("Korvano.INI");
    EXPECT_EQ(log.FileName(), "C:\\WINDOWS\\Korvano.INI");
    log.WriteString("Log", "Enabled", "1");
    EXPECT_TRUE(FileExists("C:\\windows\\korvano.ini"));
    EXPECT_EQ(drives.root().ReadFile("c/WINDOWS/Korvano.INI"), "[Log]\r\nEnabled=1\r\n");
}

TEST_F(IniFileTest, RefusesWritesThatWouldBreakTheFile) {
    TIniFile ini("E:\\x.ini");
    ini.WriteString("S", "k", "v");
    // Covers a value with line breaks that would inject a section, a ']' in the section name, '='
    // in the key, an empty key and a key starting with ';'; each must throw the same message.
    for (auto [section, key, value] : {std::tuple{"S", "k", "two\r\n[Evil]\r\nk=v"}, std::tuple{"S]x", "k", "v"},
                                       std::tuple{"S", "a=b", "v"}, std::tuple{"S", "", "v"}, std::tuple{"S", ";k", "v"}}) {
        try {
            ini.WriteString(section, key, value);
            ADD_FAILURE() << section << "/" << key;
        } catch (const EIniFileException& err) {
            EXPECT_EQ(err.Message, "Unable to write to E:\\x.ini");
        }
    }
    // No refused write left a trace: only the earlier section S exists.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"S"}));
    TIniFile nowhere("E:\\missing\\x.ini");
    EXPECT_THROW(nowhere.WriteString("S", "k", "v"), EIniFileException);
    // A path climbing above the drive root reads like a missing file but cannot be written.
    TIniFile outside("E:\\..\\x.ini");
    EXPECT_EQ(outside.ReadString("S", "k", "d"), "d");
    EXPECT_THROW(outside.WriteString("S", "k", "v"), EIniFileException);
}

TEST_F(IniFileTest, FailedWriteLeavesOldFile) {
    drives.root().WriteFile("E/keep.ini", "[A]\r\nk=old\r\n");
    TIniFile ini("E:\\keep.ini");
    EXPECT_EQ(ini.ReadString("A", "k", ""), "old");
    {
        // The old text is 12 bytes and the new one 5 + 27 = 32, so a 16-byte cap stops the write
        // part way.
        test::FileSizeLimit limit(16);  // the new text needs more: the write fails half-way
        EXPECT_THROW(ini.WriteString("A", "k", "a much longer new value"), EIniFileException);
    }
    EXPECT_EQ(ini.ReadString("A", "k", ""), "old");  // not the value that failed to be stored
    EXPECT_EQ(drives.root().ReadFile("E/keep.ini"), "[A]\r\nk=old\r\n");
    // Exactly one entry in E's folder means the failed write left no extra file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(e), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace qva
