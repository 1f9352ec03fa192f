/*
 * Keeps the frame model for one form. The border widths and caption height shrink the client area
 * in WM_NCCALCSIZE, and the same widths lay out a list of rectangles. That list is built on first
 * use and rebuilt after the window's size or any width changes. The hit test walks the list from
 * its end, so the resize corners win over the edges. Painting gives OnPaint the canvas only for
 * the length of the call. SetControl sends WM_NCMANAGER to detach the old form and attach the new
 * one, and the destructor detaches a form that is not being destroyed.
 */
#include "framework/nc_manager.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "framework/framework_messages.h"
#include "ui/forms.h"

namespace qva {

QVA_DEFINE_CLASS(TNCManager) {
    c.Ref("Control", &TNCManager::ControlRef, &TNCManager::SetControl)
     .Int("WLeft", &TNCManager::WLeft, &TNCManager::SetWLeft).Default(0)
     .Int("WTop", &TNCManager::WTop, &TNCManager::SetWTop).Default(0)
     .Int("WRight", &TNCManager::WRight, &TNCManager::SetWRight).Default(0)
     .Int("WBottom", &TNCManager::WBottom, &TNCManager::SetWBottom).Default(0)
     .Int("WCaption", &TNCManager::WCaption, &TNCManager::SetWCaption).Default(0)
     .Int("WResize", &TNCManager::WResize, &TNCManager::SetWResize).Default(0)
     .Event("OnPaint", &TNCManager::OnPaint)
     .Event("OnHitTest", &TNCManager::OnHitTest)
     .Event("OnFinish", &TNCManager::OnFinish);
}

TNCManager::TNCManager(TComponent* owner) : TComponent(owner) {}

TNCManager::~TNCManager() {
    // A form that outlives its manager must not keep handing it its frame.
    TWinControl* c = control_.Get();
    // A form that is itself being destroyed gets no message.
    if (c && !c->HasState(csDestroying)) c->Perform(WM_NCMANAGER, 0, reinterpret_cast<LPARAM>(this));
}

TWinControl* TNCManager::Control() const {
    if (TWinControl* c = control_.Get()) return c;
    // Falls back to the owner, so a manager dropped on a form needs no Control set.
    if (auto* form = dynamic_cast<TForm*>(Owner())) return form;
    throw EComponentError("TNCManager.GetWinControl: Owner is not Form");
}

void TNCManager::SetControl(TWinControl* control) {
    TWinControl* old = control_.Get();
    if (control == old) return;
    control_ = control;
    haveModel_ = false;
    // At design time only the reference is recorded; the designed form is sent no WM_NCMANAGER.
    if (HasState(csDesigning)) return;
    if (old && !old->HasState(csDestroying)) old->Perform(WM_NCMANAGER, 0, reinterpret_cast<LPARAM>(this));
    if (control) control->Perform(WM_NCMANAGER, 1, reinterpret_cast<LPARAM>(this));
}

void TNCManager::Loaded() {
    inherited::Loaded();
    // Nothing to do when the form file already set Control.
    if (HasState(csDesigning) || control_) return;
    // Left unset in the form file: the owning form is the one framed.
    auto* form = dynamic_cast<TForm*>(Owner());
    if (!form) throw EComponentError("TNCManager.Loaded: Missing Control");
    SetControl(form);
}

void TNCManager::SetWidth(int& field, int v) {
    if (v == field) return;
    field = v;
    // A changed width drops the model, so the next use rebuilds it.
    haveModel_ = false;
    // The client area and the frame's look follow the new widths.
    if (TWinControl* c = control_.Get(); c && !HasState(csLoading)) c->FrameChanged();
}

// ---- the rectangle model

void TNCManager::UpdateModel() {
    // Control() throws when no form can be found.
    const TWinControl* c = Control();
    const TRect r{0, 0, c->Width(), c->Height()};
    // The rectangle is taken at the origin, so only a change of size rebuilds the model; moving
    // the window does not.
    if (!(r == windowRect_)) {
        haveModel_ = false;
        windowRect_ = r;
    }
    if (!haveModel_) {
        BuildModel();
        haveModel_ = true;
        // OnFinish runs inside whichever call caused the rebuild: Items, the hit test or painting.
        OnFinish(this);
    }
}

void TNCManager::BuildModel() {
    const int W = windowRect_.Width(), H = windowRect_.Height();
    const int L = wLeft_, T = wTop_, R = wRight_, B = wBottom_, C = wCaption_, Z = wResize_;
    items_.clear();
    // Items without a hit code keep -1 and are passed over by the hit test.
    auto add = [&](int kind, int part, int sub, int left, int top, int width, int height, int hit = -1) {
        items_.push_back({kind, part, sub, Bounds(left, top, width, height), hit});
    };
    // Example with W=400, H=300, every border 4, caption 20 and resize 12: the caption is the
    // 392x20 rectangle at (4,4) answering HTCAPTION. The top edge's sub-part 1 runs from x=12 with
    // width 376 and answers HTTOP.
    add(ncrWindow, -1, -1, 0, 0, W, H);
    add(ncrCaption, -1, -1, L, T, W - L - R, C, HTCAPTION);

    // Per edge, sub-part -1 spans the whole side, 0 the stretch between the two border corners,
    // and 1 the stretch between the resize zones. Only sub-part 1 answers a sizing code.
    add(ncrEdge, ncEdgeTop, -1, 0, 0, W, T);
    add(ncrEdge, ncEdgeTop, 0, L, 0, W - L - R, T);
    add(ncrEdge, ncEdgeTop, 1, Z, 0, W - 2 * Z, T, HTTOP);
    add(ncrEdge, ncEdgeBottom, -1, 0, H - B, W, B);
    add(ncrEdge, ncEdgeBottom, 0, L, H - B, W - L - R, B);
    add(ncrEdge, ncEdgeBottom, 1, Z, H - B, W - 2 * Z, B, HTBOTTOM);
    add(ncrEdge, ncEdgeLeft, -1, 0, 0, L, H);
    add(ncrEdge, ncEdgeLeft, 0, 0, T, L, H - T - B);
    add(ncrEdge, ncEdgeLeft, 1, 0, Z, L, H - 2 * Z, HTLEFT);
    add(ncrEdge, ncEdgeRight, -1, W - R, 0, R, H);
    add(ncrEdge, ncEdgeRight, 0, W - R, T, R, H - T - B);
    add(ncrEdge, ncEdgeRight, 1, W - R, Z, R, H - 2 * Z, HTRIGHT);

    // Each corner along its top or bottom edge (sub-parts -1, 1, 3) ...
    add(ncrCorner, ncCornerTopLeft, -1, 0, 0, L, T);
    // Sub-part -1 is the border square, 1 the resize zone along the edge (answering the corner
    // code), and 3 the strip from the border square out to the resize width. With left 4 and
    // resize 12, sub-part 3 is 8 wide at x=4.
    add(ncrCorner, ncCornerTopLeft, 1, 0, 0, Z, T, HTTOPLEFT);
    add(ncrCorner, ncCornerTopLeft, 3, L, 0, Z - L, T);
    add(ncrCorner, ncCornerBottomLeft, -1, 0, H - B, L, B);
    add(ncrCorner, ncCornerBottomLeft, 1, 0, H - B, Z, B, HTBOTTOMLEFT);
    add(ncrCorner, ncCornerBottomLeft, 3, L, H - B, Z - L, B);
    add(ncrCorner, ncCornerTopRight, -1, W - R, 0, R, T);
    add(ncrCorner, ncCornerTopRight, 1, W - Z, 0, Z, T, HTTOPRIGHT);
    add(ncrCorner, ncCornerTopRight, 3, W - Z, 0, Z - R, T);
    add(ncrCorner, ncCornerBottomRight, -1, W - R, H - B, R, B);
    add(ncrCorner, ncCornerBottomRight, 1, W - Z, H - B, Z, B, HTBOTTOMRIGHT);
    add(ncrCorner, ncCornerBottomRight, 3, W - Z, H - B, Z - R, B);
    // ... and along its left or right edge (sub-parts 0 and 2).
    add(ncrCorner, ncCornerTopLeft, 0, 0, 0, L, Z);
    // Sub-part 0 reaches down or up the side as far as the resize width, and 2 is its part beyond
    // the top or bottom border, which answers the corner code.
    add(ncrCorner, ncCornerTopLeft, 2, 0, T, L, Z - T, HTTOPLEFT);
    add(ncrCorner, ncCornerBottomLeft, 0, 0, H - Z, L, Z);
    add(ncrCorner, ncCornerBottomLeft, 2, 0, H - Z, L, Z - B, HTBOTTOMLEFT);
    add(ncrCorner, ncCornerTopRight, 0, W - R, 0, R, Z);
    add(ncrCorner, ncCornerTopRight, 2, W - R, T, R, Z - T, HTTOPRIGHT);
    add(ncrCorner, ncCornerBottomRight, 0, W - R, H - Z, R, Z);
    add(ncrCorner, ncCornerBottomRight, 2, W - R, H - Z, R, Z - B, HTBOTTOMRIGHT);
}

const std::vector<TNCRectItem>& TNCManager::Items() {
    // Returns the member vector itself; a later call that rebuilds clears and refills it.
    UpdateModel();
    return items_;
}

const TNCRectItem& TNCManager::FindRectItem(int kind, int part, int subPart) {
    for (const TNCRectItem& item : Items())
        if (item.Kind == kind && item.Part == part && item.SubPart == subPart) return item;
    // Every combination added by BuildModel can be found; any other ids throw.
    throw EComponentError("TNCManager.FindRectItem: Unknown Rect Ids");
}

// ---- the form's frame messages

bool TNCManager::NCMessage(TMessage& m) {
    switch (m.Msg) {
        case WM_NCCALCSIZE: CalcSize(m); return true;
        case WM_NCHITTEST: HitTest(m); return true;
        // Without OnPaint the form paints its own frame.
        case WM_NCPAINT: return Paint(m);
        default: return false;
    }
}

void TNCManager::CalcSize(TMessage& m) {
    TRect& r = TWMNCCalcSize{m}.ClientRect();
    // Example: with left 4, top 4 and caption 20, the client rectangle's left grows by 4 and its
    // top by 24.
    r = {r.Left + wLeft_, r.Top + wTop_ + wCaption_, r.Right - wRight_, r.Bottom - wBottom_};
}

void TNCManager::HitTest(TMessage& m) {
    TWMNCHitTest hit{m};
    UpdateModel();
    if (OnHitTest) {
        // With a handler, the manager's own rectangles are not consulted; the code the handler
        // leaves is answered.
        int code = static_cast<int>(m.Result);
        OnHitTest(this, code);
        return hit.SetHitCode(code);
    }
    // The window's top-left corner on the screen: its client origin less the frame before it.
    const TWinControl* c = Control();
    const TPoint origin = c->ClientToScreen({0, 0});
    const TPoint frame = c->ClientOrigin();
    const TPoint s = hit.ScreenPos();
    // Converts the screen point to window coordinates. Example: the client origin on screen is
    // (104,128) and the frame offset is (4,24), so the window starts at (100,104) and a cursor at
    // (110,110) gives p=(10,6).
    const TPoint p{s.X - (origin.X - frame.X), s.Y - (origin.Y - frame.Y)};
    // A point inside no item with a hit code, the client area included, answers HTCLIENT.
    hit.SetHitCode(HTCLIENT);
    // Later items lie over earlier ones: the enlarged corners over the edges.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (it->HitCode != -1 && it->Rect.Contains(p)) return hit.SetHitCode(it->HitCode);
}

bool TNCManager::Paint(TMessage& m) {
    if (!OnPaint) return false;
    TCanvas* canvas = TWMPaint{m}.Canvas();
    // Without a canvas the message counts as handled but nothing is painted.
    if (!canvas) return true;
    UpdateModel();
    canvas_ = canvas;
    // canvas_ is reset even when OnPaint throws.
    TScopeExit release([&] { canvas_ = nullptr; });
    OnPaint(this);
    return true;
}

void RegisterNCManagerClasses() { RegisterClass(TNCManager::StaticClass()); }

}  // namespace qva
