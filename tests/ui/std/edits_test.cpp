// Edit boxes and memos read from object text, driven by injected keys and mouse on a headless
// screen: typing, deleting, selecting, the clipboard, the caret, scrolling and multi-line editing.
#include "form_rig.h"
#include "ui/clipboard.h"
#include "ui/std/edits.h"

#include <gtest/gtest.h>

#include <string>

using namespace qva;

namespace {

using Rig = test::FormRig;

int TextW(TControl* c, std::string_view s) { return c->Font().Handle().TextWidth(s, c->Font().CodePage()); }

const char* kEdit = " object Edit1: TEdit\n  Left = 10\n  Top = 10\n  Width = 121\n  Height = 21\n  TabOrder = 0\n end\n";

}  // namespace

TEST(Edit, TypingAndDeletingThroughTheKeyboard) {
    Rig r(kEdit);
    auto* e = r.Get<TEdit>("Edit1");
    ASSERT_NE(e, nullptr);
    int changes = 0;
    e->OnChange = [&](TObject*) { ++changes; };
    r.Click(e, 5, 5);
    EXPECT_TRUE(e->Focused());
    r.Type("Hello");
    EXPECT_EQ(e->Text(), "Hello");
    EXPECT_EQ(changes, 5);
    r.Key(VK_BACK);
    r.Key(VK_LEFT);
    r.Key(VK_LEFT);
    r.Key(VK_DELETE);  // "Hel|l" -> "He|l"
    EXPECT_EQ(e->Text(), "Hel");
    r.Key(VK_BACK);
    EXPECT_EQ(e->Text(), "Hl");
    EXPECT_EQ(e->CaretPos(), 1);
    r.Key(VK_HOME);
    r.Key(VK_BACK);  // nothing before the caret: no change
    EXPECT_EQ(changes, 8);

    // Typed text in the font's code page; the limit and read-only hold for the user.
    e->Font().SetCharset(EASTEUROPE_CHARSET);
    e->SetText("");
    e->SetMaxLength(3);
    r.Type("čau!");
    EXPECT_EQ(e->Text(), "\xE8" "au");
    e->SetReadOnly(true);
    r.Key(VK_BACK);
    EXPECT_EQ(e->Text(), "\xE8" "au");
    e->SetReadOnly(false);
    e->SetMaxLength(0);
    e->SetCharCase(ecUpperCase);
    EXPECT_EQ(e->Text(), "\xC8" "AU");
    r.Type("x");
    EXPECT_EQ(e->Text(), "\xC8" "AUX");

    // The text shows in the window colour, inside a sunken border.
    EXPECT_TRUE(r.Shows(e, {0, 0, 30, 15}, clWindowText));
    EXPECT_EQ(r.sys.HeadlessDisplay().ShownPixel(e->ClientToScreen({0, 0}).X - 2, e->ClientToScreen({0, 0}).Y - 2),
              ColorToPixel(clBtnShadow));
}

TEST(Edit, SelectionAndTheClipboard) {
    Rig r(kEdit);
    auto* e = r.Get<TEdit>("Edit1");
    e->SetText("hello world");
    r.Click(e, 2, 5);
    EXPECT_EQ(e->CaretPos(), 0);
    r.Key(VK_RIGHT, ssShift | ssCtrl);  // a word and its space
    EXPECT_EQ(e->SelText(), "hello ");
    r.Key('C', ssCtrl);
    EXPECT_EQ(Clipboard().AsText(), "hello ");
    r.Key(VK_END);
    r.Key('V', ssCtrl);
    EXPECT_EQ(e->Text(), "hello worldhello ");
    r.Key(VK_LEFT, ssShift);
    r.Key(VK_LEFT, ssShift);
    EXPECT_EQ(e->SelText(), "o ");
    r.Key('X', ssCtrl);
    EXPECT_EQ(e->Text(), "hello worldhell");
    EXPECT_EQ(Clipboard().AsText(), "o ");
    r.Key('A', ssCtrl);
    EXPECT_EQ(e->SelLength(), 15);
    // The selection shows highlighted while focused.
    EXPECT_TRUE(r.Shows(e, {0, 0, 40, 15}, clHighlight));

    // A double click takes the word under the pointer; a drag selects from the press.
    e->SetText("one two three");
    const int twoX = TextW(e, "one t") + 1;
    const TPoint p = r.At(e, twoX, 5);
    r.sys.InjectMouseDown(p.X, p.Y);
    r.sys.InjectMouseUp(p.X, p.Y);
    r.sys.InjectMouseDown(p.X, p.Y, TMouseButton::Left, 0, 2);
    r.sys.InjectMouseUp(p.X, p.Y);
    r.Run();
    EXPECT_EQ(e->SelText(), "two ");
    const TPoint q = r.At(e, 1, 5);
    r.sys.InjectMouseDown(p.X, p.Y);
    r.sys.InjectMouseMove(q.X, q.Y, ssLeft);
    r.sys.InjectMouseUp(q.X, q.Y);
    r.Run();
    EXPECT_EQ(e->SelText(), "one t");

    // A password edit shows its character and gives nothing away.
    Clipboard().SetAsText("kept");
    e->SetPasswordChar('*');
    e->SelectAll();
    r.Key('C', ssCtrl);
    r.Key('X', ssCtrl);
    EXPECT_EQ(Clipboard().AsText(), "kept");
    EXPECT_EQ(e->Text(), "one two three");
}

