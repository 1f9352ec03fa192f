// Buttons on a dialog read from a form file: Enter and Escape through the default and cancel
// buttons, accelerators, presses that are dragged off, check boxes, radio buttons, speed-button
// groups and the radio group.
#include "core/class_registry.h"
#include "core/object_text.h"
#include "core/reader.h"
#include "core/writer.h"
#include "platform/headless.h"
#include "support/app_rig.h"
#include "ui/application.h"
#include "ui/std/buttons.h"
#include "ui/std/group_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

namespace {

// Form that kFormText is read into; the registered Field entries let reading fill these pointers
// by component name. Clicked records the sender's name so tests can see which OnClick handlers
// ran, and in what order.
class TButtonsForm : public TForm {
    QVA_CLASS(TButtonsForm, TForm)
    using TForm::TForm;
    TButton* OkBtn = nullptr;
    TButton* CancelBtn = nullptr;
    TCheckBox* Check1 = nullptr;
    TRadioButton* Radio1 = nullptr;
    TRadioButton* Radio2 = nullptr;
    TRadioButton* Radio3 = nullptr;
    TSpeedButton* Speed1 = nullptr;
    TSpeedButton* Speed2 = nullptr;
    TRadioGroup* Group1 = nullptr;
    TBitBtn* YesBtn = nullptr;
    // Sender names in call order; empty means no OnClick fired.
    std::vector<std::string> Log;
    // Only components in kFormText are wired to Clicked, so the cast to TComponent matches every
    // sender here.
    void Clicked(TObject* sender) { Log.push_back(static_cast<TComponent*>(sender)->Name()); }
};
// Registers Clicked under the name the form text's OnClick lines use, and each pointer field under
// its component's name.
QVA_DEFINE_CLASS(TButtonsForm) {
    c.Method("Clicked", &TButtonsForm::Clicked)
     .Field("OkBtn", &TButtonsForm::OkBtn)
     .Field("CancelBtn", &TButtonsForm::CancelBtn)
     .Field("Check1", &TButtonsForm::Check1)
     .Field("Radio1", &TButtonsForm::Radio1)
     .Field("Radio2", &TButtonsForm::Radio2)
     .Field("Radio3", &TButtonsForm::Radio3)
     .Field("Speed1", &TButtonsForm::Speed1)
     .Field("Speed2", &TButtonsForm::Speed2)
     .Field("Group1", &TButtonsForm::Group1)
     .Field("YesBtn", &TButtonsForm::YesBtn);
}

// OK is the default button with ModalResult 1 and Cancel the cancel button with 2, and '&' marks
// the O of OK and the L of Loud as accelerators. Radio1 starts checked. Speed1 and Speed2 share
// GroupIndex 1 with Speed1 down. Group1 lists three items with ItemIndex 1. YesBtn sets only its
// Kind, glyph count and geometry.
const char* const kFormText = R"(object ButtonsForm: TButtonsForm
  Left = 0
  Top = 0
  Width = 400
  Height = 300
  BorderStyle = bsNone
  object OkBtn: TButton
    Left = 10
    Top = 10
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    ModalResult = 1
    TabOrder = 0
    OnClick = Clicked
  end
  object CancelBtn: TButton
    Left = 100
    Top = 10
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 1
  end
  object Check1: TCheckBox
    Left = 10
    Top = 50
    Width = 97
    Height = 17
    Caption = '&Loud'
    TabOrder = 2
    OnClick = Clicked
  end
  object Radio1: TRadioButton
    Left = 10
    Top = 80
    Width = 100
    Height = 17
    Caption = 'One'
    Checked = True
    TabOrder = 3
    TabStop = True
  end
  object Radio2: TRadioButton
    Left = 10
    Top = 100
    Width = 100
    Height = 17
    Caption = 'Two'
    TabOrder = 4
    OnClick = Clicked
  end
  object Radio3: TRadioButton
    Left = 10
    Top = 120
    Width = 100
    Height = 17
    Caption = 'Three'
    TabOrder = 5
  end
  object Speed1: TSpeedButton
    Left = 200
    Top = 50
    Width = 23
    Height = 22
    GroupIndex = 1
    Down = True
  end
  object Speed2: TSpeedButton
    Left = 230
    Top = 50
    Width = 23
    Height = 22
    GroupIndex = 1
    OnClick = Clicked
  end
  object Group1: TRadioGroup
    Left = 200
    Top = 100
    Width = 185
    Height = 80
    Caption = 'Group'
    Columns = 2
    ItemIndex = 1
    Items.Strings = (
      'A'
      'B'
      'C')
    TabOrder = 6
    OnClick = Clicked
  end
  object YesBtn: TBitBtn
    Left = 10
    Top = 200
    Width = 90
    Height = 30
    TabOrder = 7
    Kind = bkYes
    NumGlyphs = 2
  end
end
)";

