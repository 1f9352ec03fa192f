// The layers below the windows reach the running application: fatal data-file errors, the wait for
// child programs and framework timers.
#include "app/program_start.h"

#include "app/access_data.h"
#include "app/data_classes.h"
#include "app/diagnostic_log.h"
#include "app/presentation_settings.h"
#include "platform/exceptions.h"
#include "platform/headless.h"
#include "runtime/book_card.h"
#include "runtime/compressed_stream.h"
#include "runtime/context.h"
#include "runtime/process_utils.h"
#include "support/app_rig.h"
#include "support/temp_dir.h"
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// Adds a connection to the application rig; declared after the rig's members, so it is built after
// the application and destroyed before it.
struct Rig : qva::test::AppRig {
    TApplicationConnection connection{app};
};

class TMarkWin : public TWinControl {
    QVA_CLASS(TMarkWin, TWinControl)
    using TWinControl::TWinControl;
    int* Seen = nullptr;

protected:
    // Counts each WM_USER + 7 message, then passes every message on to the base handler.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_USER + 7) ++*Seen;
        TWinControl::WndProc(m);
    }
};
QVA_DEFINE_CLASS(TMarkWin) {}

}  // namespace

TEST(ProgramStart, FatalDataFileErrorShowsItsMessageThenEndsTheProgram) {
    test::VirtualDrives drives;
    drives.MountDrive('E');
    GetContext().Reset();
    auto card = std::make_shared<TBookCard>();
    card->MediumId = "E:\\";
    GetContext().SetBookCard(card);
    GetContext().SetServerPath("E:\\DATA\\");
    Rig r;
    std::vector<std::string> seen;
    // Dialogs are answered automatically and their texts collected in seen.
    r.AnswerDialogs(seen);
    r.sys.SetRunUntilIdle(true);
    // A required file that cannot be opened shows the message below and aborts with EAbort.
    EXPECT_THROW(GetContext().OpenDataFile("Forms\\main.dfm", 0, true), EAbort);
    EXPECT_EQ(seen, std::vector<std::string>{": Cannot open file \"E:\\DATA\\Forms\\main.dfm\". Application will be closed."});
    // Not at once: the program ends from a timer once the current message is done.
    EXPECT_FALSE(r.app.Terminated());
    const TTick before = r.sys.Clock().Now();
    r.app.Run();
    EXPECT_TRUE(r.app.Terminated());
    // The termination timer fires exactly one clock unit after the abort.
    EXPECT_EQ(r.sys.Clock().Now(), before + 1);
    GetContext().Reset();
}

TEST(ProgramStart, WaitingForAChildProgramKeepsMessagesFlowingAndTheScreenPainted) {
    test::VirtualDrives drives;
    const std::string e = drives.MountDrive('E');
    // The child ends only once the wait has shown the posted message handled, however slowly the
    // machine runs; it gives up (exit 4) after a minute rather than hang the test.
    drives.root().WriteFile("E/slow.sh", "#!/bin/sh\ni=0\nwhile [ ! -e \"$1\" ]; do\n"
                                         "  i=$((i + 1)); [ $i -gt 3000 ] && exit 4; sleep 0.02\ndone\nexit 3\n");
    ::chmod((e + "/slow.sh").c_str(), 0755);
    const std::string handled = e + "/handled";
    Rig r;
    auto* form = r.app.CreateForm<TForm>();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 100, 100);
    // A borderless red form at the origin, so the pixel at 50,50 shows whether the form has been
    // painted.
    form->SetColor(clRed);
    int seen = 0;
    auto* win = new TMarkWin(form);
    win->Seen = &seen;
    win->SetParent(form);
    form->Show();  // nothing painted yet: only a pass of the loop paints it
    EXPECT_NE(r.sys.HeadlessDisplay().ShownPixel(50, 50), ColorToPixel(clRed));
    r.app.PostMessage(win->Handle(), WM_USER + 7);
    // The idle callback runs before each pump, so a later call sees what an earlier pump did.
    int seenDuringWait = 0;
    // The script gets the marker path as its argument; the callback writes the marker once the
    // posted message has reached the window, and the script then exits with 3.
    const uint32_t code = RunAndWait("E:\\slow.sh", handled, [&](void*) {
        seenDuringWait = seen;
        if (seen) drives.root().WriteFile("E/handled", "");
    });
    EXPECT_EQ(code, 3u);
    // The last callback saw exactly one handled message.
    EXPECT_EQ(seenDuringWait, 1);
    // The wait's message pumping also painted the form.
    EXPECT_EQ(r.sys.HeadlessDisplay().ShownPixel(50, 50), ColorToPixel(clRed));
}

