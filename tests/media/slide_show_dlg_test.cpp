// The slide-show selection on a headless CD: the boxes the user ticks, the order the shows then play
// in, repetition with its pause, a closed show ending everything, and the boxes the edition or the
// language takes away.
#include "media/slide_show_dlg.h"

#include "app/access_data.h"
#include "presentation_test_show.h"

#include <gtest/gtest.h>

using namespace qva;

namespace {

// The tests refer to the boxes of these shows as LexorBtn, CoursesBtn, ZemfiBtn, VXBtn and
// TavoBtn.
const char* const kShows[] = {"Lexor", "Courses", "Zemfi", "VX", "TAVO"};

struct SlideShowTest : ::testing::Test, test::PresentationCd {
    // Each show gets a one-sentence narration and a single red slide in its Default set. The five
    // bitmaps are the pictures the selection dialog draws with. Access data is reset so that
    // actions suppressed by another test do not disable boxes here.
    SlideShowTest() : PresentationCd("EN") {
        for (const char* show : kShows) {
            WriteShow("Default", {{"1", std::string(show) + " in one sentence."}}, show);
            WriteSlide("Default", "01.bmp", clRed, 320, 200, show);
        }
        WriteBmp("Design\\Picts\\Dialog\\CaptionTrubkaDoTmave.bmp", clTeal, 16, 20);
        WriteBmp("Design\\Picts\\Dialog\\Frmbor.bmp", clSilver, 32, 4);
        WriteBmp("Design\\Picts\\Dialog\\RadioCheckBox.bmp", clWhite, 32, 32);
        WriteBmp("Design\\Picts\\Dialog\\BtClose.bmp", clMaroon, 20, 64);
        WriteBmp("Design\\Picts\\Dialog\\BtRun.bmp", clGreen, 72, 116);
        ResetAccessData();
    }
    ~SlideShowTest() override { ResetAccessData(); }

    // Clicks the centre of the control in screen coordinates through injected input, so the click
    // goes through real hit-testing instead of a direct call.
    void Click(TControl* c) {
        const TPoint p = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
        rig.sys.InjectClick(p.X, p.Y);
    }
    // Runs the selection: in the dialog, clicks the named boxes and then `button`; `onPlay` hears
    // of each part spoken (its number from 1) with the window speaking it.
    void Run(std::vector<std::string> boxes, std::string button,
             std::function<void(int, TAVIPresentationForm&)> onPlay = {}) {
        // The lambda captures answered and seen by copy and is mutable, so both persist across
        // repeated calls of the hook but start fresh on every Run.
        bool answered = false;
        size_t seen = 0;
        Start([=, this]() mutable {
            TForm* active = rig.screen.ActiveForm();
            // The dialog is answered only once; without the flag, each pump while it is still
            // active would click the boxes again and untick them.
            if (auto* dlg = dynamic_cast<TSelectSlideShowsDlg*>(active); dlg && !answered) {
                answered = true;
                for (const std::string& b : boxes) Click(dynamic_cast<TControl*>(dlg->FindComponent(b)));
                Click(dynamic_cast<TControl*>(dlg->FindComponent(button)));
            }
            auto* show = dynamic_cast<TAVIPresentationForm*>(active);
            // seen indexes player->device so each device command is handled once. An "open" line
            // records the file name after the last backslash, and each "play" line records the
            // virtual time and counts as one part spoken.
            while (show && seen < player->device.size()) {
                const std::string& d = player->device[seen++];
                if (d.rfind("open ", 0) == 0) opened.push_back(d.substr(d.rfind('\\') + 1));
                if (d.rfind("play", 0) != 0) continue;
                plays.push_back(Elapsed());
                if (onPlay) onPlay(static_cast<int>(plays.size()), *show);
            }
        });
        // The hook above does all the clicking while this call runs; when it returns, the tests
        // expect every chosen show to have played.
        SelectAndRunSlideShows();
    }

    std::vector<std::string> opened;
    std::vector<TTick> plays;
};

}  // namespace

TEST_F(SlideShowTest, TickedShowsPlayOnceEachWithVivexBeforeZemfi) {
    Run({"ZemfiBtn", "LexorBtn", "VXBtn"}, "RunBtn");
    // The shows play in a fixed order, not in the order they were ticked: Zemfi was ticked first
    // but plays last.
    EXPECT_EQ(opened, (std::vector<std::string>{"Lexor.Wav", "VX.Wav", "Zemfi.Wav"}));
    ASSERT_EQ(plays.size(), 3u);
    // Each show closes itself at its end and the next one starts at once.
    EXPECT_NEAR(static_cast<double>(plays[1] - plays[0]), 3500, 5);
    EXPECT_NEAR(static_cast<double>(plays[2] - plays[1]), 3500, 5);
    EXPECT_EQ(rig.screen.ActiveForm(), nullptr);
}