struct Rig : test::AppRig {
    TButtonsForm* form = nullptr;

    // Starts a 640 by 480 app, creates an empty form, converts the object text to binary and reads
    // it into that form.
    Rig() : AppRig(640, 480) {
        RegisterButtonClasses();
        RegisterGroupBoxClasses();
        // The classes are registered before BinaryToComponent reads the form, whose text names
        // them.
        RegisterClass(TButtonsForm::StaticClass());
        form = app.CreateForm<TButtonsForm>();
        std::string binary;
        ObjectTextToBinary(kFormText, 0, binary);
        BinaryToComponent(binary, form);
    }
    // Reads the composed framebuffer, not the display, at a client point converted to screen
    // coordinates.
    uint32_t Pixel(TControl* c, int x, int y) {
        const TPoint p = c->ClientToScreen({x, y});
        return vs.Framebuffer().Pixel(p.X, p.Y);
    }
    // Injects a press and release at the client point and pumps, so the click has been handled on
    // return; the default 5,5 falls inside every control on this form.
    void Click(TControl* c, int x = 5, int y = 5) {
        const TPoint p = c->ClientToScreen({x, y});
        sys.InjectClick(p.X, p.Y);
        Pump();
    }
    // Runs the form modally with the input already queued; a loop that nothing ends gives 99.
    int RunModal() {
        int idles = 0;
        // Counts idle passes; on the 21st the form gets result 99, so input that closes nothing
        // ends the loop instead of hanging.
        app.OnIdle = [&](TObject*, bool&) {
            if (++idles > 20) form->SetModalResult(99);
        };
        return app.ShowModal(*form);
    }
};

}  // namespace

TEST(Buttons, EnterEscapeAndAcceleratorsEndTheDialogWithTheButtonsResult) {
    struct Case {
        const char* name;
        TVirtualKey key;
        TShiftState shift;
        const char* text;    // typed instead of a key when set
        const char* focus;   // the control focused first
        int result;
    } cases[] = {
        {"enter presses the default", VK_RETURN, 0, nullptr, nullptr, mrOk},
        {"escape presses cancel", VK_ESCAPE, 0, nullptr, nullptr, mrCancel},
        {"a focused button answers enter itself", VK_RETURN, 0, nullptr, "CancelBtn", mrCancel},
        {"enter on a check box presses the default", VK_RETURN, 0, nullptr, "Check1", mrOk},
        {"space clicks the focused button", VK_SPACE, 0, nullptr, "CancelBtn", mrCancel},
        {"alt and the accelerator", 'O', ssAlt, nullptr, "CancelBtn", mrOk},
        {"the plain accelerator", 0, 0, "o", "CancelBtn", mrOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig per case keeps focus and modal result from carrying over between cases.
        Rig r;
        r.form->Show();
        r.Pump();
        // Every name used here belongs to a windowed control, so the cast to TWinControl holds.
        if (c.focus) static_cast<TWinControl*>(r.form->FindComponent(c.focus))->SetFocus();
        // The input is queued before ShowModal, so the modal loop is what dispatches it.
        if (c.text)
            r.sys.InjectText(c.text);
        else
            r.sys.InjectKey(c.key, c.shift);
        // mrOk and mrCancel correspond to the ModalResult values 1 and 2 given in the form text.
        EXPECT_EQ(r.RunModal(), c.result);
    }
}

TEST(Buttons, PressedButtonSinksAndADragOffDoesNotClick) {
    Rig r;
    r.form->Show();
    r.Pump();
    TButton* ok = r.form->OkBtn;
    // Face pixel just inside the ring, kept to show later that the button has come back up.
    const uint32_t up = r.Pixel(ok, 1, 1);
    EXPECT_EQ(r.Pixel(ok, 0, 0), ColorToPixel(clWindowFrame));  // the default button's ring
    EXPECT_NE(up, ColorToPixel(clBtnShadow));

    // out is 60 pixels down, below the 25-high button.
    const TPoint in = ok->ClientToScreen({20, 10}), out = ok->ClientToScreen({20, 60});
    r.sys.InjectMouseDown(in.X, in.Y);
    r.Pump();
    // While held, the bevel at 1,1 turns to the shadow colour, and the press also gives the button
    // focus.
    EXPECT_EQ(r.Pixel(ok, 1, 1), ColorToPixel(clBtnShadow));
    EXPECT_TRUE(ok->Focused());

    // Moving off the button with the left button still held raises it again.
    r.sys.InjectMouseMove(out.X, out.Y, ssLeft);
    r.Pump();
    EXPECT_EQ(r.Pixel(ok, 1, 1), up);  // dragged off: up again
    // Releasing away from the button fires no click.
    r.sys.InjectMouseUp(out.X, out.Y);
    r.Pump();
    r.sys.InjectKey(VK_RETURN, ssCtrl);  // not a dialog key
    r.Pump();
    EXPECT_TRUE(r.form->Log.empty());
    EXPECT_EQ(r.form->ModalResult(), mrNone);

    // A press and release inside clicks once: Clicked logs it, and the button's ModalResult 1
    // becomes the form's.
    r.Click(ok, 20, 10);
    EXPECT_EQ(r.form->Log, std::vector<std::string>{"OkBtn"});
    EXPECT_EQ(r.form->ModalResult(), mrOk);
}

TEST(Buttons, CheckBoxTogglesByMouseSpaceAndGreyedCycle) {
    Rig r;
    r.form->Show();
    r.Pump();
    TCheckBox* cb = r.form->Check1;
    // The text sets no Checked, so the box starts unchecked.
    EXPECT_EQ(cb->State(), cbUnchecked);
    r.Click(cb, 5, 8);
    EXPECT_TRUE(cb->Checked());
    // The tick shows in the box (its lowest point, three pixels in, five down).
    EXPECT_EQ(r.Pixel(cb, 3 + 2, (17 - 13) / 2 + 3 + 5), ColorToPixel(clWindowText));
    // The click above focused the box, so Space toggles it.
    r.sys.InjectKey(VK_SPACE);
    r.Pump();
    EXPECT_FALSE(cb->Checked());
    // The mouse click and the Space key each fire OnClick once.
    EXPECT_EQ(r.form->Log, (std::vector<std::string>{"Check1", "Check1"}));

    // With grey allowed, Toggle from unchecked cycles through grayed, checked and back to
    // unchecked.
    cb->SetAllowGrayed(true);
    std::vector<TCheckBoxState> seen;
    for (int i = 0; i < 3; ++i) {
        cb->Toggle();
        seen.push_back(cb->State());
    }
    EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked}));
}

