// Managing top-level windows: sizing by dragging, window states and the caption buttons, and the
// pointer's shape.
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/application.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace qva;

namespace {

// A borderless skinned form that answers sizing codes from an 8-pixel grip along its edges and a
// caption strip below it.
class TGripForm : public TForm {
    QVA_CLASS(TGripForm, TForm)
    using TForm::TForm;

protected:
    // Converts the screen point packed in LParam to form-relative coordinates and tests the four
    // 8-pixel bands; corners are checked before single edges, so a point in two bands sizes both.
    // Example: the form at (100, 50), 120 x 100, hit at (219, 100) gives x = 119 >= 112 and y =
    // 50, so only r holds and the answer is HTRIGHT.
    void WMNCHitTest(TMessage& m) override {
        const TPoint sp = PointFromLParam(m.LParam);
        const int x = sp.X - Left(), y = sp.Y - Top();
        const bool l = x < 8, r = x >= Width() - 8, t = y < 8, b = y >= Height() - 8;
        if (t && l) m.Result = HTTOPLEFT;
        else if (t && r) m.Result = HTTOPRIGHT;
        else if (b && l) m.Result = HTBOTTOMLEFT;
        else if (b && r) m.Result = HTBOTTOMRIGHT;
        else if (l) m.Result = HTLEFT;
        else if (r) m.Result = HTRIGHT;
        else if (t) m.Result = HTTOP;
        else if (b) m.Result = HTBOTTOM;
        else m.Result = y < 24 ? HTCAPTION : HTCLIENT;
    }
};
QVA_DEFINE_CLASS(TGripForm) {}

// Each test builds its own rig on a 320 x 240 screen; Feed runs the rig's Pump, and the tests call
// it after injecting events and before checking their effect.
struct Desk : test::AppRig {
    Desk() : AppRig(320, 240) {}
    void Feed() { Pump(); }
    // Hovers at the start point before pressing, then moves in two steps with the left button held
    // (the midpoint, then the end) and releases there; all five events are fed together by the
    // single Feed at the end.
    void Drag(TPoint from, TPoint to) {
        sys.InjectMouseMove(from.X, from.Y);
        sys.InjectMouseDown(from.X, from.Y);
        sys.InjectMouseMove((from.X + to.X) / 2, (from.Y + to.Y) / 2, ssLeft);
        sys.InjectMouseMove(to.X, to.Y, ssLeft);
        sys.InjectMouseUp(to.X, to.Y);
        Feed();
    }
    // The shape the headless system's cursor shows now, read straight after a Feed or a cursor
    // change.
    TCursorShape Shape() { return sys.Cursor().Shape(); }
};

}  // namespace

