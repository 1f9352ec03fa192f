// The main window on a small CD with flat skins and a title of a few topics: the start, the layout
// each screen type gets, the buttons, Back and Forward through the real viewer, hotspots clicked in
// the viewer, and the commands of action hotspots with their refusals.
#include "browsing/demo_main.h"

#include "app/access_data.h"
#include "app/presentation_settings.h"
#include "app/program_start.h"
#include "app/requirements_form.h"
#include "browsing/mv_hotspot.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "media/rich_text.h"
#include "platform/desktop_open.h"
#include "platform/virtual_keys.h"
#include "runtime/context.h"
#include "support/exception_message.h"
#include "support/recording_services.h"
#include "support/skinned_cd.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace qva;

namespace {

constexpr const char* kDataRoot = "E:\\QVA\\QVA\\QVADemo\\";

// The topics: the home page with its hotspots (jumps to a page, to a pop-up and to no topic;
// actions), a pop-up note, the three wide pages the buttons lead to, a full-screen page and a plain
// one taller than the view with a hotspot at its end.
std::string TitleText() {
    auto title = std::make_unique<TMVTitle>();
    auto add = [&](const char* context, const std::string& data, const std::string& body) {
        TMVTopic* topic = title->Topics()->AddTopic(context);
        topic->TopicData = data;
        topic->Body = body;
    };
    auto info = [](const char* name) { return std::string("object ") + name + ": TTopicInfo end"; };
    const std::string mid = ";object TScreenSize ScreenType = stMidScreen end";
    add("_0_MainContents", info("_0_MainContents"),
        "Welcome <#hrt#> <!THotspot Caption = 'Catalogue' HotspotType = 1 Command = '_1_EN_Catalog'!> <#hrt#> "
        "<!THotspot Caption = 'Web' Command = 'object TQVADemoAct Param = ''http://example.org/a?b=1'' Action = daShell "
        "end'!> <#hrt#> <!THotspot Caption = 'Missing' Command = '###'!> <#hrt#> "
        "<!THotspot Caption = 'Note' HotspotType = 1 Command = 'Note'!> <#hrt#> "
        "<!THotspot Caption = 'Broken' HotspotType = 1 Command = 'Nowhere'!>");
    add("Note", "", "A note over the page");
    title->Topic(1)->Popup = true;
    add("_1_EN_Catalog", info("_1_EN_Catalog") + mid, "Products");
    add("_1_EN_Demos", info("_1_EN_Demos") + mid, "Demos");
    add("_1_EN_SlideShow", info("_1_EN_SlideShow"), "Slide shows");
    add("_1_EN_Info", info("_1_EN_Info") + ";object TScreenSize ScreenType = stFullScreen end", "About");
    std::string lines;
    for (int i = 0; i < 80; ++i) lines += "Line " + std::to_string(i) + " <#hrt#> ";
    add("Plain", info("Plain"), lines + "<!THotspot Caption = 'To the start' HotspotType = 1 Command = '_0_MainContents'!>");
    return WriteTitle(*title, TTitleForm::ObjectText);
}

struct DemoMainTest : ::testing::Test, test::SkinnedCd {
    DemoMainTest() : SkinnedCd("", 0x10) {
        RegisterProgramClasses();
        ResetSettings();
        ResetAccessData();
        Settings().CurrentLanguage = "EN";
        Settings().DataDir = kDataRoot;
        Settings().HomeTopic = "_0_MainContents";
        Settings().TopLevelTopicList = "#_0_MainContents#_1_EN_Catalog#";
        for (int level = 0; level < kLevelDemoCount; ++level) {
            Settings().LevelDemoConfigs[level] = "VX" + std::to_string(level + 1) + "\\run.cfg";
            Settings().LevelDemoCardNames[level] = "Card" + std::to_string(level + 1);
        }
        PreviousTopicIndex() = -1;
        LastRunTick() = -kDemoStartInterval;
        // The greeting's modal window would hold the first showing: it is not under test here.
        MainWindowServices().ShowSplash = nullptr;
        for (const char* folder : {"Default/Design/Picts/Main", "Default/Design/Picts/HorniLista", "Design/Picts/SBars",
                                   "Design/Picts/Dialog", "Default/mv", "EN/Docs"})
            drives.root().MakeDirs(std::string("E/QVA/QVA/QVADemo/") + folder);
        WriteSkin("Default\\Design\\Picts\\Main\\TopPanel.bmp", 1, 1, 695, 12, 0x10);
        WriteSkin("Default\\Design\\Picts\\Main\\RightPanel.bmp", 1, 1, 21, 488, 0x20);
        WriteSkin("Default\\Design\\Picts\\Main\\BottomPanel.bmp", 1, 1, 695, 20, 0x30);
        WriteSkin("Default\\Design\\Picts\\Main\\FramerDoBile.bmp", 8, 1, 8, 8, 0x40);
        WriteSkin("Default\\Design\\Picts\\Main\\LeftPanel.bmp", 1, 1, 105, 520, 0x50);
        WriteSkin("Default\\Design\\Picts\\HorniLista\\PodkladHorniListy.bmp", 1, 1, 526, 80, 0x60);
        WriteSkin("Default\\Design\\Picts\\HorniLista\\SXEnglishPanel.bmp", 1, 2, 274, 80, 0x70);
        WriteSkin("Default\\Design\\Picts\\HorniLista\\BtQVAwww.bmp", 1, 4, 74, 69, 0x80);
        WriteSkin("Default\\Design\\Picts\\HorniLista\\Buttons.bmp", 7, 4, 64, 62, 0x90);
        for (const char* bar : {"VBody", "VThumb", "HBody", "HThumb"})
            WriteSkin(std::string("Design\\Picts\\SBars\\") + bar + ".BMP", 1, 1, 17, 17, 0xA0);
        for (const char* bar : {"VArrows", "HArrows"}) WriteSkin(std::string("Design\\Picts\\SBars\\") + bar + ".BMP", 2, 2, 17, 17, 0xB0);
        WriteSkin("Design\\Picts\\Dialog\\Frmbor.bmp", 8, 1, 6, 6, 0xC0);
        WriteSkin("Design\\Picts\\Dialog\\BtOK.bmp", 1, 4, 72, 29, 0xD0);
        drives.root().WriteFile("E/QVA/QVA/QVADemo/Default/mv/QvaDem1.m14", TitleText());
        drives.root().WriteFile("E/QVA/QVA/QVADemo/EN/Docs/Guide.txt", "guide");
        previousOpener = platform::SetDesktopOpener([this](const std::string& target, std::string& error) {
            opened.push_back(target);
            if (openerFails) error = "no handler";
            return !openerFails;
        });
        rig.app.OnException = [this](TObject*, const std::exception& e) { errors.push_back(e.what()); };
    }
    ~DemoMainTest() override {
        delete window;
        FreeNavigationForm();
        FreeRequirementsForm();
        platform::SetDesktopOpener(std::move(previousOpener));
        MainWindowServices() = {};
        ResetAccessData();
        ResetSettings();
    }

