// The dispatcher on a small CD: the home jump creates the root form from its form file and fills its
// hook, later jumps reuse it, completion and data-change notices come one tick later and once per
// change, posted jumps run after the click that made them, modal root forms, the ancestor table,
// user input cancelling processes, and the failures with their messages.
#include "jump_rig.h"

#include "core/string_list.h"
#include "runtime/context.h"
#include "support/exception_message.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qva;
using qva::test::MessageOf;
using namespace qva::test;

namespace {

struct DispatcherTest : ::testing::Test, JumpRig {
    DispatcherTest() {
        d->OnDataChanged = [this](TSXForm* form) { log.push_back("DataChanged:" + form->Name()); };
        d->OnAfterDataChanged = [this](TObject*) { log.push_back("AfterDataChanged"); };
        d->OnContextChanging = [this](int id, void* par) {
            log.push_back("ContextChanging:" + std::to_string(id) + ":" + static_cast<TComponent*>(par)->Name());
        };
    }
    THookWindow* MainHook() const { return static_cast<THookWindow*>(FormNamed("MainForm")->FindControl("MainHook", -1)); }
};

}  // namespace

TEST_F(DispatcherTest, HomeJumpCreatesTheRootFormHostsTheSubFormAndCompletesOneTickLater) {
    d->JumpTo(nullptr);  // no address: Contents, "MainHook"
    TSXForm* main = FormNamed("MainForm");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(main->Owner(), &rig.app);
    EXPECT_EQ(static_cast<TFileValue*>(main->BoundItem()->AddrItem())->FileName, "Main\\DemoMain.dfm");
    TSXForm* home = MainHook()->HostedForm();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->Name(), "HomeForm");
    EXPECT_EQ(home->Parent(), MainHook());
    EXPECT_EQ(home->BoundsRect(), MainHook()->ClientRect());
    EXPECT_EQ(home->BoundItem()->AddrItem()->Name, "MainHook");
    // The first jump after start reports no data change.
    EXPECT_EQ(log, (std::vector<std::string>{"HomeForm:0", "HomeForm:3:MainForm", "MainForm:2:HomeForm"}));
    EXPECT_EQ(d->CreatedForms(), (std::vector<TSXForm*>{main, home}));

    log.clear();
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"MainForm:6", "HomeForm:6", "MainForm:7:HomeForm"}));
    EXPECT_FALSE(d->JumpInProgress());
    EXPECT_TRUE(d->CreatedForms().empty());
}

TEST_F(DispatcherTest, LaterJumpsReuseTheRootFormAndReportEachChangeOnce) {
    d->JumpTo(Named("MainHook"));
    Settle();
    TSXForm* main = FormNamed("MainForm");
    TSXForm* home = MainHook()->HostedForm();
    // Another form in front: a root form already shown is neither shown again nor raised.
    TForm other(&rig.app);
    other.SetBounds(0, 0, 50, 50);
    other.Show();
    log.clear();

    d->JumpTo(Named("mainhook"));  // the same place: nothing changes, nothing is reported
    Settle();
    EXPECT_EQ(FormNamed("MainForm"), main);
    EXPECT_EQ(MainHook()->HostedForm(), home);
    EXPECT_TRUE(log.empty()) << log.front();

    d->JumpTo(Named("Presentations"));
    EXPECT_EQ(FormNamed("MainForm"), main);
    auto depth = [this](TForm* f) {
        for (int i = 0; i < rig.screen.FormCount(); ++i)
            if (rig.screen.Forms(i) == f) return i;
        return -1;
    };
    EXPECT_LT(depth(&other), depth(main));
    EXPECT_EQ(MainHook()->HostedForm()->Name(), "PresentForm");
    EXPECT_EQ(FormNamed("HomeForm"), nullptr);  // dropped and freed
    EXPECT_EQ(log, (std::vector<std::string>{"DataChanged:MainForm", "ContextChanging:0:HomeForm", "HomeForm:1",
                                             "PresentForm:0", "PresentForm:3:MainForm", "MainForm:2:PresentForm"}));
    log.clear();
    Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"PresentForm:6", "MainForm:7:PresentForm", "AfterDataChanged"}));

    // A new cycle reports again, once however many jumps it holds.
    log.clear();
    d->JumpTo(Named("MainHook"));
    d->JumpTo(Named("Presentations"));
    Settle();
    EXPECT_EQ(std::count(log.begin(), log.end(), "DataChanged:MainForm"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "AfterDataChanged"), 1);
}

