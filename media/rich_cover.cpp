#include "media/rich_cover.h"

#include "media/rich_format_items.h"
#include "ui/messages.h"

namespace qva {

QVA_DEFINE_CLASS(TCoverControl) {}

TCoverControl::TCoverControl(TComponent* owner) : TRegionControl(owner) {
    // The words under the cover show through unless it paints its colour.
    SetTransparent(true);
}

THrtControl* TCoverControl::Hrt() const { return dynamic_cast<THrtControl*>(Owner()); }

void TCoverControl::SetUssage(TRegionUsages u) {
    RegUssages = u;
    Invalidate();
}

void TCoverControl::WndProc(TMessage& m) {
    if (m.Msg == CM_HITTEST && !RegUssages.Contains(uf_HitTest)) {
        m.Result = HTNOWHERE;
        return;
    }
    TRegionControl::WndProc(m);
}

void TCoverControl::PaintControl(TCanvas& canvas) {
    // Colour 1 is the authors' way of saying "no colour" for a clipping cover.
    if (!RegUssages.Contains(uf_Clipping) || Color() == 1 || Color() == clNone) return;
    canvas.Brush.Color = Color();
    canvas.Brush.Style = bsSolid;
    canvas.FillRect(ClientRect());
}

void TCoverControl::Click() {
    THrtControl* hrt = Hrt();
    if (!hrt) return TRegionControl::Click();
    if (hrt->CCOnClick) {
        hrt->CCOnClick(hrt);
        return;
    }
    if (hrt->CCAddress() && !hrt->CCAddress()->IsEmpty()) hrt->CCAddress()->Jump();
}

void TCoverControl::HoverEnter() {
    if (THrtControl* hrt = Hrt()) hrt->CCOnMouseEnter(hrt, true);
}

void TCoverControl::HoverExit() {
    if (THrtControl* hrt = Hrt()) hrt->CCOnMouseEnter(hrt, false);
}

}  // namespace qva