    // The window as the dispatcher makes it: created, then shown; its start timer ticks.
    void Open() {
        window = new T_DemoMain(&rig.app);
        window->Show();
        Tick();
    }
    void Tick(int ms = 2) {
        rig.sys.VirtualClock().Advance(ms);
        rig.Pump();
    }
    // Clicks the hotspot of the viewer's body with that caption.
    void ClickHotspot(const std::string& caption) {
        TRichText* text = window->Medview->SRText();
        for (int i = 0; i < text->ControlCount(); ++i)
            if (auto* h = dynamic_cast<THotspot*>(text->Controls(i)); h && h->Caption() == caption) {
                const TPoint p = h->ClientToScreen({h->Width() / 2, h->Height() / 2});
                rig.sys.InjectClick(p.X, p.Y);
                Tick();
                return;
            }
        ADD_FAILURE() << "no hotspot " << caption;
    }
    void Click(TControl* control) {
        const TPoint p = control->ClientToScreen({control->Width() / 2, control->Height() / 2});
        rig.sys.InjectClick(p.X, p.Y);
        Tick();
    }
    // Runs a command, answering its notices.
    void Run(const std::string& command) {
        AnswerNotices();
        TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
        window->RunHotspotCommand(command);
    }
    // From now on every notice that comes up is recorded by its text and closed.
    void AnswerNotices() {
        rig.app.OnIdle = [this](TObject*, bool& done) {
            auto* notice = dynamic_cast<TRequiremensForm*>(rig.screen.ActiveForm());
            if (!notice || notice->ModalResult() != mrNone) return;
            // The notice ends its text with a space of its own.
            notices.push_back(Trim(notice->MsgLabel->Caption()));
            notice->SetModalResult(mrOk);
            done = false;
        };
    }
    static std::string Act(const std::string& action, const std::string& param = {}) {
        return "object TQVADemoAct" + (param.empty() ? std::string() : " Param = '" + param + "'") + " Action = " + action +
               " end";
    }
    std::string Shown() const { return window->Medview->Title()->Topic(window->Medview->TopicIndex())->Context; }
    std::vector<bool> Enabled(std::initializer_list<TControl*> controls) {
        std::vector<bool> states;
        for (TControl* c : controls) states.push_back(c->Enabled());
        return states;
    }

