/*
 * Implements the control tree: graphic controls that paint on their parent's canvas, and windowed
 * controls that hold children, a tab list and, at the top level, focus, mouse capture, hover, the
 * key item and an update region over a paint surface. Messages reach a control through Perform,
 * which builds a TMessage and runs the virtual WndProc. Property setters change a field and then
 * perform a CM_ notification, and windowed controls Broadcast the parent-change notices so
 * children with ParentColor, ParentFont or ParentShowHint follow. Painting starts at the top
 * level's Update, which hands the update region to PaintArea: frame, background, own paint and
 * graphic children, then windowed children on what shows of them. Layout is AlignControls over the
 * client rectangle that WM_NCCALCSIZE leaves, run by Realign except while loading or destroying.
 */
#include "ui/controls.h"

#include "core/class_registry.h"
#include "core/filer.h"
#include "core/reader.h"
#include "core/scope_guard.h"
#include "core/strings.h"
#include "core/writer.h"
#include "platform/virtual_keys.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace qva {

// Each list names the enum's values in their order, and the Enum properties registered below use
// these names.
QVA_DEFINE_ENUM_INFO(TAlign, "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient")
QVA_DEFINE_ENUM_INFO(TDragMode, "dmManual", "dmAutomatic")
QVA_DEFINE_ENUM_INFO(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")
QVA_DEFINE_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")

namespace {

// Maps each handle made by Handle() to its control so FindControl can answer a handle;
// DestroyHandle takes the entry out again.
std::unordered_map<THandle, TWinControl*>& WindowTable() {
    static std::unordered_map<THandle, TWinControl*> table;
    return table;
}
// Handles count up from 1 and are only ever incremented, so 0 keeps meaning "no window yet" in the
// handle_ tests.
THandle nextHandle = 1;

// Packs a shift state into the MK_ flags a mouse message carries in WParam; Alt and ssDouble have
// no MK flag and are dropped. For example ssLeft|ssCtrl gives MK_LBUTTON|MK_CONTROL.
WPARAM ShiftToMK(TShiftState s) {
    WPARAM w = 0;
    if (s & ssLeft) w |= MK_LBUTTON;
    if (s & ssRight) w |= MK_RBUTTON;
    if (s & ssMiddle) w |= MK_MBUTTON;
    if (s & ssShift) w |= MK_SHIFT;
    if (s & ssCtrl) w |= MK_CONTROL;
    return w;
}

// The reverse of ShiftToMK, used by WMMouse to give handlers a shift state again.
TShiftState MKToShift(WPARAM w) {
    TShiftState s = 0;
    if (w & MK_LBUTTON) s |= ssLeft;
    if (w & MK_RBUTTON) s |= ssRight;
    if (w & MK_MBUTTON) s |= ssMiddle;
    if (w & MK_SHIFT) s |= ssShift;
    if (w & MK_CONTROL) s |= ssCtrl;
    return s;
}

// Every id from WM_MOUSEMOVE to WM_MBUTTONDBLCLK counts as a mouse message, so those ids must stay
// one unbroken run.
bool IsMouseMessage(TMsgId m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

}  // namespace

// ---- TControl ---------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TControl) {
    // Color is not registered here: DefineProperties below streams it, so it can be written by
    // name and left out when it follows the parent.
    c.Enum("Align", &TControl::Align, &TControl::SetAlign).Default(alNone)
     .Int("Left", &TControl::Left, &TControl::SetLeft)
     .Int("Top", &TControl::Top, &TControl::SetTop)
     .Int("Width", &TControl::Width, &TControl::SetWidth)
     .Int("Height", &TControl::Height, &TControl::SetHeight)
     .Str("Caption", &TControl::Caption, &TControl::SetCaption)
     .Int("Cursor", &TControl::Cursor, &TControl::SetCursor).Default(crDefault).Idents(&CursorToIdent, &IdentToCursor)
     .Int("DragCursor", &TControl::DragCursor, &TControl::SetDragCursor).Default(crDrag).Idents(&CursorToIdent, &IdentToCursor)
     .Enum("DragMode", &TControl::DragMode, &TControl::SetDragMode).Default(dmManual)
     .Bool("Enabled", &TControl::Enabled, &TControl::SetEnabled).Default(true)
     .Object("Font", &TControl::FontObject).Stored(&TControl::IsFontStored)
     .Str("Hint", &TControl::Hint, &TControl::SetHint)
     .Bool("ParentColor", &TControl::ParentColor, &TControl::SetParentColor).Default(false)
     .Bool("ParentFont", &TControl::ParentFont, &TControl::SetParentFont).Default(true)
     .Bool("ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint).Default(true)
     .Ref("PopupMenu", &TControl::PopupMenu, &TControl::SetPopupMenu)
     .Bool("ShowHint", &TControl::ShowHint, &TControl::SetShowHint).Stored(&TControl::IsShowHintStored)
     .Bool("Visible", &TControl::Visible, &TControl::SetVisible).Default(true)
     .Event("OnClick", &TControl::OnClick)
     .Event("OnDblClick", &TControl::OnDblClick)
     .Event("OnMouseDown", &TControl::OnMouseDown)
     .Event("OnMouseMove", &TControl::OnMouseMove)
     .Event("OnMouseUp", &TControl::OnMouseUp);
}

// Any change that fires the font's OnChange runs FontChanged, including the copies
// AssignParentFont makes.
TControl::TControl(TComponent* owner) : TComponent(owner) {
    font_.OnChange = [this] { FontChanged(); };
}

// A font changed directly stops following the parent; takingParentFont_ tells a copy from the
// parent apart. Windowed controls then broadcast CM_PARENTFONTCHANGED, and each child that follows
// takes the font, whose own OnChange carries the change one level further down.
void TControl::FontChanged() {
    if (!takingParentFont_) parentFont_ = false;
    Perform(CM_FONTCHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        TMessage m{CM_PARENTFONTCHANGED, 0, 0, 0};
        w->Broadcast(m);
    }
}

// Without a parent nothing changes. The flag keeps FontChanged from clearing parentFont_ during
// the copy, and TScopeExit resets it even when Assign throws.
void TControl::AssignParentFont() {
    if (!parent_) return;
    takingParentFont_ = true;
    TScopeExit restore([&] { takingParentFont_ = false; });
    font_.Assign(parent_->Font());
}

void TControl::CMParentFontChanged(TMessage&) {
    if (parentFont_) AssignParentFont();
}

// Leaving the parent takes this control out of the parent's lists and clears the top level's
// capture and hover when they point here, so no pointer to it survives.
TControl::~TControl() {
    Destroying();
    if (parent_) parent_->RemoveControl(this);
}

// Reading accepts either an identifier, which must be a known colour name or EReadError is thrown,
// or a plain integer. Writing picks the name whenever ColorToIdent has one; hasData goes to
// DefineProperty with the reader and writer.
void DefineColorProperty(TFiler& filer, const std::string& name, const std::function<TColor()>& get,
                         const std::function<void(TColor)>& set, bool hasData) {
    // Colours are written by name where they have one ("clBtnFace"), as integers otherwise.
    filer.DefineProperty(
        name,
        [set](TReader& r) {
            if (r.NextValue() == vaIdent) {
                const std::string ident = r.ReadIdent();
                auto c = IdentToColor(ident);
                if (!c) throw EReadError("Invalid property value");
                set(*c);
            } else {
                set(static_cast<TColor>(r.ReadInteger()));
            }
        },
        [get](TWriter& w) {
            const TColor c = get();
            if (auto ident = ColorToIdent(c))
                w.WriteIdent(*ident);
            else
                w.WriteInteger(c);
        },
        hasData);
}

// Color counts as having data only when it neither follows the parent nor equals DefaultColor(); a
// control with ParentColor on writes no Color at all.
void TControl::DefineProperties(TFiler& filer) {
    inherited::DefineProperties(filer);
    DefineColorProperty(
        filer, "Color", [this] { return color_; }, [this](TColor c) { SetColor(c); },
        !parentColor_ && color_ != DefaultColor());
}

// Sends the message synchronously through the virtual WndProc, with Result starting at 0, and
// answers whatever the handler left there; a handler that sets nothing gives 0.
LRESULT TControl::Perform(TMsgId msg, WPARAM wParam, LPARAM lParam) {
    TMessage m{msg, wParam, lParam, 0};
    WndProc(m);
    return m.Result;
}

// All mouse messages go to WMMouse before the switch; anything not handled here reaches
// DefaultHandler. Descendants override WndProc and fall back to this one.
void TControl::WndProc(TMessage& m) {
    if (IsMouseMessage(m.Msg)) return WMMouse(m);
    switch (m.Msg) {
        case WM_SETCURSOR: return WMSetCursor(m);
        case WM_CONTEXTMENU: return WMContextMenu(m);
        case CM_MOUSEENTER: return CMMouseEnter(m);
        case CM_MOUSELEAVE: return CMMouseLeave(m);
        case CM_ENABLEDCHANGED: return CMEnabledChanged(m);
        case CM_VISIBLECHANGED: return CMVisibleChanged(m);
        case CM_COLORCHANGED: return CMColorChanged(m);
        case CM_FONTCHANGED: return CMFontChanged(m);
        case CM_TEXTCHANGED: return CMTextChanged(m);
        case CM_PARENTCOLORCHANGED: return CMParentColorChanged(m);
        case CM_PARENTSHOWHINTCHANGED: return CMParentShowHintChanged(m);
        case CM_PARENTFONTCHANGED: return CMParentFontChanged(m);
        default: return DefaultHandler(m);
    }
}

// WParam holds MK_ flags and LParam the point in client coordinates. top is the top-level window
// that keeps mouse capture; a parentless graphic control has none, so capture is skipped for it.
void TControl::WMMouse(TMessage& m) {
    const TShiftState shift = MKToShift(m.WParam);
    const TPoint p = PointFromLParam(m.LParam);
    TWinControl* top = parent_ ? parent_->TopLevel() : dynamic_cast<TWinControl*>(this);
    switch (m.Msg) {
        case WM_MOUSEMOVE:
            MouseMove(shift, p.X, p.Y);
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // With csCaptureMouse the top level routes later mouse messages here
            // (ControlAtWindowPoint answers capture_ first); pressed_ marks a click in progress. A
            // double click raises DblClick before MouseDown, and the down event carries ssDouble.
            if (controlStyle_.Contains(csCaptureMouse) && top) top->SetMouseCapture(this);
            if (controlStyle_.Contains(csClickEvents)) pressed_ = true;
            if (m.Msg == WM_LBUTTONDBLCLK && controlStyle_.Contains(csDoubleClicks)) DblClick();
            MouseDown(TMouseButton::Left, shift | (m.Msg == WM_LBUTTONDBLCLK ? ssDouble : 0), p.X, p.Y);
            return;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            MouseDown(TMouseButton::Right, shift | (m.Msg == WM_RBUTTONDBLCLK ? ssDouble : 0), p.X, p.Y);
            return;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            MouseDown(TMouseButton::Middle, shift | (m.Msg == WM_MBUTTONDBLCLK ? ssDouble : 0), p.X, p.Y);
            return;
        // Capture is released only when this control holds it. Click fires only when the press
        // began here and the release lands inside the client area: press, drag out and release
        // outside gives no click. pressed_ is cleared before Click, and Click runs before MouseUp.
        case WM_LBUTTONUP: {
            if (top && top->MouseCapture() == this) top->SetMouseCapture(nullptr);
            const bool clicked = pressed_ && ClientRect().Contains(p);
            pressed_ = false;
            if (clicked) Click();
            MouseUp(TMouseButton::Left, shift, p.X, p.Y);
            return;
        }
        case WM_RBUTTONUP: {
            MouseUp(TMouseButton::Right, shift, p.X, p.Y);
            // Releasing the right button asks for the context menu, at the pointer.
            const TPoint s = ClientToScreen(p);
            Perform(WM_CONTEXTMENU, 0, MakeLParam(s.X, s.Y));
            return;
        }
        case WM_MBUTTONUP:
            MouseUp(TMouseButton::Middle, shift, p.X, p.Y);
            return;
        default:
            DefaultHandler(m);
    }
}

void TControl::WMSetCursor(TMessage& m) {
    // The innermost control with its own cursor decides; others leave it to their parent. Its
    // cursor shows over its client area only (the low half of LParam is the hit-test code).
    const int hit = LoWordSigned(m.LParam);
    if (cursor_ != crDefault && (hit == HTCLIENT || hit == HTNOWHERE)) {
        m.Result = cursor_;
        return;
    }
    // Asks the parent with the same LParam, so a label with crDefault inside a panel with its own
    // cursor shows the panel's cursor over its client area. A parentless control with no cursor of
    // its own leaves Result at 0.
    if (parent_) m.Result = parent_->Perform(WM_SETCURSOR, m.WParam, m.LParam);
}

// Walks from this control up through its parents; the first one with a PopupMenu that is an
// IContextMenu decides. With AutoPopup on, the menu pops up for this control at the screen point
// in LParam and Result becomes 1; with it off the search stops, so no menu further up is used.
void TControl::WMContextMenu(TMessage& m) {
    for (TControl* c = this; c; c = c->parent_) {
        auto* menu = dynamic_cast<IContextMenu*>(c->PopupMenu());
        if (!menu) continue;
        if (menu->AutoPopup()) {
            const TPoint p = PointFromLParam(m.LParam);
            menu->PopupFor(this, p.X, p.Y);
            m.Result = 1;
        }
        return;
    }
}

// The colour is copied into color_ directly rather than through SetColor, so parentColor_ stays on
// and no CM_COLORCHANGED is sent.
void TControl::CMParentColorChanged(TMessage& m) {
    if (parentColor_ && parent_) {
        color_ = parent_->Color();
        Invalidate();
    }
}

// Each of these only raises its event with this control as sender; WMMouse calls them after its
// own capture and click bookkeeping.
void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) { OnMouseDown(this, button, shift, x, y); }
void TControl::MouseMove(TShiftState shift, int x, int y) { OnMouseMove(this, shift, x, y); }
void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) { OnMouseUp(this, button, shift, x, y); }
void TControl::Click() { OnClick(this); }
void TControl::DblClick() { OnDblClick(this); }

