// Hook windows taking the items of an address: a missing item leaves the hosted form and tells the
// host, a bare item empties the hook, an unchanged item keeps the form and its state, an item
// consumed by one hook binds no other, a form collected back into an address returns with its
// state; and what the hook window passes on to its form.
#include "jump_rig.h"

#include "framework/painted_controls.h"

#include <gtest/gtest.h>

using namespace qva;
using namespace qva::test;

namespace {

struct HookWindowTest : ::testing::Test, JumpRig {
    HookWindowTest() {
        d->JumpTo(Named("MainHook"));
        Settle();
        main = FormNamed("MainForm");
        hook = static_cast<THookWindow*>(main->FindControl("MainHook", -1));
        log.clear();
    }
    // An address of the root form and the given items for its hooks.
    std::unique_ptr<TAddress> RootAnd(std::initializer_list<std::pair<const char*, const char*>> hooks) {
        auto a = std::make_unique<TAddress>();
        TAddrItem* root = AddHook(*a->Hooks());
        root->Assign(main->BoundItem());
        for (auto [name, file] : hooks) {
            TAddrItem* item = AddHook(*a->Hooks());
            if (!file) item->SetAddrItem(new TAddrItemValue);
            item->AddrItem()->Name = name;
            if (file) static_cast<TFormValue*>(item->AddrItem())->FileName = file;
        }
        return a;
    }
    TSXForm* main = nullptr;
    THookWindow* hook = nullptr;
};

}  // namespace

TEST_F(HookWindowTest, NoItemForTheHookTellsTheHostAndKeepsTheHostedForm) {
    TSXForm* home = hook->HostedForm();
    d->JumpTo(RootAnd({}));
    EXPECT_EQ(hook->HostedForm(), home);
    EXPECT_EQ(log, std::vector<std::string>{"MainForm:5:MainHook"});
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Nothing to bind on AddrItem - MainHook"});
}

TEST_F(HookWindowTest, BareItemEmptiesTheHook) {
    d->JumpTo(RootAnd({{"mainhook", nullptr}}));
    EXPECT_EQ(hook->HostedForm(), nullptr);
    EXPECT_EQ(FormNamed("HomeForm"), nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"HomeForm:1"});
}

TEST_F(HookWindowTest, UnchangedItemKeepsTheFormAndItsStateAndACollectedAddressBringsItBack) {
    TSXForm* home = hook->HostedForm();
    home->SetStateCounter(41);
    home->SetCaption("Home page");
    d->JumpTo(RootAnd({{"MainHook", "Home\\HomeF.dfm"}}));
    EXPECT_EQ(hook->HostedForm(), home);
    EXPECT_EQ(home->StateCounter(), 41);
    EXPECT_TRUE(log.empty());

    // Collected from the live forms: the hosted form's item first, then the root's; the innermost
    // caption describes the place.
    TAddress place;
    main->BroadcastLast(WM_HOOKCOLLECT, reinterpret_cast<WPARAM>(&place), 0);
    ASSERT_EQ(place.Hooks()->Count(), 2);
    EXPECT_EQ(place.Hooks()->Items(0)->AddrItem()->Name, "MainHook");
    EXPECT_EQ(place.Hooks()->Items(1)->AddrItem()->Name, "Root");
    EXPECT_EQ(place.Descr, "Home page");

    d->JumpTo(Named("Presentations"));
    Settle();
    d->JumpTo(place.Clone());
    ASSERT_NE(hook->HostedForm(), nullptr);
    // A fresh form from the file: the caption given to the old one is gone (the old form's
    // address may well be reused by the new one, so it cannot tell them apart).
    EXPECT_NE(hook->HostedForm()->Caption(), "Home page");
    EXPECT_EQ(hook->HostedForm()->StateCounter(), 42);  // the state came back, counted once more
}

TEST_F(HookWindowTest, EachItemBindsOneHookOnly) {
    // The form the item brings has a hook of the same name: the item is used up by then, so the
    // inner hook finds nothing (and the form does not bring itself again and again).
    WriteForm("Nested.dfm",
              "inherited NestedForm: TJumpForm\n"
              "  object MainHook: THookWindow\n"
              "  end\n"
              "end\n");
    d->JumpTo(RootAnd({{"MainHook", "Nested.dfm"}}));
    EXPECT_EQ(hook->HostedForm()->Name(), "NestedForm");
    EXPECT_EQ(log, (std::vector<std::string>{"HomeForm:1", "NestedForm:0", "NestedForm:5:MainHook",
                                             "NestedForm:3:MainForm", "MainForm:2:NestedForm"}));
}

TEST_F(HookWindowTest, PassesCollectAndJumpMessagesToItsFormAndFollowsItsSize) {
    hook->Perform(WM_HOOKJUMP, 5, 99);
    EXPECT_EQ(log, std::vector<std::string>{"HomeForm:hookjump:5:0"});

    auto* background = new TSwitcher(main);
    background->SetParent(main);
    hook->SetBkgndBmp(background);
    EXPECT_EQ(hook->HostedForm()->BkgndBmp(), background);

    hook->SetBounds(20, 20, 150, 90);
    EXPECT_EQ(hook->HostedForm()->BoundsRect(), (TRect{0, 0, 150, 90}));
}
