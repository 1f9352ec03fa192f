/*
 * Implements the button family: a shared push-button base, push buttons, bitmap buttons with stock
 * kinds, grouped speed buttons, check boxes and radio buttons. The base control turns mouse and
 * space-bar presses into a held look and acts on release through Activate; dialog characters and
 * keys reach buttons through WndProc. Painting of bit and speed buttons runs from DrawButtonFace,
 * which yields the content rectangle, into PaintGlyphAndCaption, which sizes the caption, places
 * glyph and text with LayoutGlyphAndText and draws the glyph image that matches the state with
 * DrawGlyph. Glyph bitmaps are streamed by TGlyphBitmap, whose OnChange callback makes the owning
 * button repaint. Each class definition lists its published properties with defaults and, for
 * TBitBtn, predicates that decide whether a value is written.
 */
#include "ui/std/buttons.h"

#include "core/binary_io.h"
#include "core/class_registry.h"
#include "core/filer.h"
#include "core/strings.h"
#include "ui/application.h"
#include "ui/forms.h"

#include <algorithm>
#include <array>

namespace qva {

// The names are listed in enumerator order; kKinds below is indexed by the TBitBtnKind ordinal and
// so follows the same order.
QVA_DEFINE_ENUM_INFO(TButtonLayout, "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom")
QVA_DEFINE_ENUM_INFO(TBitBtnKind, "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort",
                     "bkRetry", "bkIgnore", "bkAll")
QVA_DEFINE_ENUM_INFO(TButtonStyle, "bsAutoDetect", "bsWin31", "bsNew")
QVA_DEFINE_ENUM_INFO(TCheckBoxState, "cbUnchecked", "cbChecked", "cbGrayed")

// ---------------------------------------------------------------- helpers

TForm* GetParentForm(const TControl* control) {
    // Climbs to the outermost parent, so a button nested in panels still finds its form; the
    // result is null when the control is null or when the top of the chain is not a TForm.
    const TControl* c = control;
    while (c && c->Parent()) c = c->Parent();
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

namespace {

// Space, Return, Escape and the arrow keys act only when none of these modifiers is held, so
// chords pass through to other handlers.
constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;

// Pixels that carry a glyph's drawing: not the transparent colour, nor the white and face grey a
// glyph's background is painted in.
bool IsInk(uint32_t pixel, uint32_t transparent) {
    return pixel != transparent && pixel != 0xFFFFFF && pixel != 0xC0C0C0;
}

// The embossed image of a glyph: its ink as a highlight one pixel down-right under a shadow.
void DrawEmbossed(TCanvas& canvas, TPoint at, const TSurface& src, const TRect& srcRect, uint32_t transparent) {
    // The highlight pass runs first and the shadow pass paints over it, so the highlight stays
    // visible only where the shifted copy sticks out past the ink. Pixels are placed relative to
    // srcRect's top-left, so any cell of a strip can be embossed at `at`.
    for (int pass = 0; pass < 2; ++pass) {
        const TColor color = pass == 0 ? clBtnHighlight : clBtnShadow;
        const int d = pass == 0 ? 1 : 0;
        for (int y = srcRect.Top; y < srcRect.Bottom; ++y)
            for (int x = srcRect.Left; x < srcRect.Right; ++x)
                if (IsInk(src.Pixel(x, y), transparent))
                    canvas.SetPixel(at.X + x - srcRect.Left + d, at.Y + y - srcRect.Top + d, color);
    }
}

// Only what `r` (the control's client area) shows of a caption measured single-line.
TPoint MeasureCaption(TCanvas& canvas, const std::string& caption) {
    // An empty caption measures as 0×0, which LayoutGlyphAndText reads as "no text" and uses to
    // drop the spacing.
    if (caption.empty()) return {0, 0};
    TRect m{0, 0, 0, 0};
    // DT_CALCRECT only grows `m` to the text's extent and draws nothing.
    canvas.DrawText(caption, m, DT_CALCRECT | DT_SINGLELINE);
    return {m.Width(), m.Height()};
}

// Glyph and caption of bit buttons and speed buttons.
void PaintGlyphAndCaption(TCanvas& canvas, const TRect& content, const TBitmap* glyph, int numGlyphs,
                          TGlyphState state, const std::string& caption, TButtonLayout layout, int margin,
                          int spacing, bool enabled) {
    TPoint glyphSize{0, 0};
    // The strip's width is shared among its images; for example, a 64-pixel strip with 4 images
    // gives 16-pixel glyphs. The max guards against division by zero when numGlyphs is 0.
    if (glyph && !glyph->Empty()) glyphSize = {glyph->Width() / std::max(1, numGlyphs), glyph->Height()};
    const TPoint textSize = MeasureCaption(canvas, caption);
    const TGlyphLayout place = LayoutGlyphAndText(content, glyphSize, textSize, layout, margin, spacing);
    if (glyphSize.X > 0) DrawGlyph(canvas, {place.Glyph.Left, place.Glyph.Top}, *glyph, numGlyphs, state);
    if (!caption.empty()) DrawCaption(canvas, caption, place.Text, DT_CENTER | DT_TOP | DT_SINGLELINE, enabled);
}

}  // namespace

// ---------------------------------------------------------------- glyphs

QVA_DEFINE_CLASS(TGlyphBitmap) {}

// Each change fires OnChange, which the owning buttons use to repaint.
void TGlyphBitmap::Assign(const TBitmap& source) {
    bitmap_.Assign(source);
    if (OnChange) OnChange();
}

void TGlyphBitmap::Clear() {
    bitmap_.Clear();
    if (OnChange) OnChange();
}

void TGlyphBitmap::DefineProperties(TFiler& filer) {
    inherited::DefineProperties(filer);
    // The platform's bitmap data: the size of the BMP file, then the file.
    filer.DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
            // The length prefix is checked against the bytes left in the stream before loading, so
            // a truncated form file raises EReadError instead of reading past its end. The cast
            // makes the comparison run in 64 bits.
            const uint32_t size = ReadU32(s);
            if (static_cast<int64_t>(size) > s.GetSize() - s.GetPosition()) throw EReadError("Bitmap data is truncated");
            bitmap_.LoadFromStream(s, size);
            if (OnChange) OnChange();
        },
        [this](TStream& s) {
            // The bitmap is first saved to a memory stream so that its length is known and can be
            // written ahead of the bytes, which is the layout the reader expects.
            TMemoryStream file;
            bitmap_.SaveToStream(file);
            WriteU32(s, static_cast<uint32_t>(file.GetSize()));
            s.WriteBuffer(file.Memory(), static_cast<size_t>(file.GetSize()));
        },
        !bitmap_.Empty());
}