TEST(Buttons, RadioButtonsExcludeTheirSiblingsAndFollowArrows) {
    Rig r;
    r.form->Show();
    r.Pump();
    auto* f = r.form;
    EXPECT_TRUE(f->Radio1->Checked());
    EXPECT_TRUE(f->Log.empty());  // reading the file clicks nothing
    r.Click(f->Radio2, 5, 8);
    EXPECT_FALSE(f->Radio1->Checked());
    EXPECT_TRUE(f->Radio2->Checked());
    // Only the checked radio button keeps a tab stop, though the text gave Radio1 TabStop = True.
    EXPECT_TRUE(f->Radio2->TabStop());
    EXPECT_FALSE(f->Radio1->TabStop());
    EXPECT_EQ(f->Log, std::vector<std::string>{"Radio2"});

    // Down moves both focus and the check to the next sibling.
    r.sys.InjectKey(VK_DOWN);
    r.Pump();
    EXPECT_TRUE(f->Radio3->Checked());
    EXPECT_TRUE(f->Radio3->Focused());
    r.sys.InjectKey(VK_DOWN);  // wraps round
    r.Pump();
    EXPECT_TRUE(f->Radio1->Checked());
    EXPECT_FALSE(f->Radio3->Checked());
    // The group's buttons are a separate group.
    EXPECT_TRUE(f->Group1->Buttons(1)->Checked());
}

TEST(Buttons, SpeedButtonGroupLatchesOneDown) {
    Rig r;
    r.form->Show();
    r.Pump();
    auto* f = r.form;
    // Down comes from the text, and GroupIndex 1 lets it latch.
    EXPECT_TRUE(f->Speed1->Down());
    // Latched: sunken with the checkered face.
    EXPECT_EQ(r.Pixel(f->Speed1, 0, 0), ColorToPixel(clBtnShadow));
    EXPECT_NE(r.Pixel(f->Speed1, 5, 5), r.Pixel(f->Speed1, 6, 5));

    // Clicking Speed2 latches it and releases Speed1, whose face turns plain.
    r.Click(f->Speed2);
    EXPECT_TRUE(f->Speed2->Down());
    EXPECT_FALSE(f->Speed1->Down());
    EXPECT_EQ(r.Pixel(f->Speed1, 5, 5), r.Pixel(f->Speed1, 6, 5));
    r.Click(f->Speed2);  // the last one down stays down
    EXPECT_TRUE(f->Speed2->Down());
    EXPECT_EQ(f->Log, (std::vector<std::string>{"Speed2", "Speed2"}));

    f->Speed1->SetAllowAllUp(true);  // the whole group's setting
    EXPECT_TRUE(f->Speed2->AllowAllUp());
    // With AllowAllUp set, clicking the down button raises it, so no button in the group is down.
    r.Click(f->Speed2);
    EXPECT_FALSE(f->Speed2->Down());
    f->Speed1->SetGroupIndex(0);
    f->Speed1->SetDown(true);  // ungrouped buttons do not stay down
    EXPECT_FALSE(f->Speed1->Down());
}