// Right edge: (219, 100) to (249, 90) moves x by 30, so the width grows from 120 to 150 and the
// 10-pixel rise is ignored because the right band sizes only horizontally. Top-left: dx = -10, dy
// = +20 moves the left to 90 and the top to 70, giving 130 x 80. Left edge past the right: x would
// reach 280, beyond the fixed right edge at 220, so the width stops at 8 and the left lands at
// 212.
TEST(WindowManager, BorderlessFormAnsweringSizingCodesIsSizedByDragging) {
    struct Case {
        const char* what;
        TPoint from, to;
        TRect expected;
    };
    // The form lies at (100, 50), 120 x 100.
    const Case cases[] = {
        {"right edge", {219, 100}, {249, 90}, Bounds(100, 50, 150, 100)},
        {"bottom edge", {150, 149}, {150, 169}, Bounds(100, 50, 120, 120)},
        {"left edge", {101, 100}, {81, 120}, Bounds(80, 50, 140, 100)},
        {"top edge", {150, 51}, {140, 41}, Bounds(100, 40, 120, 110)},
        {"top-left corner", {102, 52}, {92, 72}, Bounds(90, 70, 130, 80)},
        {"bottom-right corner", {218, 148}, {228, 138}, Bounds(100, 50, 130, 90)},
        {"top-right corner", {218, 52}, {208, 42}, Bounds(100, 40, 110, 110)},
        {"bottom-left corner", {102, 148}, {112, 168}, Bounds(110, 50, 110, 120)},
        // Past the opposite edge: the far edge stays, the size stops at the minimum.
        {"left edge past the right", {101, 100}, {300, 100}, Bounds(212, 50, 8, 100)},
        {"bottom edge past the top", {150, 149}, {150, 0}, Bounds(100, 50, 120, 8)},
    };
    // A fresh rig and form for each case, so one case's sizing or pointer state cannot carry into
    // the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        auto* form = new TGripForm(nullptr);
        form->SetBorderStyle(bsNone);
        form->SetBounds(100, 50, 120, 100);
        // The client control fills the whole borderless form, so every grip point also lies over
        // it; the form's hit-test answer must still win, which the log check below confirms by
        // finding no client press.
        auto* client = new TWinControl(form);
        client->SetAlign(alClient);
        client->SetParent(form);
        std::vector<std::string> log;
        form->OnResize = [&](TObject*) { log.push_back("resize"); };
        client->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("client"); };
        form->Show();
        d.Drag(c.from, c.to);
        EXPECT_EQ(form->BoundsRect(), c.expected);
        // alClient keeps the child at the form's origin with the form's new size, so it is checked
        // against the expected width and height.
        EXPECT_EQ(client->BoundsRect(), Bounds(0, 0, c.expected.Width(), c.expected.Height()));
        ASSERT_FALSE(log.empty());
        // The final log entry must be a resize, and no client press may appear at all.
        EXPECT_EQ(log.back(), "resize");
        EXPECT_EQ(std::count(log.begin(), log.end(), "client"), 0);
        // The drag is over: moving the pointer sizes nothing more.
        d.sys.InjectMouseMove(10, 10);
        // With the button already up, a move to (10, 10), far from the form, must leave the bounds
        // as they were, so the sizing ended with the release.
        d.Feed();
        EXPECT_EQ(form->BoundsRect(), c.expected);
        // The screen shows the new size.
        EXPECT_EQ(d.vs.Framebuffer().Pixel(c.expected.Left + 2, c.expected.Top + 2), ColorToPixel(clWindow));
        delete form;
    }
}

// A default form has a sizeable classic frame at (20, 20), 200 x 150, so its bottom-right corner
// pixel is (219, 169); dragging that by (40, 20) yields 240 x 170. The second drag pulls the right
// edge far left, and the width must stop exactly at MinTrackSize's X.
TEST(WindowManager, ClassicFrameSizesOnlyWhenSizeable) {
    Desk d;
    auto* form = new TForm(nullptr);
    form->SetBounds(20, 20, 200, 150);
    form->Show();
    d.Drag({219, 169}, {259, 189});  // the bottom-right corner of the frame
    EXPECT_EQ(form->BoundsRect(), Bounds(20, 20, 240, 170));
    // A bordered form never gets smaller than its frame, caption buttons and a bit of title.
    d.Drag({259, 100}, {0, 100});
    EXPECT_EQ(form->Width(), form->MinTrackSize().X);
    // The client area may shrink to nothing but not below zero.
    EXPECT_GE(form->ClientHeight(), 0);

    // After switching to a single, fixed border, a corner drag from the current bounds must leave
    // them untouched.
    form->SetBorderStyle(bsSingle);
    const TRect fixed = form->BoundsRect();
    d.Drag({fixed.Right - 1, fixed.Bottom - 1}, {fixed.Right + 30, fixed.Bottom + 30});
    EXPECT_EQ(form->BoundsRect(), fixed);
    delete form;
}

// A captioned form at (20, 30), 200 x 150, in front of another form, with its resize and close
// events logged.
class CaptionButtons : public ::testing::Test {
protected:
    // back is shown first so form, shown later, lies in front of it; UpdateAll paints the screen
    // so later pixel checks read drawn content.
    CaptionButtons() {
        back->SetBounds(0, 0, 100, 100);
        back->Show();
        form->SetBounds(20, 30, 200, 150);
        form->SetCaption("Form");
        form->OnResize = [this](TObject*) { log.push_back("resize"); };
        form->OnClose = [this](TObject*, TCloseAction&) { log.push_back("close"); };
        form->Show();
        d.screen.UpdateAll();
    }
    // The forms are deleted in the body, which runs before the member rig d is destroyed.
    ~CaptionButtons() override {
        delete form;
        delete back;
    }
    // CaptionButtonRect is relative to the form's top-left, so the form's Left and Top are added
    // to the rectangle's midpoint to get a screen point.
    TPoint Centre(int hit) {
        const TRect r = form->CaptionButtonRect(hit);
        return TPoint{form->Left() + (r.Left + r.Right) / 2, form->Top() + (r.Top + r.Bottom) / 2};
    }
    // A full press and release at the button's centre, then a Feed so the click is handled before
    // the caller checks.
    void Click(int hit) {
        const TPoint p = Centre(hit);
        d.sys.InjectClick(p.X, p.Y);
        d.Feed();
    }