// Needs WantsKeyFocus, and every control from this one up to the top must be visible and enabled.
bool TControl::CanKeyFocus() const {
    if (!WantsKeyFocus()) return false;
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

// True only when the top-level ancestor is a windowed control whose key item is this control; a
// control outside any window tree answers false.
bool TControl::KeyFocused() const {
    const TControl* top = this;
    while (top->parent_) top = top->parent_;
    auto* w = dynamic_cast<const TWinControl*>(top);
    return w && w->KeyItem() == this;
}

// PaintGraphicChildren calls this with the canvas already moved to the control's top-left, so
// ClientRect is in the control's own coordinates.
void TControl::PaintKeyFocus(TCanvas& canvas) { canvas.DrawFocusRect(ClientRect()); }

// Values are clamped first, so a width of -5 becomes 0. Unchanged bounds return before anything is
// invalidated or sent. Invalidating before and after the change marks both the old and the new
// area. Then come the parent's Realign, Resize, WM_MOVE, WM_SIZE and ChildBoundsChanged, in that
// order.
void TControl::SetBounds(int left, int top, int width, int height) {
    left = std::clamp(left, kMinWindowCoord, kMaxWindowCoord);
    top = std::clamp(top, kMinWindowCoord, kMaxWindowCoord);
    width = std::clamp(width, 0, kMaxWindowCoord);
    height = std::clamp(height, 0, kMaxWindowCoord);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    Invalidate();
    const bool moved = left != left_ || top != top_;
    const bool sized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    Invalidate();
    // An aligned control is laid out again by its parent, which may override the bounds just set,
    // for example giving an alTop control the full width. The aligning_ counter in Realign keeps
    // AlignControls' own SetBounds calls from starting another pass.
    if (parent_ && align_ != alNone && !HasState(csLoading)) parent_->Realign();
    if (sized) Resize();
    if (moved) Perform(WM_MOVE, 0, MakeLParam(left_, top_));
    if (sized) Perform(WM_SIZE, 0, MakeLParam(width_, height_));
    if (parent_ && !parent_->HasState(csLoading)) parent_->ChildBoundsChanged(this);
}

// The parent's client origin, plus this control's position in it, plus its own frame offset. For
// example a parent client origin of (10,30), Left 5, Top 7 and a ClientOrigin of (2,2) give
// (17,39). For the top level itself it is just its ClientOrigin.
TPoint TControl::OriginInTopLevel() const {
    TPoint o = ClientOrigin();
    if (!parent_) return o;
    const TPoint p = parent_->OriginInTopLevel();
    return {p.X + left_ + o.X, p.Y + top_ + o.Y};
}

// The top level's Left and Top are taken as its screen position; with the example above and the
// top level at (100,200), client point (0,0) becomes (117,239).
TPoint TControl::ClientToScreen(TPoint p) const {
    const TControl* top = this;
    while (top->parent_) top = top->parent_;
    const TPoint o = OriginInTopLevel();
    return {top->left_ + o.X + p.X, top->top_ + o.Y + p.Y};
}

// Subtracts the screen position of client point (0,0), so it undoes ClientToScreen exactly.
TPoint TControl::ScreenToClient(TPoint p) const {
    const TPoint zero = ClientToScreen({0, 0});
    return {p.X - zero.X, p.Y - zero.Y};
}

// While loading, the parent does not realign here; TWinControl::Loaded realigns once all
// properties are read.
void TControl::SetAlign(TAlign a) {
    if (a == align_) return;
    align_ = a;
    if (parent_ && !HasState(csLoading)) parent_->Realign();
}

// Invalidate does nothing for a control that is not Showing, so hiding marks the area while it
// still shows and showing marks it only once visible. CM_VISIBLECHANGED carries 1 or 0 in WParam.
void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    if (!v) Invalidate();
    visible_ = v;
    if (v) Invalidate();
    Perform(CM_VISIBLECHANGED, v ? 1 : 0);
    if (parent_ && align_ != alNone && !HasState(csLoading)) parent_->Realign();
    if (parent_ && !parent_->HasState(csLoading)) parent_->ChildBoundsChanged(this);
}

