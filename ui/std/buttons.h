// Buttons of dialogs and tool bars: push buttons with a modal result, bitmap buttons of the stock
// kinds (OK, Cancel, Yes, ...), speed buttons latched in groups, check boxes and radio buttons.
//
// Keyboard: a focused button answers Space (pressed while the key is held, clicked on release)
// and Enter; otherwise Enter clicks the dialog's Default button and Escape its Cancel button.
// Both arrive as CM_DIALOGKEY, which the window offers its controls for keys the focused control
// left. An accelerator ("&OK") arrives as CM_DIALOGCHAR: typed with Alt anywhere, or plain when
// the focused control does not take characters (WM_GETDLGCODE without DLGC_WANTCHARS).
#pragma once

#include "ui/controls.h"
#include "ui/graphics/bitmap.h"
#include "ui/std/classic_draw.h"
#include "ui/std/labels.h"  // IsAccel

#include <memory>
#include <string>

namespace qva {

class TForm;

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
QVA_DECLARE_ENUM_INFO(TButtonLayout);
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll };
QVA_DECLARE_ENUM_INFO(TBitBtnKind);
// Kept for form files that name it; every style draws the same classic face here.
enum TButtonStyle { bsAutoDetect, bsWin31, bsNew };
QVA_DECLARE_ENUM_INFO(TButtonStyle);
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
QVA_DECLARE_ENUM_INFO(TCheckBoxState);

// The form a control lies on; null when it is on none.
TForm* GetParentForm(const TControl* control);

// A bitmap property as form files hold it: `Glyph.Data = {...}`, the BMP file after its size.
class TGlyphBitmap : public TPersistent {
    QVA_CLASS(TGlyphBitmap, TPersistent)
    TGlyphBitmap() = default;
    TBitmap& Bitmap() { return bitmap_; }
    const TBitmap& Bitmap() const { return bitmap_; }
    bool Empty() const { return bitmap_.Empty(); }
    void Assign(const TBitmap& source);
    void Clear();
    // Called after the picture changed (loaded, assigned, cleared).
    std::function<void()> OnChange;

protected:
    void DefineProperties(TFiler& filer) override;

private:
    TBitmap bitmap_;
};

// Where a glyph and a caption go inside a button face, as bit buttons and speed buttons lay
// them out: Margin -1 centres the pair, Spacing -1 spreads the free room evenly.
struct TGlyphLayout {
    TRect Glyph;
    TRect Text;
};
TGlyphLayout LayoutGlyphAndText(const TRect& client, TPoint glyphSize, TPoint textSize, TButtonLayout layout,
                                int margin, int spacing);

// The images a glyph bitmap holds side by side (up, disabled, down, latched).
enum class TGlyphState { Up, Disabled, Down, Exclusive };
// Draws the image of `state` from a glyph of `numGlyphs` images, transparent in the bitmap's
// bottom-left colour; a disabled state the bitmap lacks is drawn embossed from the up image.
void DrawGlyph(TCanvas& canvas, TPoint at, const TBitmap& glyph, int numGlyphs, TGlyphState state);

// ---- TButtonControl: what push buttons, check boxes and radio buttons share

class TButtonControl : public TWinControl {
    QVA_CLASS(TButtonControl, TWinControl)
    explicit TButtonControl(TComponent* owner = nullptr);

protected:
    void WndProc(TMessage& m) override;
    // The controls' answer to WM_GETDLGCODE.
    virtual LRESULT DialogCode() const { return DLGC_BUTTON; }
    // An accelerator of the caption clicks (push buttons) or selects (check boxes, radios).
    virtual void CMDialogChar(TMessage& m);
    virtual void CMDialogKey(TMessage& m) {}
    // The mouse press or held space key that will act on release.
    virtual void SetHeld(bool held);
    bool Held() const { return held_; }
    // What a completed press (mouse released inside, space released) does.
    virtual void Activate() { Click(); }
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void KeyUp(uint16_t& key, TShiftState shift) override;
    void WMSetFocus(TMessage& m) override;
    void WMKillFocus(TMessage& m) override;
    TColor DefaultColor() const override { return clBtnFace; }
    // The controls paint their whole area, so the erase step would only flicker.
    void WMEraseBkgnd(TMessage& m) override { m.Result = 1; }

    // The inherited properties whose defaults differ here, as the published list declares them.
    bool TabStopProp() const { return TabStop(); }
    void SetTabStopProp(bool v) { SetTabStop(v); }

private:
    bool held_ = false;
    bool mouseHeld_ = false;
    bool spaceHeld_ = false;
};

// ---- TButton

class TButton : public TButtonControl {
    QVA_CLASS(TButton, TButtonControl)
    explicit TButton(TComponent* owner = nullptr);

    bool Default() const { return default_; }
    void SetDefault(bool v);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v) { modalResult_ = v; }
    // The button Enter presses: the focused button, or the default one while no button has focus.
    bool IsActive() const;

    // Sets the form's modal result, then OnClick.
    void Click() override;

protected:
    LRESULT DialogCode() const override;
    void CMDialogKey(TMessage& m) override;
    void WMSetFocus(TMessage& m) override;
    void WMKillFocus(TMessage& m) override;
    void PaintWindow(TCanvas& canvas) override;
    // The face's content (caption, glyph) inside the bevels; `content` is shifted while pressed.
    virtual void PaintContent(TCanvas& canvas, const TRect& content);
    // Other buttons of the window redraw when focus moves, as the default ring moves with it.
    void RefreshActiveButtons();

private:
    bool default_ = false;
    bool cancel_ = false;
    int modalResult_ = 0;
};

// ---- TBitBtn

