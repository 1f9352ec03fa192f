// Hints: the hint window appearing after the pause with the control's short hint, hidden by
// clicks, keys, leaving and time, and OnShowHint changing or cancelling it.
#include "std/std_rig.h"

#include <gtest/gtest.h>

#include <string>

using namespace qva;

namespace {

struct Rig : test::TStdRig {
    TWinControl* open = nullptr;
    TWinControl* save = nullptr;
    TWinControl* plain = nullptr;

    Rig() {
        form->SetShowHint(true);
        open = Add(10, 10, "Open|Opens a file");
        save = Add(100, 10, "Save");
        plain = Add(190, 10, "");
        app.ProcessMessages();
    }
    TWinControl* Add(int x, int y, const char* hint) {
        auto* c = new TWinControl(form);
        c->SetBounds(x, y, 80, 60);
        c->SetHint(hint);
        c->SetParent(form);
        return c;
    }
    void Move(int x, int y) {
        sys.InjectMouseMove(x, y);
        app.ProcessMessages();
    }
    bool Shown() const { return app.HintWindow() && app.HintWindow()->Shown(); }
    // Rests the pointer on the open control until its hint shows.
    void ShowOpen() {
        Move(20, 20);
        Advance(500);
        ASSERT_EQ(Text(), "Open");
    }
    std::string Text() const { return Shown() ? app.HintWindow()->Caption() : std::string("(none)"); }
};

// A hint that writes its text flush against its frame, in place of the plain hint's margins.
class TFlushHint : public THintWindow {
    QVA_CLASS(TFlushHint, THintWindow)
    using THintWindow::THintWindow;

protected:
    TRect TextRect() const override { return {1, 1, ClientWidth() - 1, ClientHeight() - 1}; }
};
QVA_DEFINE_CLASS(TFlushHint) {}

// The leftmost column of the window's inside that holds ink other than the background.
int FirstInkColumn(const TSurface& fb, const TRect& window) {
    for (int x = window.Left + 1; x < window.Right - 1; ++x)
        for (int y = window.Top + 1; y < window.Bottom - 1; ++y)
            if (fb.Pixel(x, y) != ColorToPixel(clInfoBk)) return x - window.Left;
    return -1;
}

}  // namespace

TEST(Hints, TheApplicationMakesItsHintWindowOfTheClassItIsGiven) {
    Rig r;
    r.ShowOpen();
    const int plainInk = FirstInkColumn(r.vs.Framebuffer(), r.app.HintWindow()->BoundsRect());
    EXPECT_GE(plainInk, 4);
    EXPECT_THROW(r.app.SetHintWindowClass(TWinControl::StaticClass()), EInvalidOperation);
    EXPECT_EQ(r.app.HintWindowClass(), THintWindow::StaticClass());

    // A new class drops the window shown; the next hint comes in one of the new class, which
    // only moves the text.
    r.app.SetHintWindowClass(TFlushHint::StaticClass());
    EXPECT_EQ(r.app.HintWindow(), nullptr);
    r.Move(25, 25);
    r.Advance(500);
    ASSERT_EQ(r.Text(), "Open");
    ASSERT_NE(dynamic_cast<TFlushHint*>(r.app.HintWindow()), nullptr);
    const auto& fb = r.vs.Framebuffer();
    const TRect b = r.app.HintWindow()->BoundsRect();
    EXPECT_EQ(fb.Pixel(b.Left, b.Top), ColorToPixel(clWindowFrame));
    EXPECT_EQ(fb.Pixel(b.Left + 2, b.Bottom - 2), ColorToPixel(clInfoBk));
    const int flushInk = FirstInkColumn(fb, b);
    EXPECT_GE(flushInk, 1);
    EXPECT_EQ(plainInk - flushInk, 3);
    // Back to the plain class.
    r.app.SetHintWindowClass(nullptr);
    EXPECT_EQ(r.app.HintWindowClass(), THintWindow::StaticClass());
    EXPECT_EQ(r.app.HintWindow(), nullptr);
}

TEST(Hints, AppearAfterThePauseBelowThePointerWithTheShortHint) {
    Rig r;
    r.Move(20, 20);
    r.Advance(499);
    EXPECT_EQ(r.Text(), "(none)");
    r.Advance(1);
    ASSERT_EQ(r.Text(), "Open");
    EXPECT_EQ(r.app.Hint(), "Opens a file");
    // Below the pointer, above the form, pale yellow inside a dark frame.
    THintWindow* hw = r.app.HintWindow();
    EXPECT_EQ(hw->Left(), 20);
    EXPECT_EQ(hw->Top(), 40);
    const auto& fb = r.vs.Framebuffer();
    EXPECT_EQ(fb.Pixel(hw->Left(), hw->Top()), ColorToPixel(clWindowFrame));
    EXPECT_EQ(fb.Pixel(hw->Left() + 2, hw->Top() + hw->Height() - 2), ColorToPixel(clInfoBk));
    EXPECT_EQ(r.screen.FormAt({hw->Left() + 2, hw->Top() + 2}), r.form);  // the mouse passes through
}

TEST(Hints, StayWhileThePointerMovesInsideAndTheNextControlsFollowQuickly) {
    Rig r;
    r.ShowOpen();
    r.Move(30, 25);
    EXPECT_EQ(r.Text(), "Open");
    r.Move(120, 20);
    EXPECT_EQ(r.Text(), "(none)");
    r.Advance(50);
    EXPECT_EQ(r.Text(), "Save");
    EXPECT_EQ(r.app.Hint(), "Save");
}

