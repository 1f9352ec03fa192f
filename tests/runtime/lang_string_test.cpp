/*
 * Checks how one language's part is picked out of a text made of quoted "XX=value" parts, with the
 * whole text as the fallback when no part matches. LangString finds a part anywhere in the text,
 * matches the language in any case, and reads an empty language as CZ. LangStringLowEx takes apart
 * only a text that starts with a quote, and it throws on some malformed lists.
 */
#include "platform/exceptions.h"
#include "runtime/lang_string.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

TEST(LangString, SelectsThePartOfTheLanguage) {
    const std::string text = R"("CZ=Ano","EN=Yes")";
    EXPECT_EQ(LangString(text, "EN"), "Yes");
    EXPECT_EQ(LangString(text, "en"), "Yes");
    EXPECT_EQ(LangString(text, "DE"), text);  // no part: the whole text
    EXPECT_EQ(LangString(text, ""), "Ano");   // empty language means CZ
    EXPECT_EQ(LangString("plain text", "EN"), "plain text");
    EXPECT_EQ(LangString("", "EN"), "");
    // The part need not start the text: the quoted EN part is found after leading words and is cut
    // off before the rest.
    EXPECT_EQ(LangString(R"(Title: "EN=Hello" rest)", "EN"), "Hello");
}

TEST(LangString, MissingClosingQuoteFails) {
    try {
        LangString(R"("CZ=Ano","EN=Yes)", "EN");
        FAIL();
    } catch (const Exception& e) {
        // The message puts the whole input in quotes after a fixed prefix.
        EXPECT_EQ(e.Message, R"(LowUtils.LowLangString: ""CZ=Ano","EN=Yes")");
    }
}

TEST(LangStringLowEx, StrictAboutWhatFollowsThePart) {
    const std::string good = R"("CZ=Ano","EN=Yes")";
    EXPECT_EQ(LangStringLowEx(good, "CZ"), "Ano");
    EXPECT_EQ(LangStringLowEx(good, "EN"), "Yes");
    EXPECT_EQ(LangStringLowEx(good, "DE"), good);
    EXPECT_EQ(LangStringLowEx(good, "*"), good);
    EXPECT_EQ(LangStringLowEx(good, ""), good);  // empty language means "*"
    // Only a text beginning with a quote is taken apart.
    EXPECT_EQ(LangStringLowEx(R"(x "EN=Yes")", "EN"), R"(x "EN=Yes")");

    const std::string bad = R"("CZ=Ano"x,"EN=Yes")";
    EXPECT_EQ(LangStringLowEx(bad, "*"), bad);
    // The same malformed text gives EN's part here, but it throws when CZ is asked for in the loop
    // below.
    EXPECT_EQ(LangStringLowEx(bad, "EN"), "Yes");
    // Each text breaks the format in a different way: junk after a closing quote, no closing
    // quote, and a blank after the separating comma.
    for (const char* broken : {R"("CZ=Ano"x,"EN=Yes")", R"("CZ=Ano)", R"("CZ=Ano", "EN=Yes")"}) {
        try {
            LangStringLowEx(broken, "CZ");
            ADD_FAILURE() << broken;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, std::string("LowUtils.LangStringLowEx: \"") + broken + "\"");
        }
    }
}

}  // namespace
}  // namespace qva