// Positions along the main axis (x for left and right layouts, y for top and bottom) come from
// margin and spacing. A value of -1 means "compute it". The cross axis is centred. Both rectangles
// are returned in the same coordinates as `client`.
TGlyphLayout LayoutGlyphAndText(const TRect& client, TPoint glyphSize, TPoint textSize, TButtonLayout layout,
                                int margin, int spacing) {
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const int avail = horizontal ? client.Width() : client.Height();
    const int g = horizontal ? glyphSize.X : glyphSize.Y;
    const int t = horizontal ? textSize.X : textSize.Y;
    const bool both = g > 0 && t > 0;
    // With only a glyph or only a caption there is nothing to space apart. Forcing spacing to 0
    // also sends margin -1 to the second branch, which centres the single item.
    if (!both) spacing = 0;
    if (margin == -1) {
        if (spacing == -1) {
            // Both automatic: the free space is split three ways. For example, avail 75, glyph 16
            // and text 30 give margin = spacing = 29/3 = 9, so the glyph starts at 9 and the text
            // at 34, with the rounding remainder left at the far end.
            margin = spacing = (avail - g - t) / 3;
        } else {
            margin = (avail - g - spacing - t) / 2;
        }
    } else if (spacing == -1) {
        // Fixed margin, automatic spacing: half of what is left goes between the items. For
        // example, avail 75, margin 4, glyph 16 and text 30 give spacing 12. Only spacing is
        // floored at zero here; margin is used as computed.
        spacing = (avail - margin - g - t) / 2;
        if (spacing < 0) spacing = 0;
    }
    int glyphPos, textPos;
    if (layout == blGlyphLeft || layout == blGlyphTop) {
        glyphPos = margin;
        textPos = margin + g + spacing;
    } else {
        // Right and bottom layouts measure the margin from the far edge, with the text placed
        // before the glyph.
        glyphPos = avail - margin - g;
        textPos = glyphPos - spacing - t;
    }
    // Without a glyph the caption is centred whatever the layout says.
    if (g == 0) textPos = (avail - t) / 2;
    // Centres on the other axis, rounding the odd pixel downward. For example, a 25-pixel height
    // and a 16-pixel glyph give an offset of (25−16+1)/2 = 5.
    const auto cross = [&](int size) { return ((horizontal ? client.Height() : client.Width()) - size + 1) / 2; };
    TGlyphLayout out;
    if (horizontal) {
        out.Glyph = Bounds(client.Left + glyphPos, client.Top + cross(glyphSize.Y), glyphSize.X, glyphSize.Y);
        out.Text = Bounds(client.Left + textPos, client.Top + cross(textSize.Y), textSize.X, textSize.Y);
    } else {
        out.Glyph = Bounds(client.Left + cross(glyphSize.X), client.Top + glyphPos, glyphSize.X, glyphSize.Y);
        out.Text = Bounds(client.Left + cross(textSize.X), client.Top + textPos, textSize.X, textSize.Y);
    }
    return out;
}

void DrawGlyph(TCanvas& canvas, TPoint at, const TBitmap& glyph, int numGlyphs, TGlyphState state) {
    if (glyph.Empty()) return;
    // Strips hold at most four images. Their width w is the strip width divided by the clamped
    // count; for example, 72 pixels with 4 images gives 18-pixel images, where image n starts at x
    // = 18n.
    numGlyphs = std::clamp(numGlyphs, 1, 4);
    const int w = glyph.Width() / numGlyphs, h = glyph.Height();
    if (w <= 0) return;
    // The state's ordinal selects the image column.
    int index = static_cast<int>(state);
    // The bottom-left pixel of the strip defines the transparent colour for the whole strip and
    // for the emboss.
    const uint32_t transparent = glyph.Surface().Pixel(0, h - 1);
    // A state that has no image of its own falls back. Disabled gets an embossed copy of the first
    // image, and any other state draws the first image.
    if (index >= numGlyphs) {
        if (state == TGlyphState::Disabled) {
            DrawEmbossed(canvas, at, glyph.Surface(), Bounds(0, 0, w, h), transparent);
            return;
        }
        index = 0;
    }
    canvas.TransparentCopy(Bounds(at.X, at.Y, w, h), glyph.Surface(), Bounds(index * w, 0, w, h),
                           PixelToColor(transparent));
}

