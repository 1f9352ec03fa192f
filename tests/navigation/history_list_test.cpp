#include "navigation/addr_history_item.h"
#include "navigation/history_list.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

// The main window's scheme: each topic change adds the topic being left; the list's jump shows
// its entry through the same path, so the left topic arrives while the list is jumping.
struct Viewer {
    THistoryListEx history;
    int shown = -1;
    int changes = 0;
    int jumps = 0;

    Viewer() {
        history.OnJumpToItem = [this](TObject* sender) {
            ++jumps;
            Show(static_cast<TQvaDemoHistListItem*>(sender)->TopicId);
        };
        history.OnChanged = [this](TObject*) { ++changes; };
    }
    void Show(int topic) {
        if (shown != -1) history.AddToHistory(std::make_unique<TQvaDemoHistListItem>(shown));
        shown = topic;
    }
    std::string Entries() const {
        std::string s;
        for (int i = 0; i < history.Count(); ++i)
            s += static_cast<char>('A' + static_cast<TQvaDemoHistListItem*>(history.Items(i))->TopicId);
        return s;
    }
};

enum { A, B, C, D, E, F, G };

}  // namespace

TEST(HistoryList, WorkedSequenceOfBackForwardAndALink) {
    Viewer v;
    v.Show(A);
    v.Show(B);
    v.Show(C);
    EXPECT_EQ(v.Entries(), "AB");
    EXPECT_EQ(v.history.Current(), 2);
    EXPECT_TRUE(v.history.CanBack());
    EXPECT_FALSE(v.history.CanForward());

    v.history.Back();
    EXPECT_EQ(v.shown, B);
    EXPECT_EQ(v.Entries(), "ABC");
    EXPECT_EQ(v.history.Current(), 1);
    EXPECT_TRUE(v.history.CanForward());

    v.history.Forward();
    EXPECT_EQ(v.shown, C);
    EXPECT_EQ(v.Entries(), "ABC");
    EXPECT_EQ(v.history.Current(), 2);

    v.history.Back();
    v.history.Back();
    EXPECT_EQ(v.shown, A);
    EXPECT_EQ(v.history.Current(), 0);
    EXPECT_FALSE(v.history.CanBack());
    v.Show(D);
    EXPECT_EQ(v.Entries(), "BCA");
    EXPECT_EQ(v.history.Current(), 3);
    EXPECT_FALSE(v.history.Jumping());
}

TEST(HistoryList, OrdinaryNavigationKeepsOneEntryPerPlaceMovedToTheNewestEnd) {
    Viewer v;
    for (int t : {A, B, A, C, A}) v.Show(t);
    EXPECT_EQ(v.Entries(), "BAC");  // A left twice, stored once, moved to the newest end
    EXPECT_EQ(v.history.Current(), 3);
}

TEST(HistoryList, CountLimitDropsTheOldestOnlyForNewPlaces) {
    Viewer v;
    v.history.SetCountLimit(5);
    for (int t : {A, B, C, D, E, F}) v.Show(t);  // A..E stored
    EXPECT_EQ(v.Entries(), "ABCDE");
    v.Show(G);  // F is the sixth place: A goes
    EXPECT_EQ(v.Entries(), "BCDEF");
    v.Show(B);  // G new again: B goes
    v.Show(C);  // B re-added: moves, nothing dropped
    EXPECT_EQ(v.Entries(), "DEFGB");

    int changes = v.changes;
    v.history.SetCountLimit(3);  // stored as 5, and the list is emptied with a notice
    EXPECT_EQ(v.history.CountLimit(), 5);
    EXPECT_EQ(v.history.Count(), 0);
    EXPECT_EQ(v.history.Current(), 0);
    EXPECT_EQ(v.changes, changes + 1);
    v.history.SetCountLimit(5);  // unchanged: nothing happens
    EXPECT_EQ(v.changes, changes + 1);

    v.history.SetCountLimit(0);
    for (int i = 0; i < 40; ++i) v.Show(i);
    EXPECT_EQ(v.history.Count(), 39);
}

