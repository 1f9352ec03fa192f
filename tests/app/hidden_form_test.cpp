// The hidden main window on a small CD: the first jump and the hiding after it, a first jump that
// fails, the named addresses it expands, activation and idle processing, the hint hooks, posted
// jumps, a second start's activation message and the program's end.
#include "app/hidden_form.h"

#include "app/data_classes.h"
#include "app/presentation_settings.h"
#include "app/program_start.h"
#include "app/single_instance.h"
#include "core/object_text.h"
#include "core/resource_header.h"
#include "core/strings.h"
#include "framework/app_palette.h"
#include "framework/hover_tracker.h"
#include "framework/idle_manager.h"
#include "navigation/hook_window.h"
#include "runtime/book_card.h"
#include "runtime/context.h"
#include "support/app_rig.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qva;

namespace {

// A window of the presentation that hears of the application's activation.
class TListeningForm : public TForm, public TActivationListener {
    QVA_CLASS(TListeningForm, TForm)
    using TForm::TForm;
    // Counts RepaintViewer calls; the activation test expects one more each time the application
    // regains focus.
    int Repaints = 0;
    void RepaintViewer() override { ++Repaints; }
};
QVA_DEFINE_CLASS(TListeningForm) {}

struct HiddenFormTest : ::testing::Test {
    HiddenFormTest() {
        RegisterProgramClasses();
        // Context and settings are global, so each test starts from a reset and the destructor
        // resets them again.
        GetContext().Reset();
        ResetSettings();
        // English makes EN the language folder, where only the main form is written; every other
        // form is found through the Default fallback.
        Settings().CurrentLanguage = "EN";
        // Jumps run at once unless a test turns posting on; the flag is global, so the destructor
        // clears it too.
        SetPostNextJump(false);
        drives.MountDrive('E');
        auto card = std::make_shared<TBookCard>();
        card->MediumId = "E:\\";
        GetContext().SetBookCard(card);
        GetContext().SetServerPath("E:\\DATA\\");
        // Exceptions the application catches are collected here, so tests check their count and
        // text instead of expecting a throw.
        rig.app.OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
        // The main form in the language's folder, the sub-forms only in "Default".
        WriteForm("EN\\Main\\DemoMain.dfm",
                  "inherited MainForm: TSXForm\n  ClientWidth = 300\n  ClientHeight = 200\n"
                  "  object MainHook: THookWindow\n    Width = 200\n    Height = 120\n  end\nend\n");
        WriteForm("Default\\Home\\HomeF.dfm", "inherited HomeForm: TSXForm\n  Caption = 'Home'\nend\n");
        WriteForm("Default\\Present\\PresentF.dfm", "inherited PresentForm: TSXForm\n  Caption = 'Present'\nend\n");
        // This one file serves both the m14form and the M14Form addresses in the expansion test.
        WriteForm("Default\\MedView\\MVF.dfm", "inherited TopicForm: TSXForm\nend\n");
    }
    // Undoes each global the tests touch: posting, both hint hooks (emptied by assigning a
    // value-initialised array), the context and the settings.
    ~HiddenFormTest() override {
        SetPostNextJump(false);
        ShowHintHooks() = {};
        GetContext().Reset();
        ResetSettings();
    }

    // Converts the object text to its binary resource form and stores it under E/DATA, with
    // backslashes turned into slashes for the host file system; for example
    // "EN\\Main\\DemoMain.dfm" becomes E/DATA/EN/Main/DemoMain.dfm.
    void WriteForm(std::string name, const std::string& objectText) {
        TStringStream text(objectText), file;
        ObjectTextToResource(text, file);
        for (char& c : name)
            if (c == '\\') c = '/';
        drives.root().WriteFile("E/DATA/" + name, file.DataString());
    }
    // Creating the window through the application makes it the main form and, as the first test
    // checks, makes the first jump while it is being shown.
    TDemoHiddenForm* Start() { return rig.app.CreateForm<TDemoHiddenForm>(); }
    // Moving the virtual clock on by two before pumping lets any timer due within that span fire;
    // the hidden window hides on the first such tick.
    void Tick() {
        rig.sys.VirtualClock().Advance(2);
        rig.Pump();
    }
    // Looks through the screen's forms for a TSXForm whose name matches ignoring case, and returns
    // nullptr when there is none, as after a failed first jump.
    TSXForm* FormNamed(const std::string& name) const {
        for (int i = 0; i < rig.screen.FormCount(); ++i)
            if (auto* f = dynamic_cast<TSXForm*>(rig.screen.Forms(i)); f && SameText(f->Name(), name)) return f;
        return nullptr;
    }
    // Answers the name of the form the hook hosts, or an empty string when it hosts none;
    // HostedForm is reached through a const_cast.
    static std::string HookName(const THookWindow& hook) {
        const TSXForm* f = const_cast<THookWindow&>(hook).HostedForm();
        return f ? f->Name() : std::string();
    }