TEST(Hints, GoAfterTheHidePauseAndStayAwayWhileThePointerStays) {
    Rig r;
    r.ShowOpen();
    r.Move(120, 20);
    r.Advance(50);
    ASSERT_EQ(r.Text(), "Save");
    r.Advance(2500);
    EXPECT_EQ(r.Text(), "(none)");
    r.Move(125, 25);
    r.Advance(1000);
    EXPECT_EQ(r.Text(), "(none)");
}

TEST(Hints, GoOverAControlWithNoHintOfItsOwnOrItsParents) {
    Rig r;
    r.ShowOpen();
    r.Move(200, 20);
    EXPECT_EQ(r.Text(), "(none)");
    EXPECT_EQ(r.app.Hint(), "");
    r.Advance(1000);
    EXPECT_EQ(r.Text(), "(none)");
}

TEST(Hints, GoOnClickKeyLeavingAndLosingTheFocusAndComeBackOnRestingAgain) {
    Rig r;
    struct Step {
        const char* what;
        void (*act)(Rig&);
    };
    const Step steps[] = {
        {"click", [](Rig& g) { g.sys.InjectClick(25, 25); }},
        {"key", [](Rig& g) { g.sys.InjectKey(VK_RETURN); }},
        {"pointer leaving the window", [](Rig& g) { g.sys.Inject({TInputKind::MouseLeave, 25, 25}); }},
        {"application losing the focus", [](Rig& g) { g.sys.InjectFocus(true); g.sys.InjectFocus(false); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        r.Move(15, 15);
        r.Move(20, 20);
        r.Advance(500);
        ASSERT_EQ(r.Text(), "Open");
        s.act(r);
        r.app.ProcessMessages();
        EXPECT_EQ(r.Text(), "(none)");
    }
    r.Move(21, 21);
    r.Advance(500);
    EXPECT_EQ(r.Text(), "Open");
}

TEST(Hints, StayOnTheScreenAndFollowShowHintSettings) {
    Rig r;
    auto* corner = r.Add(250, 190, "A hint near the corner of the screen");
    r.Move(310, 235);
    r.Advance(500);
    ASSERT_EQ(r.Text(), "A hint near the corner of the screen");
    const TRect b = r.app.HintWindow()->BoundsRect();
    EXPECT_EQ(b.Right, 320);
    EXPECT_EQ(b.Bottom, 240);

    // ShowHint follows the parent until set on the control itself.
    corner->SetShowHint(false);
    EXPECT_FALSE(corner->ParentShowHint());
    r.Move(20, 20);
    r.Move(300, 230);
    r.Advance(1000);
    EXPECT_EQ(r.Text(), "(none)");
    r.form->SetShowHint(false);
    EXPECT_FALSE(r.open->ShowHint());
    r.Move(20, 20);
    r.Advance(1000);
    EXPECT_EQ(r.Text(), "(none)");
    r.form->SetShowHint(true);
    EXPECT_TRUE(r.open->ShowHint());
    EXPECT_FALSE(corner->ShowHint());
    corner->SetParentShowHint(true);
    EXPECT_TRUE(corner->ShowHint());
    // The application's ShowHint turns all hints off.
    r.app.SetShowHint(false);
    r.Move(25, 25);
    r.Move(300, 230);
    r.Advance(1000);
    EXPECT_EQ(r.Text(), "(none)");
    r.app.SetShowHint(true);
    // HintPause 0 shows at the next pass of the loop.
    r.app.SetHintPause(0);
    r.Move(20, 20);
    r.Advance(0);
    EXPECT_EQ(r.Text(), "Open");
}

TEST(Hints, OnShowHintChangesOrCancelsAndSplitsAControlIntoHintAreas) {
    Rig r;
    // The handler gives the open control one hint per half, as a list gives one per item, and
    // refuses the save control's.
    int asked = 0;
    r.app.OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
        ++asked;
        if (info.HintControl == r.save) {
            canShow = false;
            return;
        }
        EXPECT_EQ(info.HintMaxWidth, 320);
        EXPECT_EQ(info.HintColor, clInfoBk);
        EXPECT_EQ(info.HideTimeout, 2500);
        const bool top = info.CursorPos.Y < 30;
        text = top ? "upper half" : "lower half";
        info.CursorRect = top ? TRect{0, 0, 80, 30} : TRect{0, 30, 80, 60};
        info.HintColor = clAqua;
        info.HintPos = {info.HintPos.X + 5, info.HintPos.Y};
    };
    r.Move(20, 20);
    r.Advance(500);
    ASSERT_EQ(r.Text(), "upper half");
    EXPECT_EQ(r.app.HintWindow()->Left(), 25);
    EXPECT_EQ(r.vs.Framebuffer().Pixel(r.app.HintWindow()->Left() + 2, r.app.HintWindow()->Top() + 2), ColorToPixel(clAqua));
    r.Move(40, 35);  // still inside the upper area
    EXPECT_EQ(r.Text(), "upper half");
    r.Move(40, 50);  // into the lower one: asked again, quickly
    r.Advance(50);
    EXPECT_EQ(r.Text(), "lower half");
    EXPECT_EQ(asked, 2);

    r.Move(120, 20);
    r.Advance(500);
    EXPECT_EQ(r.Text(), "(none)");
    EXPECT_EQ(asked, 3);

    // An exception in the handler is reported, and the hint stays away.
    r.app.OnShowHint = [](std::string&, bool&, THintInfo&) { throw EConvertError("bad hint"); };
    std::string reported;
    r.app.OnException = [&](TObject*, const std::exception& e) { reported = e.what(); };
    r.Move(20, 20);
    r.Advance(500);
    EXPECT_EQ(r.Text(), "(none)");
    EXPECT_EQ(reported, "bad hint");
}