TEST(Buttons, RadioGroupButtonsComeFromItemsAndAreNotWritten) {
    Rig r;
    r.form->Show();
    r.Pump();
    TRadioGroup* g = r.form->Group1;
    // One button is made per string in Items.
    ASSERT_EQ(g->ButtonCount(), 3);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_EQ(g->Buttons(2)->Caption(), "C");
    // Two columns: A and B down the first, C at the top of the second.
    EXPECT_EQ(g->Buttons(0)->Left(), g->Buttons(1)->Left());
    EXPECT_GT(g->Buttons(2)->Left(), g->Buttons(0)->Left());
    EXPECT_EQ(g->Buttons(2)->Top(), g->Buttons(0)->Top());

    // Clicking the third button sets ItemIndex 2, unchecks the second and fires the group's
    // OnClick, not a button's.
    r.Click(g->Buttons(2), 5, 5);
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_FALSE(g->Buttons(1)->Checked());
    EXPECT_EQ(r.form->Log, std::vector<std::string>{"Group1"});
    // Setting ItemIndex from code fires OnClick too, so the log grows to two.
    g->SetItemIndex(0);
    EXPECT_EQ(r.form->Log.size(), 2u);
    // Deleting an item removes its button.
    g->Items()->Delete(2);
    EXPECT_EQ(g->ButtonCount(), 2);

    std::string text;
    // Writes the form back to text. The three TRadioButton objects counted are Radio1 to Radio3,
    // so the group's own buttons are left out, while ItemIndex 0 is written.
    ObjectBinaryToText(ComponentToBinary(r.form), 0, text);
    size_t radios = 0;
    // Each search restarts one past the last match, so every occurrence is counted.
    for (size_t at = 0; (at = text.find(": TRadioButton", at)) != std::string::npos; ++at) ++radios;
    EXPECT_EQ(radios, 3u);
    EXPECT_NE(text.find("ItemIndex = 0"), std::string::npos);
}

TEST(Buttons, BitButtonKindsGiveCaptionResultAndGlyph) {
    Rig r;
    r.form->Show();
    r.Pump();
    TBitBtn* yes = r.form->YesBtn;
    // The text sets none of caption, result or Default; kind bkYes supplies all three.
    EXPECT_EQ(yes->Caption(), "&Yes");
    EXPECT_EQ(yes->ModalResult(), mrYes);
    EXPECT_TRUE(yes->Default());
    EXPECT_EQ(yes->Kind(), bkYes);
    // Scans every pixel of the button for the glyph's green.
    bool green = false;
    for (int y = 0; y < yes->Height(); ++y)
        for (int x = 0; x < yes->Width(); ++x) green |= r.Pixel(yes, x, y) == ColorToPixel(clGreen);
    EXPECT_TRUE(green);

    // The kind's caption and result are not written; a changed result makes the kind custom.
    std::string text;
    ObjectBinaryToText(ComponentToBinary(r.form), 0, text);
    // The substring starts at YesBtn, so Caption and ModalResult lines of earlier buttons are
    // excluded.
    const std::string part = text.substr(text.find("YesBtn"));
    EXPECT_EQ(part.find("Caption"), std::string::npos);
    EXPECT_EQ(part.find("ModalResult"), std::string::npos);
    EXPECT_NE(part.find("Kind = bkYes"), std::string::npos);
    yes->SetModalResult(mrNo);
    EXPECT_EQ(yes->Kind(), bkCustom);

    struct Case {
        TBitBtnKind kind;
        const char* caption;
        int result;
    } cases[] = {{bkOK, "OK", mrOk},         {bkCancel, "Cancel", mrCancel}, {bkAbort, "Abort", mrAbort},
                 {bkRetry, "&Retry", mrRetry}, {bkIgnore, "&Ignore", mrIgnore}, {bkAll, "&All", mrAll},
                 {bkClose, "&Close", mrNone}, {bkHelp, "&Help", mrNone}};
    for (const Case& c : cases) {
        TBitBtn b(r.form);
        b.SetKind(c.kind);
        EXPECT_EQ(b.Caption(), c.caption);
        EXPECT_EQ(b.ModalResult(), c.result);
        // Among these kinds, only bkCancel makes the button a cancel button.
        EXPECT_EQ(b.Cancel(), c.kind == bkCancel);
        EXPECT_EQ(TBitBtn::KindGlyph(c.kind).Width(), 36);
    }
}
