// The cover control of a paragraph: a region control laid over the paragraph a THrtControl ends,
// which may colour it, hear the mouse enter and leave, and take clicks for the paragraph.
#pragma once

#include "framework/region_control.h"

namespace qva {

class THrtControl;

class TCoverControl : public TRegionControl {
    QVA_CLASS(TCoverControl, TRegionControl)
    explicit TCoverControl(TComponent* owner = nullptr);

    THrtControl* Hrt() const;
    // How the cover takes part: hit testing (the mouse) and clipping (painting its colour).
    TRegionUsages Ussage() const { return RegUssages; }
    void SetUssage(TRegionUsages u);
    void Click() override;

protected:
    void WndProc(TMessage& m) override;
    void PaintControl(TCanvas& canvas) override;
    void HoverEnter() override;
    void HoverExit() override;
};

}  // namespace qva