// ---------------------------------------------------------------- TButtonControl

QVA_DEFINE_CLASS(TButtonControl) {
    // The default here matches the SetTabStop(true) in the constructor, so an unchanged button
    // does not write TabStop.
    c.Bool("TabStop", &TButtonControl::TabStopProp, &TButtonControl::SetTabStopProp).Default(true);
}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetColor(clBtnFace);
    // Presses act on release through Activate, which check boxes and radio buttons redefine.
    auto s = ControlStyle();
    s.Exclude(csClickEvents);
    s.Exclude(csDoubleClicks);
    SetControlStyle(s);
}

// Dialog codes and dialog char/key messages are answered here and go no further. The virtual
// handlers let TButton, TCheckBox and TRadioButton supply their own behaviour.
void TButtonControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_GETDLGCODE: m.Result = DialogCode(); return;
        case CM_DIALOGCHAR: return CMDialogChar(m);
        case CM_DIALOGKEY: return CMDialogKey(m);
        default: TWinControl::WndProc(m);
    }
}

void TButtonControl::CMDialogChar(TMessage& m) {
    // Setting Result to 1 tells the sender the accelerator was consumed. An unmatched character
    // leaves Result untouched, so the sender can try other controls.
    if (IsAccel(static_cast<char>(m.WParam), Caption()) && CanFocus()) {
        Click();
        m.Result = 1;
    }
}

void TButtonControl::SetHeld(bool held) {
    // held_ is the pressed look only. It is driven by two sources, mouseHeld_ and spaceHeld_, and
    // repaints only on a real change.
    if (held == held_) return;
    held_ = held;
    Invalidate();
}

void TButtonControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left) {
        if (CanFocus() && !Focused()) SetFocus();
        // The left button also takes focus, matching how the space bar works only on a focused
        // button.
        mouseHeld_ = true;
        SetHeld(true);
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TButtonControl::MouseMove(TShiftState shift, int x, int y) {
    // Dragged off, the button comes up; back over it, it goes down again.
    if (mouseHeld_) SetHeld(ClientRect().Contains({x, y}));
    TWinControl::MouseMove(shift, x, y);
}

void TButtonControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left && mouseHeld_) {
        mouseHeld_ = false;
        // Computed before SetHeld below changes held_. The button acts only if it still looked
        // pressed, meaning the pointer was back over it, and the release happened inside.
        const bool act = held_ && ClientRect().Contains({x, y});
        // If the space bar is still down, the button stays pressed for the keyboard.
        SetHeld(spaceHeld_);
        if (act) Activate();
    }
    TWinControl::MouseUp(button, shift, x, y);
}

void TButtonControl::KeyDown(uint16_t& key, TShiftState shift) {
    // The inherited KeyDown runs first, so key handlers see the space before it is consumed by
    // setting key to 0.
    TWinControl::KeyDown(key, shift);
    // A space with Shift, Alt or Ctrl is left to other handlers.
    if (key == VK_SPACE && !(shift & kModifiers)) {
        spaceHeld_ = true;
        SetHeld(true);
        key = 0;
    }
}

void TButtonControl::KeyUp(uint16_t& key, TShiftState shift) {
    TWinControl::KeyUp(key, shift);
    if (key == VK_SPACE && spaceHeld_) {
        spaceHeld_ = false;
        SetHeld(mouseHeld_);
        key = 0;
        if (!mouseHeld_) Activate();
    }
}

void TButtonControl::WMSetFocus(TMessage& m) {
    Invalidate();
    TWinControl::WMSetFocus(m);
}

void TButtonControl::WMKillFocus(TMessage& m) {
    // A button losing focus lets go of a held space bar without acting.
    spaceHeld_ = false;
    // A button that the mouse still holds keeps its pressed look; it comes up on MouseUp.
    if (!mouseHeld_) SetHeld(false);
    Invalidate();
    TWinControl::WMKillFocus(m);
}

// ---------------------------------------------------------------- TButton

QVA_DEFINE_CLASS(TButton) {
    // Cancel and Default pick the button that CMDialogKey triggers for Escape and Return;
    // ModalResult is handed to the parent form on Click.
    c.Bool("Cancel", &TButton::Cancel, &TButton::SetCancel).Default(false)
     .Bool("Default", &TButton::Default, &TButton::SetDefault).Default(false)
     .Int("ModalResult", &TButton::ModalResult, &TButton::SetModalResult).Default(0);
}

// Sets the default size, which stays until a form file or caller sets other bounds.
TButton::TButton(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 75, 25); }

void TButton::SetDefault(bool v) {
    if (v == default_) return;
    default_ = v;
    Invalidate();
}

// A button is drawn and treated as the default when it has focus, or when it is marked Default and
// no push button in its top-level window has focus. The focused button takes over Return.
bool TButton::IsActive() const {
    if (Focused()) return true;
    if (!default_) return false;
    TWinControl* top = const_cast<TButton*>(this)->TopLevel();
    // Any focused control that is not a TButton, such as an edit box, leaves the Default button
    // active.
    return dynamic_cast<TButton*>(top->FocusedControl()) == nullptr;
}

