// The frame layer of windowed controls: the client area is what WM_NCCALCSIZE leaves, the frame
// answers WM_NCHITTEST from the control's style and paints on WM_NCPAINT, and a form moves and
// sizes through WM_SYSCOMMAND.
#include "support/app_rig.h"
#include "ui/forms.h"
#include "ui/std/edits.h"
#include "ui/std/list_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// A control with a frame of its own: a 6-pixel strip on the left and 3 pixels at the top, painted
// yellow.
class TStripControl : public TWinControl {
    QVA_CLASS(TStripControl, TWinControl)
    using TWinControl::TWinControl;

protected:
    void WMNCCalcSize(TMessage& m) override {
        TWinControl::WMNCCalcSize(m);
        TRect& r = TWMNCCalcSize{m}.ClientRect();
        r.Left += 6;
        r.Top += 3;
    }
    void WMNCPaint(TMessage& m) override {
        TCanvas* canvas = TWMPaint{m}.Canvas();
        canvas->Brush.Color = clYellow;
        canvas->FillRect({0, 0, Width(), Height()});
    }
};
QVA_DEFINE_CLASS(TStripControl) {}

// A borderless form whose top strip is its caption and whose bottom-right corner sizes it; it
// records the system commands it gets and may refuse to be sized.
class TCommandForm : public TForm {
    QVA_CLASS(TCommandForm, TForm)
    using TForm::TForm;
    std::vector<WPARAM> Commands;
    bool RefuseSize = false;

protected:
    void WMNCHitTest(TMessage& m) override {
        const TPoint p = ScreenToClient(TWMNCHitTest{m}.ScreenPos());
        m.Result = p.Y < 10 ? HTCAPTION : (p.X >= Width() - 8 && p.Y >= Height() - 8) ? HTBOTTOMRIGHT : HTCLIENT;
    }
    void WMSysCommand(TMessage& m) override {
        Commands.push_back(m.WParam);
        if (RefuseSize && TWMSysCommand{m}.Command() == SC_SIZE) return;
        TForm::WMSysCommand(m);
    }
};
QVA_DEFINE_CLASS(TCommandForm) {}

struct Desk : test::AppRig {
    Desk() : AppRig(320, 240) {}
    void Drag(TPoint from, TPoint to) {
        sys.InjectMouseDown(from.X, from.Y);
        sys.InjectMouseMove(to.X, to.Y, ssLeft);
        sys.InjectMouseUp(to.X, to.Y);
        Pump();
    }
};

LRESULT HitAt(TWinControl& c, TPoint client) {
    const TPoint s = c.ClientToScreen(client);
    return c.Perform(WM_NCHITTEST, 0, MakeLParam(s.X, s.Y));
}

}  // namespace

TEST(WindowFrame, TheClientAreaIsWhatTheFrameLeavesForLayoutPaintingAndInput) {
    Desk d;
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 150);
    form.SetColor(clWhite);
    auto* strip = new TStripControl(&form);
    strip->SetBounds(10, 10, 100, 80);
    strip->SetParent(&form);
    strip->SetColor(clBlue);
    auto* child = new TWinControl(&form);
    child->SetAlign(alClient);
    child->SetParent(strip);
    child->SetColor(clRed);
    int clicks = 0;
    child->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    d.Pump();

    EXPECT_EQ(strip->ClientOrigin(), (TPoint{6, 3}));
    EXPECT_EQ(strip->ClientRect(), (TRect{0, 0, 94, 77}));
    EXPECT_EQ(child->BoundsRect(), (TRect{0, 0, 94, 77}));
    EXPECT_EQ(d.Pixel({10 + 2, 10 + 40}), ColorToPixel(clYellow));
    EXPECT_EQ(d.Pixel({10 + 6, 10 + 3}), ColorToPixel(clRed));
    EXPECT_EQ(HitAt(*strip, {-3, 10}), HTBORDER);
    EXPECT_EQ(HitAt(*strip, {0, 0}), HTCLIENT);
    EXPECT_EQ(HitAt(*strip, {200, 10}), HTNOWHERE);

    d.sys.InjectClick(10 + 6, 10 + 3);
    d.Pump();
    EXPECT_EQ(clicks, 1);
}