TEST_F(DispatcherTest, AJumpBeforeTheCompletionTickCancelsTheEarlierNotice) {
    d->JumpTo(Named("MainHook"));
    Settle();
    log.clear();
    d->JumpTo(Named("Presentations"));
    d->JumpTo(Named("MainHook"));  // the presentations form goes before its jump completes
    log.clear();
    Settle();
    // (The timers tick in the order they were started.)
    EXPECT_EQ(log, (std::vector<std::string>{"AfterDataChanged", "HomeForm:6", "MainForm:7:HomeForm"}));
}

TEST_F(DispatcherTest, PostedJumpRunsAfterTheClickThatMadeItAndClearsTheFlag) {
    d->JumpTo(Named("MainHook"));
    Settle();
    TSXForm* home = MainHook()->HostedForm();
    auto* button = static_cast<TPaintedButton*>(home->FindControl("PresentBtn", -1));
    button->OnButtonClick = [this](TObject*) {
        log.push_back(std::string("click, hosting ") + MainHook()->HostedForm()->Name());
        EXPECT_FALSE(PostNextJump());
    };
    log.clear();
    const TPoint p = button->ClientToScreen({5, 5});
    rig.sys.InjectClick(p.X, p.Y);
    rig.Pump();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "click, hosting HomeForm");
    EXPECT_EQ(log[1], "DataChanged:MainForm");
    EXPECT_EQ(MainHook()->HostedForm()->Name(), "PresentForm");
    EXPECT_FALSE(PostNextJump());

    // Posted by hand: JumpTo returns at once, the forms change when the message is handled.
    SetPostNextJump(true);
    d->JumpTo(Named("MainHook"));
    EXPECT_FALSE(PostNextJump());
    EXPECT_EQ(MainHook()->HostedForm()->Name(), "PresentForm");
    rig.Pump();
    EXPECT_EQ(MainHook()->HostedForm()->Name(), "HomeForm");

    // A posted jump that fails is reported by the owner window.
    SetPostNextJump(true);
    d->JumpTo(Named("Nowhere"));
    rig.Pump();
    EXPECT_EQ(services.Exceptions, std::vector<std::string>{"TAppDispecer.SetData: Not expanded addr - Nowhere"});
}

TEST_F(DispatcherTest, ModalRootFormEndsItsJumpWhenClosed) {
    rig.app.OnIdle = [this](TObject*, bool& done) {
        if (TForm* f = rig.screen.ActiveForm(); f && f->Name() == "PopupForm" && f->ModalResult() == mrNone) {
            log.push_back("closing popup");
            f->SetModalResult(mrOk);
            done = false;
        }
    };
    EXPECT_THROW(d->JumpTo(Named("Popup")), ESkipModalJumps);
    EXPECT_EQ(log, std::vector<std::string>{"closing popup"});
    EXPECT_FALSE(FormNamed("PopupForm")->Visible());

    // Posted, the end of the modal form is the normal end of the jump; the form is found again.
    SetPostNextJump(true);
    d->JumpTo(Named("Popup"));
    rig.Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"closing popup", "closing popup"}));
    EXPECT_TRUE(services.Exceptions.empty());
}