    // Declared before back and form so the rig exists when their default member initialisers
    // construct them; members are initialised in declaration order.
    Desk d;
    TForm* back = new TForm(nullptr);
    TForm* form = new TForm(nullptr);
    std::vector<std::string> log;
};

// The close button must lie strictly right of the maximise button, and hit-testing its centre
// through Perform must report HTCLOSE.
TEST_F(CaptionButtons, SitAtTheRightOfTheCaptionCloseRightmost) {
    ASSERT_FALSE(form->CaptionButtonRect(HTMINBUTTON).IsEmpty());
    EXPECT_LT(form->CaptionButtonRect(HTMAXBUTTON).Right, form->CaptionButtonRect(HTCLOSE).Left);
    EXPECT_EQ(form->Perform(WM_NCHITTEST, 0, MakeLParam(Centre(HTCLOSE).X, Centre(HTCLOSE).Y)), HTCLOSE);
}

// The pushed look is read at the button's top-left pixel: clBtnShadow while held, cl3DLight again
// after the pointer moves 60 pixels down and is released there, with no state change.
TEST_F(CaptionButtons, PressShowsPushedAndReleaseElsewhereDoesNothing) {
    const TPoint max = Centre(HTMAXBUTTON);
    d.sys.InjectMouseDown(max.X, max.Y);
    d.Feed();
    const TRect mr = form->CaptionButtonRect(HTMAXBUTTON);
    EXPECT_EQ(d.vs.Framebuffer().Pixel(form->Left() + mr.Left, form->Top() + mr.Top), ColorToPixel(clBtnShadow));
    d.sys.InjectMouseMove(max.X, max.Y + 60, ssLeft);
    d.sys.InjectMouseUp(max.X, max.Y + 60);
    d.Feed();
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(d.vs.Framebuffer().Pixel(form->Left() + mr.Left, form->Top() + mr.Top), ColorToPixel(cl3DLight));
}

// Maximised bounds are the 320 x 240 screen grown by 4 on each side (-4, -4, 328 x 248), putting
// the frame just off screen. RestoreBounds keeps the fixture's rectangle, exactly one resize is
// logged, and a second click on the same button returns to it.
TEST_F(CaptionButtons, MaximiseFillsTheScreenWithTheFrameJustOffItAndTheSameButtonRestores) {
    Click(HTMAXBUTTON);
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(form->BoundsRect(), Bounds(-4, -4, 328, 248));
    EXPECT_EQ(form->RestoreBounds(), Bounds(20, 30, 200, 150));
    EXPECT_EQ(log, (std::vector<std::string>{"resize"}));
    Click(HTMAXBUTTON);
    EXPECT_EQ(form->WindowState(), wsNormal);
    EXPECT_EQ(form->BoundsRect(), Bounds(20, 30, 200, 150));
}

// A drag starting on the maximised form's caption row at (100, 5) must leave the maximised bounds
// in place.
TEST_F(CaptionButtons, MaximisedFormIsNotMovedByItsCaption) {
    Click(HTMAXBUTTON);
    d.Drag({100, 5}, {150, 60});
    EXPECT_EQ(form->BoundsRect(), Bounds(-4, -4, 328, 248));
}

// A press and release at (100, 40), ten pixels below the form's top edge, then a second press with
// the extra arguments shown; one Feed runs after all four events.
TEST_F(CaptionButtons, DoubleClickOnTheCaptionMaximises) {
    d.sys.InjectMouseDown(100, 40);
    d.sys.InjectMouseUp(100, 40);
    d.sys.InjectMouseDown(100, 40, TMouseButton::Left, 0, 2);
    d.sys.InjectMouseUp(100, 40);
    d.Feed();
    EXPECT_EQ(form->WindowState(), wsMaximized);
}

