/*
 * Tests the file source helpers. GetSourceKind classifies a name as local, web or none, and
 * CreateStream opens it with an optional progress callback. TFileSourcer loads a file into its
 * owner through the OnLoad handler when its name changes. Whether and how it loads comes from the
 * runtime style; missing files and failing handlers are dealt with by style flags and shown
 * through RecordingServices instead of being thrown.
 */
#include "runtime/file_source.h"

#include "runtime/context.h"
#include "support/http_test_server.h"
#include "support/recording_services.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace qva;

// A drive letter and colon is local even with nothing after it. Only http in any letter case is
// web, so https, ftp and UNC names have no source kind.
TEST(FileSource, KindsOfNames) {
    struct {
        const char* name;
        int kind;
    } cases[] = {{"C:x", sk_Local},  {"C:", sk_Local},           {"C", sk_None},    {"", sk_None},
                 {"HTTP://h/x", sk_Web}, {"http://h/x", sk_Web}, {"ftp://h/x", sk_None}, {"https://h/x", sk_None},
                 {"\\\\srv\\x", sk_None}};
    for (const auto& c : cases) EXPECT_EQ(GetSourceKind(c.name), c.kind) << c.name;
    EXPECT_EQ(ToUrlPath("http://h\\a\\b.cfg"), "http://h/a/b.cfg");
}

// After each 1000-byte read the callback receives the position reached and the 2500-byte total, so
// the third read reports 2500. A name with neither drive nor scheme cannot be opened, and a URL
// containing a backslash still reaches the server route.
TEST(FileSource, CreateStreamReportsEveryReadAndFailsForNoSource) {
    test::VirtualDrives drives;
    drives.MountDrive('E');
    drives.root().WriteFile("E/run.cfg", std::string(2500, 'x'));
    std::vector<std::pair<int64_t, int64_t>> reads;
    auto s = CreateStream("E:\\run.cfg", 3, [&](int64_t pos, int64_t size, intptr_t id) {
        EXPECT_EQ(id, 3);
        reads.emplace_back(pos, size);
    });
    char buf[1000];
    s->Read(buf, 1000);
    s->Read(buf, 1000);
    s->Read(buf, 1000);
    EXPECT_EQ(reads, (std::vector<std::pair<int64_t, int64_t>>{{1000, 2500}, {2000, 2500}, {2500, 2500}}));
    try {
        CreateStream("run.cfg");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "FileSrc.CreateStream: Cannot create stream (\"run.cfg\")");
    }
    test::HttpTestServer server;
    server.Route("/cfg/run.cfg", {200, "remote", ""});
    std::string url = server.Url("/cfg\\run.cfg");
    EXPECT_EQ(CreateStream(url)->ReadToEnd(), "remote");
}

namespace {

// An owner whose data is the text of its file.
struct Owner {
    // Declared before sourcer so it is constructed first, since sourcer is given its address.
    TComponent component;
    TFileSourcer sourcer{&component};
    std::string data = "old data";
    int loads = 0;
    Owner() {
        // A null stream clears the data; an empty file name produces one.
        sourcer.OnLoad = [this](TStream* s, const std::string& full) {
            ++loads;
            data = s ? s->ReadToEnd() : std::string();
            lastFull = full;
            // Changes made while loading are ignored.
            sourcer.SetFileName("other.txt");
            sourcer.SetRuntimeStyle({});
        };
    }
    std::string lastFull;
};

class FileSourcerTest : public ::testing::Test {
protected:
    // a.txt lies under the data root, so relative names resolve to E:\DATA\.
    void SetUp() override {
        drives.MountDrive('E');
        drives.root().WriteFile("E/DATA/a.txt", "content a");
        GetContext().Reset();
        GetContext().SetServerPath("E:\\DATA\\");
    }
    void TearDown() override {
        GetContext().Reset();
    }
    test::VirtualDrives drives;
    test::RecordingServices services;
    std::vector<std::string>& shown = services.Exceptions;
};

}  // namespace

