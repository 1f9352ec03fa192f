/*
 * Tests book cards, which are read from object text or, when that attempt fails, from the binary
 * object form. The checks cover data sources whose Value object follows DataSourceType, companion
 * file names, and saving without changing the file date. The card index is found from the program
 * file's folder; it lists cards, finds them by name, asks for a start language only when a choice
 * is needed, and names a damaged card until it is mended. The network environment file and the
 * tree of convert filters are covered last. All files live on a virtual drive E mounted in SetUp.
 */
#include "runtime/book_card.h"

#include "app/data_classes.h"
#include "core/files.h"
#include "runtime/context.h"
#include "runtime/object_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

class BookCardTest : public ::testing::Test {
protected:
    // Registers the data classes and mounts virtual drive E, whose files the tests write through
    // drives.root() under "E/".
    void SetUp() override {
        RegisterDataClasses();
        drives.MountDrive('E');
    }
    test::VirtualDrives drives;
};

// A text card with two data sources. The first sets DataSourceType 1 with disc-source fields; the
// second keeps the default type 0 and gives only a CD-ROM volume label.
const char* kCard =
    "object Vivex5_D_A49: TBookCard\n"
    "  Description = 'Vivex'\n"
    "  Viewer = 'Vivex.Viewer'\n"
    "  Language = 'EN'\n"
    "  MediumId = 'QVACD'\n"
    "  MediumPath = 'Vivex\\Data'\n"
    "  Publishers.Strings = (\n"
    "    'QVA')\n"
    "  DataSources = <\n"
    "    item\n"
    "      DataDescription = 'disc copy'\n"
    "      DataSourceType = 1\n"
    "      Value.Priority = 2\n"
    "      Value.Path = 'Data'\n"
    "      Value.Drive = 'D:'\n"
    "    end\n"
    "    item\n"
    "      Value.VolLab = 'QVA1'\n"
    "    end>\n"
    "end\n";

}  // namespace

TEST_F(BookCardTest, ReadsObjectTextWithDataSourcesOfTheirKinds) {
    drives.root().WriteFile("E/_Editpla.a49", kCard);
    auto card = TBookCard::CreateFromFile("E:\\_Editpla.a49");
    EXPECT_EQ(card->Name(), "Vivex5_D_A49");
    EXPECT_EQ(card->Description, "Vivex");
    EXPECT_EQ(card->MediumPath, "Vivex\\Data");
    EXPECT_EQ(card->FileName, "E:\\_Editpla.a49");
    // String lists join their lines with CR LF, including a trailing one.
    EXPECT_EQ(card->Publishers()->Text(), "QVA\r\n");
    ASSERT_EQ(card->DataSources()->Count(), 2);
    TDataSourceItem* disc = card->DataSources()->Items(0);
    EXPECT_EQ(disc->DataSourceType(), 1);
    auto* dv = dynamic_cast<TDiscSourceValue*>(disc->Value());
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(dv->Drive, "D:");
    EXPECT_EQ(dv->Path, "Data");
    EXPECT_EQ(dv->Priority, 2);
    TDataSourceItem* cd = card->DataSources()->Items(1);
    EXPECT_EQ(cd->DataSourceType(), 0);
    EXPECT_EQ(dynamic_cast<TCDRomSourceValue*>(cd->Value())->VolLab, "QVA1");

    TDiscSourceValue same;
    same.Path = "DATA";
    same.Drive = "d:";
    // Disc values compare Path and Drive without regard to case, yet a CD-ROM value with the same
    // Path still differs, so the kind of value counts too.
    EXPECT_TRUE(dv->Equals(same));
    TCDRomSourceValue other;
    other.Path = "Data";
    EXPECT_FALSE(dv->Equals(other));
}

TEST_F(BookCardTest, ABinaryCardIsReadAfterTheTextAttemptFails) {
    TBookCard card;
    card.SetName("Zemfi1_DMN_A39");
    card.MediumId = "E:\\";
    card.Language = "CZ";
    auto* item = static_cast<TDataSourceItem*>(card.DataSources()->Add());
    item->SetDataSourceType(1);
    static_cast<TDiscSourceValue*>(item->Value())->Drive = "F:";
    // The card is stored in binary object form, which the text attempt rejects, so CreateFromFile
    // falls back to the binary reader.
    drives.root().WriteFile("E/_Editpla.a39", ObjectToBinaryString(&card));
    auto read = TBookCard::CreateFromFile("E:\\_Editpla.a39");
    EXPECT_EQ(read->Name(), "Zemfi1_DMN_A39");
    EXPECT_EQ(read->Language, "CZ");
    ASSERT_EQ(read->DataSources()->Count(), 1);
    EXPECT_EQ(dynamic_cast<TDiscSourceValue*>(read->DataSources()->Items(0)->Value())->Drive, "F:");

    drives.root().WriteFile("E/_Editpla.a40", "neither text nor binary");
    // Neither reader accepts plain words, so the call throws.
    EXPECT_THROW(TBookCard::CreateFromFile("E:\\_Editpla.a40"), Exception);
}

