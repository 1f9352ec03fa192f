/*
 * Checks the path helpers on a table of drive, relative, UNC and URL paths, and the packing of DOS
 * file dates. Each row of HelpersTable is fed to all five Extract functions at once; the FileDate
 * tests pack a date, unpack it and check the range and validity rules.
 */
#include "core/file_date.h"
#include "core/paths.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

TEST(Paths, HelpersTable) {
    struct Case {
        const char* path;
        const char* name;
        const char* filePath;
        const char* dir;
        const char* drive;
        const char* ext;
    };
    const Case cases[] = {
        {"E:\\QVA\\QVA\\QVADemo\\", "", "E:\\QVA\\QVA\\QVADemo\\", "E:\\QVA\\QVA\\QVADemo", "E:", ""},
        {"E:\\QVA\\Run.cfg", "Run.cfg", "E:\\QVA\\", "E:\\QVA", "E:", ".cfg"},
        {"c:\\a.b\\file", "file", "c:\\a.b\\", "c:\\a.b", "c:", ""},
        {"C:\\x.txt", "x.txt", "C:\\", "C:\\", "C:", ".txt"},
        {"C:name.dfm", "name.dfm", "C:", "C:", "C:", ".dfm"},
        {"\\\\server\\share\\dir\\f.ini", "f.ini", "\\\\server\\share\\dir\\", "\\\\server\\share\\dir",
         "\\\\server\\share", ".ini"},
        {"plain", "plain", "", "", "", ""},
        {"http://host/dir/page.htm", "page.htm", "http://host/dir/", "http://host/dir", "", ".htm"},
        {"archive.tar.gz", "archive.tar.gz", "", "", "", ".gz"},
    };
    // Notable rows: a root keeps its backslash in ExtractFileDir ("C:\\") while other folders lose
    // it, a UNC path's drive is the server and share, forward slashes split a URL as well, and
    // only the last dot gives the extension.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFileName(c.path), c.name);
        EXPECT_EQ(ExtractFilePath(c.path), c.filePath);
        EXPECT_EQ(ExtractFileDir(c.path), c.dir);
        EXPECT_EQ(ExtractFileDrive(c.path), c.drive);
        EXPECT_EQ(ExtractFileExt(c.path), c.ext);
    }
}

TEST(Paths, ChangeExtAndTrailingBackslash) {
    EXPECT_EQ(ChangeFileExt("C:\\a\\b.dfm", ".otx"), "C:\\a\\b.otx");
    // The dot in the folder name a.dir is not taken as an extension, so .otx is appended.
    EXPECT_EQ(ChangeFileExt("C:\\a.dir\\b", ".otx"), "C:\\a.dir\\b.otx");
    EXPECT_EQ(ChangeFileExt("C:\\a\\b.dfm", ""), "C:\\a\\b");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\a"), "C:\\a\\");
    EXPECT_EQ(IncludeTrailingBackslash("C:\\a\\"), "C:\\a\\");
    // An empty path becomes a lone backslash.
    EXPECT_EQ(IncludeTrailingBackslash(""), "\\");
    EXPECT_EQ(ExcludeTrailingBackslash("C:\\a\\"), "C:\\a");
    EXPECT_EQ(ExcludeTrailingBackslash("C:\\a"), "C:\\a");
    // The letter comes back in upper case; a path without a drive gives 0.
    EXPECT_EQ(DriveLetterOf("e:\\x"), 'E');
    EXPECT_EQ(DriveLetterOf("\\x"), 0);
}

TEST(FileDate, PacksDateInHighWord) {
    // 1999-03-15 13:45:30: date (19 << 9 | 3 << 5 | 15), time (13 << 11 | 45 << 5 | 15).
    const int32_t packed = PackFileDate({1999, 3, 15, 13, 45, 30});
    // The 30 seconds are stored as 15, since the field counts two-second steps, and 1999 as 19,
    // counted from 1980.
    EXPECT_EQ(static_cast<uint32_t>(packed), ((19u << 9 | 3u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u));
    const TDosDateTime t = UnpackFileDate(packed);
    EXPECT_EQ(t.year, 1999);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 15);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(t.second, 30);
    // Odd seconds round down; years before 1980 clamp to the start of the range.
    EXPECT_EQ(UnpackFileDate(PackFileDate({2001, 1, 1, 0, 0, 59})).second, 58);
    EXPECT_EQ(PackFileDate({1970, 1, 1, 0, 0, 0}), PackFileDate({1980, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(IsValidFileDate(packed));
    // 2001 is no leap year but 2000 is, so only the second date is valid.
    EXPECT_FALSE(IsValidFileDate(PackFileDate({2001, 2, 29, 0, 0, 0})));
    EXPECT_TRUE(IsValidFileDate(PackFileDate({2000, 2, 29, 0, 0, 0})));
    // 0 unpacks to month 0 and day 0, which is no date.
    EXPECT_FALSE(IsValidFileDate(0));
}

TEST(FileDate, HostTimeRoundTrip) {
    const int32_t packed = PackFileDate({2004, 7, 9, 8, 7, 6});
    // An even second count keeps the round trip exact.
    EXPECT_EQ(HostTimeToFileDate(FileDateToHostTime(packed)), packed);
}

}  // namespace
}  // namespace qva
