/*
 * Tests TContext, the shared object returned by GetContext. It resolves names against a data root,
 * answers questions according to a usage context derived from the program file name, and opens
 * data files from local, medium or web sources. The fixture resets the context before and after
 * each test and clears the HTTP cache folder afterwards, since both outlive a single test.
 * RecordingServices collects fatal errors, so tests can check what would have been shown before an
 * abort.
 */
#include "runtime/context.h"

#include "app/data_classes.h"
#include "core/string_list.h"
#include "platform/http.h"
#include "runtime/book_card.h"
#include "runtime/compressed_stream.h"
#include "support/http_test_server.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"
#include "support/exception_message.h"

#include <gtest/gtest.h>

using namespace qva;
using qva::test::MessageOf;

namespace {

class ContextTest : public ::testing::Test {
protected:
    // Data classes are registered so book cards can be read from text; E is mounted on a temporary
    // host folder whose path is kept in e.
    void SetUp() override {
        RegisterDataClasses();
        GetContext().Reset();
        e = drives.MountDrive('E');
    }
    void TearDown() override {
        GetContext().Reset();
        platform::SetHttpCacheFolder("");
    }
    // MediumId decides where OpenDataFile looks: a drive, a web root, or a medium folder beside
    // the program.
    std::shared_ptr<TBookCard> Card(const std::string& mediumId, const std::string& mediumPath = "") {
        auto card = std::make_shared<TBookCard>();
        card->MediumId = mediumId;
        card->MediumPath = mediumPath;
        return card;
    }

    test::VirtualDrives drives;
    std::string e;
    test::RecordingServices services;
    std::vector<std::string>& fatalMessages = services.FatalErrors;
};

}  // namespace

TEST_F(ContextTest, ExpandingNamesAgainstTheDataRoot) {
    TContext& c = GetContext();
    EXPECT_EQ(c.ExpandFileName("a.txt"), "a.txt");  // no data root: the name itself
    EXPECT_EQ(c.ExpandDataPath("a.txt"), "a.txt");
    c.SetServerPath("E:\\DATA\\");
    EXPECT_EQ(c.ExpandFileName("C:\\a"), "C:\\a");
    EXPECT_EQ(c.ExpandFileName("a.txt"), "E:\\DATA\\a.txt");
    EXPECT_EQ(c.ExpandFileName("C:"), "E:\\DATA\\C:");  // two characters are not a drive path here
    // ExpandDataPath leaves both "C:" and the single name "x" unchanged, but prefixes a relative
    // path that contains a folder.
    EXPECT_EQ(c.ExpandDataPath("C:"), "C:");
    EXPECT_EQ(c.ExpandDataPath("x"), "x");
    EXPECT_EQ(c.ExpandDataPath("Main\\a.dfm"), "E:\\DATA\\Main\\a.dfm");
    c.SetServerPath("e:\\data\\");  // same but for letter case: kept as it was
    EXPECT_EQ(c.GetServerPath(), "E:\\DATA\\");
}