void TButton::Click() {
    // The form's modal result is set before the inherited Click runs, so whatever that click
    // triggers already sees it on the form.
    if (modalResult_ != 0)
        if (TForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

LRESULT TButton::DialogCode() const {
    return DLGC_BUTTON | (IsActive() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::CMDialogKey(TMessage& m) {
    const auto key = static_cast<uint16_t>(m.WParam);
    const auto shift = static_cast<TShiftState>(m.LParam);
    if (shift & kModifiers) return;
    // Return goes to the active button and Escape to a Cancel button; a button that cannot take
    // focus ignores both.
    if (((key == VK_RETURN && IsActive()) || (key == VK_ESCAPE && cancel_)) && CanFocus()) {
        Click();
        m.Result = 1;
    }
}

void TButton::RefreshActiveButtons() {
    // This is an iterative depth-first walk over the windowed controls under the top-level window.
    // Default buttons are repainted because their active look depends on which control has focus.
    // Non-windowed controls are skipped and not descended into.
    std::vector<TWinControl*> stack{TopLevel()};
    while (!stack.empty()) {
        TWinControl* w = stack.back();
        stack.pop_back();
        for (int i = 0; i < w->ControlCount(); ++i) {
            auto* child = dynamic_cast<TWinControl*>(w->Controls(i));
            if (!child) continue;
            if (auto* b = dynamic_cast<TButton*>(child); b && b->Default()) b->Invalidate();
            stack.push_back(child);
        }
    }
}

void TButton::WMSetFocus(TMessage& m) {
    RefreshActiveButtons();
    TButtonControl::WMSetFocus(m);
}

void TButton::WMKillFocus(TMessage& m) {
    RefreshActiveButtons();
    TButtonControl::WMKillFocus(m);
}

void TButton::PaintWindow(TCanvas& canvas) {
    const TRect r = ClientRect();
    // DrawButtonFace returns the area inside the border, and PaintContent draws into it. The focus
    // rectangle is drawn last so it lies over the caption.
    const TRect content = DrawButtonFace(canvas, r, {.Pressed = Held(), .Default = IsActive(), .Color = Color()});
    canvas.Font = Font();
    PaintContent(canvas, content);
    if (Focused()) canvas.DrawFocusRect(ButtonFocusRect(r));
}

void TButton::PaintContent(TCanvas& canvas, const TRect& content) {
    DrawCaption(canvas, Caption(), content, DT_CENTER | DT_VCENTER | DT_SINGLELINE, Enabled());
}

// ---------------------------------------------------------------- TBitBtn

namespace {

struct TKindInfo {
    const char* Caption;
    int ModalResult;
};
// Indexed by the TBitBtnKind ordinal: for each kind, the caption and modal result that a stock
// button takes. The 11 rows must stay in the enum's order.
constexpr std::array<TKindInfo, 11> kKinds{{
    {"", mrNone},
    {"OK", mrOk},
    {"Cancel", mrCancel},
    {"&Help", mrNone},
    {"&Yes", mrYes},
    {"&No", mrNo},
    {"&Close", mrNone},
    {"Abort", mrAbort},
    {"&Retry", mrRetry},
    {"&Ignore", mrIgnore},
    {"&All", mrAll},
}};

// These decide which stock kinds answer Return (OK and Yes) and which answer Escape (Cancel and
// No).
bool KindIsDefault(TBitBtnKind k) { return k == bkOK || k == bkYes; }
bool KindIsCancel(TBitBtnKind k) { return k == bkCancel || k == bkNo; }

// The stock glyphs' transparent background (the bottom-left pixel) and size.
constexpr TColor kGlyphBack = clOlive;
constexpr int kGlyphSize = 18;

// Only the pen width is restored afterwards; the pen colour stays at `color` for whatever is drawn
// next.
void ThickLine(TCanvas& c, std::initializer_list<TPoint> points, TColor color, int width) {
    c.Pen.Color = color;
    c.Pen.Width = width;
    c.Polyline(std::vector<TPoint>(points));
    c.Pen.Width = 1;
}

// Draws a kind's stock image in the 18×18 cell at the canvas origin. Brush and pen are set per
// case, and bkCustom draws nothing.
void DrawKindImage(TCanvas& c, TBitBtnKind kind) {
    c.Brush.Style = bsSolid;
    switch (kind) {
        case bkOK:
        case bkYes:
            ThickLine(c, {{3, 9}, {7, 13}, {15, 4}}, clGreen, 3);
            break;
        case bkAll:
            ThickLine(c, {{1, 7}, {4, 10}, {10, 3}}, clGreen, 2);
            ThickLine(c, {{6, 11}, {9, 14}, {16, 6}}, clGreen, 2);
            break;
        case bkCancel:
            ThickLine(c, {{4, 4}, {14, 14}}, clRed, 3);
            ThickLine(c, {{14, 4}, {4, 14}}, clRed, 3);
            break;
        case bkNo:
            c.Brush.Style = bsClear;
            c.Pen.Color = clRed;
            c.Pen.Width = 2;
            c.Ellipse(2, 2, 16, 16);
            c.Pen.Width = 1;
            ThickLine(c, {{5, 12}, {12, 5}}, clRed, 2);
            break;
        case bkAbort:
            c.Brush.Color = clRed;
            c.Pen.Color = clMaroon;
            c.Ellipse(1, 1, 17, 17);
            ThickLine(c, {{6, 6}, {11, 11}}, clWhite, 2);
            ThickLine(c, {{11, 6}, {6, 11}}, clWhite, 2);
            break;
        case bkHelp:
            ThickLine(c, {{5, 6}, {6, 3}, {9, 2}, {12, 3}, {13, 6}, {9, 9}, {9, 11}}, clNavy, 2);
            c.Brush.Color = clNavy;
            c.FillRect({8, 13, 11, 16});
            break;
        case bkClose:
            // An open door in its frame.
            c.Brush.Color = clOlive;
            c.Pen.Color = clBlack;
            c.Rectangle(4, 1, 14, 17);
            c.Brush.Color = clYellow;
            c.Polygon({{4, 1}, {10, 3}, {10, 17}, {4, 16}});
            c.Brush.Color = clBlack;
            c.FillRect({8, 9, 9, 11});
            break;
        case bkRetry:
            ThickLine(c, {{14, 9}, {13, 13}, {9, 15}, {5, 13}, {3, 9}, {5, 5}, {9, 3}, {12, 4}}, clGreen, 2);
            c.Brush.Color = clGreen;
            c.Pen.Color = clGreen;
            c.Polygon({{11, 1}, {15, 4}, {11, 7}});
            break;
        case bkIgnore:
            // Someone walking past.
            c.Brush.Color = clBlack;
            c.Pen.Color = clBlack;
            c.Ellipse(7, 1, 11, 5);
            ThickLine(c, {{9, 5}, {8, 11}}, clBlack, 2);
            ThickLine(c, {{8, 11}, {5, 16}}, clBlack, 2);
            ThickLine(c, {{8, 11}, {12, 16}}, clBlack, 2);
            ThickLine(c, {{5, 8}, {9, 6}, {13, 9}}, clBlack, 1);
            break;
        case bkCustom:
            break;
    }
}

}  // namespace

// The Stored predicates keep a stock kind's implied Cancel, Default, Caption and ModalResult out
// of the form file, so only Kind is written. Once the button counts as custom, those values are
// written again.
QVA_DEFINE_CLASS(TBitBtn) {
    c.Bool("Cancel", &TBitBtn::CancelProp, &TBitBtn::SetCancelProp).Default(false).Stored(&TBitBtn::IsCustomDefault)
     .Str("Caption", &TBitBtn::CaptionProp, &TBitBtn::SetCaptionProp).Stored(&TBitBtn::IsCustomCaption)
     .Bool("Default", &TBitBtn::DefaultProp, &TBitBtn::SetDefaultProp).Default(false).Stored(&TBitBtn::IsCustomDefault)
     .Object("Glyph", &TBitBtn::Glyph)
     .Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(bkCustom)
     .Enum("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(blGlyphLeft)
     .Int("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(-1)
     .Int("ModalResult", &TBitBtn::ModalResultProp, &TBitBtn::SetModalResultProp).Default(0).Stored(&TBitBtn::IsCustomModalResult)
     .Int("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs).Default(1)
     .Int("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(4)
     .Enum("Style", &TBitBtn::Style, &TBitBtn::SetStyle).Default(bsAutoDetect);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner), glyph_(std::make_unique<TGlyphBitmap>()) {
    // Loading or clearing the user glyph repaints the button.
    glyph_->OnChange = [this] { Invalidate(); };
}

TBitBtn::~TBitBtn() = default;

std::string TBitBtn::KindCaption(TBitBtnKind k) { return kKinds[static_cast<size_t>(k)].Caption; }
int TBitBtn::KindModalResult(TBitBtnKind k) { return kKinds[static_cast<size_t>(k)].ModalResult; }

TBitmap TBitBtn::KindGlyph(TBitBtnKind k) {
    TBitmap bmp;
    if (k == bkCustom) return bmp;
    // Two images: the glyph and its disabled look, as the stock glyphs have always come.
    bmp.SetSize(kGlyphSize * 2, kGlyphSize);
    TCanvas& c = bmp.Canvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = kGlyphBack;
    c.FillRect({0, 0, kGlyphSize * 2, kGlyphSize});
    DrawKindImage(c, k);
    // Moving the window origin 18 pixels left makes logical (0,0) fall on the right cell, so the
    // emboss of the left cell is written into the second image slot.
    c.SetWindowOrg({-kGlyphSize, 0});
    DrawEmbossed(c, {0, 0}, bmp.Surface(), Bounds(0, 0, kGlyphSize, kGlyphSize), ColorToPixel(kGlyphBack));
    c.SetWindowOrg({0, 0});
    return bmp;
}

TBitBtnKind TBitBtn::Kind() const {
    // A stock button whose role was changed afterwards is a custom one.
    if (kind_ == bkCustom) return bkCustom;
    // A user glyph also makes the button custom, as do the Default and Cancel flags and the modal
    // result.
    if (KindIsDefault(kind_) != Default() || KindIsCancel(kind_) != Cancel() || ModalResult() != KindModalResult(kind_) ||
        !glyph_->Empty())
        return bkCustom;
    return kind_;
}

void TBitBtn::SetKind(TBitBtnKind k) {
    // The setter returns early only when the stored kind is still in effect. A stock button whose
    // role was changed reports bkCustom, so setting the same kind again reapplies its defaults.
    if (k == kind_ && k == Kind()) return;
    if (k != bkCustom) {
        SetDefault(KindIsDefault(k));
        SetCancel(KindIsCancel(k));
        // A form file names its caption before the kind; an empty one takes the kind's.
        if (!HasState(csLoading) || Caption().empty()) SetCaption(KindCaption(k));
        SetModalResult(KindModalResult(k));
        // While loading, a glyph already read from the form file is kept.
        if (!glyph_->Empty() && !HasState(csLoading)) glyph_->Clear();
        // The stock strips hold two images (normal and disabled), set here without repainting
        // because Invalidate follows.
        numGlyphs_ = 2;
    }
    kind_ = k;
    // Drops the cached stock strip so the next paint builds the image for the new kind.
    kindGlyph_.reset();
    Invalidate();
}

bool TBitBtn::IsCustomCaption() const { return Caption() != KindCaption(Kind()); }
bool TBitBtn::IsCustomModalResult() const { return Kind() == bkCustom; }
bool TBitBtn::IsCustomDefault() const { return Kind() == bkCustom; }

void TBitBtn::SetNumGlyphs(int n) {
    n = std::clamp(n, 1, 4);
    if (n == numGlyphs_) return;
    numGlyphs_ = n;
    Invalidate();
}

void TBitBtn::SetLayout(TButtonLayout l) {
    layout_ = l;
    Invalidate();
}

void TBitBtn::SetMargin(int v) {
    margin_ = std::max(-1, v);
    Invalidate();
}

void TBitBtn::SetSpacing(int v) {
    spacing_ = std::max(-1, v);
    Invalidate();
}

const TBitmap* TBitBtn::CurrentGlyph() const {
    // The user glyph wins. Otherwise the stock strip for the stored kind is built on first use and
    // cached in kindGlyph_. Because the stored kind_ is used, a stock button whose role was
    // changed still shows its stock image.
    if (!glyph_->Empty()) return &glyph_->Bitmap();
    if (kind_ == bkCustom) return nullptr;
    if (!kindGlyph_) kindGlyph_ = std::make_unique<TBitmap>(KindGlyph(kind_));
    return kindGlyph_.get();
}

void TBitBtn::Click() {
    // A Close button with a parent form closes that form and skips TButton::Click, so neither a
    // modal result nor the inherited click runs. Without a form it clicks like any button.
    if (Kind() == bkClose) {
        if (TForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

void TBitBtn::PaintContent(TCanvas& canvas, const TRect& content) {
    // Disabled takes priority over pressed, and bit buttons have no latched state.
    const TGlyphState state = !Enabled() ? TGlyphState::Disabled : Held() ? TGlyphState::Down : TGlyphState::Up;
    PaintGlyphAndCaption(canvas, content, CurrentGlyph(), numGlyphs_, state, Caption(), layout_, margin_, spacing_,
                         Enabled());
}

// ---------------------------------------------------------------- TSpeedButton

QVA_DEFINE_CLASS(TSpeedButton) {
    c.Bool("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(false)
     .Int("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(0)
     .Bool("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(false)
     .Bool("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(false)
     .Object("Glyph", &TSpeedButton::Glyph)
     .Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(blGlyphLeft)
     .Int("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin).Default(-1)
     .Int("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(1)
     .Int("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing).Default(4);
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner), glyph_(std::make_unique<TGlyphBitmap>()) {
    glyph_->OnChange = [this] { Invalidate(); };
    // Default size, with the button-face colour.
    SetBounds(0, 0, 23, 22);
    SetColor(clBtnFace);
    auto s = ControlStyle();
    s.Exclude(csClickEvents);  // clicks come from MouseUp, after the group is settled
    SetControlStyle(s);
}

TSpeedButton::~TSpeedButton() = default;

template <class F>
void TSpeedButton::ForEachInGroup(F f) {
    // Group 0, or having no parent, means the button belongs to no group. Members are siblings
    // under the same parent with the same index, not counting this one.
    if (groupIndex_ == 0 || !Parent()) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* b = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); b && b != this && b->groupIndex_ == groupIndex_)
            f(*b);
}

void TSpeedButton::UpdateExclusive() {
    ForEachInGroup([this](TSpeedButton& b) {
        // Writing down_ directly, rather than calling SetDown, bypasses the rule that keeps a down
        // button down; that rule would otherwise block raising it.
        if (down_ && b.down_) {
            b.down_ = false;
            b.Invalidate();
        }
        // AllowAllUp is shared by the group, so setting it on one member sets it on all of them.
        b.allowAllUp_ = allowAllUp_;
    });
}

void TSpeedButton::SetGroupIndex(int v) {
    if (v == groupIndex_) return;
    groupIndex_ = v;
    if (groupIndex_ == 0 && down_) {
        down_ = false;
        Invalidate();
    }
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool v) {
    // Outside loading, a button with no group cannot go down. While loading, Down may be read
    // before GroupIndex, so the value is let through and Loaded corrects it. The check that
    // follows means a down button in a group without AllowAllUp cannot be raised by
    // SetDown(false); it only comes up when another member goes down.
    if (groupIndex_ == 0 && !HasState(csLoading)) v = false;
    if (v == down_) return;
    // The last one down of a group stays down unless the group allows all up.
    if (down_ && !allowAllUp_ && !HasState(csLoading)) return;
    down_ = v;
    Invalidate();
    if (v) UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool v) {
    allowAllUp_ = v;
    UpdateExclusive();
}

void TSpeedButton::SetFlat(bool v) {
    flat_ = v;
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int n) {
    numGlyphs_ = std::clamp(n, 1, 4);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout l) {
    layout_ = l;
    Invalidate();
}

void TSpeedButton::SetMargin(int v) {
    margin_ = std::max(-1, v);
    Invalidate();
}

void TSpeedButton::SetSpacing(int v) {
    spacing_ = std::max(-1, v);
    Invalidate();
}

void TSpeedButton::Loaded() {
    TGraphicControl::Loaded();
    // Down in the file without a group: nothing to latch to.
    if (groupIndex_ == 0) down_ = false;
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::WndProc(TMessage& m) {
    if (m.Msg == CM_DIALOGCHAR) {
        // Accelerators are checked for Enabled and Showing instead of CanFocus, since a graphic
        // control takes no focus. They fire Click without toggling Down.
        if (IsAccel(static_cast<char>(m.WParam), Caption()) && Enabled() && Showing()) {
            Click();
            m.Result = 1;
        }
        // Every dialog character stops here, whether it matched or not.
        return;
    }
    TGraphicControl::WndProc(m);
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Unlike TButtonControl, the inherited handler runs first and tracking starts afterwards. A
    // disabled button or another mouse button starts no press.
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::Left || !Enabled()) return;
    tracking_ = true;
    pressing_ = true;
    Invalidate();
}

void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!tracking_) return;
    const bool over = ClientRect().Contains({x, y});
    // Repaints only when the pointer crosses the edge, not on every move inside.
    if (over != pressing_) {
        pressing_ = over;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == TMouseButton::Left && tracking_) {
        tracking_ = false;
        const bool clicked = ClientRect().Contains({x, y});
        pressing_ = false;
        Invalidate();
        if (clicked) {
            // A grouped button toggles before Click, so handlers see the new Down value. Without
            // AllowAllUp, clicking a down button leaves it down, but Click still fires.
            if (groupIndex_ != 0) SetDown(!down_);
            Click();
        }
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

void TSpeedButton::CMMouseEnter(TMessage& m) {
    hot_ = true;
    // The hot state only changes the look of flat buttons, so other buttons skip the repaint.
    if (flat_) Invalidate();
    TGraphicControl::CMMouseEnter(m);
}

void TSpeedButton::CMMouseLeave(TMessage& m) {
    hot_ = false;
    if (flat_) Invalidate();
    TGraphicControl::CMMouseLeave(m);
}

void TSpeedButton::Paint() {
    TCanvas& canvas = Canvas();
    // A latched button is drawn latched instead of pressed while being pressed, and a disabled
    // button never shows hot.
    const TButtonFace face{.Pressed = pressing_ && !down_, .Latched = down_, .Flat = flat_,
                           .Hot = hot_ && Enabled(), .Color = Color()};
    const TRect content = DrawButtonFace(canvas, ClientRect(), face);
    canvas.Font = Font();
    // Priority runs disabled, then latched (Exclusive), then pressed, then up.
    const TGlyphState state = !Enabled()           ? TGlyphState::Disabled
                              : down_              ? TGlyphState::Exclusive
                              : pressing_          ? TGlyphState::Down
                                                   : TGlyphState::Up;
    PaintGlyphAndCaption(canvas, content, glyph_->Empty() ? nullptr : &glyph_->Bitmap(), numGlyphs_, state, Caption(),
                         layout_, margin_, spacing_, Enabled());
}

// ---------------------------------------------------------------- check boxes and radio buttons

namespace {

// The mark beside its caption: left of it normally, right of it with taLeftJustify; the focus
// frame goes round the caption.
void PaintMarked(TCanvas& canvas, TButtonControl& control, TAlignment alignment, bool focused, int markSize,
                 const std::function<void(TPoint)>& drawMark) {
    const TRect client = control.ClientRect();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = control.Color();
    canvas.FillRect(client);
    canvas.Font = control.Font();
    // The mark is centred vertically. For example, a 17-pixel client and a 13-pixel mark give a
    // top of 2.
    const int markTop = (client.Height() - markSize) / 2;
    const bool markLeft = alignment != taLeftJustify;
    drawMark({markLeft ? 0 : client.Right - markSize, markTop});
    const std::string& caption = control.Caption();
    if (caption.empty()) return;
    const TPoint size = MeasureCaption(canvas, caption);
    // There is a 4-pixel gap between mark and text, with 1 pixel kept clear at the outer edge. For
    // example, a 97-wide client and a 13-pixel mark on the left give text from 17 to at most 96.
    const int textLeft = markLeft ? markSize + 4 : 1;
    const int textRight = markLeft ? client.Right - 1 : client.Right - markSize - 4;
    TRect text = Bounds(textLeft, (client.Height() - size.Y) / 2, size.X, size.Y);
    // Long captions are cut at textRight so they never run under the mark.
    text.Right = std::min(text.Right, textRight);
    DrawCaption(canvas, caption, text, DT_LEFT | DT_TOP | DT_SINGLELINE, control.Enabled());
    // The focus frame wraps the clipped caption only, and an empty caption returned earlier, so no
    // frame is drawn for it.
    if (focused) DrawTextFocus(canvas, text);
}

}  // namespace

QVA_DEFINE_CLASS(TCheckBox) {
    // Checked is not stored because State carries the same information, including grayed.
    c.Enum("Alignment", &TCheckBox::Alignment, &TCheckBox::SetAlignment).Default(taRightJustify)
     .Bool("AllowGrayed", &TCheckBox::AllowGrayed, &TCheckBox::SetAllowGrayed).Default(false)
     .Bool("Checked", &TCheckBox::Checked, &TCheckBox::SetChecked).Default(false).Stored(false)
     .Enum("State", &TCheckBox::State, &TCheckBox::SetState).Default(cbUnchecked);
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) { SetBounds(0, 0, 97, 17); }

void TCheckBox::SetAlignment(TAlignment a) {
    // Any alignment other than taLeftJustify is stored as taRightJustify, so only two placements
    // exist.
    alignment_ = a == taLeftJustify ? taLeftJustify : taRightJustify;
    Invalidate();
}

void TCheckBox::SetState(TCheckBoxState s) {
    if (s == state_) return;
    state_ = s;
    Invalidate();
    // Click fires for each state change made outside loading, including changes made in code, but
    // not for values read from a form file.
    if (!HasState(csLoading)) Click();
}

void TCheckBox::Toggle() {
    switch (state_) {
        // The cycle is unchecked, then grayed when allowed, then checked, then back to unchecked.
        case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
        case cbChecked: SetState(cbUnchecked); break;
        case cbGrayed: SetState(cbChecked); break;
    }
}

void TCheckBox::CMDialogChar(TMessage& m) {
    if (!IsAccel(static_cast<char>(m.WParam), Caption()) || !CanFocus()) return;
    SetFocus();
    // The toggle happens only if focus actually arrived. The character counts as handled either
    // way.
    if (Focused()) Toggle();
    m.Result = 1;
}

void TCheckBox::PaintWindow(TCanvas& canvas) {
    const TCheckMark mark = state_ == cbChecked ? TCheckMark::Checked
                            : state_ == cbGrayed ? TCheckMark::Grayed
                                                 : TCheckMark::Unchecked;
    PaintMarked(canvas, *this, alignment_, Focused(), CheckBoxSize,
                [&](TPoint p) { DrawCheckBox(canvas, p, mark, Enabled(), Held()); });
}

QVA_DEFINE_CLASS(TRadioButton) {
    c.Enum("Alignment", &TRadioButton::Alignment, &TRadioButton::SetAlignment).Default(taRightJustify)
     .Bool("Checked", &TRadioButton::Checked, &TRadioButton::SetChecked).Default(false)
     .Bool("TabStop", &TRadioButton::RadioTabStop, &TRadioButton::SetRadioTabStop).Default(false);
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
    // Only the checked button of a group is a tab stop; arrows move within the group.
    SetTabStop(false);
}

void TRadioButton::SetAlignment(TAlignment a) {
    alignment_ = a == taLeftJustify ? taLeftJustify : taRightJustify;
    Invalidate();
}

void TRadioButton::SetChecked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    // Tab stop follows the checked state, so Tab enters a group at its checked button.
    SetTabStop(v);
    Invalidate();
    if (!v) return;
    // Every other radio button under the same parent is unchecked. Each of those calls returns
    // before this loop, so the unchecking does not cascade.
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i)); sibling && sibling != this)
                sibling->SetChecked(false);
    // Only checking fires Click; unchecking never does, and neither does loading.
    if (!HasState(csLoading)) Click();
}

void TRadioButton::CMDialogChar(TMessage& m) {
    if (!IsAccel(static_cast<char>(m.WParam), Caption()) || !CanFocus()) return;
    SetFocus();
    // Like check boxes, the button is checked only if focus actually arrived.
    if (Focused()) SetChecked(true);
    m.Result = 1;
}

void TRadioButton::KeyDown(uint16_t& key, TShiftState shift) {
    TButtonControl::KeyDown(key, shift);
    const bool next = key == VK_DOWN || key == VK_RIGHT;
    const bool prev = key == VK_UP || key == VK_LEFT;
    if ((!next && !prev) || (shift & kModifiers) || !Parent()) return;
    // The neighbours in the parent, in tab order, wrapping round; disabled ones are passed over.
    std::vector<TRadioButton*> group;
    // The current button is always included, even if it cannot take focus, so find below always
    // locates it.
    for (TWinControl* w : Parent()->GetTabOrderList())
        if (auto* r = dynamic_cast<TRadioButton*>(w); r && r->Parent() == Parent() && (r == this || r->CanFocus()))
            group.push_back(r);
    // The arrow is consumed even when there is nowhere to move.
    key = 0;
    if (group.size() < 2) return;
    const auto at = static_cast<size_t>(std::find(group.begin(), group.end(), this) - group.begin());
    // Indices wrap around. For example, with three buttons and this one at 0, the previous button
    // is (0+3−1)%3 = 2.
    TRadioButton* target = group[next ? (at + 1) % group.size() : (at + group.size() - 1) % group.size()];
    target->SetFocus();
    // The target is checked only once it holds focus, so a refused focus change checks nothing.
    if (target->Focused()) target->SetChecked(true);
}

void TRadioButton::PaintWindow(TCanvas& canvas) {
    PaintMarked(canvas, *this, alignment_, Focused(), RadioButtonSize,
                [&](TPoint p) { DrawRadioButton(canvas, p, checked_, Enabled(), Held()); });
}

// ---------------------------------------------------------------- registration

void RegisterButtonClasses() {
    // Adds the five concrete button classes to the class registry in one call.
    RegisterClasses({TButton::StaticClass(), TBitBtn::StaticClass(), TSpeedButton::StaticClass(),
                     TCheckBox::StaticClass(), TRadioButton::StaticClass()});
}

}  // namespace qva
