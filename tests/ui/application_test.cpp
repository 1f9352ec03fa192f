// The application loop: modal forms, exceptions reported in a box, timers and posted messages.
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// Logs each user message it receives as its offset from WM_USER, then lets the base class handle
// it as usual.
class TLogWin : public TWinControl {
    QVA_CLASS(TLogWin, TWinControl)
    using TWinControl::TWinControl;
    std::vector<std::string>* Log = nullptr;

protected:
    void WndProc(TMessage& m) override {
        if (m.Msg >= WM_USER && m.Msg < WM_APP) Log->push_back("msg " + std::to_string(m.Msg - WM_USER));
        TWinControl::WndProc(m);
    }
};
QVA_DEFINE_CLASS(TLogWin) {}

// Every test in this file uses a 320 by 240 headless desktop.
struct Rig : test::AppRig {
    Rig() : AppRig(320, 240) {}
};

}  // namespace

TEST(Application, ExceptionInAClickHandlerShowsABoxAndTheProgramGoesOn) {
    Rig r;
    auto* form = r.app.CreateForm<TForm>();
    form->SetBounds(0, 0, 200, 150);
    int clicks = 0;
    // The first click throws a conversion error, which must show an error box; the second throws
    // EAbort, which shows nothing.
    form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        if (++clicks == 1) throw EConvertError("'x' is not a valid integer value");
        throw EAbort("");
    };
    bool boxSeen = false, lastClickSent = false;
    // Runs when the queue is empty. While a form other than ours is active it takes that form as
    // the box, checks it, and closes it with OK. Once the box has gone, it sends one last click,
    // and done is cleared after each of these actions.
    r.app.OnIdle = [&](TObject*, bool& done) {
        TForm* f = r.screen.ActiveForm();
        if (f && f != form) {  // the box: its caption and our form disabled behind it
            boxSeen = f->Caption() == "Error" && !form->Enabled();
            f->SetModalResult(mrOk);
            done = false;
        } else if (boxSeen && !lastClickSent) {
            lastClickSent = true;
            r.sys.InjectClick(50, 80);  // after the box: reaches the form, whose EAbort stays silent
            done = false;
        }
    };
    form->Show();
    r.sys.InjectClick(50, 80);
    r.sys.InjectClick(50, 80);  // arrives while the box is up: the disabled form never sees it
    r.app.Run();
    EXPECT_TRUE(boxSeen);
    // The reported message gains a closing full stop.
    EXPECT_EQ(r.app.LastExceptionText(), "'x' is not a valid integer value.");
    // Two clicks reached the handler, the first one and the one sent after the box; the one queued
    // behind the box was dropped.
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(form->Enabled());
}

TEST(Application, AReportedMessageEndsWithOneMarkOfItsOwnOrAFullStop) {
    const struct { const char* thrown; const char* shown; } cases[] = {
        {"Disk full", "Disk full."},
        {"Done.", "Done."},
        {"Choose available component first!", "Choose available component first!"},
        {"Is the CD in the drive?", "Is the CD in the drive?"},
    };
    // Each case gets a fresh rig, so the box and state of one case cannot leak into the next.
    for (const auto& c : cases) {
        Rig r;
        auto* form = r.app.CreateForm<TForm>();
        form->SetBounds(0, 0, 200, 150);
        // The handler captures c by reference, which holds because it only runs inside this
        // iteration's Run.
        form->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { throw Exception(c.thrown); };
        r.app.OnIdle = [&](TObject*, bool& done) {
            TForm* f = r.screen.ActiveForm();
            if (f && f != form) {
                f->SetModalResult(mrOk);
                done = false;
            }
        };
        form->Show();
        r.sys.InjectClick(50, 80);
        r.app.Run();
        EXPECT_EQ(r.app.LastExceptionText(), c.shown) << c.thrown;
    }
}

TEST(Application, ModalFormBlocksTheOthersAndReturnsItsResult) {
    Rig r;
    auto* main = r.app.CreateForm<TForm>();
    main->SetBounds(0, 0, 100, 100);
    auto* dlg = r.app.CreateForm<TForm>();
    dlg->SetBounds(150, 0, 100, 100);
    int mainDowns = 0;
    main->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mainDowns; };
    dlg->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { dlg->SetModalResult(mrYes); };
    main->Show();
    r.sys.InjectClick(50, 50);    // main: disabled while the dialog runs
    r.sys.InjectClick(200, 50);   // the dialog answers
    // ShowModal runs its own loop over the two queued clicks until the dialog sets a modal result,
    // here mrYes from its click.
    EXPECT_EQ(r.app.ShowModal(*dlg), mrYes);
    // The click queued for main was lost while main was disabled, not delivered afterwards.
    EXPECT_EQ(mainDowns, 0);
    EXPECT_FALSE(dlg->Visible());
    EXPECT_TRUE(main->Enabled());
    // After the dialog, main is enabled again, so a fresh click reaches it on the next pass.
    r.sys.InjectClick(50, 50);
    r.app.ProcessMessages();
    EXPECT_EQ(mainDowns, 1);
}

TEST(Application, TimersAndPostedMessagesRunInOrder) {
    Rig r;
    r.sys.SetRunUntilIdle(true);
    auto* form = r.app.CreateForm<TForm>();
    std::vector<std::string> log;
    auto* win = new TLogWin(form);
    win->Log = &log;
    win->SetParent(form);
    auto* timer = new TTimer(form);
    timer->SetInterval(10);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) {
        log.push_back("tick " + std::to_string(r.sys.Clock().Now()));
        // The first tick posts message 3, which is handled before the second tick.
        if (++ticks == 1) r.app.PostMessage(win->Handle(), WM_USER + 3);
        // The third tick ends the loop, so Run returns.
        if (ticks == 3) r.app.PostQuitMessage();
    };
    EXPECT_TRUE(r.app.PostMessage(win->Handle(), WM_USER + 1));
    EXPECT_TRUE(r.app.PostMessage(win->Handle(), WM_USER + 2));
    // Posting to a handle that no window owns answers false.
    EXPECT_FALSE(r.app.PostMessage(999999, WM_USER));
    r.app.Run();
    // Messages posted before Run come ahead of the first tick, and the log shows the clock at 10,
    // 20 and 30, one interval apart.
    EXPECT_EQ(log, (std::vector<std::string>{"msg 1", "msg 2", "tick 10", "msg 3", "tick 20", "tick 30"}));
    // SendMessage is handled at once, outside the loop, and the result the handler leaves is 0.
    EXPECT_EQ(r.app.SendMessage(win->Handle(), WM_USER + 4), 0);
    EXPECT_EQ(log.back(), "msg 4");
}