// A program file named qva.exe gives uc_Course, where the disc path, data root, book card and
// language are refused until they are set. The manager program name, matched in any letter case,
// gives uc_Manager, whose answers are fixed and derived from the program folder.
TEST_F(ContextTest, UsageContextsDecideWhatIsAllowedAndAnswered) {
    TContext& c = GetContext();
    c.SetProgramFile("E:\\QVA\\qva.exe");
    EXPECT_EQ(c.UsageContext(), uc_Course);
    EXPECT_EQ(MessageOf([&] { c.GetDiscPath(); }), "TContext.CheckUsageContext - GetDiscPath");
    EXPECT_EQ(MessageOf([&] { c.GetDataName(); }), "TContext.GetDataName: Missing DataName");
    // What the notebook server would have answered is refused with a message naming it.
    EXPECT_NE(MessageOf([&] { c.GetServerPath(); }).find("zav2.Zozeziveve"), std::string::npos);
    EXPECT_NE(MessageOf([&] { c.BookCard(); }).find("notebook automation server"), std::string::npos);
    EXPECT_NE(MessageOf([&] { c.GetLanguage(); }).find("TContext.GetLanguage"), std::string::npos);
    c.SetDataName("Vivex");
    EXPECT_EQ(c.GetDataName(), "Vivex");
    c.SetServerPath("E:\\DATA\\");
    c.SetDataName("VIVEX");  // same name: the data root stays
    EXPECT_EQ(c.GetServerPath(), "E:\\DATA\\");
    c.SetDataName("Zemfi");  // another data set: the root must be found again
    // Any exception message passes here; only a call that throws nothing would fail.
    EXPECT_NE(MessageOf([&] { c.GetServerPath(); }), "(no exception)");

    c.SetProgramFile("E:\\QVA\\qvamnger.EXE");
    EXPECT_EQ(c.UsageContext(), uc_Manager);
    EXPECT_EQ(c.GetDataName(), "Notebook");
    // The server path is the program folder plus QvaMnger\, and the disc path is the program
    // folder itself.
    EXPECT_EQ(c.GetServerPath(), "E:\\QVA\\QvaMnger\\");
    EXPECT_EQ(c.GetDiscPath(), "E:\\QVA\\");
    EXPECT_EQ(c.GetServerType(), 1);
}

// Only the .a05 file is taken as a card; the .005 companion in the same folder is not indexed.
// CardIndex is shared, so it is cleared before the lookup and again afterwards.
TEST_F(ContextTest, ManagerContextFindsItsCardInTheCardIndex) {
    TContext& c = GetContext();
    c.SetProgramFile("E:\\QVA\\QVAMNGER.EXE");
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.a05",
                            "object Notebook: TBookCard\n  Language = 'CZ'\n  MediumId = 'E:'\nend\n");
    drives.root().WriteFile("E/QVA/QvaMnger/BookCard/_Editpla.005", "companion, not a card");
    CardIndex().Clear();
    EXPECT_EQ(c.BookCard().Name(), "Notebook");
    EXPECT_EQ(c.GetLanguage(), "CZ");
    EXPECT_EQ(CardIndex().Cards().size(), 1u);
    CardIndex().Clear();
}

// A plain copy and a compressed copy of the same 5000 bytes both read back as the content, and
// names match in any letter case. The progress callback receives the total size, the id passed in
// (9) and finally the position 5000. A missing file aborts either way, but only the call with the
// third argument true records a fatal message with the expanded path.
TEST_F(ContextTest, OpenDataFileFromALocalRootReadsCompressedFilesAsTheirContent) {
    TContext& c = GetContext();
    c.SetBookCard(Card("E:\\"));
    c.SetServerPath("E:\\DATA\\");
    std::string content(5000, 'q');
    // Letters cycle with a step of 7, so the text compresses and the packed file differs from the
    // plain one.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + (i * 7) % 26);
    drives.root().WriteFile("E/DATA/plain.bin", content);
    TStringStream src(content), packed;
    CompressStream(src, packed);
    ASSERT_NE(packed.DataString(), content);
    drives.root().WriteFile("E/DATA/packed.bin", packed.DataString());
    EXPECT_EQ(c.OpenDataFile("plain.bin")->ReadToEnd(), content);
    EXPECT_EQ(c.OpenDataFile("PACKED.BIN")->ReadToEnd(), content);

    int64_t last = 0;
    auto s = c.OpenDataFile("plain.bin", 9, false, [&](int64_t p, int64_t size, intptr_t id) {
        EXPECT_EQ(size, 5000);
        EXPECT_EQ(id, 9);
        last = p;
    });
    s->ReadToEnd();
    EXPECT_EQ(last, 5000);

    EXPECT_EQ(MessageOf([&] { c.OpenDataFile("missing.bin"); }), "(abort)");
    EXPECT_TRUE(fatalMessages.empty());
    EXPECT_EQ(MessageOf([&] { c.OpenDataFile("missing.bin", 0, true); }), "(abort)");
    EXPECT_EQ(fatalMessages,
              std::vector<std::string>{"Cannot open file \"E:\\DATA\\missing.bin\". Application will be closed."});
}