TEST(WindowFrame, BorderedControlsAnswerTheHitTestFromTheirEdgeAndScrollBars) {
    Desk d;
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 300, 200);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 100, 60);
    for (int i = 0; i < 20; ++i) list->Items()->Add("item");
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(120, 0, 100, 80);
    memo->SetScrollBars(ssBoth);
    form.Show();
    d.Pump();

    // The list box: a 2-pixel edge, then its vertical bar on the right.
    EXPECT_EQ(list->ClientOrigin(), (TPoint{2, 2}));
    EXPECT_EQ(list->ClientRect(), (TRect{0, 0, 100 - 4 - kScrollBarSize, 56}));
    // The memo: both bars and the blank corner between them.
    EXPECT_EQ(memo->ClientRect(), (TRect{0, 0, 100 - 4 - kScrollBarSize, 80 - 4 - kScrollBarSize}));
    struct Case {
        TWinControl* control;
        TPoint client;
        LRESULT hit;
    };
    const int listBar = 100 - 4 - kScrollBarSize;
    const int memoW = 100 - 4 - kScrollBarSize, memoH = 80 - 4 - kScrollBarSize;
    for (const Case& c : {Case{list, {10, 10}, HTCLIENT}, Case{list, {listBar + 2, 20}, HTVSCROLL},
                          Case{list, {-1, 20}, HTBORDER}, Case{list, {10, 56}, HTBORDER},
                          Case{memo, {memoW + 3, 10}, HTVSCROLL}, Case{memo, {10, memoH + 3}, HTHSCROLL},
                          Case{memo, {memoW + 3, memoH + 3}, HTNOWHERE}, Case{memo, {memoW - 1, memoH - 1}, HTCLIENT}}) {
        EXPECT_EQ(HitAt(*c.control, c.client), c.hit) << c.control->ClassName() << " at " << c.client.X << "," << c.client.Y;
    }

    // Taking the border off gives the edge back to the client area.
    list->SetBorderStyle(bsNone);
    EXPECT_EQ(list->ClientOrigin(), (TPoint{0, 0}));
    EXPECT_EQ(list->ClientRect().Bottom, 60);
}

TEST(WindowFrame, PressesOnTheCaptionAndSizingBorderReachTheFormAsSystemCommands) {
    Desk d;
    TCommandForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(20, 20, 100, 80);
    form.Show();
    d.Pump();

    d.Drag({50, 25}, {80, 45});
    EXPECT_EQ(form.BoundsRect(), Bounds(50, 40, 100, 80));
    d.Drag({50 + 96, 40 + 76}, {50 + 116, 40 + 86});
    EXPECT_EQ(form.BoundsRect(), Bounds(50, 40, 120, 90));
    ASSERT_EQ(form.Commands.size(), 2u);
    TMessage size{WM_SYSCOMMAND, form.Commands[1], 0, 0};
    EXPECT_EQ(form.Commands[0], SC_MOVE | HTCAPTION);
    EXPECT_EQ(TWMSysCommand{size}.Command(), SC_SIZE);
    EXPECT_EQ(TWMSysCommand{size}.HitCode(), HTBOTTOMRIGHT);

    // A form that keeps the command to itself is not sized.
    form.RefuseSize = true;
    d.Drag({50 + 116, 40 + 86}, {50 + 150, 40 + 120});
    EXPECT_EQ(form.BoundsRect(), Bounds(50, 40, 120, 90));
    EXPECT_EQ(form.Commands.size(), 3u);

    // A maximised form stays where it is when its caption is dragged.
    form.SetWindowState(wsMaximized);
    const TRect maximized = form.BoundsRect();
    d.Drag({100, 5}, {140, 50});
    EXPECT_EQ(form.BoundsRect(), maximized);
}
