/*
 * Implements a label that draws its Caption on a graphic control, optionally wrapped, aligned
 * left, right or centre and placed at the top, middle or bottom, with an embossed look when
 * disabled. DoDrawText both measures and draws, so AdjustBounds sizes the label by the same rules
 * Paint draws with. An ampersand marks an accelerator letter unless ShowAccelChar is off; when
 * that letter arrives as a dialog character, the label moves the focus to its FocusControl.
 */
#include "ui/std/labels.h"

#include "core/class_registry.h"
#include "core/strings.h"

namespace qva {

QVA_DEFINE_ENUM_INFO(TTextLayout, "tlTop", "tlCenter", "tlBottom")

QVA_DEFINE_CLASS(TLabel) {
    c.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment).Default(taLeftJustify)
     .Bool("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize).Default(true)
     .Ref("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl)
     .Enum("Layout", &TLabel::Layout, &TLabel::SetLayout).Default(tlTop)
     .Bool("ParentColor", static_cast<bool (TLabel::*)() const>(&TLabel::ParentColor),
           static_cast<void (TLabel::*)(bool)>(&TLabel::SetParentColor)).Default(true)
     .Bool("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar).Default(true)
     .Bool("Transparent", &TLabel::Transparent, &TLabel::SetTransparent).Default(false)
     .Bool("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap).Default(false);
}

// Compares the letter after the first single "&" with ch, ignoring case; "&&" is a literal
// ampersand and is skipped. Example: "Save && &Quit" matches 'q', and a trailing "&" matches
// nothing.
bool IsAccel(char ch, std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return SameText(std::string_view(&text[i + 1], 1), std::string_view(&ch, 1));
    }
    return false;
}

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    auto s = ControlStyle();
    s.Include(csOpaque);
    s.Include(csReplicatable);
    SetControlStyle(s);
    SetBounds(0, 0, 65, 17);
    SetColor(clBtnFace);
    SetParentColor(true);
}

void TLabel::SetAlignment(TAlignment a) {
    if (a == alignment_) return;
    alignment_ = a;
    Invalidate();
}

void TLabel::SetAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    // Turning AutoSize on resizes the label at once.
    AdjustBounds();
}

void TLabel::SetLayout(TTextLayout l) {
    if (l == layout_) return;
    layout_ = l;
    Invalidate();
}

void TLabel::SetShowAccelChar(bool v) {
    if (v == showAccelChar_) return;
    showAccelChar_ = v;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool v) {
    if (v == transparent_) return;
    transparent_ = v;
    // A transparent label lets its parent paint beneath it.
    auto s = ControlStyle();
    v ? s.Exclude(csOpaque) : s.Include(csOpaque);
    SetControlStyle(s);
    Invalidate();
}

void TLabel::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    AdjustBounds();
    Invalidate();
}

void TLabel::DoDrawText(TCanvas& canvas, TRect& r, uint32_t flags) {
    std::string text = Caption();
    // An empty caption (or a lone "&") still measures one line high.
    if ((flags & DT_CALCRECT) && (text.empty() || (showAccelChar_ && text == "&"))) text += ' ';
    // Without accelerators an ampersand is drawn as itself.
    if (!showAccelChar_) flags |= DT_NOPREFIX;
    canvas.Font = font_;
    if (!Enabled()) {
        // The embossed look of disabled text: a highlight copy one pixel down-right, the shadow on top.
        TRect shifted = r.Offset(1, 1);
        canvas.Font.SetColor(clBtnHighlight);
        canvas.DrawText(text, shifted, flags);
        canvas.Font.SetColor(clBtnShadow);
        canvas.DrawText(text, r, flags);
        // The measured rectangle grows one pixel each way to hold the shifted highlight copy.
        if (flags & DT_CALCRECT) r = {r.Left, r.Top, r.Right + 1, r.Bottom + 1};
    } else {
        canvas.DrawText(text, r, flags);
    }
}

void TLabel::Paint() {
    TCanvas& canvas = Canvas();
    if (!transparent_) {
        canvas.Brush.Color = Color();
        canvas.Brush.Style = bsSolid;
        canvas.FillRect(ClientRect());
    }
    canvas.Brush.Style = bsClear;
    TRect r = ClientRect();
    uint32_t flags = DT_EXPANDTABS | (wordWrap_ ? DT_WORDBREAK : 0u);
    flags |= alignment_ == taRightJustify ? DT_RIGHT : alignment_ == taCenter ? DT_CENTER : DT_LEFT;
    if (layout_ != tlTop) {
        TRect calc = r;
        DoDrawText(canvas, calc, flags | DT_CALCRECT);
        // Example: a label 40 high whose text measures 16 high moves down 12 when centred and 24
        // at the bottom.
        const int dy = layout_ == tlBottom ? Height() - calc.Bottom : (Height() - calc.Bottom) / 2;
        r = r.Offset(0, dy);
    }
    DoDrawText(canvas, r, flags);
}

void TLabel::AdjustBounds() {
    // Sizing waits while a form file is read; Loaded does it once at the end.
    if (!autoSize_ || HasState(csReading) || HasState(csLoading)) return;
    TCanvas measure;
    TRect r = ClientRect();
    DoDrawText(measure, r, DT_EXPANDTABS | DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : 0u));
    int x = Left();
    // A right-justified label keeps its right edge. Example: left 10, width 65 and a measured
    // width of 40 move the left to 35.
    if (alignment_ == taRightJustify) x += Width() - r.Right;
    SetBounds(x, Top(), r.Right, r.Bottom);
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TLabel::CMTextChanged(TMessage& m) {
    Invalidate();
    // The caption's new size may change the label's bounds.
    AdjustBounds();
}

void TLabel::CMFontChanged(TMessage& m) {
    TGraphicControl::CMFontChanged(m);
    AdjustBounds();
}

void TLabel::WndProc(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR) {
        // The accelerator letter moves the focus to the control the label names.
        TWinControl* target = focusControl_.Get();
        // Each condition must hold: a target, an enabled label showing accelerators, the matching
        // letter and a target able to take focus.
        if (target && Enabled() && showAccelChar_ && IsAccel(static_cast<char>(m.WParam), Caption()) && target->CanFocus()) {
            target->SetFocus();
            m.Result = 1;
        }
        // Dialog characters stop here whether or not they matched; Result 1 marks a handled one.
        return;
    }
    TGraphicControl::WndProc(m);
}

void RegisterLabelClasses() {
    RegisterControlClasses();
    RegisterClass(TLabel::StaticClass());
}

}  // namespace qva
