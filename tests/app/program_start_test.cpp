// The layers below the windows reach the running application: fatal data-file errors, the wait for
// child programs and framework timers.
#include "app/program_start.h"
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

struct Rig : qva::test::AppRig {
    TApplicationConnection connection{app};
};

class TMarkWin : public TWinControl {
    QVA_CLASS(TMarkWin, TWinControl)
    using TWinControl::TWinControl;
    int* Seen = nullptr;

protected:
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
    r.AnswerDialogs(seen);
    r.sys.SetRunUntilIdle(true);
    EXPECT_THROW(GetContext().OpenDataFile("Forms\\main.dfm", 0, true), EAbort);
    EXPECT_EQ(seen, std::vector<std::string>{": Cannot open file \"E:\\DATA\\Forms\\main.dfm\". Application will be closed."});
    // Not at once: the program ends from a timer once the current message is done.
    EXPECT_FALSE(r.app.Terminated());
    const TTick before = r.sys.Clock().Now();
    r.app.Run();
    EXPECT_TRUE(r.app.Terminated());
    EXPECT_EQ(r.sys.Clock().Now(), before + 1);
    GetContext().Reset();
}

TEST(ProgramStart, WaitingForAChildProgramKeepsMessagesFlowingAndTheScreenPainted) {
    test::VirtualDrives drives;
    const std::string e = drives.MountDrive('E');
    drives.root().WriteFile("E/slow.sh", "#!/bin/sh\nsleep 0.3\nexit 3\n");
    ::chmod((e + "/slow.sh").c_str(), 0755);
    Rig r;
    auto* form = r.app.CreateForm<TForm>();
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 100, 100);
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
    const uint32_t code = RunAndWait("E:\\slow.sh", "", [&](void*) { seenDuringWait = seen; });
    EXPECT_EQ(code, 3u);
    EXPECT_EQ(seenDuringWait, 1);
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
    EXPECT_EQ(ticks, (std::vector<TTick>{50, 100, 150}));
}

TEST(ProgramStart, TheConnectionEndsWithItsApplication) {
    {
        Rig r;
        EXPECT_EQ(TTimerManager::Instance().Clock(), &r.sys.Clock());
    }
    EXPECT_EQ(TTimerManager::Instance().Clock(), nullptr);
}
