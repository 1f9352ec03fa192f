// Forms on the virtual screen: frame and caption, input routed through non-client hit testing,
// caption drags, activation and closing.
#include "core/class_registry.h"
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// A borderless form whose top strip acts as its caption, as skinned windows do.
class TSkinForm : public TForm {
    QVA_CLASS(TSkinForm, TForm)
    using TForm::TForm;

protected:
    // The top 20 client pixels answer HTCAPTION, so a press there starts a caption drag instead of
    // reaching the form's mouse handlers. Anything lower answers HTCLIENT.
    void WMNCHitTest(TMessage& m) override {
        const TPoint p = ScreenToClient(PointFromLParam(m.LParam));
        m.Result = p.Y < 20 ? HTCAPTION : HTCLIENT;
    }
};
QVA_DEFINE_CLASS(TSkinForm) {}

struct Desk : test::AppRig {
    Desk() : AppRig(320, 240) {}
    // Injected input only queues until Feed handles it.
    void Feed() { Pump(); }
};

}  // namespace

TEST(Forms, BorderedFormPaintsFrameAndCaptionAndRoutesClicksToItsControls) {
    Desk d;
    auto* form = new TForm(nullptr);
    form->SetBounds(20, 30, 200, 150);
    form->SetCaption("Form");
    // A 4-pixel frame on each side plus the caption puts the client area at (4, 23), which leaves
    // 200 - 8 = 192 pixels of client width.
    EXPECT_EQ(form->ClientOrigin(), (TPoint{4, 23}));
    EXPECT_EQ(form->ClientWidth(), 192);
    auto* panel = new TWinControl(form);
    panel->SetBounds(10, 10, 50, 40);
    panel->SetColor(clRed);
    panel->SetParent(form);
    std::vector<std::string> log;
    panel->OnClick = [&](TObject*) { log.push_back("panel"); };
    form->OnActivate = [&](TObject*) { log.push_back("activate"); };
    form->Show();
    d.screen.UpdateAll();
    const auto& fb = d.vs.Framebuffer();
    // Form point (50, 10) lies in the caption band.
    EXPECT_EQ(fb.Pixel(20 + 50, 30 + 10), ColorToPixel(clActiveCaption));
    EXPECT_EQ(fb.Pixel(20 + 4 + 100, 30 + 23 + 100), ColorToPixel(clBtnFace));
    // The panel spans client (10, 10) to (60, 50), so client (15, 15) is inside it and shows red.
    EXPECT_EQ(fb.Pixel(20 + 4 + 15, 30 + 23 + 15), ColorToPixel(clRed));
    // Screen point (5, 5) lies outside the form at (20, 30), so the desktop shows there.
    EXPECT_EQ(fb.Pixel(5, 5), 0u);

    d.sys.InjectClick(20 + 4 + 15, 30 + 23 + 15);
    d.Feed();
    // The press activates the form first and then reaches the panel.
    EXPECT_EQ(log, (std::vector<std::string>{"activate", "panel"}));

    // Dragging the caption moves the form; its client controls hear nothing of it.
    d.sys.InjectMouseDown(60, 40);
    // The drag starts at form point (40, 10), in the caption, and moves by (30, 20), which takes
    // the form from (20, 30) to (50, 50).
    d.sys.InjectMouseMove(90, 60, ssLeft);
    d.sys.InjectMouseUp(90, 60);
    d.Feed();
    EXPECT_EQ(form->BoundsRect(), Bounds(50, 50, 200, 150));
    EXPECT_EQ(d.vs.Framebuffer().Pixel(20 + 50, 30 + 10), 0u);  // uncovered desktop
    EXPECT_EQ(d.vs.Framebuffer().Pixel(50 + 4 + 15, 50 + 23 + 15), ColorToPixel(clRed));
    // The drag added nothing to the log, so the panel saw no click from it.
    EXPECT_EQ(log.size(), 2u);
    delete form;
    // Deleting the form removes it from the screen's form list.
    EXPECT_EQ(d.screen.FormCount(), 0);
}

TEST(Forms, BorderlessFormAnsweringCaptionIsDraggedAndClicksBelowGoToTheClient) {
    Desk d;
    TSkinForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 100, 80);
    int clicks = 0;
    form.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++clicks; };
    form.Show();
    d.sys.InjectMouseDown(10, 5);
    d.sys.InjectMouseMove(40, 25, ssLeft);
    d.sys.InjectMouseUp(40, 25);
    d.Feed();
    // The press at y 5 is above the 20-pixel strip, so the drag moves the form by (30, 20).
    EXPECT_EQ(form.Left(), 30);
    EXPECT_EQ(form.Top(), 20);
    EXPECT_EQ(clicks, 0);
    // At y 70 the hit test answers HTCLIENT, so this press reaches OnMouseDown.
    d.sys.InjectClick(50, 70);
    d.Feed();
    EXPECT_EQ(clicks, 1);
}