    test::RecordingServices services;
    TApplicationConnection connection{rig.app};
    T_DemoMain* window = nullptr;
    std::vector<std::string> errors, notices, opened;
    bool openerFails = false;
    platform::DesktopOpener previousOpener;
};

TEST_F(DemoMainTest, TheStartShowsTheStartTopicInTheCentredPanelWithNoHistory) {
    Open();
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_EQ(MainWindow(), window);
    EXPECT_EQ(window->BoundsRect(), Bounds(0, 0, 1024, 768));  // off the screen until the first tick
    EXPECT_EQ(window->MainPanel->BoundsRect(), Bounds(112, 84, 800, 600));
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(window->CurrentTopicName, "_0_MainContents");
    EXPECT_EQ(window->HistoryListEx->Count(), 0);
    EXPECT_EQ(PreviousTopicIndex(), 0);
    EXPECT_EQ(Enabled({window->BackBtn, window->ForwardBtn, window->HomeBtn}), (std::vector<bool>{false, false, false}));
    // A standard topic: the top panel shows, the view sits inside the frame pieces.
    EXPECT_TRUE(window->TopPanel->Visible());
    EXPECT_EQ(window->LeftNavigationPanel->Width(), 105);
    EXPECT_EQ(window->TopFrame->BoundsRect(), Bounds(105, 80, 695, 12));
    EXPECT_EQ(window->RightFrame->BoundsRect(), Bounds(779, 92, 21, 488));
    EXPECT_EQ(window->BottomFrame->BoundsRect(), Bounds(105, 580, 695, 20));
    EXPECT_EQ(window->MVBackPanel->BoundsRect(), Bounds(105, 92, 674, 488));
    EXPECT_EQ(window->MVScrollBox->BoundsRect(), Bounds(8, 8, 658, 472));
    EXPECT_EQ(window->Medview->BackColorSR(), clWhite);
    EXPECT_EQ(window->Medview->NSRTextForeColor(), clNavy);
    EXPECT_EQ(window->StellixSeriesTitle->State(), 0);
    EXPECT_EQ(rig.screen.Cursor(), crDefault);
    // The skins the layout names: the top picture, the navigation panel's background, the Home
    // button's disabled row.
    EXPECT_EQ(rig.Pixel({910, 86}), CellPixel(0, 0, 0x60));
    EXPECT_EQ(rig.Pixel({162, 464}), CellPixel(0, 0, 0x50));
    EXPECT_EQ(rig.Pixel({598, 105}), CellPixel(1, 2, 0x90));
}

TEST_F(DemoMainTest, EachScreenTypeGetsItsLayoutAndTheButtonOfTheShownPageRests) {
    Open();
    struct Case {
        const char* Topic;
        bool TopPanel;
        TRect BackPanel;
        int SeriesState;
        std::vector<bool> ProductDemosPresentationsHome;
    };
    const Case cases[] = {
        {"_1_EN_Demos", true, Bounds(0, 80, 800, 520), 1, {true, false, true, true}},
        {"_1_EN_Catalog", true, Bounds(0, 80, 800, 520), 1, {false, true, true, true}},
        {"_1_EN_Info", false, Bounds(0, 0, 800, 600), 1, {true, true, true, true}},
        // A standard topic enables all three, whatever its name.
        {"_1_EN_SlideShow", true, Bounds(105, 92, 674, 488), 0, {true, true, true, true}},
        {"_0_MainContents", true, Bounds(105, 92, 674, 488), 0, {true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Topic);
        window->GoToTopic(c.Topic);
        Tick();
        EXPECT_EQ(window->CurrentTopicName, c.Topic);
        EXPECT_EQ(window->TopPanel->Visible(), c.TopPanel);
        EXPECT_EQ(window->MVBackPanel->BoundsRect(), c.BackPanel);
        EXPECT_TRUE(window->MVBackPanel->Visible());
        EXPECT_EQ(window->StellixSeriesTitle->State(), c.SeriesState);
        EXPECT_EQ(Enabled({window->ProductIndexBtn, window->DemoVersionsBtn, window->PresentationsBtn, window->HomeBtn}),
                  c.ProductDemosPresentationsHome);
        EXPECT_EQ(rig.screen.Cursor(), crDefault);
        // Every page here is short: no bar, also after a larger box.
        EXPECT_FALSE(window->VertScrollBar->Visible());
        EXPECT_FALSE(window->HorzScrollBar->Visible());
    }
    // A tall page gets the vertical bar, and the viewer the width the bar leaves; the next short
    // page drops it again.
    window->GoToTopic("Plain");
    Tick();
    EXPECT_TRUE(window->VertScrollBar->Visible());
    EXPECT_FALSE(window->HorzScrollBar->Visible());
    EXPECT_EQ(window->Medview->Width(), window->MVScrollBox->Width() - window->VertScrollBar->Width());
    EXPECT_GT(window->Medview->Height(), window->MVScrollBox->Height());
    window->GoToTopic("_1_EN_Demos");
    Tick();
    EXPECT_FALSE(window->VertScrollBar->Visible());
    // Wide topics keep the view transparent over the panel; a full-screen one fills the panel.
    window->GoToTopic("_1_EN_Info");
    EXPECT_EQ(window->Medview->BackColorSR(), clNone);
    EXPECT_EQ(window->MVScrollBox->BoundsRect(), window->MVBackPanel->ClientRect());
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(DemoMainTest, BackAndForwardGoThroughTheHistoryOfTheRealViewer) {
    Open();
    ClickHotspot("Catalogue");  // a jump the viewer follows
    EXPECT_EQ(Shown(), "_1_EN_Catalog");
    Click(window->BackBtn);
    // Jumps that change no topic, to a pop-up or to a topic the title lacks, leave the view
    // showing and the history as it was.
    ClickHotspot("Broken");
    EXPECT_EQ(errors, std::vector<std::string>{"TMedview.ShowTopic: Topic \"Nowhere\" not found"});
    errors.clear();
    ClickHotspot("Note");
    EXPECT_TRUE(window->Medview->PopupShowing());
    EXPECT_TRUE(window->MVBackPanel->Visible());
    EXPECT_EQ(rig.screen.Cursor(), crDefault);
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(window->HistoryListEx->Count(), 2);
    Click(window->ForwardBtn);
    EXPECT_EQ(Shown(), "_1_EN_Catalog");
    Click(window->DemoVersionsBtn);
    window->GoToTopic("Plain");
    Tick();
    EXPECT_EQ(Enabled({window->BackBtn, window->ForwardBtn, window->HomeBtn}), (std::vector<bool>{true, false, true}));
    Click(window->BackBtn);
    Click(window->BackBtn);
    EXPECT_EQ(Shown(), "_1_EN_Catalog");
    EXPECT_EQ(Enabled({window->BackBtn, window->ForwardBtn}), (std::vector<bool>{true, true}));
    Click(window->ForwardBtn);
    EXPECT_EQ(Shown(), "_1_EN_Demos");
    Click(window->BackBtn);
    Click(window->BackBtn);
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(Enabled({window->BackBtn, window->ForwardBtn, window->HomeBtn}), (std::vector<bool>{false, true, false}));
    // A new page in between: Forward leads to it, Back behind it returns home.
    window->GoToTopic("_1_EN_SlideShow");
    Tick();
    Click(window->BackBtn);
    EXPECT_EQ(Shown(), "_0_MainContents");
    Click(window->ForwardBtn);
    EXPECT_EQ(Shown(), "_1_EN_SlideShow");
    EXPECT_FALSE(window->ForwardBtn->Enabled());
    Click(window->HomeBtn);
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_FALSE(window->HomeBtn->Enabled());
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(DemoMainTest, ActionHotspotsRunTheirCommandsAndRefusedOnesShowTheNotice) {
    Open();
    ClickHotspot("Web");
    // The address reaches the desktop exactly as the hotspot gives it.
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/a?b=1"});
    AnswerNotices();
    TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
    ClickHotspot("Missing");
    EXPECT_EQ(notices, std::vector<std::string>{"Action not available on this CD"});
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(DemoMainTest, KeysStepThroughButtonsAndHotspotsAndActAsTheMouseDoes) {
    Open();
    rig.sys.InjectMouseMove(1, 1);  // the pointer far from everything the keys reach
    Tick();
    const auto key = [&](uint16_t k, TShiftState shift = 0) {
        rig.sys.InjectKey(k, shift);
        Tick();
    };
    const auto at = [&]() -> std::string {
        TControl* item = window->KeyItem();
        return !item ? "-" : item->Name().empty() ? item->Caption() : item->Name();
    };
    const auto tabTo = [&](const std::string& name) {
        for (int i = 0; i < 20 && at() != name; ++i) key(VK_TAB);
        ASSERT_EQ(at(), name);
    };
    // Back, Forward and Home are disabled on the start page.
    std::vector<std::string> round;
    for (int i = 0; i < 11; ++i) {
        key(VK_TAB);
        round.push_back(at());
    }
    EXPECT_EQ(round, (std::vector<std::string>{"QVABtn", "ProductIndexBtn", "PresentationsBtn", "DemoVersionsBtn", "ExitBtn",
                                               "Catalogue", "Web", "Missing", "Note", "Broken", "QVABtn"}));

    // An action hotspot is asked for where it lies, not where the pointer is; a refused one
    // shows its notice as a click does.
    tabTo("Web");
    key(VK_RETURN);
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.org/a?b=1"});
    AnswerNotices();
    TScopeExit restore([&] { rig.app.OnIdle = nullptr; });
    key(VK_TAB);
    key(VK_SPACE);
    EXPECT_EQ(notices, std::vector<std::string>{"Action not available on this CD"});

    // A pop-up opens from its hotspot and Escape closes it.
    key(VK_TAB);
    key(VK_RETURN);
    EXPECT_TRUE(window->Medview->PopupShowing());
    key(VK_ESCAPE);
    EXPECT_FALSE(window->Medview->PopupShowing());

    // A jump leaves a page without hotspots: nothing is marked, and Tab starts again at the top.
    key(VK_TAB, ssShift);
    key(VK_TAB, ssShift);
    key(VK_TAB, ssShift);
    ASSERT_EQ(at(), "Catalogue");
    key(VK_RETURN);
    EXPECT_EQ(Shown(), "_1_EN_Catalog");
    EXPECT_EQ(at(), "-");
    for (const char* next : {"QVABtn", "BackBtn", "HomeBtn"}) {
        key(VK_TAB);
        EXPECT_EQ(at(), next);
    }
    // The button that led home went disabled there: the mark moves to the first hotspot.
    key(VK_RETURN);
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(at(), "Catalogue");
    // Back keeps its mark: it stays enabled.
    tabTo("BackBtn");
    key(VK_RETURN);
    EXPECT_EQ(Shown(), "_1_EN_Catalog");
    EXPECT_EQ(at(), "BackBtn");

    // A page changed by other means keeps the enabled button marked; a hotspot below the view
    // that Tab reaches is scrolled into it.
    window->GoToTopic("Plain");
    Tick();
    EXPECT_EQ(at(), "BackBtn");
    tabTo("To the start");
    TControl* item = window->KeyItem();
    const TPoint top = item->ClientToScreen({0, 0});
    const TPoint box = window->MVScrollBox->ClientToScreen({0, 0});
    EXPECT_GT(window->MVScrollBox->VertOffset(), 0);
    EXPECT_GE(top.Y, box.Y);
    EXPECT_LE(top.Y + item->Height(), box.Y + window->MVScrollBox->ClientHeight());
    key(VK_RETURN);
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(DemoMainTest, TheRefusalNoticeSpeaksTheInterfaceLanguage) {
    Open();
    Settings().CurrentLanguage = "CZ";
    Run("### later");
    Settings().CurrentLanguage = "EN";
    Run("###");
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_TRUE(StartsText("Vybran\xE1 akce nen\xED na tomto CD", notices[0])) << notices[0];
    EXPECT_EQ(notices[1], "Action not available on this CD");
}

TEST_F(DemoMainTest, CloseExitsOnATopLevelTopicAndGoesHomeElsewhere) {
    Open();
    window->GoToTopic("Plain");
    Run(Act("daCloseApplication"));
    EXPECT_EQ(Shown(), "_0_MainContents");
    EXPECT_EQ(services.TerminateRequests, 0);
    Run(Act("daCloseApplication"));
    EXPECT_EQ(services.TerminateRequests, 1);
    EXPECT_FALSE(window->Visible());
}

TEST_F(DemoMainTest, SuppressedDemosRefuseTheCourseDemosAndRunTheLevelDemos) {
    LoadAccessData("E:\\");
    AccessData()->SuppressDemos = true;
    std::vector<std::string> runs;
    MainWindowServices().RunDemo = [&](const std::string& config, const std::string& card) { runs.push_back(config + " " + card); };
    MainWindowServices().StartInstalledDemo = [&](const std::string& demo) { runs.push_back(demo); };
    Open();
    for (const char* action : {"daRunDemoLEXOR", "daRunDemoKP", "daRunDemoZemfi", "daRunDemoVX"}) Run(Act(action));
    EXPECT_EQ(notices, std::vector<std::string>(4, "Not on this CD"));
    for (const char* action : {"daRunDemoVX1", "daRunDemoVX2", "daRunDemoVX3", "daRunDemoVX4"}) {
        Run(Act(action));
        Tick(int(kDemoStartInterval));
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"VX1\\run.cfg Card1", "VX2\\run.cfg Card2", "VX3\\run.cfg Card3",
                                              "VX4\\run.cfg Card4"}));
    EXPECT_EQ(notices.size(), 4u);
    // Slide shows are refused by their own switch, with the general notice.
    AccessData()->SuppressSlideshow = true;
    Run(Act("daRunSlideShowVX"));
    EXPECT_EQ(notices.back(), "Action not available on this CD");
    EXPECT_EQ(rig.screen.Cursor(), crDefault);
}

TEST_F(DemoMainTest, TwoDemoStartsWithinTwoSecondsStartOne) {
    std::vector<std::string> started;
    MainWindowServices().StartInstalledDemo = [&](const std::string& demo) { started.push_back(demo); };
    Open();
    Run(Act("daRunDemoKP"));
    Tick(int(kDemoStartInterval) - 10);
    Run(Act("daRunDemoLEXOR"));
    EXPECT_EQ(started, std::vector<std::string>{"SX_KP"});
    Tick(10);
    Run(Act("daRunDemoLEXOR"));
    EXPECT_EQ(started, (std::vector<std::string>{"SX_KP", "SX_DIC"}));
    // While the hourglass shows (a start still running), another start is refused too.
    Tick(int(kDemoStartInterval));
    rig.screen.SetCursor(crHourGlass);
    Run(Act("daRunDemoKP"));
    EXPECT_EQ(started.size(), 2u);
    EXPECT_EQ(rig.screen.Cursor(), crHourGlass);
}

TEST_F(DemoMainTest, ShellCommandsOpenAddressesAsGivenAndFilesOfTheLanguageFolder) {
    Open();
    Run(Act("daShell", "MAILTO:office@example.org"));
    Run(Act("daShell", "\\Docs\\Guide.txt"));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "MAILTO:office@example.org");
    EXPECT_TRUE(opened[1].ends_with("/EN/Docs/Guide.txt")) << opened[1];
    // A file no folder holds, and a desktop that cannot open what it is given.
    Run(Act("daShell", "\\Docs\\Missing.txt"));
    openerFails = true;
    Run(Act("daShell", "http://example.org"));
    EXPECT_EQ(services.Messages, (std::vector<std::string>{"Action cannot be executed", "Action cannot be executed"}));
    EXPECT_EQ(rig.screen.Cursor(), crDefault);
}

TEST_F(DemoMainTest, ActionsOfPartsThisProgramLacksSayWhichAndLeaveNoHourglass) {
    // Every action's part taken away, as in a program built without them.
    MainWindowServices() = {};
    Open();
    const std::pair<const char*, const char*> cases[] = {
        {"daRunDemoKP", "Course demos"},
        {"daRunSlideShowLEXOR", "Presentations"},
        {"daSelectAndRunSlideShows", "Slide show selection"},
        {"daShowSXTechHelp", "Help files"},
        {"daHelpOrHtml", "Help files and pages"},
    };
    for (const auto& [action, what] : cases) {
        EXPECT_EQ(test::MessageOf([&] { Run(Act(action)); }),
                  std::string("T_DemoMain.RunHotspotCommand: ") + what + " cannot be done by this program");
        EXPECT_EQ(rig.screen.Cursor(), crDefault) << action;
    }
    // With the parts in place the presentations stay open at their end; a video without its file
    // is not on this CD.
    std::vector<std::string> runs;
    MainWindowServices().RunPresentation = [&](int n, bool closeAtEnd) { runs.push_back(std::to_string(n) + (closeAtEnd ? " close" : " stay")); };
    MainWindowServices().ShowSplash = [&](const std::string& file, int w, int h) { runs.push_back(file); };
    Run(Act("daRunSlideShowLEXOR"));
    Run(Act("daRunSlideShowTAVO"));
    Run(Act("daRunVideo", "\\Avi\\None.avi"));
    EXPECT_EQ(runs, (std::vector<std::string>{"1 stay", "5 stay"}));
    EXPECT_EQ(notices, std::vector<std::string>{"Action not available on this CD"});
}

}  // namespace

TEST_F(DemoMainTest, TheCompassOpensTheNavigationPanelWhoseEntriesShowTheirTopics) {
    MainWindowServices() = BuiltInMainWindowServices();
    MainWindowServices().ShowSplash = nullptr;
    for (const char* skin : {"CaptionTrubka.bmp", "BtClose.bmp"}) WriteSkin(std::string("Design\\Picts\\Dialog\\") + skin, 1, 4, 20, 16, 0xE0);
    WriteSkin("Design\\Picts\\Dialog\\Nodes.bmp", 3, 1, 12, 13, 0xE8);
    for (const char* bar : {"Carka3.bmp", "Sipky3.bmp", "Palec3.bmp"}) WriteSkin(std::string("Design\\Picts\\SBars\\") + bar, 2, 2, 16, 16, 0xF0);
    drives.root().MakeDirs("E/QVA/QVA/QVADemo/EN/navigate");
    drives.root().WriteFile("E/QVA/QVA/QVADemo/EN/navigate/outline.otx",
                            "object NavigationOutline: TObjectOutline\n  object TJumpNode\n    Text = 'Catalogue'\n"
                            "    CtxStr = '_1_EN_Catalog'\n  end\nend\n");
    Open();
    Click(window->CompasLabel);
    ASSERT_TRUE(errors.empty()) << errors.front();
    T_NavigationForm& panel = NavigationForm();
    ASSERT_TRUE(panel.Visible());
    EXPECT_EQ(panel.Left(), window->MainPanel->Left());
    EXPECT_EQ(panel.Top(), window->MainPanel->Top() + 80);

    TObjectOutline& outline = *panel.NavigationOutline;
    const TPoint entry = outline.ClientToScreen({30, 6});
    rig.sys.InjectClick(entry.X, entry.Y);
    Tick();
    EXPECT_EQ(window->CurrentTopicName, "_1_EN_Catalog");
}