// The point (150, 100) lies inside the form but right of back, which ends at x = 99, so once the
// form is minimised no form is found there and the pixel is 0. Setting wsNormal makes the form
// active again at its old bounds and repaints clBtnFace there.
TEST_F(CaptionButtons, MinimisedFormStaysVisibleButLeavesTheScreenAndTheFocus) {
    Click(HTMINBUTTON);
    EXPECT_EQ(form->WindowState(), wsMinimized);
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Active());
    EXPECT_EQ(d.screen.ActiveForm(), back);
    EXPECT_EQ(d.screen.FormAt({150, 100}), nullptr);
    EXPECT_EQ(d.vs.Framebuffer().Pixel(150, 100), 0u);
    form->Show();  // showing a minimised form leaves it minimised
    EXPECT_EQ(form->WindowState(), wsMinimized);
    form->SetWindowState(wsNormal);
    d.screen.UpdateAll();
    EXPECT_TRUE(form->Active());
    EXPECT_EQ(form->BoundsRect(), Bounds(20, 30, 200, 150));
    EXPECT_EQ(d.vs.Framebuffer().Pixel(150, 100), ColorToPixel(clBtnFace));
}

// Leaving biMaximize out of the border icons disables the maximise button; a click where it sits
// must not change the window state.
TEST_F(CaptionButtons, MaximiseButtonWithoutItsBorderIconIsDisabledAndDoesNothing) {
    form->SetBorderIcons({biSystemMenu, biMinimize});
    EXPECT_FALSE(form->CaptionButtonEnabled(HTMAXBUTTON));
    Click(HTMAXBUTTON);
    EXPECT_EQ(form->WindowState(), wsNormal);
}

// Close goes through OnClose, which the fixture logs without changing the action, and the form
// ends hidden.
TEST_F(CaptionButtons, CloseHidesTheFormThroughOnClose) {
    Click(HTCLOSE);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(log.back(), "close");
}

// Mimics loading from a form file: with csLoading set, the bounds and the maximised state are
// stored; after the flag is cleared and Loaded runs, Show maximises, and wsNormal returns to the
// loaded (10, 10, 150, 100).
TEST(WindowManager, MaximisedStateFromAFormFileKeepsTheStoredBoundsForRestoring) {
    Desk d;
    auto* form = new TForm(nullptr);
    form->SetStateFlag(csLoading, true);
    form->SetBounds(10, 10, 150, 100);
    form->SetWindowState(wsMaximized);
    form->SetStateFlag(csLoading, false);
    static_cast<TComponent*>(form)->Loaded();
    form->Show();
    EXPECT_EQ(form->BoundsRect(), Bounds(-4, -4, 328, 248));
    form->SetWindowState(wsNormal);
    EXPECT_EQ(form->BoundsRect(), Bounds(10, 10, 150, 100));
    delete form;
}

