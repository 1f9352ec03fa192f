/*
 * Exercises the string helpers: case-insensitive compare and search for ASCII only, integer
 * parsing with the '$' hexadecimal prefix and a fallback default, and the printf-like Format
 * together with the inputs it rejects.
 */
#include "core/format.h"
#include "core/strings.h"
#include "platform/exceptions.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

TEST(Strings, CaseInsensitiveOnlyForAscii) {
    EXPECT_TRUE(SameText("Default\\Form.DFM", "DEFAULT\\form.dfm"));
    // Accented letters of the data code page are never folded.
    EXPECT_FALSE(SameText("\xC8", "\xE8"));
    EXPECT_LT(CompareText("abc", "ABD"), 0);
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_GT(CompareText("abcd", "ABC"), 0);
    // FindText returns the zero-based offset of the first case-insensitive match; "QVADemo" begins
    // right after "path\", at index 5.
    EXPECT_EQ(FindText("path\\QVADemo\\x", "qvademo"), 5u);
    EXPECT_EQ(FindText("abc", "x"), std::string_view::npos);
}

TEST(Strings, IntegerConversions) {
    EXPECT_EQ(StrToInt(" 42"), 42);
    EXPECT_EQ(StrToInt("-11"), -11);
    EXPECT_EQ(StrToInt("$FF"), 255);
    // Hexadecimal input wraps into the signed 32-bit range, so all bits set reads as -1 instead of
    // failing.
    EXPECT_EQ(StrToInt("$FFFFFFFF"), -1);
    EXPECT_EQ(StrToIntDef("12a", 7), 7);
    // 2147483648 is one above the largest 32-bit int, so it counts as invalid and the default 7
    // comes back.
    EXPECT_EQ(StrToIntDef("2147483648", 7), 7);
    try {
        StrToInt("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x1' is not a valid integer value");
    }
}

TEST(Format, PlaceholdersOfTheMessages) {
    struct Case {
        std::string got, want;
    };
    const Case cases[] = {
        {Format("Cannot open file \"%s\". Application will be closed.", "a.dfm"),
         "Cannot open file \"a.dfm\". Application will be closed."},
        {Format("%d/%u", -5, 7u), "-5/7"},
        {Format("%2.2d:%2.2d", 5, 123), "05:123"},
        {Format("%2.2x%2.2x%2.2x", 255, 10, 0), "FF0A00"},
        {Format("%x", -1), "FFFFFFFF"},
        {Format("100%%"), "100%"},
        {Format("[%5s|%-5s]", "ab", "cd"), "[   ab|cd   ]"},
        {Format("%.3s", "abcdef"), "abc"},
        {Format("%u", -1), "4294967295"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Format, MismatchIsAConversionError) {
    EXPECT_THROW(Format("%d", "text"), EConvertError);
    EXPECT_THROW(Format("%s"), EConvertError);
    EXPECT_THROW(Format("%s", 3), EConvertError);
    EXPECT_THROW(Format("trailing %"), EConvertError);
}

}  // namespace
}  // namespace qva
