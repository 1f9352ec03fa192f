// Titles: the three stored forms read back alike, a file of another class is refused before
// anything of it is made, topic sources with their fields and their errors, and the checks made
// before a title is built.
#include "browsing/mv_title.h"
#include "browsing/mv_title_source.h"

#include "app/data_classes.h"
#include "core/codepage.h"
#include "core/files.h"
#include "runtime/compressed_stream.h"
#include "runtime/object_io.h"
#include "support/exception_message.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace qva;
using test::MessageOf;

namespace {

// Builds a title with `topics` topics whose caption, titles and NSR text are converted to code
// page 1250, with Charset set to 238. Each topic's body holds a hotspot that jumps to _1_CZ_Topic0
// and a <#hrt#> marker, so every form has markup to carry.
std::unique_ptr<TMVTitle> CzechTitle(int topics) {
    auto title = std::make_unique<TMVTitle>();
    title->SetName("Demo");
    title->Caption = Utf8ToCodePage("Katalog kurzů", TCodePage::cp1250);
    title->Charset = 238;
    for (int i = 0; i < topics; ++i) {
        // Context strings are "_1_CZ_Topic" plus the loop index, so all of them differ and IndexOf
        // can find each one.
        TMVTopic* t = title->Topics()->AddTopic("_1_CZ_Topic" + std::to_string(i));
        t->Title = Utf8ToCodePage("Téma č. " + std::to_string(i), TCodePage::cp1250);
        t->TopicData = "object _1_CZ_Topic" + std::to_string(i) + ": TTopicInfo end;object TScreenSize ScreenType = stMidScreen end";
        t->NSR = Utf8ToCodePage("Příliš žluťoučký kůň", TCodePage::cp1250);
        t->Body = "Text <!THotspot Caption = 'Next' HotspotType = 1 Command = '_1_CZ_Topic0'!>\r\n<#hrt#> more";
        // Only indexes where i % 5 == 4 become popups; of the twelve topics used below that is
        // topics 4 and 9, and the test reads topic 4 back as a popup.
        t->Popup = i % 5 == 4;
        t->Color = 0xF0F0F0;
    }
    return title;
}

TEST(TitleTest, ObjectTextBinaryAndCompressedFormsReadBackAlike) {
    RegisterDataClasses();
    auto title = CzechTitle(12);
    // The object text of the original is the reference that each read-back form is compared with,
    // so any field a form loses or alters shows up as a difference.
    const std::string expected = ObjectToString(title.get());
    for (TTitleForm form : {TTitleForm::ObjectText, TTitleForm::Binary, TTitleForm::CompressedBinary}) {
        const std::string bytes = WriteTitle(*title, form);
        // Only the compressed form is checked for a leading signature, and only its first four
        // bytes.
        if (form == TTitleForm::CompressedBinary) EXPECT_EQ(std::memcmp(bytes.data(), kCompressedSignature, 4), 0);
        std::unique_ptr<TMVTitle> back = ReadTitle(bytes);
        EXPECT_EQ(ObjectToString(back.get()), expected) << int(form);
        EXPECT_EQ(back->Count(), 12);
        // The context is asked in lowercase and still finds topic 3, so the lookup ignores case.
        EXPECT_EQ(back->IndexOf("_1_cz_topic3"), 3);
        EXPECT_EQ(back->Topic(4)->Popup, true);
        // NSR is converted back from cp1250 to show that code-page bytes outside ASCII survive
        // each form unchanged.
        EXPECT_EQ(CodePageToUtf8(back->Topic(0)->NSR, TCodePage::cp1250), "Příliš žluťoučký kůň");
    }
}

TEST(TitleTest, OtherFilesAreRefusedWithTheirReason) {
    RegisterDataClasses();
    // A well-formed object of another class is refused, with a message that names both that class
    // and TMVTitle.
    EXPECT_EQ(MessageOf([] { ReadTitle("object X: TAccessData end"); }), "The file holds a TAccessData, not a TMVTitle");
    // For cut-off text and for empty input, only the fact that something is thrown is checked: any
    // message other than "(no exception)" passes.
    EXPECT_NE(MessageOf([] { ReadTitle("object X: TMVTitle Topics = <item Context = end"); }), "(no exception)");
    EXPECT_NE(MessageOf([] { ReadTitle(""); }), "(no exception)");

    // Drive E is mounted as a virtual drive so that the Windows-style paths below resolve.
    test::VirtualDrives drives;
    drives.MountDrive('E');
    // rfind(..., 0) == 0 checks only the start of the message, because the reason after the colon
    // comes from the file system.
    EXPECT_EQ(MessageOf([] { LoadTitle("E:\\mv\\none.m14"); }).rfind("Cannot open title \"E:\\mv\\none.m14\": ", 0), 0u);
    WriteFileAtomic("E:\\t.m14", WriteTitle(*CzechTitle(1), TTitleForm::CompressedBinary));
    // Folder is the directory of the loaded file, trailing backslash kept: "E:\t.m14" gives "E:\".
    EXPECT_EQ(LoadTitle("E:\\t.m14")->Folder, "E:\\");
}

TEST(TitleSourceTest, ATopicFileGivesEveryField) {
    TMVTopic topic;
    // The source opens with a "#" comment line and mixes CR LF with LF. Header fields are "Name:
    // value" lines; a "--- NSR" or "--- Body" line starts a section that runs to the next section
    // or to the end.
    ParseTopicSource("# the catalogue\r\n"
                     "Context: _1_CZ_Catalog\n"
                     "Title: Katalog kurzů\n"
                     "TopicData: object _1_CZ_Catalog: TTopicInfo end\n"
                     "Popup: yes\n"
                     "Color: $00F0E0D0\n"
                     "NSRColor: clNavy\n"
                     "--- NSR\n"
                     "Nadpis\n"
                     "--- Body\n"
                     "První řádek\n"
                     "<#hrt#>\n\n",
                     topic, "cat.topic", TCodePage::cp1250);
    EXPECT_EQ(topic.Context, "_1_CZ_Catalog");
    EXPECT_EQ(CodePageToUtf8(topic.Title, TCodePage::cp1250), "Katalog kurzů");
    EXPECT_EQ(topic.TopicData, "object _1_CZ_Catalog: TTopicInfo end");
    EXPECT_TRUE(topic.Popup);
    // A "$" hex colour is read as a number: "$00F0E0D0" gives 0xF0E0D0.
    EXPECT_EQ(topic.Color, TColor(0xF0E0D0));
    // The named colour clNavy gives 0x800000.
    EXPECT_EQ(topic.NSRColor, TColor(0x800000));
    EXPECT_EQ(topic.NSR, "Nadpis");
    // Body lines are joined with CR LF and the trailing blank line is dropped: "První
    // řádek\n<#hrt#>\n\n" gives "První řádek\r\n<#hrt#>".
    EXPECT_EQ(CodePageToUtf8(topic.Body, TCodePage::cp1250), "První řádek\r\n<#hrt#>");

    // Each message starts with the file name passed in and the 1-based line of the fault; "Colour"
    // on the second line gives "t.topic:2".
    const struct {
        const char* text;
        const char* message;
    } errors[] = {
        {"Context: a\nColour: red\n", "t.topic:2: unknown field \"Colour\""},
        {"Popup: maybe\n", "t.topic:1: Popup is yes or no, not \"maybe\""},
        {"Color: reddish\n", "t.topic:1: \"reddish\" is not a colour"},
        {"Context: a\n--- Footer\n", "t.topic:2: unknown section \"Footer\" (NSR or Body)"},
        {"just words\n", "t.topic:1: expected \"Name: value\" or a \"--- NSR\" / \"--- Body\" line"},
    };
    for (const auto& e : errors) {
        // Each case parses into a fresh topic, so no field set by an earlier case can change the
        // result.
        TMVTopic t;
        EXPECT_EQ(MessageOf([&] { ParseTopicSource(e.text, t, "t.topic", TCodePage::cp1252); }), e.message) << e.text;
    }
}

TEST(TitleSourceTest, AFolderOfTopicsBuildsInNameOrderUnderItsTitleFile) {
    RegisterDataClasses();
    test::VirtualDrives drives;
    const std::string host = drives.MountDrive('E');
    std::filesystem::create_directories(host + "/src");
    auto write = [&](const std::string& name, const std::string& text) { WriteFileAtomic("E:\\src\\" + name, text); };
    // title.txt supplies the title's name, caption and charset as object text.
    write("title.txt", "object QvaDem1: TMVTitle\n  Caption = 'Demo'\n  Charset = 238\nend\n");
    write("20_b.topic", "Context: B\n--- Body\nBack to <!THotspot Caption = 'A' HotspotType = 1 Command = 'A'!>\n");
    // 10_a is written after 20_b, yet it becomes topic 0, because topics are taken in file-name
    // order and not in the order they were written.
    write("10_a.topic", "Context: A\n--- Body\nŽádost\n");
    // notes.txt has no .topic ending, and the count of two shows that it is skipped.
    write("notes.txt", "not a topic");
    std::unique_ptr<TMVTitle> title = ReadTitleSource("E:\\src");
    EXPECT_EQ(title->Name(), "QvaDem1");
    EXPECT_EQ(title->Caption, "Demo");
    ASSERT_EQ(title->Count(), 2);
    EXPECT_EQ(title->Topic(0)->Context, "A");
    EXPECT_EQ(title->Topic(1)->Context, "B");
    // The body ends up as cp1250 bytes, without the line break that ended it in the file.
    EXPECT_EQ(title->Topic(0)->Body, Utf8ToCodePage("Žádost", TCodePage::cp1250));
    // B's jump to A resolves, so the check finds no problems.
    EXPECT_TRUE(CheckTitle(*title).empty());
}

TEST(TitleSourceTest, ChecksNameEveryBrokenJumpAndBadObject) {
    RegisterDataClasses();
    test::VirtualDrives drives;
    drives.MountDrive('E');
    TMVTitle title;
    // Home's body has four pieces: a jump to a missing topic, a jump to 'home' that resolves in
    // spite of its case, a hotspot whose command is object text and not a jump, and a picture that
    // is absent from E:\.
    title.Topics()->AddTopic("Home")->Body =
        "<!THotspot HotspotType = 1 Command = 'Nowhere'!> <!THotspot HotspotType = 1 Command = 'home'!> "
        "<!THotspot Command = 'object TQVADemoAct Action = daQVAWWW end'!> <!TMVPicture Picture = 'gone.bmp'!>";
    // TNoSuchThing is no known class, so this markup fails to read and yields the sixth problem.
    title.Topics()->AddTopic("Second")->Body = "<!THotspot HotspotType = 1 Command = 'Lost'!> <!TNoSuchThing!>";
    // "HOME" repeats "Home" in other letter case, and the problem names both topic indexes.
    title.Topics()->AddTopic("HOME");
    title.Topics()->AddTopic("");
    const std::vector<std::string> problems = CheckTitle(title, "E:\\");
    // Topic-wide problems come first, in topic order; each topic's body problems follow them in
    // topic order.
    const std::vector<std::string> expected = {
        "topic 2: context string \"HOME\" is topic 0's already",
        "topic 3 has no context string",
        "topic \"Home\": jump to \"Nowhere\", which is no topic",
        "topic \"Home\": picture \"gone.bmp\" not found",
        "topic \"Second\": jump to \"Lost\", which is no topic",
    };
    // The unreadable-markup message ends in the reader's own text, so only its prefix is compared.
    ASSERT_EQ(problems.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(problems[i], expected[i]);
    EXPECT_EQ(problems[5].rfind("topic \"Second\": markup object does not read: ", 0), 0u) << problems[5];
}

}  // namespace