    // Declared first, so E: is mounted before the rig and the connection are built and is
    // unmounted only after both are gone.
    test::VirtualDrives drives;
    test::AppRig rig{1024, 768};
    // Declared after the rig, so it binds to an application that already exists and is destroyed
    // before it.
    TApplicationConnection connection{rig.app};
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(HiddenFormTest, ShowingMakesTheFirstJumpThenTheWindowHidesAtTheNextTick) {
    TDemoHiddenForm* hidden = Start();
    EXPECT_EQ(MainHiddenForm(), hidden);
    EXPECT_EQ(DemoHiddenForm(), hidden);
    EXPECT_EQ(rig.app.MainForm(), hidden);
    // The dispatcher's owner window is the hidden window itself.
    EXPECT_EQ(hidden->AppDispecer->OwnerWindow(), hidden);
    EXPECT_EQ(hidden->Caption(), "QVA presentation");
    // Shown off the screen, with the home address's forms up.
    EXPECT_TRUE(hidden->Visible());
    // A left edge of 3000 is far past the 1024-pixel screen, so the window counts as visible while
    // nothing of it can be seen.
    EXPECT_EQ(hidden->Left(), 3000);
    EXPECT_EQ(hidden->Top(), 0);
    EXPECT_EQ(hidden->Width(), 544);
    TSXForm* main = FormNamed("MainForm");
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_EQ(HookName(*static_cast<THookWindow*>(main->FindComponent("MainHook"))), "HomeForm");
    // errors.front() is only evaluated when the expectation fails, that is when errors is not
    // empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    // After a successful first jump the flag stays on; the next test shows that a failing one
    // turns it off.
    EXPECT_TRUE(KeepFormOnCreateError());

    // A single tick hides the hidden window, while the main form it opened stays up.
    Tick();
    EXPECT_FALSE(hidden->Visible());
    EXPECT_TRUE(main->Visible());
    // The palette picture built into the window is the application's palette.
    ASSERT_NE(GetAppPalette(), nullptr);
    // Pointer identity: the application palette is the very palette of the bitmap loaded into the
    // window's Palette component.
    EXPECT_EQ(GetAppPalette(), hidden->Palette->Bitmap().Palette());
    EXPECT_EQ(GetAppPalette()->Entries().size(), 256u);
    EXPECT_EQ(hidden->GetPalette(), GetAppPalette());
    // The file name keeps its backslashed, data-relative form.
    EXPECT_EQ(hidden->Palette->FileName(), "Design\\Picts\\Dialog\\RadioCheckBox.bmp");
}

TEST_F(HiddenFormTest, AFailingFirstJumpIsShownAndTheWindowStillHides) {
    // EN held the only copy of the main form and Default never had one, so the lookup made by the
    // first jump fails.
    std::filesystem::remove(drives.root() / "E/DATA/EN/Main/DemoMain.dfm");
    TDemoHiddenForm* hidden = Start();
    ASSERT_EQ(errors.size(), 1u);
    // The message names the Default path, not the EN path that is tried first.
    EXPECT_EQ(errors[0], "Main Form Default\\Main\\DemoMain.dfm not found");
    // Later forms whose creation fails are no longer kept.
    EXPECT_FALSE(KeepFormOnCreateError());
    EXPECT_TRUE(hidden->Visible());
    Tick();
    EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(FormNamed("MainForm"), nullptr);
    // The program runs on: a later jump can still succeed.
    WriteForm("EN\\Main\\DemoMain.dfm", "inherited MainForm: TSXForm\nend\n");
    // A jump with a null address builds the main form again, now that its file exists.
    hidden->AppDispecer->JumpTo(nullptr);
    EXPECT_NE(FormNamed("MainForm"), nullptr);
}

TEST_F(HiddenFormTest, NamedAddressesExpandToTheFormsOfTheirRow) {
    TDemoHiddenForm* hidden = Start();
    struct Case {
        const char* name;
        const char* value;
        std::vector<std::string> hooks;  // "Name=FileName"
    };
    // Each row holds an address name, its value and the hooks expected after expansion, written as
    // Name=FileName. Names match ignoring case, as m14form and M14Form show. TopicTitle takes the
    // value up to the first "~", so "Topic12~extra" gives Topic12, and an empty value gives an
    // empty title.
    const Case cases[] = {
        {"MainHook", "", {"Root=EN\\Main\\DemoMain.dfm", "MainHook=Default\\Home\\HomeF.dfm"}},
        {"m14form", "Topic12~extra",
         {"Root=EN\\Main\\DemoMain.dfm", "MainHook=Default\\MedView\\MVF.dfm", "TopicTitle=Topic12"}},
        {"M14Form", "", {"Root=EN\\Main\\DemoMain.dfm", "MainHook=Default\\MedView\\MVF.dfm", "TopicTitle="}},
        {"PRESENTATIONS", "", {"Root=EN\\Main\\DemoMain.dfm", "MainHook=Default\\Present\\PresentF.dfm"}},
        {"Elsewhere", "x", {}},
    };
    for (const Case& c : cases) {
        TAddress address;
        address.SetName(c.name);
        address.Value = c.value;
        // Through the handler the window's layout binds to the dispatcher.
        hidden->AppDispecer->OnExpandAddr(&address);
        std::vector<std::string> hooks;
        for (int i = 0; i < address.Hooks()->Count(); ++i) {
            auto* v = static_cast<TFormValue*>(address.Hooks()->Items(i)->AddrItem());
            hooks.push_back(v->Name + "=" + v->FileName);
        }
        EXPECT_EQ(hooks, c.hooks) << c.name;
        // An address that expands has its name cleared; one that does not, like Elsewhere, keeps
        // its name and gets no hooks.
        EXPECT_EQ(address.Name(), c.hooks.empty() ? c.name : "") << c.name;
    }
    // Items already there stay first; a form file in neither folder is an error.
    TAddress address;
    // A hook added before expansion, to show that expansion appends after the items already there.
    AddHook(*address.Hooks())->AddrItem()->Name = "Kept";
    address.SetName("TitleIndex");
    // The form file for TitleIndex is in neither EN nor Default, so expansion throws.
    EXPECT_THROW(hidden->AppDispecer->OnExpandAddr(&address), Exception);
    WriteForm("Default\\TitlIdx\\TitlIdx.dfm", "inherited TitleIndexForm: TSXForm\nend\n");
    // The hooks are cleared and Kept is added again, so the second expansion starts from that one
    // item.
    address.Hooks()->Clear();
    AddHook(*address.Hooks())->AddrItem()->Name = "Kept";
    hidden->AppDispecer->OnExpandAddr(&address);
    // Kept comes first and the two expanded hooks follow it; only the first and the third are
    // checked by name.
    ASSERT_EQ(address.Hooks()->Count(), 3);
    EXPECT_EQ(address.Hooks()->Items(0)->AddrItem()->Name, "Kept");
    EXPECT_EQ(address.Hooks()->Items(2)->AddrItem()->Name, "MainHook");
}

TEST_F(HiddenFormTest, IdleStepsRunOnlyWhileTheApplicationIsActive) {
    TDemoHiddenForm* hidden = Start();
    // Registered as the main window, this listening form is where the activation reaches
    // RepaintViewer.
    auto* main = new TListeningForm(&rig.app);
    MainWindowRef() = main;
    main->Show();
    TIdleManager& idle = TIdleManager::Instance();
    // The hover tracker's Idle step, which starting the hidden window registers with the idle
    // manager.
    const TIdleMethod tracking = TIdleMethod::Of(&THoverTracker::Instance(), &THoverTracker::Idle);
    EXPECT_GE(idle.IndexOf(tracking), 0);

    // Focus makes the application active: idle processing turns on and the listening window
    // repaints once.
    rig.sys.InjectFocus(true);
    rig.Pump();
    EXPECT_TRUE(IdleActive());
    EXPECT_EQ(main->Repaints, 1);
    rig.sys.InjectFocus(false);
    rig.Pump();
    // No idle steps, and so no hover tracking, while another application is active; the
    // framework timers go on.
    EXPECT_FALSE(IdleActive());
    // The OnIdle handler is emptied while the application is inactive.
    EXPECT_FALSE(static_cast<bool>(rig.app.OnIdle));
    EXPECT_TRUE(TTimerManager::Instance().DriverExists());
    TMyTimer timer;
    int ticks = 0;
    // A timer with an interval of 5 and a clock moved on by 6 fires exactly once, even while idle
    // steps are off.
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    timer.SetEnabled(true);
    rig.sys.VirtualClock().Advance(6);
    rig.Pump();
    EXPECT_EQ(ticks, 1);
    rig.sys.InjectFocus(true);
    rig.Pump();
    EXPECT_TRUE(IdleActive());
    // Each return of focus repaints the listening window once more.
    EXPECT_EQ(main->Repaints, 2);

    // The window's end takes its step and its handlers out again.
    delete hidden;
    EXPECT_LT(idle.IndexOf(tracking), 0);
    EXPECT_FALSE(static_cast<bool>(rig.app.OnActivate));
    EXPECT_FALSE(static_cast<bool>(rig.app.OnShowHint));
    // MainHiddenForm reads null once the window is deleted.
    EXPECT_EQ(MainHiddenForm(), nullptr);
}

TEST_F(HiddenFormTest, HintsPassThroughBothHooksInOrder) {
    Start();
    std::vector<std::string> calls;
    // Hook 0 runs first, and its changes to the hint and to info are what hook 1 sees.
    ShowHintHooks()[0] = [&](std::string& hint, bool&, THintInfo& info) {
        calls.push_back("first:" + hint);
        hint = "changed";
        info.HintMaxWidth = 77;
    };
    ShowHintHooks()[1] = [&](std::string& hint, bool& canShow, THintInfo&) {
        calls.push_back("second:" + hint);
        canShow = false;
    };
    std::string hint = "original";
    bool canShow = true;
    THintInfo info;
    // Calls the OnShowHint handler that starting the hidden window installed on the application.
    rig.app.OnShowHint(hint, canShow, info);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:original", "second:changed"}));
    EXPECT_FALSE(canShow);
    EXPECT_EQ(info.HintMaxWidth, 77);
    // With no hooks the hint shows as it is.
    ShowHintHooks() = {};
    hint = "plain";
    canShow = true;
    rig.app.OnShowHint(hint, canShow, info);
    EXPECT_EQ(hint, "plain");
    EXPECT_TRUE(canShow);
}

TEST_F(HiddenFormTest, PostedJumpsRunFromTheWindowsMessage) {
    TDemoHiddenForm* hidden = Start();
    Tick();
    // With posting on, JumpTo only queues the jump; the hook still hosts HomeForm until the next
    // pump handles the window's message.
    SetPostNextJump(true);
    auto address = std::make_unique<TAddress>();
    address->SetName("Presentations");
    hidden->AppDispecer->JumpTo(std::move(address));
    auto* hook = static_cast<THookWindow*>(FormNamed("MainForm")->FindComponent("MainHook"));
    EXPECT_EQ(HookName(*hook), "HomeForm");
    rig.Pump();
    EXPECT_EQ(HookName(*hook), "PresentForm");
    // A posted jump that fails is shown and the program goes on.
    SetPostNextJump(true);
    address = std::make_unique<TAddress>();
    // The form for ProductIndex exists in neither folder, so the posted jump fails while its
    // message is handled and the error lands in errors.
    address->SetName("ProductIndex");
    hidden->AppDispecer->JumpTo(std::move(address));
    rig.Pump();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Main Form Default\\ProdIdx\\ProdIdx.dfm not found");
}

TEST_F(HiddenFormTest, ASecondStartRestoresAndRaisesTheProgram) {
    // Local instance names keep the single-instance lookup inside this process; the previous set
    // is put back at the end.
    auto names = platform::CreateLocalInstanceNames();
    platform::InstanceNames* previous = platform::InstallInstanceNames(names.get());
    TDemoHiddenForm* hidden = Start();
    Tick();
    // Holding the claim makes this application the running instance that a second start finds.
    auto claim = ClaimPresentation(rig.app);
    ASSERT_NE(claim, nullptr);
    // A dialog is open and the program was minimised.
    auto* dialog = new TForm(&rig.app);
    dialog->SetBounds(10, 10, 100, 80);
    dialog->Show();
    auto* other = new TForm(&rig.app);
    other->SetBounds(50, 50, 100, 80);
    other->Show();
    // The dialog is brought in front of the other form, so restoring must make it, not the form
    // opened later, the active one.
    dialog->BringToFront();
    rig.app.Minimize();
    ASSERT_TRUE(rig.sys.Display().IsMinimized());

    // Returns true when a running instance answered; that instance is restored, its display raised
    // exactly once and its front dialog made active again.
    EXPECT_TRUE(ActivateRunningInstance());
    EXPECT_FALSE(rig.app.Minimized());
    EXPECT_FALSE(rig.sys.Display().IsMinimized());
    EXPECT_EQ(rig.sys.Display().RaiseCount(), 1);
    EXPECT_EQ(rig.screen.ActiveForm(), dialog);
    // No second main window.
    EXPECT_FALSE(hidden->Visible());
    EXPECT_EQ(rig.app.MainForm(), hidden);
    // The claim is released before the names it was made under are replaced.
    claim.reset();
    platform::InstallInstanceNames(previous);
}

TEST_F(HiddenFormTest, ClosingTheWindowEndsTheProgram) {
    TDemoHiddenForm* hidden = Start();
    Tick();
    bool shutdown = false;
    // LastRelease reports shutdown through its out parameter and terminates the application.
    hidden->LastRelease(shutdown);
    EXPECT_TRUE(shutdown);
    EXPECT_TRUE(rig.app.Terminated());
}