TEST(Edit, CaretBlinksAndLongTextScrolls) {
    Rig r(kEdit);
    auto* e = r.Get<TEdit>("Edit1");
    r.Click(e, 5, 5);
    EXPECT_TRUE(e->CaretShown());
    r.sys.VirtualClock().Advance(530);
    EXPECT_FALSE(e->CaretShown());
    r.sys.VirtualClock().Advance(530);
    EXPECT_TRUE(e->CaretShown());

    // Typing past the right edge scrolls the text left, so the caret stays in view; Home
    // brings the start back.
    r.Type(std::string(40, 'W'));
    EXPECT_GT(e->HorzScroll(), 0);
    const int caretX = TextW(e, std::string(40, 'W')) - e->HorzScroll();
    EXPECT_LT(caretX, e->ClientWidth());
    r.Key(VK_HOME);
    EXPECT_EQ(e->HorzScroll(), 0);
}

TEST(Memo, LinesFromAFormFileAndMultiLineEditing) {
    Rig r(" object Memo1: TMemo\n  Left = 10\n  Top = 10\n  Width = 150\n  Height = 60\n  WordWrap = False\n"
          "  Lines.Strings = (\n   'one'\n   'two'\n   'three'\n   'four'\n   'five'\n   'six'\n   'seven')\n end\n");
    auto* m = r.Get<TMemo>("Memo1");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Lines()->Count(), 7);
    EXPECT_EQ(m->Text(), "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven");
    r.Click(m, 40, 3);  // end of "one"
    EXPECT_EQ(m->CaretPos(), 3);
    r.Key(VK_RETURN);
    r.Type("x");
    EXPECT_EQ(m->Lines()->Strings(1), "x");
    EXPECT_EQ(m->Lines()->Count(), 8);
    r.Key(VK_DOWN);  // into "two", at the column kept
    EXPECT_EQ(m->CaretLine(), 2);
    r.Key(VK_UP);
    r.Key(VK_UP);
    EXPECT_EQ(m->CaretLine(), 0);
    r.Key(VK_END);
    r.Key(VK_BACK);  // joins nothing: the caret is inside "one"
    EXPECT_EQ(m->Lines()->Strings(0), "on");

    // Paging moves the caret a page of lines and scrolls them into view.
    const int page = (m->ClientHeight() - 2) / m->Font().Metrics().Height;
    r.Key(VK_NEXT);
    EXPECT_EQ(m->CaretLine(), page);
    r.Key(VK_NEXT);
    r.Key(VK_NEXT);
    EXPECT_EQ(m->CaretLine(), 7);
    EXPECT_GT(m->TopLine(), 0);
    EXPECT_LE(m->TopLine(), 7);
    EXPECT_GT(m->TopLine() + page, 7);
    r.Key(VK_HOME, ssCtrl);
    EXPECT_EQ(m->TopLine(), 0);

    // Backspace at a line's start joins it with the line above.
    r.Key(VK_DOWN);
    r.Key(VK_HOME);
    r.Key(VK_BACK);
    EXPECT_EQ(m->Lines()->Strings(0), "onx");

    // Word wrap breaks after the last space that fits.
    m->SetText("alpha beta gamma delta epsilon zeta eta theta");
    m->SetWordWrap(true);
    EXPECT_GT(m->LineCount(), 1);
    EXPECT_EQ(m->Lines()->Count(), 1);
}

TEST(Memo, VerticalScrollBarFollowsAndScrolls) {
    std::string lines;
    for (int i = 0; i < 20; ++i) lines += "   'line " + std::to_string(i) + "'\n";
    Rig r(" object Memo1: TMemo\n  Left = 10\n  Top = 10\n  Width = 150\n  Height = 60\n  ScrollBars = ssVertical\n"
          "  Lines.Strings = (\n" + lines + "  )\n end\n");
    auto* m = r.Get<TMemo>("Memo1");
    TWindowScrollBar& bar = m->VertScrollBar();
    ASSERT_TRUE(bar.Visible());
    EXPECT_EQ(m->ClientWidth(), 150 - 4 - kScrollBarSize);
    // A click on the bar's lower arrow scrolls one line; the bar shows where the text is.
    const TRect down = bar.PartRect(TScrollBarPart::LineForward);
    const TPoint o = m->ClientOrigin();
    r.Click(m, (down.Left + down.Right) / 2 - o.X, (down.Top + down.Bottom) / 2 - o.Y);
    EXPECT_EQ(m->TopLine(), 1);
    EXPECT_EQ(bar.Position(), 1);
    // Moving the caret to the end scrolls the text and the bar with it.
    m->SetFocus();
    r.Key(VK_END, ssCtrl);
    EXPECT_EQ(m->TopLine(), 20 - (m->ClientHeight() - 2) / m->Font().Metrics().Height);
    EXPECT_EQ(bar.Position(), m->TopLine());
}