TEST_F(SlideShowTest, RepeatPlaysTheShowAgainAfterAPauseUntilTheUserClosesOne) {
    // Clicking Close on the third play is what ends the repetition here.
    Run({"CoursesBtn", "RepeatBtn"}, "RunBtn", [this](int n, TAVIPresentationForm& show) {
        if (n == 3) Click(show.CloseButton);
    });
    ASSERT_EQ(plays.size(), 3u);
    // With repeat on, each gap is one show plus the pause: 3500 + 3000 = 6500 ms. The file is
    // opened only once across the repeats.
    EXPECT_NEAR(static_cast<double>(plays[1] - plays[0]), 3500 + 3000, 5);
    EXPECT_NEAR(static_cast<double>(plays[2] - plays[1]), 3500 + 3000, 5);
    EXPECT_EQ(opened, (std::vector<std::string>{"Courses.Wav"}));
}

TEST_F(SlideShowTest, NothingRunsUnlessAShowIsTickedAndRunPressed) {
    // Pressing Run with nothing ticked, or Close with a box ticked, leaves the device untouched.
    Run({}, "RunBtn");
    Run({"CoursesBtn"}, "CloseBtn");
    EXPECT_TRUE(plays.empty());
    EXPECT_TRUE(player->device.empty());
}

TEST_F(SlideShowTest, KeysTickAShowAndRunItAndEscapeRunsNothing) {
    int keys = 0;
    Start([&] {
        auto* dlg = dynamic_cast<TSelectSlideShowsDlg*>(rig.screen.ActiveForm());
        // The hook stops once the dialog has a result or after 40 keys, so a focus order that
        // never reaches the box cannot loop forever.
        if (!dlg || dlg->ModalResult() != mrNone || ++keys > 40) return;
        const TControl* item = dlg->KeyItem();
        const std::string at = item ? item->Name() : "";
        // Tab moves focus until CoursesBtn, where space ticks it. Then tab again until RunBtn,
        // where return starts the show.
        if (!dlg->CoursesBtn->Down())
            rig.sys.InjectKey(at == "CoursesBtn" ? VK_SPACE : VK_TAB);
        else
            rig.sys.InjectKey(at == "RunBtn" ? VK_RETURN : VK_TAB);
    });
    SelectAndRunSlideShows();
    std::vector<std::string> heard;
    for (const std::string& d : player->device)
        if (d.rfind("open ", 0) == 0) heard.push_back(d.substr(d.rfind('\\') + 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"Courses.Wav"}));

    bool escaped = false;
    Start([&] {
        if (!escaped && dynamic_cast<TSelectSlideShowsDlg*>(rig.screen.ActiveForm())) {
            escaped = true;
            rig.sys.InjectKey(VK_ESCAPE);
        }
    });
    // Clearing the first run's commands lets the check below see only the escaped run.
    player->device.clear();
    SelectAndRunSlideShows();
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(player->device.empty());
}

TEST_F(SlideShowTest, TheEditionAndTheLanguageTakeBoxesAway) {
    // The access file suppresses the Lexor action, which disables its box; the "dr" language is
    // what leaves the TAVO box hidden.
    drives.root().WriteFile("E/access.tx", "object A: TAccessData\n  SuppressedActions = [daRunSlideShowLEXOR]\nend\n");
    LoadAccessData("E:\\");
    Settings().CurrentLanguage = "dr";
    TSelectSlideShowsDlg dlg(&rig.app);
    EXPECT_EQ(dlg.ClientWidth(), 247);
    EXPECT_EQ(dlg.ClientHeight(), 243);
    EXPECT_EQ(dlg.Caption(), "QVA Presentation");
    dlg.Show();
    rig.Pump();
    EXPECT_FALSE(dlg.LexorBtn->Enabled());
    EXPECT_TRUE(dlg.CoursesBtn->Enabled());
    EXPECT_FALSE(dlg.TavoBtn->Visible());
    // With a box hidden, the close button still sits flush with the right edge of the client area.
    EXPECT_EQ(dlg.CloseBtn->Left(), dlg.ClientWidth() - dlg.CloseBtn->Width());
    for (TControl* box : {dlg.LexorBtn, dlg.CoursesBtn, dlg.ZemfiBtn}) Click(box);
    rig.Pump();
    // Courses is 2 and Zemfi 3 in TickedShows; the Lexor box is disabled, so the three clicks tick
    // only these two.
    EXPECT_EQ(dlg.TickedShows(), (std::vector<int>{2, 3}));  // the disabled box did not tick
    // A second click on a ticked box unticks it.
    Click(dlg.ZemfiBtn);
    rig.Pump();
    EXPECT_EQ(dlg.TickedShows(), (std::vector<int>{2}));

    // The caption band drags the dialog; the close button is not part of it.
    const TPoint band = dlg.ClientToScreen({10, 5});
    // A point in the caption band answers HTCAPTION, so the system lets the user drag the dialog
    // by it. Points on the close button or below the band answer HTCLIENT and so receive clicks.
    EXPECT_EQ(dlg.Perform(WM_NCHITTEST, 0, MakeLParam(band.X, band.Y)), HTCAPTION);
    const TPoint close = dlg.CloseBtn->ClientToScreen({5, 5});
    EXPECT_EQ(dlg.Perform(WM_NCHITTEST, 0, MakeLParam(close.X, close.Y)), HTCLIENT);
    const TPoint below = dlg.ClientToScreen({10, 100});
    EXPECT_EQ(dlg.Perform(WM_NCHITTEST, 0, MakeLParam(below.X, below.Y)), HTCLIENT);
}