TEST_F(BookCardTest, CompanionFileNames) {
    TBookCard card;
    for (auto [file, companion] : std::vector<std::pair<std::string, std::string>>{
             {"_Editpla.a05", "_Editpla.005"}, {"x.j10", "x.910"}, {"E:\\QvaMnger\\Bookcard\\_Editpla.B07", "E:\\QvaMnger\\Bookcard\\_Editpla.107"}}) {
        card.FileName = file;
        // Index 1 replaces the extension's first letter with its place counted from a as 0,
        // whatever its case: a gives 0, j gives 9, B gives 1. Index 0 answers the file name
        // itself.
        EXPECT_EQ(card.GetFileName(1), companion);
        EXPECT_EQ(card.GetFileName(0), file);
    }
}

TEST_F(BookCardTest, SaveKeepsTheFileDate) {
    drives.root().WriteFile("E/_Editpla.a49", kCard);
    ASSERT_TRUE(FileSetDate("E:\\_Editpla.a49", 0x2A2C6000));  // 2001-01-12 12:00
    auto card = TBookCard::CreateFromFile("E:\\_Editpla.a49");
    card->Language = "DE";
    card->Save();
    // Save rewrites the contents but puts the earlier date stamp back.
    EXPECT_EQ(FileGetDate("E:\\_Editpla.a49"), 0x2A2C6000);
    EXPECT_EQ(TBookCard::CreateFromFile("E:\\_Editpla.a49")->Language, "DE");
}

// Type 0 holds a TCDRomSourceValue and type 1 a TDiscSourceValue; each change of type makes Value
// the matching class.
TEST_F(BookCardTest, DataSourceTypeChangesRecreateTheValue) {
    TDataSourceItem item;
    EXPECT_EQ(item.DataSourceType(), 0);
    EXPECT_EQ(item.Value()->ClassName(), "TCDRomSourceValue");
    item.SetDataSourceType(1);
    EXPECT_EQ(item.Value()->ClassName(), "TDiscSourceValue");
    item.SetDataSourceType(0);
    EXPECT_EQ(item.DataSourceType(), 0);
    EXPECT_EQ(item.Value()->ClassName(), "TCDRomSourceValue");
}

TEST_F(BookCardTest, CardIndexFindsCardsAndAsksForALanguageOnlyWhenNeeded) {
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.a01",
                            "object One: TBookCard\n  LastLanguages = 'EN,DE'\nend\n");
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.c02", "object Two: TBookCard\nend\n");
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.k03", "object Ignored: TBookCard\nend\n");
    GetContext().Reset();
    GetContext().SetProgramFile("E:\\QVA\\QvaMnger.exe");
    // The index finds its folder from the program file, here E:\QVA\QvaMnger\BookCard, and Clear
    // makes it read the folder anew.
    CardIndex().Clear();
    // Of the three files only the a01 and c02 cards are listed, and lookup by name ignores case.
    EXPECT_EQ(CardIndex().Cards().size(), 2u);
    EXPECT_EQ(CardIndex().GetBookCard("two")->Name(), "Two");
    try {
        CardIndex().GetBookCard("Ignored");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TCardIndex.GetBookCard: Cannot find BookCard - Ignored");
    }
    // A single offered code is taken without asking and saved.
    EXPECT_EQ(CardIndex().StartLanguage("CZ", "Two"), "CZ");
    EXPECT_EQ(TBookCard::CreateFromFile("E:\\QVA\\QvaMnger\\BookCard\\_Editpla.c02")->Language, "CZ");
    // A choice is needed and nobody can make it.
    try {
        CardIndex().StartLanguage("EN,DE", "One");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "TCardIndex.StartLanguage");
    }
    // The hook receives the offered list and the card; here it picks the second code, characters 3
    // and 4 of "EN,DE".
    CardIndex().SetLanguageChoiceHook([](const std::string& offered, TBookCard&) { return offered.substr(3, 2); });
    EXPECT_EQ(CardIndex().StartLanguage("EN,DE", "One"), "DE");
    EXPECT_EQ(CardIndex().StartLanguage("EN,DE", "One"), "DE");  // nothing changed: no question
    // Clearing the hook and the index and resetting the context keeps later tests from seeing this
    // state.
    CardIndex().SetLanguageChoiceHook({});
    CardIndex().Clear();
    GetContext().Reset();
}