TEST(ProgramStart, FrameworkTimersRunOnTheApplicationsClock) {
    Rig r;
    r.sys.SetRunUntilIdle(true);
    TMyTimer timer;
    timer.SetInterval(50);
    std::vector<TTick> ticks;
    timer.OnTimer = [&](TObject*) {
        ticks.push_back(r.sys.Clock().Now());
        if (ticks.size() == 3) r.app.Terminate();
    };
    timer.SetEnabled(true);
    r.app.Run();
    // The 50-unit interval fires at 50, 100 and 150 on the virtual clock, and the third tick stops
    // Run.
    EXPECT_EQ(ticks, (std::vector<TTick>{50, 100, 150}));
}

TEST(ProgramStart, TheConnectionEndsWithItsApplication) {
    {
        Rig r;
        // While the rig lives, the timer manager runs on its clock; once the rig is gone it has
        // none.
        EXPECT_EQ(TTimerManager::Instance().Clock(), &r.sys.Clock());
    }
    EXPECT_EQ(TTimerManager::Instance().Clock(), nullptr);
}

namespace {

// A CD on E: with its "access.tx" at the root, where the program file lies.
struct StartUpTest : ::testing::Test {
    StartUpTest() {
        RegisterDataClasses();
        drives.MountDrive('E');
        GetContext().Reset();
        ResetAccessData();
        ResetSettings();
    }
    ~StartUpTest() override {
        GetContext().Reset();
        ResetAccessData();
        ResetSettings();
        LogReset();
    }
    test::VirtualDrives drives;
};

}  // namespace

TEST_F(StartUpTest, TheProgramFolderHoldsTheSettingsAndIsTheFirstDataRoot) {
    drives.root().WriteFile("E/access.tx", "object A: TAccessData\n  DemoLanguage = 'CZ'\n  BeforeHome = '_1_Intro'\nend\n");
    LoadStartSettings({"E:\\QVA.EXE", {}});
    InitContext({"E:\\QVA.EXE", {}});
    EXPECT_EQ(Settings().CurrentLanguage, "CZ");
    EXPECT_EQ(GetContext().GetServerPath(), "E:\\");
    EXPECT_EQ(GetContext().BookCard().MediumId, "E:\\");
    // With the program at the root of the CD, the context is the course usage.
    EXPECT_EQ(GetContext().UsageContext(), uc_Course);
    EXPECT_EQ(LogRecord().Level, kLogOff);  // no "c:\Korvano.INI"

    Rig r;
    // Moves the server path from the program folder to the data folder and builds the top-level
    // list from BeforeHome.
    ConfigurePresentation(r.app, {"E:\\QVA.EXE", {}});
    EXPECT_EQ(Settings().DataDir, "E:\\QVA\\QVA\\QVADemo\\");
    EXPECT_EQ(GetContext().GetServerPath(), "E:\\QVA\\QVA\\QVADemo\\");
    EXPECT_EQ(Settings().TopLevelTopicList, "#_1_Intro#");
    EXPECT_EQ(r.app.Title(), "QVA Presentation");

    // Only the first argument counts; its folder becomes the server path.
    ConfigurePresentation(r.app, {"E:\\QVA.EXE", {"E:\\Data\\QVADemo\\start.txt", "more"}});
    EXPECT_EQ(GetContext().GetServerPath(), "E:\\Data\\QVADemo\\");
}

TEST_F(StartUpTest, TheLogOpensWhenItsIniFileAsks) {
    drives.root().WriteFile("c/Korvano.INI", "[Log]\nPath=*\nLevel=3\n");
    LoadStartSettings({"E:\\QVA.EXE", {}});
    EXPECT_EQ(LogRecord().Path, "E:\\StellixLog.txt");
    EXPECT_EQ(LogRecord().Level, 3);
}

TEST(StartUp, TheDisplayNeeds800x600WithAtLeast256Colours) {
    // The limits are inclusive: 800x600 at 8 bits passes, while one pixel less in either direction
    // or a lower colour depth fails.
    EXPECT_TRUE(DisplayAdequate(800, 600, 8));
    EXPECT_TRUE(DisplayAdequate(1024, 768, 32));
    EXPECT_FALSE(DisplayAdequate(799, 600, 32));
    EXPECT_FALSE(DisplayAdequate(800, 599, 32));
    EXPECT_FALSE(DisplayAdequate(800, 600, 4));
    EXPECT_FALSE(DisplayAdequate(640, 480, 32));
}
