// The outline's tree: indexes kept right through inserts and deletes anywhere (checked against a
// fresh pre-order walk after every step), expansion and the visible-row counts, the depth limit,
// the index and selection errors, keys, and loading indented text lines.
#include "browsing/outline_object.h"

#include "core/stream.h"
#include "platform/virtual_keys.h"
#include "support/exception_message.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qva;
using test::MessageOf;

namespace {

struct OutlineTest : ::testing::Test {
    OutlineTest() {
        RegisterOutlineClasses();
        outline->SetBounds(0, 0, 200, 300);
    }
    ~OutlineTest() override { delete outline; }

    // Every node in pre-order, the root left out.
    std::vector<TOutlineNode*> Walk() const {
        std::vector<TOutlineNode*> all;
        for (TOutlineNode* n = outline->RootNode()->PreOrderNext(); n; n = n->PreOrderNext()) all.push_back(n);
        return all;
    }
    // Indexes and Items agree with the walk, asked in an order that starts at the far end.
    void ExpectIndexes(const std::string& when) {
        const auto all = Walk();
        for (size_t i = all.size(); i-- > 0;) {
            EXPECT_EQ(outline->Items(static_cast<int>(i) + 1), all[i]) << when << ", item " << i + 1;
            EXPECT_EQ(all[i]->Index(), static_cast<int>(i) + 1) << when << ", node " << all[i]->Text();
        }
        EXPECT_EQ(outline->ItemCount(), static_cast<int>(all.size())) << when;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < outline->Lines().Count(); ++i) rows.push_back(outline->Lines()[i]);
        return rows;
    }
    void Key(uint16_t key, TShiftState shift = 0) { outline->Perform(WM_KEYDOWN, key, static_cast<LPARAM>(shift)); }
    void Char(char c) { outline->Perform(WM_CHAR, static_cast<unsigned char>(c), 0); }
    void LoadLines(const std::string& text) {
        TStringStream s(text);
        outline->LoadLinesFromStream(s);
    }

    TObjectOutline* outline = new TObjectOutline(nullptr);
};

TEST_F(OutlineTest, IndexesFollowInsertsAndDeletesAnywhere) {
    const int a = outline->AddChild(0, "a");
    outline->AddChild(0, "b");
    ExpectIndexes("two top-level nodes");
    outline->AddChild(a, "a1");
    outline->AddChild(a, "a2");
    ExpectIndexes("children appended");
    // Inserting before the first node renumbers everything after it.
    outline->Insert(outline->Items(1)->Index(), "first");
    ExpectIndexes("inserted in front");
    outline->AddChild(outline->Items(3)->Index(), "a1x");
    outline->Insert(outline->ItemCount(), "before b");
    ExpectIndexes("inserted in the middle");
    // A node is asked before, and then after, a delete ahead of it.
    TOutlineNode* last = outline->Items(outline->ItemCount());
    EXPECT_EQ(last->Text(), "b");
    outline->Delete(2);  // "a" and its three descendants
    EXPECT_EQ(last->Index(), 3);
    ExpectIndexes("a subtree deleted");
    for (int i = 0; i < 50; ++i) outline->Insert(1, "n" + std::to_string(i));
    for (int i = 0; i < 20; ++i) outline->Delete(outline->ItemCount() - 5);
    ExpectIndexes("many inserts in front, deletes near the end");
    EXPECT_EQ(outline->Items(1)->Text(), "n49");
}