TEST(Forms, CloseAsksCloseQueryAndOnCloseDecides) {
    Desk d;
    TForm a(nullptr), b(nullptr);
    a.SetBounds(0, 0, 100, 100);
    b.SetBounds(50, 50, 100, 100);
    a.Show();
    b.Show();
    EXPECT_EQ(d.screen.ActiveForm(), &b);
    EXPECT_EQ(d.screen.FormCount(), 2);  // counted before anything asked for the list
    // The form shown last is active and comes first in the list.
    EXPECT_EQ(d.screen.Forms(0), &b);
    bool allow = false;
    b.OnCloseQuery = [&](TObject*, bool& can) { can = allow; };
    // OnCloseQuery refusing the close keeps the form shown. Once it allows the close, OnClose's
    // action decides: caNone keeps the form and caHide hides it.
    b.Close();
    EXPECT_TRUE(b.Visible());
    allow = true;
    TCloseAction next = caNone;
    b.OnClose = [&](TObject*, TCloseAction& act) { act = next; };
    b.Close();
    EXPECT_TRUE(b.Visible());
    next = caHide;
    b.Close();
    EXPECT_FALSE(b.Visible());
    EXPECT_EQ(d.screen.ActiveForm(), &a);  // activation passes on

    // A disabled form takes no input; a press on an enabled one activates it.
    a.SetEnabled(false);
    int downs = 0;
    a.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    // Point (50, 60) lies only on a, since b is hidden by now.
    d.sys.InjectClick(50, 60);
    d.Feed();
    EXPECT_EQ(downs, 0);
    a.SetEnabled(true);
    d.sys.InjectClick(50, 60);
    d.Feed();
    EXPECT_EQ(downs, 1);
}

// Form files of the era carry the designing screen's resolution, the 3-D and drag settings and an
// icon; they read, and a form designed at 120 pixels per inch comes out at this screen's 96.
TEST(FormFileProperties, EraPropertiesReadAndLargeFontsFormScaled) {
    qva::test::AppRig rig;
    RegisterClasses({TForm::StaticClass(), TWinControl::StaticClass()});
    TForm form(&rig.app);
    rig.LoadAndShow(form, R"(object Designed: TForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  ClientWidth = 500
  ClientHeight = 250
  ActiveControl = Box
  AutoScroll = False
  Ctl3D = False
  Font.Height = -15
  HelpFile = 'COURSE.HLP'
  Icon.Data = {0000010001001010}
  Scaled = True
  PixelsPerInch = 120
  TextHeight = 16
  object Box: TWinControl
    Left = 100
    Top = 50
    Width = 200
    Height = 125
    DragCursor = crDefault
    DragMode = dmAutomatic
    HelpContext = 7
    TabStop = True
  end
end
)");
    auto* box = dynamic_cast<TWinControl*>(form.FindComponent("Box"));
    ASSERT_NE(box, nullptr);
    // The form is scaled by 96 / 120 = 0.8: Left 100 becomes 80, Top 50 becomes 40, Width 200
    // becomes 160 (right edge 240) and Height 125 becomes 100 (bottom 140).
    EXPECT_EQ(box->BoundsRect(), Rect(80, 40, 240, 140));
    EXPECT_EQ(form.ClientWidth(), 400);
    EXPECT_EQ(form.ClientHeight(), 200);
    // The font is scaled too: -15 * 0.8 = -12.
    EXPECT_EQ(form.Font().Height(), -12);
    EXPECT_EQ(form.DesignPixelsPerInch(), 96);
    EXPECT_EQ(box->HelpContext(), 7);
    EXPECT_EQ(box->DragMode(), dmAutomatic);
    EXPECT_FALSE(form.Ctl3D());
    // Sixteen hex digits give 8 bytes.
    EXPECT_EQ(form.Icon().Data().size(), 8u);
    // ActiveControl = Box gives the box the focus once the form is shown.
    EXPECT_TRUE(box->Focused());

    const std::string text = qva::test::ComponentText(&form);
    // When written back, the binary data is put on its own indented line.
    EXPECT_NE(text.find("Icon.Data = {\n    0000010001001010}"), std::string::npos) << text;
    EXPECT_NE(text.find("PixelsPerInch = 96"), std::string::npos) << text;
    // The text height is rescaled as well: 16 * 0.8 = 12.8, written as 13.
    EXPECT_NE(text.find("TextHeight = 13"), std::string::npos) << text;
    EXPECT_NE(text.find("HelpFile = 'COURSE.HLP'"), std::string::npos) << text;
}