// True when this control and every parent are visible.
bool TControl::Showing() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void TControl::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Perform(CM_ENABLEDCHANGED);
}

// Reparenting removes the control from its old parent first and then inserts it into the new one,
// which sets parent_; SetParent(nullptr) only removes it.
void TControl::SetParent(TWinControl* parent) {
    if (parent == parent_) return;
    if (parent == this) throw EComponentError("A control cannot have itself as its parent");
    if (parent_) parent_->RemoveControl(this);
    if (parent) parent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return parent_; }

// A parent component that is not a windowed control is ignored, and the control stays as it was.
void TControl::SetParentComponent(TComponent* parent) {
    if (auto* w = dynamic_cast<TWinControl*>(parent)) SetParent(w);
}

// A repeated colour still goes through when parentColor_ was on, so setting a colour explicitly
// always stops following the parent. Children hear of the change through the CM_PARENTCOLORCHANGED
// broadcast.
void TControl::SetColor(TColor c) {
    if (c == color_ && !parentColor_) return;
    color_ = c;
    parentColor_ = false;
    Perform(CM_COLORCHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        TMessage m{CM_PARENTCOLORCHANGED, 0, 0, 0};
        w->Broadcast(m);
    }
}

// Turning this on takes the parent's colour at once through CMParentColorChanged; turning it off
// keeps the current colour.
void TControl::SetParentColor(bool v) {
    if (v == parentColor_) return;
    parentColor_ = v;
    if (v) Perform(CM_PARENTCOLORCHANGED);
}

// Turning this on copies the parent's font at once; turning it off keeps the current font.
void TControl::SetParentFont(bool v) {
    if (v == parentFont_) return;
    parentFont_ = v;
    if (v) AssignParentFont();
}

// CM_TEXTCHANGED is sent only when the text really changes.
void TControl::SetText(const std::string& s) {
    if (s == text_) return;
    text_ = s;
    Perform(CM_TEXTCHANGED);
}

// BoundsRect is in the parent's client coordinates, so it is moved by the parent's origin into
// top-level coordinates and added to the update region; painting waits for Update. A parentless or
// hidden control marks nothing.
void TControl::Invalidate() {
    if (!parent_ || !Showing()) return;
    TWinControl* top = parent_->TopLevel();
    const TPoint p = parent_->OriginInTopLevel();
    top->InvalidateTopLevel(BoundsRect().Offset(p.X, p.Y));
}

// The rectangle is in this control's client coordinates and is moved by OriginInTopLevel into the
// top level's update region; a control that is not Showing marks nothing.
void TControl::InvalidateRect(const TRect& clientRect) {
    if (!Showing()) return;
    const TPoint o = OriginInTopLevel();
    TWinControl* top = parent_ ? parent_->TopLevel() : static_cast<TWinControl*>(this);
    top->InvalidateTopLevel(clientRect.Offset(o.X, o.Y));
}

// Paints whatever waits in the whole top level, not just this control; a parentless graphic
// control does nothing.
void TControl::Update() {
    if (parent_) parent_->TopLevel()->Update();
}

// Z-order is the order of the parent's controls_: the last entry is topmost, since ControlAtPos
// searches from the back and PaintArea treats it as the top. The tab list is left unchanged.
void TControl::BringToFront() {
    if (!parent_) return;
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
    Invalidate();
}

// The first entry is painted first and found last by ControlAtPos.
void TControl::SendToBack() {
    if (!parent_) return;
    auto& v = parent_->controls_;
    v.erase(std::find(v.begin(), v.end(), this));
    v.insert(v.begin(), this);
    Invalidate();
}

// Setting ShowHint explicitly always stops following the parent, even when the value does not
// change; only a real change reaches the children.
void TControl::SetShowHint(bool v) {
    parentShowHint_ = false;
    if (v == showHint_) return;
    showHint_ = v;
    ShowHintChanged();
}

// Turning this on adopts the parent's ShowHint at once if it differs; turning it off keeps the
// current value.
void TControl::SetParentShowHint(bool v) {
    if (v == parentShowHint_) return;
    parentShowHint_ = v;
    if (v && parent_ && parent_->ShowHint() != showHint_) {
        showHint_ = parent_->ShowHint();
        ShowHintChanged();
    }
}

// A graphic control has no children, so for it this does nothing.
void TControl::ShowHintChanged() {
    // The children that follow this control's ShowHint hear of it.
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        TMessage m{CM_PARENTSHOWHINTCHANGED, 0, 0, 0};
        w->Broadcast(m);
    }
}

// The new value comes from the parent only for a control that follows it, and ShowHintChanged
// carries it one level further down.
void TControl::CMParentShowHintChanged(TMessage& m) {
    if (!parentShowHint_ || !parent_ || parent_->ShowHint() == showHint_) return;
    showHint_ = parent_->ShowHint();
    ShowHintChanged();
}