TEST_F(DispatcherTest, BindInterruptAbandonsTheJumpSilently) {
    TJumpForm::InterruptBind = true;
    EXPECT_NO_THROW(d->JumpTo(Named("MainHook")));
    EXPECT_EQ(d->SetData(Named("MainHook"), true), nullptr);
    // The root form made so far stays, unshown.
    TSXForm* main = FormNamed("MainForm");
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->Visible());

    TJumpForm::InterruptBind = false;
    EXPECT_EQ(d->SetData(Named("MainHook"), true), main);
    EXPECT_TRUE(main->Visible());
}

TEST_F(DispatcherTest, FailuresLeaveTheFormsAsTheyWere) {
    WriteForm("Plain.dfm", "object PlainForm: TForm\n  Caption = 'Plain'\nend\n");
    GetContext().SetDataName("Demo");
    GetContext().SetServerPath("E:\\DATA\\");  // a new data set has its own root
    auto rootOnly = [](auto setup) {
        auto a = std::make_unique<TAddress>();
        setup(*AddHook(*a->Hooks()));
        return a;
    };
    struct Case {
        std::unique_ptr<TAddress> address;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({Named("Nowhere"), "TAppDispecer.SetData: Not expanded addr - Nowhere"});
    cases.push_back({rootOnly([](TAddrItem& i) { i.AddrItem()->Name = "MainHook"; }),
                     "TAppDispecer.SetData: Missing \"Root\" HookItem"});
    cases.push_back({rootOnly([](TAddrItem& i) {
                         i.SetItemType(ai_M14Value);
                         i.AddrItem()->Name = "Root";
                     }),
                     "TAddrItem.FillReadFormObject: Cannot bind .M14 source"});
    cases.push_back({rootOnly([](TAddrItem& i) {
                         i.SetItemType(ai_FileValue);
                         i.AddrItem()->Name = "Root";
                     }),
                     "TReadFormObj.GetClassName: Cannot open stream: E:\\DATA\\"});
    cases.push_back({rootOnly([](TAddrItem& i) {
                         i.SetItemType(ai_ResValue);
                         i.AddrItem()->Name = "Root";
                         static_cast<TResValue*>(i.AddrItem())->ResName = "TNoSuchForm";
                     }),
                     "Resource TNoSuchForm not found"});
    cases.push_back({rootOnly([](TAddrItem& i) {
                         i.AddrItem()->Name = "Root";
                         static_cast<TFormValue*>(i.AddrItem())->FileName = "Plain.dfm";
                     }),
                     "Invalid class typecast: the form file holds a TForm, not a TSXForm"});
    auto foreign = Named("MainHook");
    foreign->DataName = "OtherCourse";
    cases.push_back({std::move(foreign),
                     "TAppDispecer.JumpTo: The address belongs to the data set \"OtherCourse\", whose jumps go to the "
                     "notebook automation server; that server is not available on this system"});

    const int forms = rig.screen.FormCount();
    for (Case& c : cases) {
        EXPECT_EQ(MessageOf([&] { d->JumpTo(std::move(c.address)); }), c.message);
        EXPECT_EQ(rig.screen.FormCount(), forms) << c.message;
    }

    // A posted jump needs the owner window.
    d->SetOwnerWindow(nullptr);
    SetPostNextJump(true);
    EXPECT_EQ(MessageOf([&] { d->JumpTo(Named("MainHook")); }), "TAppDispecer.JumpTo: No owner window to post the jump to");
    EXPECT_FALSE(PostNextJump());

    // Without a dispatcher, addresses cannot jump.
    delete owner;
    TPerAddress home;
    home.Name = "MainHook";
    const std::string missing =
        "Missing App Dispecer. Put Dispecer component to main form and assign its value to FDispecer variable";
    EXPECT_EQ(MessageOf([&] { home.Jump(); }), missing);
    EXPECT_EQ(MessageOf([] { Dispecer(); }), missing);
}

TEST_F(DispatcherTest, ThePerAddressOfAControlReachesTheDispatcher) {
    TPerAddress address;
    address.Name = "Presentations";
    EXPECT_FALSE(address.Jump());
    EXPECT_EQ(MainHook()->HostedForm()->Name(), "PresentForm");
}

TEST_F(DispatcherTest, AncestorTableNamesTheFormFilesOfAncestors) {
    // TJumpLeafForm has no layout of its own but its file; its ancestor's, with the hook window,
    // comes from the file the table names.
    WriteForm("Forms\\Jump.dfm",
              "inherited JumpForm: TJumpForm\n"
              "  object MainHook: THookWindow\n"
              "    Width = 100\n"
              "    Height = 80\n"
              "  end\n"
              "end\n");
    WriteForm("Leaf.dfm", "inherited LeafForm: TJumpLeafForm\n  Caption = 'Leaf'\nend\n");
    WriteFile("ances.txt", "TJUMPFORM=Forms\\Jump.dfm\r\n");
    d->SetFileName("ances.txt");
    EXPECT_EQ(d->AncesList()->Count(), 1);
    EXPECT_EQ(GetContext().GetAncestor("TJumpForm"), "Forms\\Jump.dfm");

    auto a = std::make_unique<TAddress>();
    TAddrItem* root = AddHook(*a->Hooks());
    root->AddrItem()->Name = "Root";
    static_cast<TFormValue*>(root->AddrItem())->FileName = "Leaf.dfm";
    TAddrItem* hook = AddHook(*a->Hooks());
    hook->AddrItem()->Name = "MainHook";
    static_cast<TFormValue*>(hook->AddrItem())->FileName = "Present\\PresentF.dfm";
    d->JumpTo(std::move(a));
    TSXForm* leaf = FormNamed("LeafForm");
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->Caption(), "Leaf");
    EXPECT_EQ(static_cast<THookWindow*>(leaf->FindControl("MainHook", -1))->HostedForm()->Name(), "PresentForm");

    EXPECT_EQ(MessageOf([&] { d->SetFileName("none.txt"); }), "Ances List file does not exist E:\\DATA\\none.txt");
    EXPECT_EQ(d->FileName(), "none.txt");
}