TEST_F(OutlineTest, ExpansionCountsRowsAndTellsWhichNode) {
    LoadLines("a\n\ta1\n\t\ta11\n\t\ta12\n\ta2\nb\n\tb1\n");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b"}));
    std::vector<std::string> events;
    outline->OnExpand = [&](TObject*, int i) { events.push_back("+" + outline->Items(i)->Text()); };
    outline->OnCollapse = [&](TObject*, int i) { events.push_back("-" + outline->Items(i)->Text()); };

    TOutlineNode* a = outline->Items(1);
    TOutlineNode* a1 = outline->Items(2);
    EXPECT_EQ(MessageOf([&] { a1->Expand(); }), "Parent must be expanded");
    a->Expand();
    a1->Expand();
    EXPECT_EQ(a->ExpandCount(), 4);
    EXPECT_EQ(outline->RootNode()->ExpandCount(), 6);
    EXPECT_EQ(outline->RowCount(), 6);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "\ta1", "\t\ta11", "\t\ta12", "\ta2", "b"}));
    EXPECT_EQ(outline->VisibleNode(3)->Text(), "a12");
    EXPECT_EQ(outline->RowOfNode(outline->Items(5)), 4);

    // Collapsing the top collapses the branch below it first.
    a->Collapse();
    EXPECT_FALSE(a1->Expanded());
    EXPECT_EQ(outline->RootNode()->ExpandCount(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"+a", "+a1", "-a1", "-a"}));

    // Deleting the last child of an expanded node collapses it and takes its rows away.
    TOutlineNode* b = outline->Items(6);
    b->Expand();
    EXPECT_EQ(outline->RowCount(), 3);
    outline->Delete(7);
    EXPECT_FALSE(b->Expanded());
    EXPECT_EQ(outline->RowCount(), 2);

    outline->FullExpand();
    EXPECT_EQ(outline->RowCount(), 6);
    outline->ExpandToLevel(2);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "\ta1", "\ta2", "b"}));
}

TEST_F(OutlineTest, DepthIsLimitedTo255LevelsBelowTheRoot) {
    int index = 0;
    for (int level = 1; level <= kMaxOutlineLevel; ++level) index = outline->AddChild(index, "x");
    EXPECT_EQ(outline->Items(index)->Level(), kMaxOutlineLevel);
    const int count = outline->ItemCount();
    EXPECT_EQ(MessageOf([&] { outline->AddChild(index, "too deep"); }), "Maximum outline depth exceeded");
    EXPECT_EQ(outline->ItemCount(), count);
    // The same limit holds for nodes attached directly.
    TOutlineNode* deepest = outline->Items(index);
    EXPECT_EQ(MessageOf([&] { outline->AddChildNode(deepest, new TMyNode(nullptr)); }), "Maximum outline depth exceeded");
}

TEST_F(OutlineTest, IndexAndSelectionErrors) {
    outline->AddChild(0, "only");
    const struct {
        const char* what;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"the root", [&] { outline->Items(0); }, "Invalid outline index"},
        {"a negative index", [&] { outline->Items(-1); }, "Invalid outline index"},
        {"past the last", [&] { outline->Items(2); }, "Outline index not found"},
        {"deleting the root", [&] { outline->Delete(0); }, "Invalid outline index"},
        {"a child of nothing", [&] { outline->AddChild(5, "x"); }, "Outline index not found"},
        {"a negative selection", [&] { outline->SetSelectedItem(-3); }, "Invalid selection"},
        {"selecting nothing", [&] { outline->SetSelectedItem(9); }, "Outline index not found"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf(c.call), c.message) << c.what;
    outline->Clear();
    EXPECT_EQ(MessageOf([&] { outline->SetSelectedItem(0); }), "Invalid selection");
    EXPECT_TRUE(outline->RootNode()->Expanded());
}

TEST_F(OutlineTest, SelectingAHiddenNodeSelectsItsVisibleAncestor) {
    LoadLines("a\n\ta1\n\t\ta11\nb\n");
    TOutlineNode* selectedByEvent = nullptr;
    outline->OnSelectedItemChange = [&](TObject*, TOutlineNode* n) { selectedByEvent = n; };
    outline->SetSelectedItem(3);
    EXPECT_EQ(outline->SelectedNode()->Text(), "a");
    EXPECT_EQ(selectedByEvent, outline->SelectedNode());
    EXPECT_EQ(outline->Row(), 0);
    outline->SetSelectedItem(4);
    EXPECT_EQ(outline->Row(), 1);
    // Deleting the selected node leaves no selection.
    outline->Delete(4);
    EXPECT_EQ(outline->SelectedItem(), 0);
}