class TBitBtn : public TButton {
    QVA_CLASS(TBitBtn, TButton)
    explicit TBitBtn(TComponent* owner = nullptr);
    ~TBitBtn() override;

    TBitBtnKind Kind() const;
    // A stock kind sets its caption, modal result, default or cancel role and glyph.
    void SetKind(TBitBtnKind k);
    TGlyphBitmap* Glyph() const { return glyph_.get(); }
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);
    TButtonStyle Style() const { return style_; }
    void SetStyle(TButtonStyle s) { style_ = s; }

    // A Close button closes its form, a Help button does nothing more than OnClick here.
    void Click() override;

    // The caption and modal result a stock kind gives.
    static std::string KindCaption(TBitBtnKind k);
    static int KindModalResult(TBitBtnKind k);
    // The stock glyph of a kind (drawn, not loaded), 18 pixels square; empty for bkCustom.
    static TBitmap KindGlyph(TBitBtnKind k);

protected:
    void PaintContent(TCanvas& canvas, const TRect& content) override;

private:
    // The inherited properties a stock kind decides, stored only when they differ from it.
    bool CancelProp() const { return Cancel(); }
    void SetCancelProp(bool v) { SetCancel(v); }
    bool DefaultProp() const { return Default(); }
    void SetDefaultProp(bool v) { SetDefault(v); }
    int ModalResultProp() const { return ModalResult(); }
    void SetModalResultProp(int v) { SetModalResult(v); }
    std::string CaptionProp() const { return Caption(); }
    void SetCaptionProp(const std::string& v) { SetCaption(v); }
    // The glyph in use: the file's, else the kind's own.
    const TBitmap* CurrentGlyph() const;
    bool IsCustomCaption() const;
    bool IsCustomModalResult() const;
    bool IsCustomDefault() const;

    TBitBtnKind kind_ = bkCustom;
    std::unique_ptr<TGlyphBitmap> glyph_;
    mutable std::unique_ptr<TBitmap> kindGlyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
    TButtonStyle style_ = bsAutoDetect;
};

// ---- TSpeedButton: a graphic control, latched down in a group (same parent, same GroupIndex)

class TSpeedButton : public TGraphicControl {
    QVA_CLASS(TSpeedButton, TGraphicControl)
    explicit TSpeedButton(TComponent* owner = nullptr);
    ~TSpeedButton() override;

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v);
    // Only a grouped button stays down; setting it releases the others of its group.
    bool Down() const { return down_; }
    void SetDown(bool v);
    // Whether the group's down button may be clicked up (shared by the whole group).
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v);
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    TGlyphBitmap* Glyph() const { return glyph_.get(); }
    int NumGlyphs() const { return numGlyphs_; }
    void SetNumGlyphs(int n);
    TButtonLayout Layout() const { return layout_; }
    void SetLayout(TButtonLayout l);
    int Margin() const { return margin_; }
    void SetMargin(int v);
    int Spacing() const { return spacing_; }
    void SetSpacing(int v);

    void Click() override;

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void CMMouseEnter(TMessage& m) override;
    void CMMouseLeave(TMessage& m) override;
    TColor DefaultColor() const override { return clBtnFace; }
    void Loaded() override;

private:
    // Lets the other buttons of the group up when this one went down.
    void UpdateExclusive();
    template <class F>
    void ForEachInGroup(F f);

    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool flat_ = false;
    bool hot_ = false;
    bool pressing_ = false;  // the mouse holds it and is over it
    bool tracking_ = false;  // the mouse holds it
    std::unique_ptr<TGlyphBitmap> glyph_;
    int numGlyphs_ = 1;
    TButtonLayout layout_ = blGlyphLeft;
    int margin_ = -1;
    int spacing_ = 4;
};

// ---- TCheckBox

class TCheckBox : public TButtonControl {
    QVA_CLASS(TCheckBox, TButtonControl)
    explicit TCheckBox(TComponent* owner = nullptr);

    // taRightJustify (the default): the box left, the caption right of it; taLeftJustify the other way.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool AllowGrayed() const { return allowGrayed_; }
    void SetAllowGrayed(bool v) { allowGrayed_ = v; }
    bool Checked() const { return state_ == cbChecked; }
    void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
    // A change calls OnClick (not while loading).
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    // What a click does: unchecked -> checked (or greyed when allowed) -> unchecked; greyed -> checked.
    virtual void Toggle();

protected:
    void Activate() override { Toggle(); }
    void CMDialogChar(TMessage& m) override;
    void PaintWindow(TCanvas& canvas) override;

private:
    TAlignment alignment_ = taRightJustify;
    bool allowGrayed_ = false;
    TCheckBoxState state_ = cbUnchecked;
};

// ---- TRadioButton: radio buttons of the same parent exclude each other

class TRadioButton : public TButtonControl {
    QVA_CLASS(TRadioButton, TButtonControl)
    explicit TRadioButton(TComponent* owner = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    // Checking one unchecks its siblings and calls OnClick (not while loading); it also becomes the
    // group's tab stop.
    bool Checked() const { return checked_; }
    void SetChecked(bool v);

protected:
    LRESULT DialogCode() const override { return DLGC_BUTTON | DLGC_RADIOBUTTON; }
    void Activate() override { SetChecked(true); }
    void CMDialogChar(TMessage& m) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void PaintWindow(TCanvas& canvas) override;

private:
    bool RadioTabStop() const { return TabStop(); }
    void SetRadioTabStop(bool v) { SetTabStop(v); }

    TAlignment alignment_ = taRightJustify;
    bool checked_ = false;
};

void RegisterButtonClasses();

}  // namespace qva