// Properties read from the stream may have set values that follow the parent, so once loading ends
// the parent's ShowHint, colour and font are taken again. The colour is copied without sending
// notifications.
void TControl::Loaded() {
    inherited::Loaded();
    if (parentShowHint_ && parent_) showHint_ = parent_->ShowHint();
    if (parentColor_ && parent_) color_ = parent_->Color();
    if (parentFont_) AssignParentFont();
}

// ---- TGraphicControl ----------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TGraphicControl) {}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

// canvas_ is valid only during Paint; TScopeExit clears it even when Paint throws, so it never
// points at a canvas that is gone. The canvas takes this control's font first.
void TGraphicControl::PaintControl(TCanvas& canvas) {
    canvas_ = &canvas;
    canvas.Font = font_;
    TScopeExit restore([&] { canvas_ = nullptr; });
    Paint();
}

// ---- TWinControl ------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TWinControl) {
    c.Int("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1)
     .Bool("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false)
     .Bool("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true)
     .Bool("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true)
     .Int("HelpContext", &TWinControl::HelpContext, &TWinControl::SetHelpContext).Default(0)
     .Event("OnEnter", &TWinControl::OnEnter)
     .Event("OnExit", &TWinControl::OnExit)
     .Event("OnKeyDown", &TWinControl::OnKeyDown)
     .Event("OnKeyPress", &TWinControl::OnKeyPress)
     .Event("OnKeyUp", &TWinControl::OnKeyUp);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    Destroying();
    // Leave the parent while still a window, so its top level forgets focus and capture in here.
    if (Parent()) Parent()->RemoveControl(this);
    // Children not owned by this control leave it; owned ones go with their owner.
    while (!controls_.empty()) controls_.back()->SetParent(nullptr);
    // With every child gone from controls_, DestroyHandle reaches only this control's own window.
    DestroyHandle();
}

// Walks up from c, so the control itself and any descendant at any depth count.
bool TWinControl::ContainsControl(const TControl* c) const {
    for (; c; c = c->Parent())
        if (c == this) return true;
    return false;
}

// Windowed children join the end of the tab list, so tab order starts as insertion order. The
// child takes the parent's colour, font and ShowHint right away if it follows them. It is
// realigned only when neither side is loading and the child is aligned.
void TWinControl::InsertControl(TControl* c) {
    c->parent_ = this;
    controls_.push_back(c);
    if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
    if (c->parentColor_) c->color_ = Color();
    if (c->parentFont_) c->AssignParentFont();
    if (c->parentShowHint_ && c->showHint_ != ShowHint()) {
        c->showHint_ = ShowHint();
        c->ShowHintChanged();
    }
    if (!HasState(csLoading) && !c->HasState(csLoading) && c->Align() != alNone) Realign();
    c->Invalidate();
    if (!HasState(csLoading)) ChildBoundsChanged(c);
}

// Invalidate runs first, while parent_ still gives the child a place on screen. Any top-level
// capture, hover or focus that is this child or lies inside it is cleared, so later mouse and key
// dispatch never reaches a control outside the tree.
void TWinControl::RemoveControl(TControl* c) {
    c->Invalidate();
    if (TWinControl* top = TopLevel()) {
        if (top->capture_ && c == top->capture_) top->capture_ = nullptr;
        if (top->hover_ && (c == top->hover_ || (dynamic_cast<TWinControl*>(c) && static_cast<TWinControl*>(c)->ContainsControl(top->hover_))))
            top->hover_ = nullptr;
        if (top->capture_ && dynamic_cast<TWinControl*>(c) && static_cast<TWinControl*>(c)->ContainsControl(top->capture_))
            top->capture_ = nullptr;
        if (top->focused_ && dynamic_cast<TWinControl*>(c) && static_cast<TWinControl*>(c)->ContainsControl(top->focused_))
            top->focused_ = nullptr;
    }
    controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
    c->parent_ = nullptr;
    if (c->Align() != alNone && !HasState(csDestroying)) Realign();
    if (!HasState(csDestroying) && !HasState(csLoading)) ChildBoundsChanged(c);
}

// p is in this control's client coordinates, and the search runs from the top of the z-order down.
// Hidden controls are always skipped, disabled ones unless allowDisabled, and windowed ones unless
// allowWinControls. The hit test gets the point relative to the child's top-left corner.
TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        if (!c->Visible() || (!allowDisabled && !c->Enabled())) continue;
        if (!allowWinControls && dynamic_cast<TWinControl*>(c)) continue;
        if (!c->BoundsRect().Contains(p)) continue;
        // A control of another shape (a round button) may decline the point; one that does not
        // answer takes it.
        TMessage hit{CM_HITTEST, 0, MakeLParam(p.X - c->Left(), p.Y - c->Top()), HTCLIENT};
        c->WndProc(hit);
        if (hit.Result != HTNOWHERE) return c;
    }
    return nullptr;
}

// Works on a copy of the child list, so handlers may add or remove children. It stops at the first
// child that sets a non-zero Result and reaches direct children only; deeper levels hear only when
// a child broadcasts again, as FontChanged and ShowHintChanged do.
void TWinControl::Broadcast(TMessage& m) {
    const std::vector<TControl*> children = controls_;
    for (TControl* c : children) {
        c->WndProc(m);
        if (m.Result != 0) return;
    }
}

// The window is made on first request. It is entered in the table before CreateWnd, so FindControl
// already answers it during creation and WM_CREATE.
THandle TWinControl::Handle() {
    if (!handle_) {
        handle_ = nextHandle++;
        WindowTable()[handle_] = this;
        CreateWnd();
        Perform(WM_CREATE);
    }
    return handle_;
}

// Children's windows go first, then this control gets WM_DESTROY before DestroyWnd, and finally
// the handle is dropped from the table and reset to 0 so a later Handle() makes a new one.
void TWinControl::DestroyHandle() {
    if (!handle_) return;
    for (TControl* c : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
    Perform(WM_DESTROY);
    DestroyWnd();
    WindowTable().erase(handle_);
    handle_ = 0;
}

void TWinControl::RecreateWnd() {
    // A new window takes its frame afresh (a window not made yet will when it is).
    if (handle_) {
        DestroyHandle();
        Handle();
    }
    FrameChanged();
}

// Gives null for 0, an unknown handle or a destroyed one.
TWinControl* TWinControl::FindControl(THandle handle) {
    auto it = WindowTable().find(handle);
    return it == WindowTable().end() ? nullptr : it->second;
}

// A parentless control is its own top level.
TWinControl* TWinControl::TopLevel() {
    TWinControl* w = this;
    while (w->Parent()) w = w->Parent();
    return w;
}

// Focus is held by the top level in focused_, so a control is focused only when its top level
// names it.
bool TWinControl::Focused() const {
    const TWinControl* w = this;
    while (w->Parent()) w = w->Parent();
    return w->focused_ == this;
}

bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

// Already focused: nothing happens; otherwise an invisible or disabled chain throws. focused_
// changes before WM_KILLFOCUS, so OnExit already sees the new focus; if OnExit moved the focus
// elsewhere, WM_SETFOCUS is skipped. Handle() creates window handles where they are still missing.
void TWinControl::SetFocus() {
    TWinControl* top = TopLevel();
    if (top->focused_ == this) return;
    if (!CanFocus()) throw EComponentError("Cannot focus a disabled or invisible window");
    TWinControl* old = top->focused_;
    top->focused_ = this;
    if (old) old->Perform(WM_KILLFOCUS, Handle());
    if (top->focused_ == this) Perform(WM_SETFOCUS, old ? old->Handle() : 0);
    // Keys go to the focused window now: the key item's mark would promise what Enter no longer does.
    if (top->focused_ == this && this != top) top->SetKeyItem(nullptr);
}

// The key item lives on the top level, and children forward the call there. A key item and a
// focused child exclude each other: choosing an item takes the focus away with WM_KILLFOCUS
// (WParam 0) and leaves it with the top level. Old and new items are invalidated so their focus
// marks repaint.
void TWinControl::SetKeyItem(TControl* item) {
    if (Parent()) return TopLevel()->SetKeyItem(item);
    TControl* old = keyItem_.Get();
    if (old == item) return;
    keyItem_ = item;
    if (old) old->Invalidate();
    if (item) {
        if (focused_ && focused_ != this) {
            TWinControl* was = focused_;
            focused_ = nullptr;
            was->Perform(WM_KILLFOCUS, 0);
        }
        item->Invalidate();
    }
    KeyItemChanged(item);
}

// The order is this control's graphic stops in z-order first, then each windowed child in tab
// order followed by its own stops. A windowed child without TabStop still contributes its
// children.
void TWinControl::CollectKeyStops(std::vector<TControl*>& out) const {
    for (TControl* c : controls_)
        if (!dynamic_cast<TWinControl*>(c) && c->WantsKeyFocus()) out.push_back(c);
    for (TWinControl* w : tabList_) {
        if (w->TabStop()) out.push_back(w);
        w->CollectKeyStops(out);
    }
}

// Starts after the current key item, or the focused window when there is none. For n=4 and the
// current item at 1, going forward tries 2,3,0,1 and going backward tries 0,3,2,1. Because the
// last try is the current stop, a single usable stop is selected again. With no current stop the
// search starts at 0 or n-1, and an empty list gives false.
bool TWinControl::SelectNextKeyStop(bool forward) {
    if (Parent()) return TopLevel()->SelectNextKeyStop(forward);
    // Every candidate, usable or not: a key item that went disabled still marks the place to go on from.
    std::vector<TControl*> stops;
    CollectKeyStops(stops);
    const auto usable = [](TControl* c) {
        auto* w = dynamic_cast<TWinControl*>(c);
        return w ? w->CanFocus() : c->CanKeyFocus();
    };
    TControl* current = keyItem_ ? keyItem_.Get() : focused_;
    const auto it = std::find(stops.begin(), stops.end(), current);
    const size_t n = stops.size();
    for (size_t k = 1; k <= n; ++k) {
        size_t i;
        if (it == stops.end())
            i = forward ? k - 1 : n - k;
        else {
            const size_t at = static_cast<size_t>(it - stops.begin());
            i = forward ? (at + k) % n : (at + n - k % n) % n;
        }
        TControl* next = stops[i];
        if (!usable(next)) continue;
        if (auto* w = dynamic_cast<TWinControl*>(next))
            w->SetFocus();
        else
            SetKeyItem(next);
        return true;
    }
    return false;
}

// Tab and Shift+Tab count only without Ctrl or Alt, and Enter or Space only without modifiers and
// with a usable key item. Anything else answers false so DispatchKey goes on.
bool TWinControl::HandleKeyStopKey(uint16_t key, TShiftState shift) {
    const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
    if (key == VK_TAB && (mods == 0 || mods == ssShift)) return SelectNextKeyStop(mods == 0);
    if ((key == VK_RETURN || key == VK_SPACE) && mods == 0) {
        TControl* item = keyItem_.Get();
        if (!item || !item->CanKeyFocus()) return false;
        // The activation may close the window or free the item: nothing here is touched after it.
        item->KeyActivate();
        return true;
    }
    return false;
}

// These only raise OnEnter and OnExit with this control as sender.
void TWinControl::WMSetFocus(TMessage& m) { OnEnter(this); }
void TWinControl::WMKillFocus(TMessage& m) { OnExit(this); }

// The index in the parent's tab list; -1 without a parent.
int TWinControl::TabOrder() const {
    if (!Parent()) return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// An order beyond the end puts the control last: in a list of three, order 10 inserts at index 2
// after the control is taken out. A negative order or a missing parent changes nothing.
void TWinControl::SetTabOrder(int order) {
    if (!Parent() || order < 0) return;
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin() + std::min<size_t>(static_cast<size_t>(order), list.size()), this);
}

// Depth-first: each windowed child is followed by all its descendants. Controls without TabStop
// are included; callers filter.
std::vector<TWinControl*> TWinControl::GetTabOrderList() const {
    std::vector<TWinControl*> out;
    for (TWinControl* w : tabList_) {
        out.push_back(w);
        auto sub = w->GetTabOrderList();
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

// Unlike SelectNextKeyStop, this ignores key items and graphic controls. A current control not in
// the list gives the first or last entry; with three entries and the current one last, going
// forward gives index 0.
void TWinControl::SelectNext(TWinControl* current, bool forward) {
    std::vector<TWinControl*> list = GetTabOrderList();
    std::erase_if(list, [](TWinControl* w) { return !w->TabStop() || !w->CanFocus(); });
    if (list.empty()) return;
    auto it = std::find(list.begin(), list.end(), current);
    size_t i;
    if (it == list.end())
        i = forward ? 0 : list.size() - 1;
    else {
        const size_t at = static_cast<size_t>(it - list.begin());
        i = forward ? (at + 1) % list.size() : (at + list.size() - 1) % list.size();
    }
    list[i]->SetFocus();
}

// The update region is reset and the whole new surface marked, so the next Update paints
// everything. A null surface stops painting until another is set. changed hears each rectangle
// after it is painted.
void TWinControl::SetPaintSurface(TSurface* surface, std::function<void(const TRect&)> changed) {
    surface_ = surface;
    surfaceChanged_ = std::move(changed);
    updateRgn_ = TRgn();
    if (surface_) InvalidateTopLevel(surface_->BoundsRect());
}

// The rectangle is in top-level window coordinates and is clipped to the window; anything outside
// is dropped.
void TWinControl::InvalidateTopLevel(const TRect& windowRect) {
    const TRect r = windowRect.Intersect({0, 0, Width(), Height()});
    if (r.IsEmpty()) return;
    updateRgn_ = updateRgn_ | TRgn(r);
}

// A top level marks its whole window when visible or when it has a surface; children go through
// TControl::Invalidate.
void TWinControl::Invalidate() {
    if (!Parent()) {
        if (visible_ || surface_) InvalidateTopLevel({0, 0, Width(), Height()});
        return;
    }
    TControl::Invalidate();
}

// Only the top level paints. The region is emptied before PaintArea, so anything invalidated while
// painting waits for the next Update. Parts outside the surface are dropped.
void TWinControl::Update() {
    if (Parent()) return TopLevel()->Update();
    if (!surface_ || updateRgn_.IsEmpty()) return;
    const TRgn area = updateRgn_.Intersect(surface_->BoundsRect());
    updateRgn_ = TRgn();
    PaintArea(area);
    if (surfaceChanged_)
        for (const TRect& r : area.Rects()) surfaceChanged_(r);
}

TRgn TWinControl::VisibleArea() const {
    // The control's own rectangle in top-level coordinates, clipped by every parent's client area.
    if (!Parent()) return TRgn(TRect{0, 0, Width(), Height()});
    const TPoint po = Parent()->OriginInTopLevel();
    TRect r = BoundsRect().Offset(po.X, po.Y);
    for (const TWinControl* p = Parent(); p; p = p->Parent()) {
        const TPoint o = p->OriginInTopLevel();
        r = r.Intersect(p->ClientRect().Offset(o.X, o.Y));
    }
    return TRgn(r);
}

// Graphic siblings paint on the parent's canvas beneath windowed children, so only windowed
// siblings later in the list can cover this control.
TRgn TWinControl::UnobscuredClientArea() const {
    const TPoint o = OriginInTopLevel();
    TRgn area = VisibleArea() & TRgn(ClientRect().Offset(o.X, o.Y));
    // Windowed siblings above this control, or above any of its parents, paint over it.
    for (const TWinControl* w = this; w->Parent() && !area.IsEmpty(); w = w->Parent()) {
        const TWinControl* p = w->Parent();
        const TPoint po = p->OriginInTopLevel();
        auto it = std::find(p->controls_.begin(), p->controls_.end(), w);
        for (++it; it != p->controls_.end(); ++it) {
            auto* sibling = dynamic_cast<TWinControl*>(*it);
            if (sibling && sibling->Visible()) area = area - TRgn(sibling->BoundsRect().Offset(po.X, po.Y));
        }
    }
    return area;
}

// Pixels are moved with memmove when what shows is one rectangle and the shift is smaller than it;
// otherwise the whole client area is repainted. For example a shown area of 100x50 and dy=-10
// gives dest rows 0 to 39, each copied from 10 rows lower, and rows 40 to 49 are left to repaint.
void TWinControl::ScrollContent(int dx, int dy) {
    if (!dx && !dy) return;
    // The children move without marking their old and new places: their pixels move below with
    // everything else the client area shows.
    ScrollChildren(dx, dy);
    if (!Showing()) return;
    TWinControl* top = TopLevel();
    TSurface* surface = top->surface_;
    const TRgn shown = UnobscuredClientArea();
    const TRect v = shown.Bounds();
    if (!surface || !shown.IsRect() || std::abs(dx) >= v.Width() || std::abs(dy) >= v.Height()) {
        InvalidateRect(ClientRect());
        return;
    }
    const TRect dest = v.Intersect(v.Offset(dx, dy));
    const size_t rowBytes = sizeof(uint32_t) * static_cast<size_t>(dest.Width());
    // Rows are taken in the order that reads each source row before it is overwritten.
    const int first = dy > 0 ? dest.Bottom - 1 : dest.Top, last = dy > 0 ? dest.Top - 1 : dest.Bottom;
    const int step = dy > 0 ? -1 : 1;
    for (int y = first; y != last; y += step)
        std::memmove(surface->Row(y) + dest.Left, surface->Row(y - dy) + dest.Left - dx, rowBytes);
    // What waited for painting in here moved with its pixels; what came into view waits too.
    TRgn moved = top->updateRgn_ & shown;
    moved.Offset(dx, dy);
    // Outside the shown area the region is unchanged. Inside it keeps the pending parts moved with
    // their pixels, plus the strip that dest does not cover.
    top->updateRgn_ = (top->updateRgn_ - shown) | (moved & shown) | (shown - TRgn(dest));
    if (top->surfaceChanged_) top->surfaceChanged_(dest);
}

// Only unaligned children move; aligned ones keep their places.
void TWinControl::ScrollChildren(int dx, int dy) {
    for (TControl* c : controls_)
        if (c->Align() == alNone) MoveScrolledChild(c, c->left_ + dx, c->top_ + dy);
}

// Clamped like SetBounds, but without invalidating, realigning or ChildBoundsChanged; only WM_MOVE
// is sent.
void TWinControl::MoveScrolledChild(TControl* c, int left, int top) {
    left = std::clamp(left, kMinWindowCoord, kMaxWindowCoord);
    top = std::clamp(top, kMinWindowCoord, kMaxWindowCoord);
    if (left == c->left_ && top == c->top_) return;
    c->left_ = left;
    c->top_ = top;
    c->Perform(WM_MOVE, 0, MakeLParam(c->left_, c->top_));
}

// area is in top-level coordinates; without a surface there is nothing to paint on.
void TWinControl::PaintArea(const TRgn& area) {
    TWinControl* top = TopLevel();
    TSurface* surface = top->surface_;
    if (!surface) return;
    // Only the part where this control shows is painted; an empty part ends the call for this
    // control and its children.
    const TRgn mine = area & VisibleArea();
    if (mine.IsEmpty()) return;
    const TPoint origin = OriginInTopLevel();
    const TRect client = ClientRect().Offset(origin.X, origin.Y);

    // The frame around the client area (a form's border and caption) paints first, on a canvas
    // whose origin is the window's top-left corner.
    const TRgn frame = mine - TRgn(client);
    if (!frame.IsEmpty()) {
        const TPoint co = ClientOrigin();
        TCanvas canvas(surface);
        canvas.SetWindowOrg({co.X - origin.X, co.Y - origin.Y});
        canvas.SetSystemClip(frame);
        Perform(WM_NCPAINT, CanvasParam(canvas));
    }

    // Windowed children, top first: each gets what shows of it; the rest is this control's own.
    TRgn own = mine & TRgn(client);
    // A long scrolled column of children costs only those the area reaches.
    const TRect reach = own.Bounds();
    std::vector<std::pair<TWinControl*, TRgn>> children;
    // The cheap tests go first: a window with many children pays for the type test only of those
    // the area reaches.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if (!(*it)->Visible()) continue;
        const TRect box = (*it)->BoundsRect().Offset(origin.X, origin.Y).Intersect(client);
        if (box.Intersect(reach).IsEmpty()) continue;
        auto* w = dynamic_cast<TWinControl*>(*it);
        if (!w) continue;
        const TRgn childRect(box);
        // The topmost child takes any overlap and removes it from own, so lower siblings and this
        // control never paint over it.
        TRgn part = own & childRect;
        own = own - childRect;
        if (!part.IsEmpty()) children.emplace_back(w, std::move(part));
    }

    if (!own.IsEmpty()) {
        TCanvas canvas(surface);
        canvas.SetWindowOrg({-origin.X, -origin.Y});
        canvas.Font = font_;
        // The background stops at opaque graphic children: they paint every pixel of their area.
        TRgn erase = own;
        const TRect ownBounds = own.Bounds();
        for (TControl* c : controls_) {
            if (!c->Visible() || !c->ControlStyle().Contains(csOpaque)) continue;
            const TRect box = c->BoundsRect().Offset(origin.X, origin.Y);
            if (box.Intersect(ownBounds).IsEmpty() || dynamic_cast<TWinControl*>(c)) continue;
            erase = erase - TRgn(box);
        }
        // paintCanvas_ is valid only for this paint; Reset clears it even when a handler throws.
        paintCanvas_ = &canvas;
        struct Reset {
            TCanvas** p;
            ~Reset() { *p = nullptr; }
        } reset{&paintCanvas_};
        if (!erase.IsEmpty()) {
            canvas.SetSystemClip(erase);
            Perform(WM_ERASEBKGND, CanvasParam(canvas));
        }
        // The paint clip is all of own, opaque graphic children included, and the background has
        // already been erased where needed.
        canvas.SetSystemClip(own);
        Perform(WM_PAINT, CanvasParam(canvas));
    }
    // Children paint bottom first, each on its own area only.
    for (auto it = children.rbegin(); it != children.rend(); ++it) it->first->PaintArea(it->second);
}

// Fills the client area with Color in a solid brush and sets Result 1; without a canvas in the
// message nothing is done.
void TWinControl::WMEraseBkgnd(TMessage& m) {
    TCanvas* canvas = TWMPaint{m}.Canvas();
    if (!canvas) return;
    canvas->Brush.Color = Color();
    canvas->Brush.Style = bsSolid;
    canvas->FillRect(ClientRect());
    m.Result = 1;
}

// PaintWindow runs between SaveState and RestoreState, so the font, clip or brush it leaves never
// reach the graphic children, which paint after it and on top.
void TWinControl::WMPaint(TMessage& m) {
    TCanvas* canvas = TWMPaint{m}.Canvas();
    if (!canvas) return;
    canvas->SaveState();
    PaintWindow(*canvas);
    canvas->RestoreState();
    PaintGraphicChildren(*canvas, canvas->EffectiveClip());
}

// Goes through controls_ from first to last, so later controls paint over earlier ones. Each one
// is clipped to its bounds, moved to paint from (0,0), and given a fresh brush and pen; TScopeExit
// restores the canvas even when its paint throws. The key focus mark is drawn last.
void TWinControl::PaintGraphicChildren(TCanvas& canvas, const TRgn& deviceClip) {
    for (TControl* c : controls_) {
        if (!c->Visible()) continue;
        const TRect r = c->BoundsRect();
        if (r.IsEmpty() || !canvas.RectVisible(r) || dynamic_cast<TWinControl*>(c)) continue;
        const int level = canvas.SaveState();
        canvas.IntersectClipRect(r);
        canvas.OffsetWindowOrg(-r.Left, -r.Top);
        canvas.Brush = TBrush();
        canvas.Pen = TPen();
        TScopeExit restoreCanvas([&] { canvas.RestoreState(level); });
        c->PaintControl(canvas);
        if (c->KeyFocused()) c->PaintKeyFocus(canvas);
    }
}

// WM_GETDLGCODE answers DLGC_WANTCHARS, so DispatchKey treats every focused windowed control as
// typing plain characters unless a descendant answers otherwise.
void TWinControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_PAINT: return WMPaint(m);
        case WM_ERASEBKGND: return WMEraseBkgnd(m);
        case WM_NCCALCSIZE: return WMNCCalcSize(m);
        case WM_NCHITTEST: return WMNCHitTest(m);
        case WM_NCPAINT: return WMNCPaint(m);
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: return WMKey(m);
        case WM_SETFOCUS: return WMSetFocus(m);
        case WM_KILLFOCUS: return WMKillFocus(m);
        case WM_SIZE: return WMSize(m);
        case WM_GETDLGCODE: m.Result = DLGC_WANTCHARS; return;
        default: return TControl::WndProc(m);
    }
}

// ---- The frame

TRect TWinControl::ClientRectInWindow() const {
    // Starts from the whole window and lets the WM_NCCALCSIZE handlers shrink it. While the query
    // runs, a handler that asks for ClientRect again gets the whole window instead of recursing.
    // With a client edge, a 100x50 window gives (2,2)-(98,48).
    TRect r{0, 0, Width(), Height()};
    if (calculatingFrame_) return r;
    calculatingFrame_ = true;
    TScopeExit done([&] { calculatingFrame_ = false; });
    // Asking for the client area changes nothing a caller could see, so a const query may send it.
    const_cast<TWinControl*>(this)->Perform(WM_NCCALCSIZE, 0, RectParam(r));
    // A frame wider than the window leaves an empty client area at its inner edge, never a
    // negative one.
    r.Right = std::max(r.Left, r.Right);
    r.Bottom = std::max(r.Top, r.Bottom);
    return r;
}

// ClientRect is the client area at (0,0); ClientOrigin is where it sits in the window.
TRect TWinControl::ClientRect() const {
    const TRect r = ClientRectInWindow();
    return {0, 0, r.Width(), r.Height()};
}

TPoint TWinControl::ClientOrigin() const {
    const TRect r = ClientRectInWindow();
    return {r.Left, r.Top};
}

// A new frame changes the client area, so the children are laid out again and the window
// repainted.
void TWinControl::FrameChanged() {
    Realign();
    Invalidate();
}

// The client edge takes 2 pixels on each side, kept from inverting: a width of 3 gives Left 2 and
// Right 2, an empty area. Scroll bars then take their room from what is left.
void TWinControl::WMNCCalcSize(TMessage& m) {
    TRect& r = TWMNCCalcSize{m}.ClientRect();
    if (HasClientEdge()) r = {r.Left + 2, r.Top + 2, std::max(r.Left + 2, r.Right - 2), std::max(r.Top + 2, r.Bottom - 2)};
    if (IWindowScrollBars* bars = WindowScrollBars()) r = bars->Layout(r);
}

// ScreenToClient gives client coordinates, and adding ClientOrigin turns them into window
// coordinates. Outside the window gives HTNOWHERE, the client area HTCLIENT, a scroll bar its own
// code, and anything else HTBORDER.
void TWinControl::WMNCHitTest(TMessage& m) {
    TWMNCHitTest hit{m};
    const TPoint c = ScreenToClient(hit.ScreenPos());
    const TPoint o = ClientOrigin();
    const TPoint p{c.X + o.X, c.Y + o.Y};
    if (!TRect{0, 0, Width(), Height()}.Contains(p)) return hit.SetHitCode(HTNOWHERE);
    if (ClientRect().Contains(c)) return hit.SetHitCode(HTCLIENT);
    if (IWindowScrollBars* bars = WindowScrollBars())
        if (const int code = bars->HitTest(p); code != HTCLIENT) return hit.SetHitCode(code);
    hit.SetHitCode(HTBORDER);
}

// PaintArea puts the canvas origin at the window's top-left for WM_NCPAINT, so the rectangle from
// (0,0) covers the whole window.
void TWinControl::WMNCPaint(TMessage& m) {
    TCanvas* canvas = TWMPaint{m}.Canvas();
    if (!canvas) return;
    if (HasClientEdge()) {
        TRect r{0, 0, Width(), Height()};
        canvas->DrawEdge(r, EDGE_SUNKEN, BF_RECT);
    }
    if (IWindowScrollBars* bars = WindowScrollBars()) bars->Paint(*canvas);
}

// LParam carries the shift state. The handlers get the key by reference, and one that zeroes it
// makes Result 1, which DispatchKey takes as eaten.
void TWinControl::WMKey(TMessage& m) {
    const TShiftState shift = static_cast<TShiftState>(m.LParam);
    switch (m.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            uint16_t key = static_cast<uint16_t>(m.WParam);
            KeyDown(key, shift);
            m.Result = key == 0;  // a handler that zeroes the key has eaten it
            return;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            uint16_t key = static_cast<uint16_t>(m.WParam);
            KeyUp(key, shift);
            m.Result = key == 0;
            return;
        }
        case WM_CHAR: {
            // The desktop types code points; controls hold text in their font's code page.
            char ch = m.WParam < 0x80 ? static_cast<char>(m.WParam)
                                      : UnicodeToCodePage(static_cast<char32_t>(m.WParam), font_.CodePage());
            KeyPress(ch);
            m.Result = ch == 0;
            return;
        }
    }
}

