#include "core/codepage.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

TEST(CodePage, CzechLettersOf1250) {
    // "Čeština" and "Žluťoučký kůň" in 1250.
    EXPECT_EQ(CodePageToUtf8("\xC8" "e\x9Atina", TCodePage::cp1250), "\xC4\x8C" "e\xC5\xA1tina");
    EXPECT_EQ(CodePageToUnicode(0x8E, TCodePage::cp1250), U'\u017D');
    EXPECT_EQ(CodePageToUnicode(0x9D, TCodePage::cp1250), U'\u0165');
    EXPECT_EQ(CodePageToUnicode(0xF9, TCodePage::cp1250), U'\u016F');
    EXPECT_EQ(CodePageToUnicode(0xFF, TCodePage::cp1250), U'\u02D9');
    EXPECT_EQ(Utf8ToCodePage("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88", TCodePage::cp1250),
              "\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2");
}

TEST(CodePage, WesternLettersOf1252) {
    EXPECT_EQ(CodePageToUnicode(0x80, TCodePage::cp1252), U'\u20AC');
    EXPECT_EQ(CodePageToUnicode(0x9F, TCodePage::cp1252), U'\u0178');
    EXPECT_EQ(CodePageToUnicode(0xE9, TCodePage::cp1252), U'\u00E9');
    EXPECT_EQ(CodePageToUtf32("\x80" "a", TCodePage::cp1252), U"\u20AC" U"a");
}

TEST(CodePage, EveryByteRoundTripsAndUnmappableBecomesQuestionMark) {
    for (TCodePage cp : {TCodePage::cp1250, TCodePage::cp1252}) {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            EXPECT_EQ(UnicodeToCodePage(CodePageToUnicode(static_cast<unsigned char>(b), cp), cp), c) << b;
            EXPECT_EQ(Utf8ToCodePage(CodePageToUtf8(std::string(1, c), cp), cp), std::string(1, c)) << b;
        }
        // Undefined bytes stand for the C1 control of the same number.
        EXPECT_EQ(CodePageToUnicode(0x81, cp), U'\u0081');
        EXPECT_EQ(UnicodeToCodePage(U'\u4E2D', cp), '?');
        EXPECT_EQ(UnicodeToCodePage(U'\U0001F600', cp), '?');
    }
    // Latin letters the other code page lacks.
    EXPECT_EQ(UnicodeToCodePage(U'\u00E8', TCodePage::cp1250), '?');  // è is not in 1250
    EXPECT_EQ(UnicodeToCodePage(U'\u0159', TCodePage::cp1252), '?');  // ř is not in 1252
    // Malformed UTF-8: one '?' per bad byte, the rest kept.
    EXPECT_EQ(Utf8ToCodePage("a\xC3" "b\xFF", TCodePage::cp1250), "a?b?");
    EXPECT_EQ(Utf8ToCodePage("\xED\xA0\x80", TCodePage::cp1250), "???");  // a surrogate
    EXPECT_EQ(Utf32ToCodePage(U"\u010Cx", TCodePage::cp1250), "\xC8x");
}

}  // namespace
}  // namespace qva
