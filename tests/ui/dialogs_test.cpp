// Message dialogs: layout, the keys and buttons that answer them, icons, and the application's
// message box built by the same code.
#include "platform/headless.h"
#include "platform/virtual_keys.h"
#include "support/app_rig.h"
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace qva;

namespace {

// The dialog tests need nothing beyond the shared application rig, and the alias gives the helpers
// below one type to take.
struct Rig : qva::test::AppRig {};

// Keeps only the windowed children, in control order, and drops the rest. The tests treat the
// result as the dialog's button row: they expect exactly three entries for Yes, No and Cancel, in
// that order.
std::vector<TControl*> Buttons(TForm& f) {
    std::vector<TControl*> out;
    for (int i = 0; i < f.ControlCount(); ++i)
        if (dynamic_cast<TWinControl*>(f.Controls(i))) out.push_back(f.Controls(i));
    return out;
}

// The match is exact and includes the '&' accelerator marker, so callers pass "&Retry" rather than
// "Retry". Returns null when no button has the caption.
TControl* ButtonNamed(TForm& f, const std::string& caption) {
    for (TControl* b : Buttons(f))
        if (b->Caption() == caption) return b;
    return nullptr;
}

// Uses integer halves of the size, so a 75 x 23 button is hit at client (37, 11). The point is
// then converted to screen coordinates, because injected clicks take screen positions.
TPoint CentreOnScreen(TControl& c) { return c.ClientToScreen({c.Width() / 2, c.Height() / 2}); }

// Runs the code that shows a dialog; once the dialog is up, `act` is called once with it.
int WhileShown(Rig& r, const std::function<int()>& show, const std::function<void(TForm&)>& act,
               std::string* caption = nullptr) {
    // Guards the handler so that act runs only on the first idle turn that finds an active form;
    // later idle turns of the same modal loop do nothing.
    bool acted = false;
    // The dialog runs its own loop inside show(), so the idle handler is the only place the test
    // regains control while the dialog is up.
    r.app.OnIdle = [&](TObject*, bool& done) {
        TForm* f = r.screen.ActiveForm();
        if (!acted && f) {
            acted = true;
            if (caption) *caption = f->Caption();
            act(*f);
            done = false;
        }
    };
    // The result is whatever show() returns once the input injected by act has answered the
    // dialog.
    const int result = show();
    // The handler captures this call's locals by reference and the rig outlives the call, so it
    // must go before they do. The MessageBox test calls this twice on one rig.
    r.app.OnIdle.Clear();
    // Fails if no idle turn ever saw the dialog active, in which case the returned result did not
    // come from act.
    EXPECT_TRUE(acted);
    return result;
}

}  // namespace

TEST(Dialogs, KeysAndButtonsAnswerTheDialog) {
    struct Case {
        const char* what;
        TMsgDlgButtons buttons;
        std::function<void(Rig&, TForm&)> act;
        int expected;
    };
    // Escape maps to Cancel when Cancel is present and to No when it is not. Tab moves one step
    // from the initially focused button, and Enter then presses the focused button rather than the
    // default; for Abort, Retry and Ignore that lands on Ignore.
    const std::vector<Case> cases = {
        {"Enter presses the default Yes", mbYesNoCancel, [](Rig& r, TForm&) { r.sys.InjectKey(VK_RETURN); }, mrYes},
        {"Escape answers Cancel", mbYesNoCancel, [](Rig& r, TForm&) { r.sys.InjectKey(VK_ESCAPE); }, mrCancel},
        {"Escape answers No without Cancel", {mbYes, mbNo}, [](Rig& r, TForm&) { r.sys.InjectKey(VK_ESCAPE); }, mrNo},
        {"the accelerator N", mbYesNoCancel, [](Rig& r, TForm&) { r.sys.InjectKey('N'); }, mrNo},
        {"Alt+A", {mbOK, mbAll}, [](Rig& r, TForm&) { r.sys.InjectKey('A', ssAlt); }, mrAll},
        {"Tab moves the focus, Enter presses it", mbAbortRetryIgnore,
         [](Rig& r, TForm&) {
             // The Tab must be queued before the Enter, because the Enter presses whichever button
             // holds the focus when it is handled.
             r.sys.InjectKey(VK_TAB);
             r.sys.InjectKey(VK_RETURN);
         },
         mrIgnore},
        {"Space presses the focused button", mbOKCancel, [](Rig& r, TForm&) { r.sys.InjectKey(VK_SPACE); }, mrOk},
        {"a click on Retry", mbAbortRetryIgnore,
         [](Rig& r, TForm& f) {
             // The caption carries the accelerator marker, so "&Retry" is the name to look up.
             const TPoint p = CentreOnScreen(*ButtonNamed(f, "&Retry"));
             r.sys.InjectClick(p.X, p.Y);
         },
         mrRetry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh rig for each case keeps one case's input and idle handler from reaching the
        // next.
        Rig r;
        std::string caption;
        const int result = WhileShown(
            r, [&] { return MessageDlg("Save the changes?", mtConfirmation, c.buttons, 0); },
            [&](TForm& f) { c.act(r, f); }, &caption);
        EXPECT_EQ(result, c.expected);
        // The caption was captured when the dialog first became active. mtConfirmation titles it
        // "Confirm" for every button set tried here.
        EXPECT_EQ(caption, "Confirm");
    }
}

TEST(Dialogs, HelpButtonCallsTheHandlerAndLeavesTheDialogOpen) {
    Rig r;
    std::vector<int> contexts;
    // SetHelpHandler returns the handler it replaced; that handler is put back once the dialog is
    // done, so later tests see the original.
    THelpHandler previous = SetHelpHandler([&](int ctx) { contexts.push_back(ctx); });
    const int result = WhileShown(
        r, [&] { return MessageDlg("Bad value", mtError, {mbOK, mbHelp}, 42); },
        [&](TForm& f) {
            // Both the click and Alt+H call the handler with the dialog's help context, 42, and
            // neither one closes the dialog. Only the Escape that follows answers it.
            const TPoint help = CentreOnScreen(*ButtonNamed(f, "&Help"));
            r.sys.InjectClick(help.X, help.Y);
            r.sys.InjectKey('H', ssAlt);
            r.sys.InjectKey(VK_ESCAPE);  // OK is the cancelling button here
        });
    SetHelpHandler(previous);
    EXPECT_EQ(result, mrOk);
    // There are two entries, one for each help press, and both carry the context given to
    // MessageDlg.
    EXPECT_EQ(contexts, (std::vector<int>{42, 42}));
}

TEST(Dialogs, LongTextWrapsWithinHalfTheScreenAndButtonsAreCentred) {
    Rig r;
    std::string text;
    // The text runs to 270 characters ("word0 " to "word39 "), far too long for one line within
    // half the screen, so it must wrap.
    for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
    std::unique_ptr<TForm> dlg = CreateMessageDialog(text, mtWarning, mbYesNoCancel);
    EXPECT_EQ(dlg->Caption(), "Warning");
    // The bound is 320 for the text (half of a 640-wide screen), 32 for the icon and 60 for the
    // margins, which gives 412.
    EXPECT_LE(dlg->ClientWidth(), 640 / 2 + 32 + 60);  // the text, the icon and the margins
    std::vector<TControl*> buttons = Buttons(*dlg);
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->Caption(), "&Yes");
    EXPECT_EQ(buttons[2]->Caption(), "Cancel");
    // The left gap is the first button's left edge, and the right gap is the space after the last
    // button. An odd leftover cannot split evenly, hence the tolerance of 1.
    const int leftGap = buttons[0]->Left();
    const int rightGap = dlg->ClientWidth() - buttons[2]->Left() - buttons[2]->Width();
    EXPECT_LE(std::abs(leftGap - rightGap), 1);
    // Several lines of text push the buttons below three lines' height.
    EXPECT_GT(buttons[0]->Top(), 3 * 13);
    // A short text keeps the dialog narrow, but never narrower than its buttons.
    std::unique_ptr<TForm> small = CreateMessageDialog("Hi", mtCustom, {mbOK});
    EXPECT_LT(small->ClientWidth(), dlg->ClientWidth());
    EXPECT_GE(small->ClientWidth(), Buttons(*small)[0]->Width());
}