// The key is passed by reference, so an event handler can change it or zero it to eat it.
void TWinControl::KeyDown(uint16_t& key, TShiftState shift) { OnKeyDown(this, key, shift); }
void TWinControl::KeyPress(char& key) { OnKeyPress(this, key); }
void TWinControl::KeyUp(uint16_t& key, TShiftState shift) { OnKeyUp(this, key, shift); }

// A control holding capture gets every point, inside or not; a disabled top level gets none. The
// search descends level by level, converting to each windowed child's client coordinates, and
// stops at a graphic control, at a point in a child's frame (which then gets it), or where no
// child is hit. For example window point (50,60) with client origin (0,20) gives (50,40); a panel
// at (10,10) with client origin (2,2) turns it into (38,28).
TControl* TWinControl::ControlAtWindowPoint(TPoint windowPoint) {
    if (capture_) return capture_;
    if (!Enabled()) return nullptr;
    TWinControl* w = this;
    const TPoint co = ClientOrigin();
    TPoint p{windowPoint.X - co.X, windowPoint.Y - co.Y};
    TControl* target = this;
    for (;;) {
        TControl* c = w->ControlAtPos(p);
        if (!c) break;
        target = c;
        auto* cw = dynamic_cast<TWinControl*>(c);
        if (!cw) break;
        const TPoint o = cw->ClientOrigin();
        p = {p.X - cw->Left() - o.X, p.Y - cw->Top() - o.Y};
        if (!cw->ClientRect().Contains(p)) break;
        w = cw;
    }
    return target;
}

