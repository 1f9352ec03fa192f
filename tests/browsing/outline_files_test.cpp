// Outline files: the extension rules, a tree saved and read back in object text and in binary, the
// node lists of older files ("Nodes" in the component reader's form, "BinNodes" raw) giving the
// same tree as child objects, their version check, and what a damaged file leaves.
#include "browsing/outline_object.h"

#include "core/stream.h"
#include "runtime/object_io.h"
#include "support/exception_message.h"
#include "support/outline_files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

using namespace qva;
using test::MessageOf;

namespace {

// The tree as indented lines "Class:Text[:CtxStr]", every node, collapsed or not.
std::string Dump(TObjectOutline& o) {
    // Walks the tree in pre-order from the hidden root, so collapsed branches are listed too. Each
    // node is indented by its level minus one, so top-level nodes have level 1. Jump nodes add
    // their CtxStr, and HTML nodes add their id plus ":off" when disabled.
    std::string out;
    for (TOutlineNode* n = o.RootNode()->PreOrderNext(); n; n = n->PreOrderNext()) {
        out += std::string(static_cast<size_t>(n->Level() - 1), ' ') + n->ClassName() + ":" + n->Text();
        if (auto* j = dynamic_cast<TJumpNode*>(n)) out += ":" + j->CtxStr;
        if (auto* h = dynamic_cast<THTMLNode*>(n)) out += ":" + std::to_string(h->GetId()) + (h->Disabled ? ":off" : "");
        out += "\n";
    }
    return out;
}

// The dump expected from kTreeText and from the two node-list streams built from kEntries.
constexpr const char* kTree =
    "TMyNode:Courses\n"
    " TJumpNode:English:_1_EN_Catalog\n"
    "  TJumpNode:Slide shows:_1_EN_SlideShow\n"
    " THTMLNode:Page:7:off\n"
    "TJumpNode:Information:_1_EN_Info\n";

constexpr const char* kTreeText =
    "object Outline: TObjectOutline\n"
    "  object TMyNode\n"
    "    Text = 'Courses'\n"
    "    object TJumpNode\n"
    "      Text = 'English'\n"
    "      CtxStr = '_1_EN_Catalog'\n"
    "      object TJumpNode\n"
    "        Text = 'Slide shows'\n"
    "        CtxStr = '_1_EN_SlideShow'\n"
    "      end\n"
    "    end\n"
    "    object THTMLNode\n"
    "      Id = 7\n"
    "      Text = 'Page'\n"
    "      Disabled = True\n"
    "    end\n"
    "  end\n"
    "  object TJumpNode\n"
    "    Text = 'Information'\n"
    "    CtxStr = '_1_EN_Info'\n"
    "  end\n"
    "end\n";

using NodeEntry = test::OutlineNodeEntry;
const auto NodesStream = test::OutlineNodesStream;
const auto BinNodesStream = test::OutlineBinNodesStream;

// The same tree as kTree, with each entry's version set to 3. The version test raises one entry to
// 4.
const std::vector<NodeEntry> kEntries = {
    {"TMyNode", "Courses", "", 3,
     {{"TJumpNode", "English", "_1_EN_Catalog", 3, {{"TJumpNode", "Slide shows", "_1_EN_SlideShow", 3, {}}}},
      {"THTMLNode", "Page", "", 3, {}}}},
    {"TJumpNode", "Information", "_1_EN_Info", 3, {}},
};

// Registers the outline node classes and mounts E:. The outline is created here and deleted in the
// destructor.
struct OutlineFileTest : ::testing::Test {
    OutlineFileTest() {
        RegisterOutlineClasses();
        host = drives.MountDrive('E');
    }
    ~OutlineFileTest() override { delete outline; }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(host + "/" + name, std::ios::binary) << bytes;
    }
    // Clears the outline before each load so every case starts empty. It returns the thrown
    // message, or "(no exception)".
    std::string Load(const std::string& name) {
        return MessageOf([&] {
            outline->Clear();
            outline->LoadFromFile("E:\\" + name);
        });
    }

    test::VirtualDrives drives;
    std::string host;
    TObjectOutline* outline = new TObjectOutline(nullptr);
};

TEST_F(OutlineFileTest, ExtensionsChooseTheReader) {
    Write("tree.otx", kTreeText);
    Write("tree.OTX", kTreeText);
    Write("tree.otxt", kTreeText);
    Write("tree.oty", kTreeText);
    Write("tree.txt", kTreeText);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"tree.otx", "(no exception)"},
        {"tree.OTX", "(no exception)"},
        {"tree.otxt", "(no exception)"},  // the first four characters decide
        {"tree.oty", "TObjectOutline.LoadFromFile: Wrong File Type (\"E:\\tree.oty\")"},
        {"tree.txt", "TObjectOutline.GetFileType: Unknown File Type - E:\\tree.txt"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.name), c.message) << c.name;
        if (std::string(c.message) == "(no exception)") {
            EXPECT_EQ(Dump(*outline), kTree) << c.name;
        }
    }
    // An empty file name fails in GetFileType, and the message shows the empty name.
    EXPECT_EQ(MessageOf([&] { outline->LoadFromFile(""); }), "TObjectOutline.GetFileType: aFileName=");
}