TEST(Dialogs, EachTypeDrawsItsIconAndCaption) {
    struct Case {
        TMsgDlgType type;
        const char* caption;
        TPoint at;  // a point of the icon, relative to its corner
        TColor color;
    };
    const Case cases[] = {
        {mtError, "Error", {5, 16}, clRed},
        {mtWarning, "Warning", {16, 26}, clYellow},
        {mtInformation, "Information", {16, 15}, clBlue},
        {mtConfirmation, "Confirm", {4, 12}, clWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Rig r;
        std::unique_ptr<TForm> dlg = CreateMessageDialog("Text", c.type, {mbOK});
        EXPECT_EQ(dlg->Caption(), c.caption);
        TControl* icon = nullptr;
        // Keeps the last 32 x 32 child, which the test takes to be the icon.
        for (int i = 0; i < dlg->ControlCount(); ++i)
            if (dlg->Controls(i)->Width() == 32 && dlg->Controls(i)->Height() == 32) icon = dlg->Controls(i);
        ASSERT_NE(icon, nullptr);
        // The form must be shown and the screen updated before the framebuffer holds the painted
        // icon.
        dlg->Show();
        r.screen.UpdateAll();
        const TPoint p = icon->ClientToScreen(c.at);
        EXPECT_EQ(r.vs.Framebuffer().Pixel(p.X, p.Y), ColorToPixel(c.color));
    }
    // The earlier rigs lived inside the loop. mtCustom has no caption of its own, so it takes the
    // application title.
    Rig r;
    r.app.SetTitle("QVA Presentation");
    EXPECT_EQ(CreateMessageDialog("Text", mtCustom, {mbOK})->Caption(), "QVA Presentation");
}

TEST(Dialogs, MessageBoxIsTheSameDialogWithTheDesktopsButtonSets) {
    Rig r;
    std::vector<std::string> captions;
    // MB_DEFBUTTON2 makes the second button, No, the default. Enter therefore answers mrNo even
    // though Yes comes first.
    const int result = WhileShown(
        r, [&] { return r.app.MessageBox("Install the course?", "Course", MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2); },
        [&](TForm& f) {
            for (TControl* b : Buttons(f)) captions.push_back(b->Caption());
            r.sys.InjectKey(VK_RETURN);
        });
    EXPECT_EQ(captions, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(result, mrNo);
    // Escape does nothing without a cancelling button: only the click answers.
    const int yes = WhileShown(
        r, [&] { return r.app.MessageBox("Sure?", "Q", MB_YESNO); },
        [&](TForm& f) {
            // With MB_YESNO this Escape is ignored, unlike MessageDlg with Yes and No, which maps
            // Escape to No. The click that follows is what returns mrYes.
            r.sys.InjectKey(VK_ESCAPE);
            const TPoint p = CentreOnScreen(*ButtonNamed(f, "&Yes"));
            r.sys.InjectClick(p.X, p.Y);
        });
    EXPECT_EQ(yes, mrYes);
}