// Hover changes on mouse moves only. hover_ is set before CM_MOUSELEAVE, and CM_MOUSEENTER is
// skipped if the leave handler moved the hover elsewhere. The point goes to the target in its own
// client coordinates.
TControl* TWinControl::DispatchMouse(TMsgId msg, TShiftState shift, TPoint windowPoint) {
    TControl* target = ControlAtWindowPoint(windowPoint);
    if (!target) return nullptr;
    if (msg == WM_MOUSEMOVE && target != hover_) {
        TControl* old = hover_;
        hover_ = target;
        if (old) old->Perform(CM_MOUSELEAVE);
        if (hover_ == target) target->Perform(CM_MOUSEENTER);
    }
    const TPoint o = target->OriginInTopLevel();
    target->Perform(msg, ShiftToMK(shift), MakeLParam(windowPoint.X - o.X, windowPoint.Y - o.Y));
    return target;
}

namespace {

// Offers a key to every visible windowed control of the tree until one takes it.
bool OfferDialogKey(TWinControl* w, WPARAM key, TShiftState shift) {
    // Works on a snapshot of the visible windowed children, pre-order depth-first, and stops at
    // the first control that answers non-zero; a hidden control's subtree is skipped entirely.
    std::vector<TWinControl*> children;
    for (int i = 0; i < w->ControlCount(); ++i)
        if (auto* c = dynamic_cast<TWinControl*>(w->Controls(i)); c && c->Visible()) children.push_back(c);
    for (TWinControl* c : children) {
        if (c->Perform(CM_DIALOGKEY, key, static_cast<LPARAM>(shift))) return true;
        if (OfferDialogKey(c, key, shift)) return true;
    }
    return false;
}

// Offers an accelerator character to every visible control of the tree (graphic ones too: speed
// buttons have captions) until one takes it.
bool OfferDialogChar(TWinControl* w, WPARAM ch, TShiftState shift) {
    // Same order and stopping rule as OfferDialogKey, but graphic controls are offered the
    // character too.
    std::vector<TControl*> children;
    for (int i = 0; i < w->ControlCount(); ++i)
        if (w->Controls(i)->Visible()) children.push_back(w->Controls(i));
    for (TControl* c : children) {
        if (c->Perform(CM_DIALOGCHAR, ch, static_cast<LPARAM>(shift))) return true;
        if (auto* cw = dynamic_cast<TWinControl*>(c); cw && OfferDialogChar(cw, ch, shift)) return true;
    }
    return false;
}

}  // namespace

