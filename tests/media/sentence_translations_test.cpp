/*
 * Checks that a table of sentence translations saved with SaveSentTrans loads back in stream order
 * and is searched by id. Bytes writes a table with the real saver, while Raw writes bare 32-bit
 * integers and a raw tail so that broken headers, counts and lengths can be built by hand. The
 * damage test loads a good table into the same object before each broken one, so it checks both
 * the exception message and that the earlier contents survive. The last test reads one table from
 * a plain file and from a compressed file, both found through the context's server path.
 */
#include "media/sentence_translations.h"

#include "core/binary_io.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

std::string Bytes(const std::vector<TSentItem>& items) {
    TStringStream s;
    SaveSentTrans(items, s);
    return s.DataString();
}

// Each integer goes through WriteI32 and then the tail follows unchanged. In the cases below, the
// first integer is a header field, the second the item count, and each item is an id, a text
// length and that many bytes: "count of two, one item" is {0, 2, 1, 2} plus "ab", one item with id
// 1 and text "ab".
std::string Raw(std::initializer_list<int32_t> ints, const std::string& tail = "") {
    TStringStream s;
    for (int32_t v : ints) WriteI32(s, v);
    s.WriteString(tail);
    return s.DataString();
}

}  // namespace

TEST(SentenceTranslations, ReadsItemsInFileOrderAndFindsTheFirstOfEqualIds) {
    // Id 7 appears twice and FindItem must return the first. An empty text and a negative id are
    // ordinary entries.
    TStringStream in(Bytes({{7, "Dobry den"}, {3, ""}, {7, "second"}, {-2, "neg"}}));
    TVivexSentTrans t;
    t.LoadFromStream(in);
    ASSERT_EQ(t.Count(), 4);
    EXPECT_EQ(t.Items(0).Text, "Dobry den");
    EXPECT_EQ(t.FindItem(7).Text, "Dobry den");
    EXPECT_EQ(t.FindItem(3).Text, "");
    EXPECT_EQ(t.FindItem(-2).Text, "neg");
    // A missing id throws Exception instead of returning a default item; FAIL() catches the case
    // where the call returns.
    try {
        t.FindItem(99);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TVivexDictionary.FindItem: Cannot find Dictionary Item \"99\"");
    }
}

TEST(SentenceTranslations, ZeroOrNegativeCountLoadsNothing) {
    // INT32_MIN is the extreme negative count. Each of these counts loads as an empty table, not
    // as an error, and the tail after the count is left unread.
    for (int32_t n : {0, -1, INT32_MIN}) {
        TStringStream in(Raw({123, n}, "trailing bytes are not read"));
        TVivexSentTrans t;
        t.LoadFromStream(in);
        EXPECT_EQ(t.Count(), 0);
        EXPECT_THROW(t.FindItem(0), Exception);
    }
}

TEST(SentenceTranslations, InconsistentFilesAreRejectedWithoutReadingPastTheEnd) {
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header cut", Raw({0}, "ab")},
        {"count beyond the file", Raw({0, 1000000000})},
        {"count of two, one item", Raw({0, 2, 1, 2}, "ab")},
        {"negative length", Raw({0, 1, 1, -5}, "abcdefgh")},
        {"length beyond the file", Raw({0, 1, 1, 100}, "abc")},
        {"huge length", Raw({0, 1, 1, INT32_MAX}, "abc")},
    };
    // A good item is loaded first so that a rejected load can be seen to leave the object as it
    // was, neither cleared nor half filled.
    for (const auto& c : cases) {
        TVivexSentTrans t;
        TStringStream good(Bytes({{1, "kept"}}));
        t.LoadFromStream(good);
        TStringStream in(c.bytes);
        try {
            // The name passed here appears only in the message. The check below matches a prefix
            // (rfind at 0), so the detail in parentheses may differ from case to case.
            t.LoadFromStream(in, "\\CZ\\_Courses.bin");
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ETranslationFileError& e) {
            EXPECT_EQ(e.Message.rfind("TVivexSentTrans.LoadFromFile: Damaged translation file \"\\CZ\\_Courses.bin\" (", 0), 0u)
                << c.what << ": " << e.Message;
        }
        // A damaged file adds nothing; what was loaded before stays.
        ASSERT_EQ(t.Count(), 1) << c.what;
        EXPECT_EQ(t.FindItem(1).Text, "kept");
    }
}

#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

TEST(SentenceTranslations, PlainAndCompressedFilesLoadIdentically) {
    test::VirtualDrives drives;
    drives.MountDrive('E');
    GetContext().Reset();
    GetContext().SetProgramFile("E:\\QVAMNGER.EXE");  // local data root without a book card
    GetContext().SetServerPath("E:\\DATA\\");
    std::vector<TSentItem> items;
    for (int i = 0; i < 200; ++i) items.push_back({1000 + i, "Translated sentence number " + std::to_string(i)});
    TStringStream plain;
    SaveSentTrans(items, plain);
    TStringStream src(plain.DataString()), packed;
    CompressStream(src, packed);
    // Two hundred similar sentences compress well. This assertion proves that the EN file really
    // holds the compressed form.
    ASSERT_LT(packed.DataString().size(), plain.DataString().size());
    drives.root().WriteFile("E/DATA/CZ/_Courses.bin", plain.DataString());
    drives.root().WriteFile("E/DATA/EN/_Courses.bin", packed.DataString());

    TVivexSentTrans a, b;
    a.LoadFromFile("CZ\\_Courses.bin");
    b.LoadFromFile("EN\\_Courses.bin");
    ASSERT_EQ(a.Count(), 200);
    ASSERT_EQ(b.Count(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(a.Items(i).Id, b.Items(i).Id);
        EXPECT_EQ(a.Items(i).Text, b.Items(i).Text);
    }
    EXPECT_EQ(b.FindItem(1199).Text, "Translated sentence number 199");

    // A missing file is fatal: the message goes to the application's fatal error, then the silent
    // abort.
    test::RecordingServices services;
    // The message carries the full path, built from the server path and the relative name. The
    // load ends in EAbort once the fatal error has been recorded.
    EXPECT_THROW(a.LoadFromFile("DE\\_Courses.bin"), EAbort);
    EXPECT_EQ(services.FatalErrors,
              std::vector<std::string>{"Cannot open file \"E:\\DATA\\DE\\_Courses.bin\". Application will be closed."});
    GetContext().Reset();
}