// In client coordinates, panel covers 10..109 by 10..89, inner sits at 20..49 both ways, and edit
// covers 60..89 by 20..39. Each case point lies inside exactly one of these, or on the frame,
// caption or empty desktop; the frame points use the screen bounds 20..219 by 20..169.
TEST(WindowManager, PointerShapeFollowsTheControlUnderIt) {
    Desk d;
    auto* form = new TForm(nullptr);
    form->SetBounds(20, 20, 200, 150);
    auto* panel = new TWinControl(form);
    panel->SetBounds(10, 10, 100, 80);
    panel->SetCursor(crHandPoint);
    panel->SetParent(form);
    auto* inner = new TWinControl(form);  // no cursor of its own: its parent's shows
    inner->SetBounds(10, 10, 30, 30);
    inner->SetParent(panel);
    auto* edit = new TWinControl(form);
    edit->SetBounds(50, 10, 30, 20);
    edit->SetCursor(crIBeam);
    edit->SetParent(panel);
    form->Show();
    // The client origin in screen coordinates, so case points are given relative to the client
    // area whatever the frame and caption size.
    const TPoint o = form->ClientToScreen({0, 0});
    struct Case {
        const char* what;
        TPoint at;
        TCursorShape shape;
    };
    const Case cases[] = {
        {"form client", {o.X + 150, o.Y + 100}, TCursorShape::Arrow},
        {"panel", {o.X + 15, o.Y + 70}, TCursorShape::HandPoint},
        {"inner control takes its parent's", {o.X + 25, o.Y + 25}, TCursorShape::HandPoint},
        {"edit", {o.X + 65, o.Y + 25}, TCursorShape::IBeam},
        {"bottom-right frame", {219, 169}, TCursorShape::SizeNWSE},
        {"top-right frame", {219, 20}, TCursorShape::SizeNESW},
        {"left frame", {21, 100}, TCursorShape::SizeWE},
        {"bottom frame", {100, 169}, TCursorShape::SizeNS},
        {"caption", {100, 30}, TCursorShape::Arrow},
        {"desktop", {300, 220}, TCursorShape::Arrow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.sys.InjectMouseMove(c.at.X, c.at.Y);
        d.Feed();
        EXPECT_EQ(d.Shape(), c.shape);
    }
    // The screen's cursor overrides every control's, and shows at once.
    d.sys.InjectMouseMove(o.X + 65, o.Y + 25);
    d.Feed();
    // Setting the screen cursor changes the shape with no pointer move; moving onto the
    // bottom-right frame keeps Wait, and restoring crDefault shows the frame's SizeNWSE at once.
    d.screen.SetCursor(crHourGlass);
    EXPECT_EQ(d.Shape(), TCursorShape::Wait);
    d.sys.InjectMouseMove(219, 169);
    d.Feed();
    EXPECT_EQ(d.Shape(), TCursorShape::Wait);
    d.screen.SetCursor(crDefault);
    EXPECT_EQ(d.Shape(), TCursorShape::SizeNWSE);
    // A sizing drag keeps the sizing arrows even where the pointer runs ahead of the frame.
    d.sys.InjectMouseDown(219, 169);
    // The pointer at (300, 230) lies outside the form, yet the shape stays SizeNWSE while the
    // button is held.
    d.sys.InjectMouseMove(300, 230, ssLeft);
    d.Feed();
    EXPECT_EQ(d.Shape(), TCursorShape::SizeNWSE);
    d.sys.InjectMouseUp(300, 230);
    d.Feed();
    // Behind a disabled form (a modal one elsewhere) the plain arrow shows.
    form->SetEnabled(false);
    d.sys.InjectMouseMove(o.X + 65, o.Y + 25);
    d.Feed();
    EXPECT_EQ(d.Shape(), TCursorShape::Arrow);
    delete form;
}

// other is shown last so it becomes active, and minimised is shown and then minimised. The
// handlers are attached only after this setup, so the log starts with the first Minimize.
TEST(WindowManager, ApplicationMinimiseRestoreTitleAndFocus) {
    test::AppRig rig(320, 240);
    THeadlessSystem& sys = rig.sys;
    TVirtualScreen& vs = rig.vs;
    TScreen& screen = rig.screen;
    TApplication& app = rig.app;
    app.SetTitle("QVA Presentation");
    EXPECT_EQ(sys.HeadlessDisplay().Title(), "QVA Presentation");

    auto* main = app.CreateForm<TForm>();
    main->SetBounds(0, 0, 150, 100);
    auto* other = app.CreateForm<TForm>();
    other->SetBounds(100, 80, 150, 100);
    auto* minimised = app.CreateForm<TForm>();
    minimised->SetBounds(200, 150, 100, 80);
    main->Show();
    minimised->Show();
    minimised->SetWindowState(wsMinimized);
    other->Show();
    std::vector<std::string> log;
    app.OnMinimize = [&](TObject*) { log.push_back("minimize"); };
    app.OnRestore = [&](TObject*) { log.push_back("restore"); };
    app.OnActivate = [&](TObject*) { log.push_back("activate"); };
    app.OnDeactivate = [&](TObject*) { log.push_back("deactivate"); };

    app.Minimize();
    app.ProcessMessages();
    EXPECT_TRUE(app.Minimized());
    // (50, 50) lies inside main; after Minimize it reads 0, and raising main while minimised
    // neither paints nor activates it.
    EXPECT_TRUE(sys.HeadlessDisplay().IsMinimized());
    EXPECT_EQ(screen.ActiveForm(), nullptr);
    EXPECT_EQ(vs.Framebuffer().Pixel(50, 50), 0u);
    EXPECT_TRUE(main->Visible());
    main->BringToFront();  // the application is minimised: nothing shows yet
    app.ProcessMessages();
    EXPECT_EQ(vs.Framebuffer().Pixel(50, 50), 0u);
    EXPECT_EQ(screen.ActiveForm(), nullptr);

    // Restore makes other, the form active before, active again, while the separately minimised
    // form's surface stays hidden.
    app.Restore();
    app.ProcessMessages();
    EXPECT_FALSE(sys.HeadlessDisplay().IsMinimized());
    EXPECT_EQ(screen.ActiveForm(), other);
    EXPECT_EQ(vs.Framebuffer().Pixel(50, 50), ColorToPixel(clBtnFace));
    EXPECT_FALSE(minimised->Surface().Visible());  // a minimised form stays minimised

    // Forms(0) is the frontmost form, so raising main puts it first and activates it.
    main->BringToFront();
    EXPECT_EQ(screen.Forms(0), main);
    EXPECT_EQ(screen.ActiveForm(), main);
    app.Minimize();
    app.BringToFront();  // restores, and raises the active form
    EXPECT_FALSE(app.Minimized());
    EXPECT_EQ(screen.ActiveForm(), main);

    // The backend's focus activates and deactivates the application once per change.
    sys.InjectFocus(true);
    // Two gains in a row count as one change: the log shows a single activate, then a deactivate
    // for the loss.
    sys.InjectFocus(true);
    sys.InjectFocus(false);
    app.ProcessMessages();
    EXPECT_FALSE(app.Active());
    EXPECT_EQ(log, (std::vector<std::string>{"minimize", "restore", "minimize", "restore", "activate", "deactivate"}));
}

namespace {

// A form that logs the palette messages it gets, with or without a palette of its own.
class TPaletteForm : public TForm {
    QVA_CLASS(TPaletteForm, TForm)
    using TForm::TForm;
    // Null unless make gives this form a palette; GetPalette hands it out as it is.
    HPALETTE Palette;
    std::vector<std::string>* Log = nullptr;
    HPALETTE GetPalette() override { return Palette; }

protected:
    // Logs before passing on to TForm::WndProc, so the log order is the order the messages arrive.
    // For WM_PALETTECHANGED, WParam is compared with this form's own handle to tell a change it
    // caused from another's.
    void WndProc(TMessage& m) override {
        if (m.Msg == WM_QUERYNEWPALETTE) Log->push_back(Name() + " query");
        if (m.Msg == WM_PALETTECHANGED)
            Log->push_back(Name() + " changed by " + (m.WParam == Handle() ? std::string("itself") : std::string("another")));
        TForm::WndProc(m);
    }
};
QVA_DEFINE_CLASS(TPaletteForm) {}

}  // namespace

// Showing the paletted form queries it, then sends a palette change to the other form and to
// itself, in that order; showing the plain form again yields only its own query.
TEST(WindowManager, ActivationRealisesTheFormPaletteAndTellsTheOtherForms) {
    Desk d;
    std::vector<std::string> log;
    auto make = [&](const char* name, bool withPalette) {
        auto* f = new TPaletteForm(nullptr);
        f->SetName(name);
        f->Log = &log;
        // The entries serve only to give this form a palette of its own.
        if (withPalette) f->Palette = std::make_shared<TPalette>(std::vector<TPaletteEntry>{{255, 0, 0, 0}, {0, 0, 255, 0}});
        f->SetBounds(0, 0, 100, 100);
        return f;
    };
    TPaletteForm* plain = make("Plain", false);
    TPaletteForm* picture = make("Picture", true);
    plain->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"Plain query"}));  // no palette: nobody else hears
    log.clear();
    picture->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"Picture query", "Plain changed by another", "Picture changed by itself"}));
    log.clear();
    plain->Show();
    EXPECT_EQ(log, (std::vector<std::string>{"Plain query"}));
    delete picture;
    delete plain;
}
