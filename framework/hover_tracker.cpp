/*
 * Finds the innermost control under the pointer by descending from the form at that screen point,
 * one windowed child at a time. On each idle step the tracker swaps the control it holds and sends
 * WM_HOVEREXIT to the old one before WM_HOVERENTER to the new one. It holds that control through a
 * component reference, so a control freed in the meantime reads as null. InstallHoverTracker adds
 * or removes the same pair of the single instance and its Idle method.
 */
#include "framework/hover_tracker.h"

#include "framework/framework_messages.h"
#include "framework/idle_manager.h"
#include "ui/forms.h"

namespace qva {

THoverTracker& THoverTracker::Instance() {
    static THoverTracker tracker;
    return tracker;
}

TControl* ControlAtScreenPoint(TPoint p) {
    TScreen* screen = Screen();
    if (!screen) return nullptr;
    TForm* form = screen->FormAt(p);
    if (!form) return nullptr;
    TWinControl* w = form;
    TPoint local = form->ScreenToClient(p);
    if (!form->ClientRect().Contains(local)) return nullptr;
    TControl* found = form;
    // Each pass goes one level deeper. The walk stops at a child that is not windowed, or when the
    // point lies outside a windowed child's client area, and the last control found is kept.
    for (;;) {
        TControl* c = w->ControlAtPos(local, true);
        if (!c) break;
        found = c;
        auto* cw = dynamic_cast<TWinControl*>(c);
        if (!cw) break;
        local = cw->ScreenToClient(p);
        if (!cw->ClientRect().Contains(local)) break;
        w = cw;
    }
    return found;
}

void THoverTracker::Check() {
    TScreen* screen = Screen();
    TControl* c = screen ? ControlAtScreenPoint(screen->CursorPos()) : nullptr;
    // A control that answers WM_HOVERQUERY with 0, or one being designed, counts as no control.
    // Moving onto it still ends the old hover.
    if (c && (c->Perform(WM_HOVERQUERY) == 0 || c->HasState(csDesigning))) c = nullptr;
    TControl* old = tracked_.Get();
    if (c == old) return;
    tracked_ = c;
    if (old) old->Perform(WM_HOVEREXIT);
    // The exit handler may have freed the new one.
    if (TControl* now = tracked_.Get()) now->Perform(WM_HOVERENTER);
}

void THoverTracker::Idle(TObject*, bool&) { Check(); }

void InstallHoverTracker(bool install) {
    const TIdleMethod step = TIdleMethod::Of(&THoverTracker::Instance(), &THoverTracker::Idle);
    if (install)
        TIdleManager::Instance().AddIdle(step);
    else
        TIdleManager::Instance().RemoveIdle(step);
}

}  // namespace qva
