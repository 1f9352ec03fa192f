/*
 * Tests string helpers: file-name and extension handling, the file-format table in both
 * directions, bracket scanning with callbacks, replace-all, byte sets, colours, and GUID strings.
 * Failing input is checked by the exact message of the Exception each helper throws.
 */
#include "platform/exceptions.h"
#include "runtime/file_formats.h"
#include "runtime/string_utils.h"

#include <gtest/gtest.h>

#include <set>

namespace qva {
namespace {

TEST(FileNames, ExtensionHelpers) {
    // StripExt cuts at the last dot even when that dot is in a directory name, so "c:\dir.x\file"
    // loses ".x\file".
    EXPECT_EQ(StripExt(R"(c:\dir.x\file)"), R"(c:\dir)");
    EXPECT_EQ(StripExt(R"(c:\dir\file.tar.gz)"), R"(c:\dir\file.tar)");
    EXPECT_EQ(StripExt("noext"), "noext");
    // NameWithoutExt takes the part after the last backslash or drive colon, up to its first dot.
    // A trailing backslash is dropped first.
    EXPECT_EQ(NameWithoutExt(R"(c:\dir.x\file.tar.gz)"), "file");
    EXPECT_EQ(NameWithoutExt(R"(c:\data\Default\)"), "Default");
    EXPECT_EQ(NameWithoutExt("c:name.txt"), "name");
    EXPECT_EQ(ExtNoDot(R"(c:\dir\Show.Msc)"), "Msc");
    EXPECT_EQ(ExtNoDot(R"(c:\dir.x\file)"), "");
    EXPECT_EQ(ExtNoDot("file."), "");
}

TEST(FileFormats, TableBothWays) {
    // The lookup ignores case and one leading dot, and an empty extension gives 0.
    EXPECT_EQ(ExtToFormat(".MSC"), 6);
    EXPECT_EQ(ExtToFormat("msc"), 6);
    EXPECT_EQ(ExtToFormat(""), 0);
    EXPECT_EQ(ExtToFormat("wa_"), 8);
    EXPECT_EQ(FormatToExt(6, "a."), "a.Msc");
    EXPECT_EQ(FormatToExt(19), "qxm");
    // Every code below ff_Count maps to an extension and back to itself.
    for (TFileFormat code = 0; code < ff_Count; ++code) EXPECT_EQ(ExtToFormat(FormatToExt(code, ".")), code);
    EXPECT_EQ(FormatOfFile(R"(E:\QVA\Data\show.DFX)"), ff_Dfx);
    EXPECT_EQ(FormatOfFile(R"(E:\QVA\Data.d\noext)"), ff_None);

    try {
        FormatToExt(20);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "FormatToExt: Unknown Format");
    }
    try {
        FormatOfFile("movie.mp4");
        ADD_FAILURE();
    } catch (const Exception& e) {
        // FormatOfFile passes the extension on to ExtToFormat, so the message names ExtToFormat.
        EXPECT_EQ(e.Message, "ExtToFormat: Unknown Format (\"mp4\")");
    }
    try {
        ExtToFormat("..msc");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "ExtToFormat: Unknown Format (\"..msc\")");
    }
}

TEST(ScanBrackets, TextAndBracketsInOrder) {
    std::string trace;
    ScanBrackets(
        "a<<b>>c<<>>d", "<<", ">>", [&](std::string_view t) { trace += "T(" + std::string(t) + ")"; },
        [&](std::string_view in, size_t& pos) { trace += "B(" + std::string(in) + "@" + std::to_string(pos) + ")"; });
    // pos is the index just past the closing bracket. In "a<<b>>c<<>>d", the first ">>" ends at
    // index 5, so pos is 6; the second ends at 10, so pos is 11.
    EXPECT_EQ(trace, "T(a)B(b@6)T(c)B(@11)T(d)");

    // The bracket handler may move the scan on.
    trace.clear();
    ScanBrackets(
        "x[skip]hidden[y]z", "[", "]", [&](std::string_view t) { trace += t; },
        [&](std::string_view in, size_t& pos) {
            trace.append("<").append(in).append(">");
            // Moving pos on by 6 skips "hidden", so the text handler never sees it.
            if (in == "skip") pos += 6;
        });
    EXPECT_EQ(trace, "x<skip><y>z");

    try {
        // An opening bracket without a closing bracket throws, even with null handlers.
        ScanBrackets("a{b", "{", "}", nullptr, nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Missing Close Bracket \"}\"");
    }
}

TEST(StringReplaceAll, EveryOccurrence) {
    EXPECT_EQ(StringReplaceAll("%DIR%\\a;%DIR%", "%DIR%", "C:\\Q"), "C:\\Q\\a;C:\\Q");
    // Inserted text is not scanned again, so each of the three a's becomes aa, giving six. An
    // empty pattern leaves the text unchanged.
    EXPECT_EQ(StringReplaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(StringReplaceAll("ABC", "b", "x"), "ABC");  // exact comparison
    EXPECT_EQ(StringReplaceAll("", "a", "x"), "");
}

TEST(SmallHelpers, SetsColoursAndLists) {
    TByteSet set;
    set.set(0);
    set.set(7);
    set.set(255);
    EXPECT_EQ(ByteSetToString(set), "0,7,255");
    EXPECT_EQ(StringToByteSet("0,7,255"), set);
    // Blanks are trimmed and values above 255 are skipped. Text that is not a number throws
    // EConvertError.
    EXPECT_EQ(StringToByteSet(" 7 , 300,0,255"), set);  // above 255 ignored
    EXPECT_TRUE(StringToByteSet("").none());
    EXPECT_THROW(StringToByteSet("1,x"), EConvertError);

    // Bytes are printed lowest first, so 0x123456 becomes "563412".
    EXPECT_EQ(ColorToHex(0x0000FF), "FF0000");  // red is the lowest byte
    EXPECT_EQ(ColorToHex(0x123456), "563412");
    EXPECT_EQ(AppendWithComma("", "a"), "a");
    EXPECT_EQ(AppendWithComma("a", "b"), "a, b");
    EXPECT_EQ(Max(-3, 2), 2);
    EXPECT_EQ(Min(-3, 2), -3);
}

TEST(NewGuidString, ThirtyTwoUpperHexDigitsAndUnique) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        // Each of 200 GUID strings has 32 uppercase hex digits with no separators, and all 200 are
        // distinct.
        const std::string g = NewGuidString();
        ASSERT_EQ(g.size(), 32u);
        EXPECT_EQ(g.find_first_not_of("0123456789ABCDEF"), std::string::npos) << g;
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
}

}  // namespace
}  // namespace qva