TEST_F(OutlineFileTest, ATreeSurvivesSavingInBothForms) {
    Write("tree.otx", kTreeText);
    outline->SetName("NavigationOutline");
    ASSERT_EQ(Load("tree.otx"), "(no exception)");
    // Loading shows the top level, with the first entry selected; the name stays the outline's.
    EXPECT_EQ(outline->RowCount(), 2);
    EXPECT_EQ(outline->SelectedNode()->Text(), "Courses");
    EXPECT_EQ(outline->Name(), "NavigationOutline");
    // Opening "Courses" adds English and Page as rows, giving 4 with Information. Slide shows
    // stays hidden under the closed English.
    outline->Items(1)->Expand();
    // The tree is saved once as object text (.otx) and once in binary (.dfm), then read back into
    // a fresh outline.
    for (const char* name : {"saved.otx", "saved.dfm"}) {
        outline->SaveToFile(std::string("E:\\") + name);
        TObjectOutline other(nullptr);
        other.LoadFromFile(std::string("E:\\") + name);
        EXPECT_EQ(Dump(other), kTree) << name;
        // The open branch is stored as open.
        EXPECT_TRUE(other.Items(1)->Expanded()) << name;
        EXPECT_EQ(other.RowCount(), 4) << name;
    }
    EXPECT_EQ(MessageOf([&] { outline->SaveToFile("E:\\x.oty"); }), "TObjectOutline.SaveToFile: Wrong File Type (\"E:\\x.oty\")");
}

TEST_F(OutlineFileTest, OldNodeListsGiveTheSameTree) {
    Write("nodes.dfm", NodesStream(kEntries));
    Write("binnodes.dfm", BinNodesStream(kEntries));
    for (const char* name : {"nodes.dfm", "binnodes.dfm"}) {
        ASSERT_EQ(Load(name), "(no exception)") << name;
        EXPECT_EQ(Dump(*outline), kTree) << name;
        auto* first = dynamic_cast<TMyNode*>(outline->Items(1));
        ASSERT_NE(first, nullptr);
        // Both old node-list readers give the first node Tag 5 and a bold font.
        EXPECT_EQ(first->Tag(), 5);
        EXPECT_TRUE(first->FontStyle().Contains(TFontStyleMember::Bold));
    }
}

TEST_F(OutlineFileTest, NodeVersionsAfterThreeAreRefused) {
    std::vector<NodeEntry> newer = kEntries;
    // Only English, the second node read, carries version 4, so reading stops there.
    newer[0].Children[0].Version = 4;
    Write("nodes.dfm", NodesStream(newer));
    Write("binnodes.dfm", BinNodesStream(newer));
    EXPECT_NE(Load("nodes.dfm").find("TMyNode.Read: Wrong ReadWrite Version - 4"), std::string::npos);
    EXPECT_NE(Load("binnodes.dfm").find("TMyNode.BinRead: Wrong ReadWrite Version - 4"), std::string::npos);
    // The nodes read before the refused one stay, in rows that match, and the outline goes on.
    EXPECT_EQ(Dump(*outline), "TMyNode:Courses\n");
    EXPECT_EQ(outline->RowCount(), 1);
    EXPECT_FALSE(outline->Updating());
    EXPECT_EQ(outline->AddChild(0, "after"), 2);
}

TEST_F(OutlineFileTest, DamagedFilesFailWithAMessage) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.otx", ""},
        {"cut.otx", std::string(kTreeText).substr(0, 120)},
        {"two.otx", std::string(kTreeText) + kTreeText},
        {"foreign.otx", "object X: TObjectOutline\n  object TObjectOutline\n  end\nend\n"},
        {"cut.dfm", NodesStream(kEntries).substr(0, 40)},
        {"garbage.dfm", "TPF0\xFF\xFF\xFF"},
        {"unknown.otx", "object X: TObjectOutline\n  object TNoSuchNode\n  end\nend\n"},
    };
    // Every damaged file must throw, and none may leave the outline in its updating state.
    for (const auto& c : cases) {
        Write(c.name, c.bytes);
        const std::string message = Load(c.name);
        EXPECT_NE(message, "(no exception)") << c.name;
        EXPECT_FALSE(outline->Updating()) << c.name;
    }
}

}  // namespace
