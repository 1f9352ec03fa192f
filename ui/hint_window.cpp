/*
 * Runs the hint window on its own stay-on-top surface of the virtual screen. The constructor
 * registers the window as a popup with the screen and sends its painting into that surface's
 * pixels. SetBounds keeps the surface's rectangle equal to the control's. ActivateHint and
 * ReleaseHint show and hide the control and the surface together. CalcHintRect measures with the
 * same font and the same 8 by 4 pixel margins that TextRect takes away, so a caller sizes the
 * window with CalcHintRect and then passes the rectangle to ActivateHint.
 */
#include "ui/hint_window.h"

#include "ui/forms.h"

#include <algorithm>

namespace qva {

std::string GetShortHint(const std::string& hint) {
    // Only the first '|' splits: "a|b|c" gives "a" here and "b|c" from GetLongHint.
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

QVA_DEFINE_CLASS(THintWindow) {}

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner), screen_(Screen()) {
    if (!screen_) throw EComponentError("Hint windows need the screen object");
    SetVisible(false);
    SetColor(clInfoBk);
    font_.SetColor(clInfoText);
    // The surface starts empty at the origin; SetBounds gives it its real place and size.
    surface_ = std::make_unique<TTopSurface>(screen_->VirtualScreen(), qva::Bounds(0, 0, 0, 0));
    surface_->SetStayOnTop(true);
    SetPaintSurface(&surface_->Pixels(), [this](const TRect& r) { surface_->Invalidate(r); });
    screen_->AddPopup(this);
}

THintWindow::~THintWindow() {
    // The window is removed only from the screen it was added to; if another screen object has
    // taken over, that one is left alone.
    if (Screen() == screen_) screen_->RemovePopup(this);
    // Painting is detached here, while surface_ still exists, because the invalidate callback
    // refers to it.
    SetPaintSurface(nullptr);
}

void THintWindow::SetBounds(int left, int top, int width, int height) {
    TCustomControl::SetBounds(left, top, width, height);
    const TRect old = surface_->Bounds();
    surface_->SetBounds(qva::Bounds(Left(), Top(), Width(), Height()));
    // Painting is pointed at the pixels again only after a change of size; a move alone keeps the
    // current target.
    if (old.Width() != Width() || old.Height() != Height())
        SetPaintSurface(&surface_->Pixels(), [this](const TRect& r) { surface_->Invalidate(r); });
}

TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint) {
    TCanvas canvas;
    canvas.Font = font_;
    // A zero or negative maxWidth becomes 1, so the text still wraps at a positive width.
    TRect r{0, 0, std::max(1, maxWidth), 0};
    // DT_CALCRECT only measures: r keeps its width and gets the height the wrapped text needs. A
    // text measuring 100 by 14 gives a 108 by 18 window.
    canvas.DrawText(hint, r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    // A one-pixel frame, and a little air around the text.
    return {0, 0, r.Width() + 8, r.Height() + 4};
}

void THintWindow::ActivateHint(TRect rect, const std::string& hint) {
    const int sw = screen_->Width(), sh = screen_->Height();
    // Right and bottom are pulled in before left and top are pushed out, so a rectangle larger
    // than the screen ends at the top-left corner. With sw 640, a rectangle from 600 to 700 moves
    // by -60 to span 540..640.
    if (rect.Right > sw) rect = rect.Offset(sw - rect.Right, 0);
    if (rect.Bottom > sh) rect = rect.Offset(0, sh - rect.Bottom);
    if (rect.Left < 0) rect = rect.Offset(-rect.Left, 0);
    if (rect.Top < 0) rect = rect.Offset(0, -rect.Top);
    SetCaption(hint);
    SetBoundsRect(rect);
    SetVisible(true);
    surface_->SetVisible(true);
    surface_->BringToFront();
    // Repaints only after the caption and bounds are set, so the new text is drawn at the new
    // size.
    Invalidate();
}

void THintWindow::ReleaseHint() {
    SetVisible(false);
    surface_->SetVisible(false);
}

void THintWindow::Paint() {
    TCanvas& c = Canvas();
    const TRect r = ClientRect();
    c.Brush.Style = bsSolid;
    c.Brush.Color = Color();
    c.FillRect(r);
    // FrameRect draws the one-pixel frame in the brush colour, so the brush is switched to the
    // frame colour for it.
    c.Brush.Color = clWindowFrame;
    c.FrameRect(r);
    // A clear brush lets the text lie on the filled background without a box of its own.
    c.Brush.Style = bsClear;
    c.Font = font_;
    TRect text = TextRect();
    c.DrawText(Caption(), text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
}

TRect THintWindow::TextRect() const {
    const TRect r = ClientRect();
    return {r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom - 2};
}

}  // namespace qva