TEST_F(BookCardTest, ADamagedCardIsNamedAndTheIndexReadsTheFolderAgainOnNextUse) {
    const std::string folder = "E:\\QVA\\QvaMnger\\BookCard\\";
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.a01", "object One: TBookCard\nend\n");
    // "Language =" with no value makes the text parser fail on this card.
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.b02", "object Two: TBookCard\n  Language = \nend\n");
    GetContext().Reset();
    GetContext().SetProgramFile("E:\\QVA\\QvaMnger.exe");
    CardIndex().Clear();
    // Returns the message of GetBookCard's exception so repeated calls can be compared.
    auto failure = [] {
        try {
            CardIndex().GetBookCard("One");
        } catch (const Exception& e) {
            return e.Message;
        }
        return std::string("(no failure)");
    };
    // A damaged text card reports the text parser's complaint, not the binary reader's, and names
    // its file; every use fails alike until the card is mended.
    const std::string prefix = "Book card \"" + folder + "_Editpla.b02\": ";
    // Looking up the intact card One still fails, because the damaged b02 in the same folder is
    // read along with it.
    std::string first = failure();
    EXPECT_EQ(first.substr(0, prefix.size()), prefix) << first;
    EXPECT_NE(first.find("Line "), std::string::npos) << first;
    EXPECT_EQ(failure(), first);
    // A card that claims the binary form reports the binary reader's complaint.
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.b02", std::string("TPF0\x05", 5));
    std::string binary = failure();
    EXPECT_EQ(binary.substr(0, prefix.size()), prefix) << binary;
    // The binary reader's complaint carries no "Line " position.
    EXPECT_EQ(binary.find("Line "), std::string::npos) << binary;

    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.b02", "object Two: TBookCard\nend\n");
    // Once the card is mended, the next use reads the folder again and both cards load.
    EXPECT_EQ(CardIndex().GetBookCard("One")->Name(), "One");
    EXPECT_EQ(CardIndex().Cards().size(), 2u);
    CardIndex().Clear();
    GetContext().Reset();
}

TEST_F(BookCardTest, NetworkEnvironmentAndConvertFilters) {
    TQvaNetEnvir env;
    env.BasicPath = "C:\\QVA\\";
    env.SupervisorMode = be_True;
    SaveQvaNetEnvir(env, "E:\\QvaNet.ini");
    std::string text = FileToString("E:\\QvaNet.ini");
    EXPECT_NE(text.find("SupervisorMode = be_True"), std::string::npos);
    EXPECT_NE(text.find("EnableNewUser = False"), std::string::npos);  // always written
    auto back = LoadQvaNetEnvir("E:\\QvaNet.ini");
    EXPECT_EQ(back->BasicPath, "C:\\QVA\\");
    EXPECT_EQ(back->SupervisorMode, be_True);

    // Records Message and Tick calls in the order they arrive.
    struct Log : IConvertCallback {
        std::vector<std::string> lines;
        void Message(const std::string& t) override { lines.push_back(t); }
        void Tick() override { lines.push_back("tick"); }
    } log;
    struct Step : TConvertFilter {
        explicit Step(TComponent* o) : TConvertFilter(o) {}
        void Execute() override {
            Message(Descr + ":" + Shared);
            Tick();
            // The base Execute runs the filter's children, so b runs inside a, after a's own tick.
            TConvertFilter::Execute();
        }
    };
    TConvertFilter root;
    root.Shared = "s";
    auto* a = new Step(&root);
    a->Descr = "a";
    auto* skipped = new Step(&root);
    skipped->Descr = "skipped";
    skipped->Ignore = true;
    auto* b = new Step(a);
    b->Descr = "b";
    root.Run(&log);
    // Filters run depth first in order, the Ignore filter does not run, and b, a grandchild, still
    // sees the root's Shared value.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"a:s", "tick", "b:s", "tick"}));
}
