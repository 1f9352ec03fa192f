// Labels: text painted on the parent's surface, sized to the text, with an accelerator letter that
// moves the focus to a windowed control beside it.
#pragma once

#include "ui/controls.h"

namespace qva {

enum TTextLayout { tlTop, tlCenter, tlBottom };
QVA_DECLARE_ENUM_INFO(TTextLayout);

// True when `text` marks `ch` (ignoring case) as its accelerator with a single "&".
bool IsAccel(char ch, std::string_view text);

class TLabel : public TGraphicControl {
    QVA_CLASS(TLabel, TGraphicControl)
    explicit TLabel(TComponent* owner = nullptr);

    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    TWinControl* FocusControl() const { return focusControl_.Get(); }
    void SetFocusControl(TWinControl* c) { focusControl_ = c; }
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

protected:
    void WndProc(TMessage& m) override;
    void Paint() override;
    void Loaded() override;
    void CMTextChanged(TMessage& m) override;
    void CMFontChanged(TMessage& m) override;
    TColor DefaultColor() const override { return clBtnFace; }

private:
    // Draws (or with DT_CALCRECT measures) the caption in `r` as the label's settings say.
    void DoDrawText(TCanvas& canvas, TRect& r, uint32_t flags);
    // Fits the bounds to the text when AutoSize is on, keeping the aligned edge where it is.
    void AdjustBounds();

    TAlignment alignment_ = taLeftJustify;
    bool autoSize_ = true;
    TComponentRef<TWinControl> focusControl_;
    TTextLayout layout_ = tlTop;
    bool showAccelChar_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
};

void RegisterLabelClasses();

}  // namespace qva