TEST_F(DispatcherTest, ReadFromTheOwnersLayoutItGivesItsAncestorTableToTheContext) {
    delete owner;
    TForm form(&rig.app);
    rig.LoadAndShow(form,
                    "object HiddenForm: TForm\n"
                    "  object Dispecer: TAppDispecer\n"
                    "    Contents.Name = 'MainHook'\n"
                    "    AncesList.Strings = (\n"
                    "      'TJUMPFORM=Forms\\Jump.dfm')\n"
                    "  end\n"
                    "end\n");
    TAppDispecer& read = Dispecer();
    EXPECT_EQ(read.Owner(), &form);
    EXPECT_EQ(read.Contents()->Name, "MainHook");
    EXPECT_FALSE(read.CreateLibrary);
    EXPECT_EQ(GetContext().GetAncestor("TJUMPFORM"), "Forms\\Jump.dfm");
    EXPECT_NE(ComponentText(&form).find("Contents.Name = 'MainHook'"), std::string::npos) << ComponentText(&form);
}

TEST_F(DispatcherTest, UserInputCancelsRunningProcesses) {
    rig.Pump();  // what the desktop reported at start
    int cancels = 0;
    d->OnCancelProcesses = [&](TObject* sender) {
        EXPECT_EQ(sender, nullptr);
        ++cancels;
    };
    rig.sys.InjectMouseMove(5, 5);
    rig.Pump();
    EXPECT_EQ(cancels, 0);  // movement alone is not input that cancels
    rig.sys.InjectClick(5, 5);  // press and release
    rig.sys.InjectKey('A');     // down and up
    rig.sys.InjectFocus(false);
    rig.app.PostMessage(owner->Handle(), WM_COMMAND);
    rig.app.PostMessage(owner->Handle(), WM_USER);
    rig.Pump();
    EXPECT_EQ(cancels, 6);
}
