/*
 * Builds and runs message dialogs. CreateMessageDialog(params) measures the text and button
 * captions in dialog units of the form's font, then places an optional drawn icon, a wrapping
 * label and a centred row of owner-drawn buttons. The short overload turns a type and a button set
 * into params and picks the default and cancel buttons. MessageDlg shows the result modally. A
 * button either sets its form's modal result or, when its result is mrNone, calls the process-wide
 * help handler. The form handles Enter, Escape, arrow and Tab moves, and accelerator letters.
 */
#include "ui/dialogs.h"

#include "core/published.h"
#include "platform/virtual_keys.h"
#include "ui/std/labels.h"

#include <algorithm>
#include <cctype>

namespace qva {

// The names follow enum order, the same order in which kTypeCaptions and MsgDlgButtonCaption are
// indexed by the enum's integer value.
QVA_DEFINE_ENUM_INFO(TMsgDlgType, "mtWarning", "mtError", "mtInformation", "mtConfirmation", "mtCustom")
QVA_DEFINE_ENUM_INFO(TMsgDlgBtn, "mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll",
                     "mbHelp")

namespace {

// The single process-wide help handler, built on first use. SetHelpHandler swaps into it and Press
// reads it.
THelpHandler& HelpHandler() {
    static THelpHandler handler;
    return handler;
}

// Insets every side by the same amount; for example, {0,0,75,23} shrunk by 1 gives {1,1,74,22}.
TRect Shrunk(const TRect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

// mbHelp maps to mrNone, which Press treats as a request for help rather than as closing the
// dialog. The trailing return covers values outside the enum.
int ButtonResult(TMsgDlgBtn b) {
    switch (b) {
        case mbYes: return mrYes;
        case mbNo: return mrNo;
        case mbOK: return mrOk;
        case mbCancel: return mrCancel;
        case mbAbort: return mrAbort;
        case mbRetry: return mrRetry;
        case mbIgnore: return mrIgnore;
        case mbAll: return mrAll;
        case mbHelp: return mrNone;
    }
    return mrNone;
}

// The letter after a single '&' of a caption, upper-cased; 0 when there is none.
char AccelChar(const std::string& caption) {
    // The bound i + 1 < size leaves a trailing '&' without a letter, and "&&" is stepped over as a
    // literal ampersand. For example, "Save && E&xit" gives 'X'.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// Declared early so that TMessageForm can hold a pointer to the default button.
class TDialogButton;

class TMessageForm : public TForm {
    QVA_CLASS(TMessageForm, TForm)
    using TForm::TForm;
    // CreateMessageDialog fills both fields from the cancel and default button indices.
    int CancelResult = mrNone;  // what Escape answers; mrNone: Escape does nothing
    // The default button. Enter presses it while no button has the focus, and OnActivate gives it
    // the focus.
    TDialogButton* Initial = nullptr;

protected:
    void KeyDown(uint16_t& key, TShiftState shift) override;
};

class TDialogButton : public TCustomControl {
    QVA_CLASS(TDialogButton, TCustomControl)
    explicit TDialogButton(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    // The modal result this button sets; mrNone turns it into a help button.
    int Result = mrOk;
    bool IsDefault = false;
    int HelpContext = 0;

    // Shared by click, Space, Enter and accelerator keys. The result is only set when the parent
    // is a TForm.
    void Press() {
        if (Result == mrNone) {
            if (HelpHandler()) HelpHandler()(HelpContext);
            return;
        }
        if (auto* f = dynamic_cast<TForm*>(Parent())) f->SetModalResult(Result);
    }

protected:
    void Paint() override {
        TCanvas& c = Canvas();
        TRect r = ClientRect();
        // The focused button, or the default one while no button has the focus, wears the black
        // outline that tells Enter where it goes.
        const bool marked = Focused() || (IsDefault && !AnotherButtonFocused());
        // The one-pixel outline takes the outer ring, so the face and edge are drawn inside it.
        if (marked) {
            c.Brush.Color = clWindowFrame;
            c.Brush.Style = bsSolid;
            c.FrameRect(r);
            r = Shrunk(r, 1);
        }
        c.Brush.Color = clBtnFace;
        c.Brush.Style = bsSolid;
        c.FillRect(r);
        TRect edge = r;
        // A pressed button gets a flat shadow frame, and its text and focus rectangle shift one
        // pixel down and right.
        if (down_) {
            c.Brush.Color = clBtnShadow;
            c.FrameRect(edge);
        } else {
            c.DrawEdge(edge, EDGE_RAISED, BF_RECT);
        }
        c.Brush.Style = bsClear;
        c.Font = Font();
        TRect text = r;
        if (down_) text = text.Offset(1, 1);
        c.DrawText(Caption(), text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        if (Focused()) c.DrawFocusRect(Shrunk(r, 3).Offset(down_ ? 1 : 0, down_ ? 1 : 0));
    }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        TCustomControl::MouseDown(button, shift, x, y);
        if (button != TMouseButton::Left) return;
        // The button takes the focus on a left press, so the outline moves to it before it is
        // drawn pressed.
        if (CanFocus()) SetFocus();
        SetDown(true);
    }
    void MouseMove(TShiftState shift, int x, int y) override {
        TCustomControl::MouseMove(shift, x, y);
        // While the left button is held, the face looks pressed only while the pointer is inside
        // the client area.
        if (shift & ssLeft) SetDown(ClientRect().Contains({x, y}));
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        SetDown(false);
        TCustomControl::MouseUp(button, shift, x, y);
    }
    void Click() override {
        TCustomControl::Click();
        Press();
    }
    void WndProc(TMessage& m) override {
        // The whole parent repaints because the default button's outline depends on whether some
        // other button holds the focus.
        if (m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS)
            if (Parent()) Parent()->Invalidate();  // the default button's outline follows the focus
        TCustomControl::WndProc(m);
    }
    void KeyDown(uint16_t& key, TShiftState shift) override {
        TCustomControl::KeyDown(key, shift);
        // Space presses the button; zeroing the key marks it as handled.
        if (key == VK_SPACE) {
            key = 0;
            Press();
        }
    }

private:
    // True when the top-level window's focused control is any TDialogButton, this one included;
    // Paint checks Focused() first.
    bool AnotherButtonFocused() const {
        const TWinControl* top = Parent();
        while (top && top->Parent()) top = top->Parent();
        return top && dynamic_cast<const TDialogButton*>(top->FocusedControl()) != nullptr;
    }
    void SetDown(bool v) {
        // Returning early skips a repaint on every mouse move that does not change the state.
        if (v == down_) return;
        down_ = v;
        Invalidate();
    }
    bool down_ = false;
};

// The four standard pictures, drawn the way the classic desktop draws its message icons.
class TDialogIcon : public TGraphicControl {
    QVA_CLASS(TDialogIcon, TGraphicControl)
    using TGraphicControl::TGraphicControl;
    // mtCustom draws nothing. The coordinates in Paint assume a 32 by 32 control, matching
    // iconSize.
    TMsgDlgType Kind = mtInformation;

protected:
    void Paint() override {
        TCanvas& c = Canvas();
        c.Pen.Color = clBlack;
        c.Pen.Width = 1;
        c.Brush.Style = bsSolid;
        switch (Kind) {
            case mtError: {
                c.Brush.Color = clRed;
                c.Ellipse(1, 1, 31, 31);
                c.Brush.Color = clWhite;
                c.Pen.Color = clWhite;
                // A cross of two thick diagonal bars.
                c.Polygon({{9, 11}, {11, 9}, {23, 21}, {21, 23}});
                c.Polygon({{21, 9}, {23, 11}, {11, 23}, {9, 21}});
                break;
            }
            case mtWarning: {
                c.Brush.Color = clYellow;
                c.Polygon({{16, 1}, {31, 29}, {1, 29}});
                c.Brush.Color = clBlack;
                // An exclamation mark: a bar, then a dot below it.
                c.FillRect({15, 9, 18, 21});
                c.FillRect({15, 23, 18, 26});
                break;
            }
            case mtInformation:
            case mtConfirmation: {
                // A white speech balloon with a blue letter.
                c.Brush.Color = clWhite;
                c.Ellipse(1, 1, 31, 26);
                // The white tail covers the balloon's outline where the two join. Two black lines
                // then redraw only the tail's outer edges, so no seam shows.
                c.Pen.Color = clWhite;
                c.Polygon({{9, 22}, {15, 24}, {7, 30}});
                c.Pen.Color = clBlack;
                c.MoveTo(15, 24);
                c.LineTo(7, 30);
                c.LineTo(9, 22);
                c.Brush.Color = clBlue;
                if (Kind == mtInformation) {
                    // The letter i: a dot, a stem and a foot.
                    c.FillRect({14, 5, 18, 9});
                    c.FillRect({14, 11, 18, 21});
                    c.FillRect({12, 19, 20, 21});
                } else {
                    c.Brush.Style = bsClear;
                    c.Font.SetName("Times New Roman");
                    c.Font.SetHeight(-20);
                    c.Font.SetStyle(fsBold);
                    c.Font.SetColor(clBlue);
                    TRect r{1, 1, 31, 26};
                    c.DrawText("?", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
                }
                break;
            }
            case mtCustom: break;
        }
    }
};


void TMessageForm::KeyDown(uint16_t& key, TShiftState shift) {
    TForm::KeyDown(key, shift);
    // focused is null when the focus is not on a button.
    auto* focused = dynamic_cast<TDialogButton*>(FocusedControl());
    std::vector<TDialogButton*> buttons;
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* b = dynamic_cast<TDialogButton*>(Controls(i))) buttons.push_back(b);
    if (key == VK_RETURN) {
        // Enter presses the focused button, or else the default one. With neither, the key is
        // still swallowed.
        TDialogButton* target = focused ? focused : Initial;
        key = 0;
        if (target) target->Press();
    } else if (key == VK_ESCAPE) {
        key = 0;
        // Escape is swallowed even when the dialog has no cancel button, so it never closes such a
        // dialog.
        if (CancelResult != mrNone) SetModalResult(CancelResult);
    } else if (key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
        // Tab moves forward unless Shift is held. Right and Down move forward, while Left and Up
        // move backward.
        const bool forward = key == VK_TAB ? !(shift & ssShift) : key == VK_RIGHT || key == VK_DOWN;
        key = 0;
        SelectNext(focused, forward);
    } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        if (shift & ssCtrl) return;
        for (TDialogButton* b : buttons)
            if (AccelChar(b->Caption()) == static_cast<char>(key)) {
                key = 0;
                if (b->CanFocus()) b->SetFocus();
                b->Press();
                return;
            }
    }
}

// Indexed by TMsgDlgType. The empty mtCustom entry is replaced by the application title when there
// is an application.
const char* const kTypeCaptions[] = {"Warning", "Error", "Information", "Confirm", ""};

}  // namespace

QVA_DEFINE_CLASS(TMessageForm) {}
QVA_DEFINE_CLASS(TDialogButton) {}
QVA_DEFINE_CLASS(TDialogIcon) {}

const std::string& MsgDlgButtonCaption(TMsgDlgBtn button) {
    // OK and Cancel carry no accelerator, since Enter and Escape already reach them.
    static const std::string captions[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All",
                                           "&Help"};
    return captions[static_cast<int>(button)];
}

// Returns the previous handler so the caller can put it back.
THelpHandler SetHelpHandler(THelpHandler handler) {
    std::swap(HelpHandler(), handler);
    return handler;
}

std::unique_ptr<TForm> CreateMessageDialog(const TMessageDialogParams& params) {
    // The form has no owner, so the caller owns it through the unique_ptr. Controls created with
    // the form as owner belong to it.
    auto form = std::make_unique<TMessageForm>(nullptr);
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons({biSystemMenu});
    form->SetCaption(params.Caption);
    form->SetPosition(poScreenCenter);
    form->SetFormStyle(fsStayOnTop);
    form->SetKeyPreview(true);

    // Spacing in dialog units of the dialog's font, as the classic dialogs are laid out.
    TCanvas measure;
    measure.Font = form->Font();
    // Measuring 52 letters and dividing by 26 gives twice the average width, so adding 1 and
    // halving rounds it. For example, 364 / 26 = 14, and (14 + 1) / 2 = 7. The max keeps it at
    // least 1.
    const int avgWidth =
        std::max(1, (measure.TextWidth("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
    const int unitY = std::max(1, measure.TextMetrics().Height);
    // Horizontal units are quarters of the average width and vertical units are eighths of the
    // height, both rounded. With avgWidth 7, dx(50) = (350 + 2) / 4 = 88; with unitY 16, dy(14) =
    // (224 + 4) / 8 = 28.
    auto dx = [&](int units) { return (units * avgWidth + 2) / 4; };
    auto dy = [&](int units) { return (units * unitY + 4) / 8; };
    const int horzMargin = dx(8), vertMargin = dy(8), horzSpacing = dx(10), vertSpacing = dy(10);
    const int buttonSpacing = dx(4), buttonHeight = dy(14);
    int buttonWidth = dx(50);
    for (size_t i = 0; i < params.Buttons.size(); ++i) {
        // A non-empty custom caption wins over the standard one, the same rule the buttons use
        // below.
        const std::string& caption = i < params.ButtonCaptions.size() && !params.ButtonCaptions[i].empty()
                                         ? params.ButtonCaptions[i]
                                         : MsgDlgButtonCaption(params.Buttons[i]);
        TRect r{0, 0, 0, 0};
        measure.DrawText(caption, r, DT_CALCRECT | DT_SINGLELINE);
        buttonWidth = std::max(buttonWidth, r.Right + dx(8));
    }

    const int screenWidth = Screen() ? Screen()->Width() : 640;
    // Text wraps at half the screen width, but at least 64 pixels; 640 is assumed when there is no
    // screen. DT_CALCRECT then narrows and heightens the rectangle to what the text uses.
    TRect textRect{0, 0, std::max(64, screenWidth / 2), 0};
    // Measured as the label draws it: wrapped at blanks, tabs expanded, '&' shown as it is.
    measure.DrawText(params.Text, textRect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    const bool hasIcon = params.Icon != mtCustom;
    const int iconSize = 32;
    const int textLeft = hasIcon ? iconSize + horzSpacing : 0;
    const int iconTextWidth = textLeft + textRect.Width();
    const int iconTextHeight = hasIcon ? std::max(iconSize, textRect.Height()) : textRect.Height();
    const int count = static_cast<int>(params.Buttons.size());
    // For example, two buttons of 88 with spacing 7 make a row 183 wide.
    const int groupWidth = count > 0 ? count * buttonWidth + (count - 1) * buttonSpacing : 0;
    form->SetClientWidth(std::max(iconTextWidth, groupWidth) + 2 * horzMargin);
    // Without buttons, neither the button row nor the spacing above it is counted.
    form->SetClientHeight(iconTextHeight + (count > 0 ? vertSpacing + buttonHeight : 0) + 2 * vertMargin);

    if (hasIcon) {
        auto* icon = new TDialogIcon(form.get());
        icon->Kind = params.Icon;
        icon->SetBounds(horzMargin, vertMargin, iconSize, iconSize);
        icon->SetParent(form.get());
    }
    auto* text = new TLabel(form.get());
    text->SetAutoSize(false);
    text->SetWordWrap(true);
    text->SetShowAccelChar(false);
    text->SetTransparent(true);
    text->SetBounds(horzMargin + textLeft, vertMargin, textRect.Width(), textRect.Height());
    text->SetCaption(params.Text);
    text->SetParent(form.get());

    // Starting at half the leftover width centres the button row.
    int x = (form->ClientWidth() - groupWidth) / 2;
    const int y = vertMargin + iconTextHeight + vertSpacing;
    for (int i = 0; i < count; ++i) {
        auto* b = new TDialogButton(form.get());
        const size_t at = static_cast<size_t>(i);
        b->SetCaption(at < params.ButtonCaptions.size() && !params.ButtonCaptions[at].empty()
                          ? params.ButtonCaptions[at]
                          : MsgDlgButtonCaption(params.Buttons[at]));
        b->Result = ButtonResult(params.Buttons[at]);
        b->HelpContext = params.HelpContext;
        // A DefaultButton or CancelButton of -1, or any index beyond the buttons, matches nothing,
        // leaving Initial null and CancelResult at mrNone.
        b->IsDefault = i == params.DefaultButton;
        b->SetBounds(x, y, buttonWidth, buttonHeight);
        b->SetParent(form.get());
        if (b->IsDefault) form->Initial = b;
        if (i == params.CancelButton) form->CancelResult = b->Result;
        x += buttonWidth + buttonSpacing;
    }
    // The default button takes the focus when the dialog appears.
    TMessageForm* raw = form.get();
    // The lambda lives in the form, so the raw pointer it holds cannot outlive the form. It only
    // moves the focus while nothing in the form has it yet.
    form->OnActivate = [raw](TObject*) {
        if (!raw->FocusedControl() && raw->Initial && raw->Initial->CanFocus()) raw->Initial->SetFocus();
    };
    return form;
}

// Buttons are always listed in enum order. The default is the first of OK, Yes and Retry that is
// present, else the first button; the cancel button is Cancel, then No, then OK. For {mbYes,
// mbNo}, Yes is the default and Escape answers mrNo.
std::unique_ptr<TForm> CreateMessageDialog(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    TMessageDialogParams params;
    params.Text = text;
    params.Icon = type;
    params.Caption = kTypeCaptions[static_cast<int>(type)];
    if (type == mtCustom && Application()) params.Caption = Application()->Title();
    for (int b = mbYes; b <= mbHelp; ++b)
        if (buttons.Contains(static_cast<TMsgDlgBtn>(b))) params.Buttons.push_back(static_cast<TMsgDlgBtn>(b));
    auto indexOf = [&](TMsgDlgBtn b) {
        auto it = std::find(params.Buttons.begin(), params.Buttons.end(), b);
        return it == params.Buttons.end() ? -1 : static_cast<int>(it - params.Buttons.begin());
    };
    params.DefaultButton = indexOf(mbOK);
    if (params.DefaultButton < 0) params.DefaultButton = indexOf(mbYes);
    if (params.DefaultButton < 0) params.DefaultButton = indexOf(mbRetry);
    if (params.DefaultButton < 0 && !params.Buttons.empty()) params.DefaultButton = 0;
    params.CancelButton = indexOf(mbCancel);
    if (params.CancelButton < 0) params.CancelButton = indexOf(mbNo);
    if (params.CancelButton < 0) params.CancelButton = indexOf(mbOK);
    return CreateMessageDialog(params);
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
    TApplication* app = Application();
    if (!app) throw EComponentError("Message dialogs need the application object");
    std::unique_ptr<TForm> dlg = CreateMessageDialog(text, type, buttons);
    // The help context is set afterwards because the short overload takes none.
    if (auto* f = dynamic_cast<TMessageForm*>(dlg.get()))
        for (int i = 0; i < f->ControlCount(); ++i)
            if (auto* b = dynamic_cast<TDialogButton*>(f->Controls(i))) b->HelpContext = helpCtx;
    // Returns ShowModal's result; the dialog is destroyed when dlg goes out of scope.
    return app->ShowModal(*dlg);
}

// mtCustom gives no icon and the application title as the caption; the result is discarded.
void ShowMessage(const std::string& text) { MessageDlg(text, mtCustom, {mbOK}, 0); }

}  // namespace qva