TEST_F(OutlineTest, KeysWalkTheTree) {
    LoadLines("a\n\ta1\n\ta2\n\t\ta21\nb\nc\n");
    std::vector<std::string> clicked;
    int beeps = 0;
    outline->OnBeep = [&] { ++beeps; };
    outline->OnNodeClick = [&](TOutlineNode* n) { clicked.push_back(n->Text()); };
    const auto selected = [&] { return outline->SelectedNode()->Text(); };

    Key(VK_END);
    EXPECT_EQ(selected(), "c");
    Key(VK_UP, ssCtrl);
    EXPECT_EQ(selected(), "b");
    Key(VK_HOME);
    EXPECT_EQ(selected(), "a");
    Key(VK_UP, ssCtrl);  // no earlier sibling
    Key(VK_LEFT);        // a top-level node has no parent to go to
    Key(VK_RIGHT);       // collapsed
    EXPECT_EQ(beeps, 3);
    Key(VK_RETURN);  // a node with children opens
    EXPECT_TRUE(outline->Items(1)->Expanded());
    Key(VK_RIGHT);
    EXPECT_EQ(selected(), "a1");
    Key(VK_RETURN);  // a leaf is clicked, not toggled
    EXPECT_EQ(clicked, std::vector<std::string>{"a1"});
    Key(VK_DOWN, ssCtrl);
    EXPECT_EQ(selected(), "a2");
    Char('+');
    EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "\ta1", "\ta2", "\t\ta21", "b", "c"}));
    Key(VK_DOWN);  // plain arrows move the row; the node follows
    EXPECT_EQ(selected(), "a21");
    Key(VK_LEFT);
    EXPECT_EQ(selected(), "a2");
    Char('-');
    EXPECT_EQ(outline->RowCount(), 5);
    Key(VK_HOME);
    Char('-');
    Key(VK_MULTIPLY, ssCtrl);
    EXPECT_EQ(outline->RowCount(), 6);
}

TEST_F(OutlineTest, TextLinesGiveNodesByIndentationAndDescription) {
    // Tabs or spaces indent; CR LF, LF and CR all end lines; character 26 ends the text.
    LoadLines("Plain words\r\n TJumpNode Text = 'Jump' CtxStr = '_1_EN_Info'\r\tdeeper\nback\x1Aignored\n");
    outline->FullExpand();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"Plain words", "\tJump", "\tdeeper", "back"}));
    auto* plain = dynamic_cast<TMyNode*>(outline->Items(1));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ClassName(), std::string("TMyNode"));
    auto* jump = dynamic_cast<TJumpNode*>(outline->Items(2));
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->CtxStr, "_1_EN_Info");
    // A described node counts on from the outline's tag.
    EXPECT_EQ(jump->Tag(), 1);
    EXPECT_EQ(outline->Tag(), 1);

    // Only node classes come from a line: anything else stays text.
    LoadLines("TObjectOutline\n");
    EXPECT_EQ(outline->Items(1)->ClassName(), std::string("TMyNode"));
    EXPECT_EQ(outline->Items(1)->Text(), "TObjectOutline");

    TStringStream saved("");
    LoadLines("a\n\tb\n\t\tc\nd\n");
    outline->SaveLinesToStream(saved);
    EXPECT_EQ(saved.DataString(), "a\r\n\tb\r\n\t\tc\r\nd\r\n");

    EXPECT_EQ(MessageOf([&] { LoadLines("a\n\t\ttoo deep\n"); }), "File load error");
    EXPECT_EQ(MessageOf([&] { LoadLines("\tfirst line indented\n"); }), "File load error");
    EXPECT_EQ(MessageOf([&] { LoadLines("a\n" + std::string(5000, 'x') + "\n"); }), "Line too long");
    // What was read before the fault stays, and updates are closed.
    EXPECT_EQ(outline->ItemCount(), 1);
    EXPECT_FALSE(outline->Updating());
}

}  // namespace