// VIVEXCD is neither a drive nor a URL, so a.txt is found below MediumPath in the folder of that
// name beside the program. b.txt is absent there and comes from the server root instead; the
// server type is 0.
TEST_F(ContextTest, OpenDataFileFromTheMediumFolderBesideTheProgram) {
    TContext& c = GetContext();
    c.SetProgramFile("E:\\PRG\\qva.exe");
    c.SetBookCard(Card("VIVEXCD", "Data\\EN"));  // neither local nor web: a medium label
    c.SetServerPath("E:\\ROOT\\");
    drives.root().WriteFile("E/PRG/VIVEXCD/Data/EN/a.txt", "from the medium");
    drives.root().WriteFile("E/ROOT/b.txt", "from the root");
    EXPECT_EQ(c.GetServerType(), 0);
    EXPECT_EQ(c.OpenDataFile("a.txt")->ReadToEnd(), "from the medium");
    EXPECT_EQ(c.OpenDataFile("b.txt")->ReadToEnd(), "from the root");
}

// An http card gives server type 2. The file is downloaded into the cache folder, and the
// backslash in Sub\x.bin becomes a slash in the URL, as the fatal message for the missing file
// shows.
TEST_F(ContextTest, OpenDataFileFromAWebRootDownloadsIntoTheCache) {
    test::TempDir cache;
    platform::SetHttpCacheFolder(cache.str());
    test::HttpTestServer server;
    server.Route("/data/Sub/x.bin", {200, "web content", ""});
    TContext& c = GetContext();
    c.SetBookCard(Card("http://127.0.0.1/"));
    c.SetServerPath(server.Url("/data/"));
    EXPECT_EQ(c.GetServerType(), 2);
    EXPECT_EQ(c.OpenDataFile("Sub\\x.bin")->ReadToEnd(), "web content");
    EXPECT_EQ(MessageOf([&] { c.OpenDataFile("Sub\\none.bin", 0, true); }), "(abort)");
    ASSERT_EQ(fatalMessages.size(), 1u);
    EXPECT_EQ(fatalMessages[0], "Cannot open file \"" + server.Url("/data/Sub/none.bin") + "\". Application will be closed.");
}

// Progress is reported while OpenDataFile downloads, in positions that never decrease and end at
// 50000. Reading the returned stream afterwards adds no reports.
TEST_F(ContextTest, OpenDataFileFromAWebRootReportsProgressOnceFromZeroToTheEnd) {
    test::TempDir cache;
    platform::SetHttpCacheFolder(cache.str());
    test::HttpTestServer server;
    const std::string content(50000, 'w');
    server.Route("/data/big.bin", {200, content, ""});
    TContext& c = GetContext();
    c.SetBookCard(Card("http://127.0.0.1/"));
    c.SetServerPath(server.Url("/data/"));
    std::vector<int64_t> reports;
    auto s = c.OpenDataFile("big.bin", 4, false, [&](int64_t p, int64_t size, intptr_t id) {
        EXPECT_EQ(id, 4);
        reports.push_back(p);
    });
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), 50000);
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_LE(reports[i - 1], reports[i]) << "report " << i;
    // Reading the downloaded copy is not a second download.
    const size_t downloaded = reports.size();
    std::string read;
    char buffer[4096];
    while (int64_t n = s->Read(buffer, sizeof buffer)) read.append(buffer, static_cast<size_t>(n));
    EXPECT_EQ(read, content);
    EXPECT_EQ(reports.size(), downloaded);
}

// Ancestor keys match in any letter case. ApplyAncestor calls the callback only when the name has
// an entry, so applied keeps its old value otherwise.
TEST_F(ContextTest, AncestorTable) {
    TStringList list;
    list.Add("MAINFORM=Base.dfm");
    GetContext().SetAncesList(list);
    EXPECT_EQ(GetContext().GetAncestor("MainForm"), "Base.dfm");
    std::string applied;
    GetContext().ApplyAncestor([&](const std::string& a) { applied = a; }, "mainform");
    EXPECT_EQ(applied, "Base.dfm");
    applied = "untouched";
    GetContext().ApplyAncestor([&](const std::string& a) { applied = a; }, "Other");
    EXPECT_EQ(applied, "untouched");
}