// The focused control, or the top level when none, gets the key first. An uneaten key-down then
// tries Tab, Enter and Space for key stops, then the dialog keys, then Alt with a letter or digit
// as an accelerator with the letter lowered, so Alt+F offers 'f'. Every other key-down ends there.
void TWinControl::DispatchKey(TMsgId msg, WPARAM key, TShiftState shift) {
    TWinControl* target = focused_ ? focused_ : this;
    const LRESULT eaten = target->Perform(msg, key, static_cast<LPARAM>(shift));
    if (eaten) return;
    if (msg == WM_KEYDOWN && HandleKeyStopKey(static_cast<uint16_t>(key), shift)) return;
    // A key the focused control leaves goes round the window's controls (a notebook's Ctrl+Tab,
    // Enter for the default button, Escape for the cancel button).
    if (msg == WM_KEYDOWN) {
        if (OfferDialogKey(this, key, shift)) return;
        // Alt with a letter or digit is an accelerator wherever the focus is.
        const bool alnum = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
        if ((shift & ssAlt) && !(shift & ssCtrl) && alnum)
            OfferDialogChar(this, static_cast<WPARAM>(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key), shift);
        return;
    }
    // A plain character is an accelerator only when the focused control does not type it.
    if (msg == WM_CHAR && !(shift & (ssAlt | ssCtrl)) && static_cast<unsigned char>(key) > ' ') {
        // With the top level itself as target, the character counts as not typed and goes round as
        // an accelerator.
        const bool typed = target != this && (target->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) != 0;
        if (!typed) OfferDialogChar(this, key, shift);
    }
}

