// Hover tracking of the painted controls: an idle step that finds the control under the pointer
// and, when it changed, tells the old one it was left (WM_HOVEREXIT) and the new one it was
// entered (WM_HOVERENTER). Only controls that answer WM_HOVERQUERY take part; disabled ones do too,
// so a disabled button still loses its hot look. Driven from idle time rather than from mouse
// messages, it also notices a control that moves or appears under a pointer at rest.
#pragma once

#include "core/component.h"
#include "ui/controls.h"

namespace qva {

class THoverTracker : public TObject {
public:
    static THoverTracker& Instance();
    // The idle step.
    void Idle(TObject* sender, bool& done);
    // Runs one step now.
    void Check();
    // The control being tracked; cleared when it goes away.
    TControl* Tracked() const { return tracked_.Get(); }

private:
    TComponentRef<TControl> tracked_;
};

// Adds the tracker to the idle manager's steps, or removes it (the hidden window does so for the
// program's lifetime).
void InstallHoverTracker(bool install);

// The innermost visible control under a screen point, disabled ones included; null over no form.
TControl* ControlAtScreenPoint(TPoint p);

}  // namespace qva