// The design style holds the load and show-errors flags, yet with an empty runtime style, setting
// the name loads nothing.
TEST_F(FileSourcerTest, DefaultsAndAPlainStyleOnlyStoreTheName) {
    Owner o;
    EXPECT_EQ(o.sourcer.DesignStyle(), (TFileSrcStyles{fss_LoadFromFile, fss_ErrShowException}));
    EXPECT_TRUE(o.sourcer.RuntimeStyle().Empty());
    o.sourcer.SetFileName("a.txt");
    EXPECT_EQ(o.sourcer.GetFileName(), "a.txt");
    EXPECT_EQ(o.loads, 0);
}

// The handler receives the name expanded against the server path, and a repeated name is compared
// in any letter case.
TEST_F(FileSourcerTest, LoadingThroughTheOwnersHandler) {
    Owner o;
    o.sourcer.SetRuntimeStyle({fss_LoadFromFile});
    o.sourcer.SetFileName("a.txt");
    EXPECT_EQ(o.data, "content a");
    EXPECT_EQ(o.lastFull, "E:\\DATA\\a.txt");
    EXPECT_EQ(o.sourcer.GetFileName(), "a.txt");
    EXPECT_EQ(o.sourcer.RuntimeStyle(), TFileSrcStyles{fss_LoadFromFile});  // the handler could not change it
    o.sourcer.SetFileName("A.TXT");  // the same name: nothing happens
    EXPECT_EQ(o.loads, 1);
    o.sourcer.SetFileName("");  // an empty name clears the owner
    EXPECT_EQ(o.data, "");
    EXPECT_EQ(o.loads, 2);
    EXPECT_TRUE(shown.empty());
}

// fss_ErrBlankFileName empties the name but keeps the data loaded before. With no error flag, the
// old name is kept silently. fss_ErrClearData with fss_ErrShowException clears the data and shows
// a message with the expanded path.
TEST_F(FileSourcerTest, MissingFilesAsTheStyleSays) {
    Owner blank;
    blank.sourcer.SetRuntimeStyle({fss_LoadFromFile});
    blank.sourcer.SetFileName("a.txt");
    blank.sourcer.SetRuntimeStyle({fss_LoadFromFile, fss_ErrBlankFileName});
    blank.sourcer.SetFileName("missing.txt");
    EXPECT_EQ(blank.sourcer.GetFileName(), "");
    EXPECT_EQ(blank.data, "content a");
    EXPECT_TRUE(shown.empty());

    Owner keep;
    keep.sourcer.SetRuntimeStyle({fss_LoadFromFile});
    keep.sourcer.SetFileName("a.txt");
    keep.sourcer.SetFileName("missing.txt");
    EXPECT_EQ(keep.sourcer.GetFileName(), "a.txt");
    EXPECT_TRUE(shown.empty());

    Owner loud;
    loud.sourcer.SetRuntimeStyle({fss_LoadFromFile, fss_ErrClearData, fss_ErrShowException});
    loud.sourcer.SetFileName("missing.txt");
    EXPECT_EQ(loud.data, "");
    EXPECT_EQ(loud.sourcer.GetFileName(), "");  // the old name (none) stays
    EXPECT_EQ(shown, std::vector<std::string>{"TFileSourcer.AdjustFile: File does not exist - E:\\DATA\\missing.txt"});
}

// An exception from OnLoad is shown through the services instead of propagating. The new name
// stays, and Loading() is false again afterwards.
TEST_F(FileSourcerTest, AFailingHandlerIsShownNotPassedOn) {
    Owner o;
    o.sourcer.OnLoad = [](TStream*, const std::string&) { throw Exception("bad data"); };
    o.sourcer.SetRuntimeStyle({fss_LoadFromFile});
    o.sourcer.SetFileName("a.txt");
    EXPECT_EQ(shown, std::vector<std::string>{"bad data"});
    EXPECT_EQ(o.sourcer.GetFileName(), "a.txt");
    EXPECT_FALSE(o.sourcer.Loading());
}