// Only controls owned by root are passed to proc, so a child owned by some other component is not
// written with this one.
void TWinControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
    // A root window writes its components without a parent (menus, timers) before its controls.
    if (root == this) TComponent::GetChildren(proc, root);
    for (TControl* c : controls_)
        if (c->Owner() == root) proc(c);
}

// Moves the child to the clamped index, changing z-order and paint order but not tab order; a
// component that is not a child is ignored.
void TWinControl::SetChildOrder(TComponent* child, int order) {
    auto* c = dynamic_cast<TControl*>(child);
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    controls_.erase(it);
    controls_.insert(controls_.begin() + std::clamp<size_t>(static_cast<size_t>(std::max(order, 0)), 0, controls_.size()), c);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
}

// Any size change lays the children out again.
void TWinControl::Resize() { Realign(); }

// aligning_ turns away the nested Realign calls that SetBounds makes during AlignControls. Loading
// skips layout (Loaded realigns) and so does destroying.
void TWinControl::Realign() {
    if (aligning_ || HasState(csLoading) || HasState(csDestroying)) return;
    ++aligning_;
    TScopeExit restore([&] { --aligning_; });
    AlignControls();
}

// Each alignment is handled in turn, in list order: all alTop, then alBottom, alLeft, alRight and
// alClient, each taking from what is left. For example a 200x100 client with alTop height 20,
// alLeft width 50 and alClient gives (0,0,200,20), (0,20,50,80) and (50,20,150,80). Every alClient
// control gets the same rectangle, and a rest that runs out leaves later controls at zero size
// through SetBounds' clamp.
void TWinControl::AlignControls() {
    TRect rest = ClientRect();
    AdjustClientRect(rest);
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : controls_) {
            if (c->Align() != a || !c->Visible()) continue;
            switch (a) {
                case alTop:
                    c->SetBounds(rest.Left, rest.Top, rest.Width(), c->Height());
                    rest.Top += c->Height();
                    break;
                case alBottom:
                    c->SetBounds(rest.Left, rest.Bottom - c->Height(), rest.Width(), c->Height());
                    rest.Bottom -= c->Height();
                    break;
                case alLeft:
                    c->SetBounds(rest.Left, rest.Top, c->Width(), rest.Height());
                    rest.Left += c->Width();
                    break;
                case alRight:
                    c->SetBounds(rest.Right - c->Width(), rest.Top, c->Width(), rest.Height());
                    rest.Right -= c->Width();
                    break;
                case alClient:
                    c->SetBounds(rest.Left, rest.Top, rest.Width(), rest.Height());
                    break;
                default:
                    break;
            }
        }
    }
}

// Realign was skipped while loading, so the layout runs once all properties are read.
void TWinControl::Loaded() {
    TControl::Loaded();
    Realign();
}

// ---- TCustomControl / TScrollingWinControl --------------------------------------------------------------

QVA_DEFINE_CLASS(TCustomControl) {}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// Paint draws the client area with the control's font; WMPaint paints the graphic children
// afterwards.
void TCustomControl::PaintWindow(TCanvas& canvas) {
    canvas.Font = font_;
    Paint();
}

QVA_DEFINE_CLASS(TScrollingWinControl) {}

// dx and dy are old minus new, so moving the view from Y 0 to 10 gives dy=-10 and the content and
// children move up 10 pixels. An unchanged position does nothing.
void TScrollingWinControl::ScrollTo(TPoint pos) {
    const int dx = scroll_.X - pos.X;
    const int dy = scroll_.Y - pos.Y;
    if (!dx && !dy) return;
    scroll_ = pos;
    ScrollContent(dx, dy);
}

// Makes these classes known to the class registry in one call.
void RegisterControlClasses() {
    RegisterClasses({TControl::StaticClass(), TGraphicControl::StaticClass(), TWinControl::StaticClass(),
                     TCustomControl::StaticClass(), TScrollingWinControl::StaticClass()});
}

}  // namespace qva