TEST(HistoryList, BackFromASingleEntryAndJumpsToTheCurrentIndex) {
    Viewer v;
    v.Show(A);
    v.Show(B);
    ASSERT_EQ(v.history.Count(), 1);
    ASSERT_EQ(v.history.Current(), 1);
    v.history.Back();
    EXPECT_EQ(v.shown, A);
    EXPECT_FALSE(v.history.CanBack());
    int jumps = v.jumps, changes = v.changes;
    v.history.GoToItem(v.history.Current());
    v.history.GoToItem(-1);
    v.history.GoToItem(v.history.Count());
    EXPECT_EQ(v.jumps, jumps);
    EXPECT_EQ(v.changes, changes);
}

TEST(HistoryList, FailingJumpLeavesTheCursorOnTheTargetAndPropagates) {
    Viewer v;
    for (int t : {A, B, C}) v.Show(t);
    v.history.OnJumpToItem = [](TObject*) { throw Exception("viewer failed"); };
    int changes = v.changes;
    EXPECT_THROW(v.history.GoToItem(0), Exception);
    EXPECT_EQ(v.history.Current(), 0);
    EXPECT_FALSE(v.history.Jumping());
    EXPECT_EQ(v.changes, changes);
}

// The handler holds the entry it was sent while it works; whatever it does to the list meanwhile
// (the sanitizer build catches a use after free).
TEST(HistoryList, ClearingOrShorteningInsideTheJumpFreesNothingTheHandlerHolds) {
    for (bool shorten : {false, true}) {
        Viewer v;
        for (int t : {A, B, C, D}) v.Show(t);
        int seen = -1;
        v.history.OnJumpToItem = [&](TObject* sender) {
            auto* entry = static_cast<TQvaDemoHistListItem*>(sender);
            if (shorten)
                v.history.SetCountLimit(2);
            else
                v.history.Clear();
            seen = entry->TopicId;
            v.Show(entry->TopicId);
        };
        v.history.GoToItem(1);
        EXPECT_EQ(seen, B) << shorten;
        EXPECT_EQ(v.shown, B);
        EXPECT_FALSE(v.history.Jumping());
        EXPECT_EQ(v.Entries(), "D") << shorten;  // the place left is all the history holds
    }
}

TEST(HistoryList, NoItemIsAnErrorAndFailuresInsideAreSwallowed) {
    THistoryListEx h;
    try {
        h.AddToHistory(nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "THistoryListEx.AddToHistory: Wrong aHistoryListItem");
    }
    // A topic entry compared with an entry of another class fails inside: the list stays usable.
    h.AddToHistory(std::make_unique<TQvaDemoHistListItem>(1));
    h.AddToHistory(std::make_unique<TAddrHistoryItem>());
    EXPECT_EQ(h.Count(), 1);
    h.AddToHistory(std::make_unique<TQvaDemoHistListItem>(2));
    EXPECT_EQ(h.Count(), 2);
}

TEST(AddrHistoryItem, IgnoredAddressesNeverEnterTheHistory) {
    THistoryListEx h;
    int changes = 0;
    h.OnChanged = [&](TObject*) { ++changes; };
    auto item = std::make_unique<TAddrHistoryItem>();
    EXPECT_FALSE(item->IsIgnored());
    static_cast<TFormValue*>(AddHook(*item->Address()->Hooks())->AddrItem())->Name = "Root";
    AddHook(*item->Address()->Hooks())->AddrItem()->Name = "***IGNORE***";
    EXPECT_TRUE(item->IsIgnored());
    h.AddToHistory(std::move(item));
    EXPECT_EQ(h.Count(), 0);
    EXPECT_EQ(changes, 0);
}

TEST(AddrHistoryItem, SamePlaceIsTheSameAddressAndClonesCopyTheAddress) {
    auto a = std::make_unique<TAddrHistoryItem>();
    a->Address()->DataName = "Vivex";
    static_cast<TFormValue*>(AddHook(*a->Address()->Hooks())->AddrItem())->FileName = "x.dfm";
    std::unique_ptr<THistoryListItem> copy = a->Clone();
    ASSERT_NE(dynamic_cast<TAddrHistoryItem*>(copy.get()), nullptr);
    EXPECT_TRUE(copy->Equals(*a));
    a->Address()->Descr = "only a description";
    EXPECT_TRUE(copy->Equals(*a));
    a->Address()->DataName = "Other";
    EXPECT_FALSE(copy->Equals(*a));
    EXPECT_FALSE(copy->Equals(TQvaDemoHistListItem(1)));
}
