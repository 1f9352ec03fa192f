/*
 * Implements top-level forms and the screen object that hosts them. Each TForm draws into its own
 * top-level surface on the virtual screen, paints its frame, caption buttons and menu bar itself,
 * and answers non-client hit tests. TScreen holds the single list of forms, reads their z-order
 * from the surfaces, tracks the active form and turns raw input events into messages. Mouse input
 * passes the screen's capture states (caption drag, border sizing, pressed caption button, then a
 * form holding a pressed mouse button) before it reaches a form. A TScreen must exist before any
 * form is constructed; forms add themselves to it when constructed and remove themselves when
 * destroyed.
 */
#include "ui/forms.h"

#include "core/class_registry.h"
#include "core/reader.h"
#include "core/writer.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace qva {

QVA_DEFINE_ENUM_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
QVA_DEFINE_ENUM_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
QVA_DEFINE_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter")
QVA_DEFINE_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")
QVA_DEFINE_ENUM_INFO(TWindowState, "wsNormal", "wsMinimized", "wsMaximized")

namespace {
// The single screen object: its constructor sets it, refusing a second one, and its destructor
// clears it; each form fetches it once, when constructed.
TScreen* theScreen = nullptr;
}

TScreen* Screen() { return theScreen; }

// ---- TForm -------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TForm) {
    // Published properties for reading and writing layouts; ClientWidth and ClientHeight are
    // marked not stored because they follow from Width, Height and the frame, and Visible is read
    // through SetVisibleStreamed so that showing waits for the whole layout.
    c.Set("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
     .Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable)
     .Int("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth).Stored(false)
     .Int("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight).Stored(false)
     .Enum("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal)
     .Bool("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false)
     .Ref("ActiveControl", &TForm::ActiveControl, &TForm::SetActiveControl)
     .Bool("AutoScroll", &TForm::AutoScroll, &TForm::SetAutoScroll).Default(true)
     .Str("HelpFile", &TForm::HelpFile, &TForm::SetHelpFile)
     .Object("Icon", &TForm::IconObject)
     .Bool("Scaled", &TForm::Scaled, &TForm::SetScaled).Default(true)
     .Ref("Menu", &TForm::Menu, &TForm::SetMenu)
     // Forms start hidden, and have no parent to take a font from: their own is always written.
     .Bool("Visible", static_cast<bool (TForm::*)() const>(&TForm::Visible), &TForm::SetVisibleStreamed).Default(false)
     .Bool("ParentFont", static_cast<bool (TForm::*)() const>(&TForm::ParentFont),
           static_cast<void (TForm::*)(bool)>(&TForm::SetParentFont)).Default(false)
     .Bool("OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder).Default(false)
     .Enum("Position", &TForm::Position, &TForm::SetPosition).Default(poDesigned)
     .Enum("WindowState", &TForm::WindowState, &TForm::SetWindowState).Default(wsNormal)
     .Event("OnActivate", &TForm::OnActivate)
     .Event("OnClose", &TForm::OnClose)
     .Event("OnCloseQuery", &TForm::OnCloseQuery)
     .Event("OnCreate", &TForm::OnCreate)
     .Event("OnDeactivate", &TForm::OnDeactivate)
     .Event("OnDestroy", &TForm::OnDestroy)
     .Event("OnHide", &TForm::OnHide)
     .Event("OnPaint", &TForm::OnPaint)
     .Event("OnResize", &TForm::OnResize)
     .Event("OnShow", &TForm::OnShow);
}

// The plain form: built with no layout, then given any form file handed in for TForm itself (the
// chain in InitLayout stops before TForm's own resources), then the creation steps, OnCreate and a
// deferred Show included.
TForm::TForm(TComponent* owner) : TForm(owner, TNoLayout{}) {
    InitLayout(StaticClass());
    AfterConstruction();
}

// Common setup without reading a layout: forms start hidden in the button-face colour with their
// own font, accept child controls, and get a zero-sized surface that SetBounds sizes later. A
// missing screen throws before AddForm, so the screen's list never sees the half-built form.
TForm::TForm(TComponent* owner, TNoLayout) : TScrollingWinControl(owner), screen_(Screen()) {
    if (!screen_) throw EComponentError("Forms need the screen object");
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    auto s = ControlStyle();
    s.Include(csAcceptsControls);
    s.Exclude(csCaptureMouse);
    s.Exclude(csClickEvents);
    SetControlStyle(s);
    // The surface's Tag points back to the form, and its pixels become the control's paint target,
    // with invalidation forwarded to the surface.
    surface_ = std::make_unique<TTopSurface>(screen_->VirtualScreen(), qva::Bounds(0, 0, 0, 0));
    surface_->Tag = this;
    SetPaintSurface(&surface_->Pixels(), [this](const TRect& r) { surface_->Invalidate(r); });
    screen_->AddForm(this);
}

// The form leaves the screen's list, and every pointer the screen keeps to it, before OnDestroy
// runs; screen_ is null here when the screen object was destroyed first.
TForm::~TForm() {
    if (!HasState(csDestroying)) Destroying();
    if (screen_) screen_->RemoveForm(this);
    // DoDestroy is guarded by destroyed_, so OnDestroy runs once even when it already ran earlier.
    DoDestroy();
    // The children go before the surface they paint into.
    DestroyComponents();
    SetPaintSurface(nullptr);
}

void TForm::DoDestroy() {
    if (std::exchange(destroyed_, true)) return;
    if (!HasState(csDestroying)) Destroying();
    OnDestroy(this);
}

// Setting the same style does nothing; otherwise the frame is recomputed, since the border and
// caption sizes depend on the style.
void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    FrameChanged();
}

void TForm::SetFormStyle(TFormStyle s) {
    formStyle_ = s;
    // Only fsStayOnTop changes the surface; the other styles are just stored.
    surface_->SetStayOnTop(s == fsStayOnTop);
}

namespace {
// The widest frame of any border style.
constexpr int kMaxFrameWidth = 4;
}  // namespace

// Frame thickness per style: 0 for bsNone, 4 for the two sizeable styles, 3 for bsSingle, bsDialog
// and bsToolWindow, so it never exceeds kMaxFrameWidth.
int TForm::BorderWidth() const {
    switch (borderStyle_) {
        case bsNone: return 0;
        case bsSizeable:
        case bsSizeToolWin: return 4;
        default: return 3;
    }
}

// Caption bar height: none without a border, 16 for the tool-window styles, 19 for the rest.
int TForm::CaptionHeight() const {
    switch (borderStyle_) {
        case bsNone: return 0;
        case bsToolWindow:
        case bsSizeToolWin: return 16;
        default: return 19;
    }
}

// After the base class, the client rectangle shrinks by the frame on every side and, at the top,
// by the caption and menu bar too. Example: bsSizeable with no menu turns the window rectangle
// {0,0,300,200} into the client rectangle {4,23,296,196}.
void TForm::WMNCCalcSize(TMessage& m) {
    TScrollingWinControl::WMNCCalcSize(m);
    TRect& r = TWMNCCalcSize{m}.ClientRect();
    const int b = BorderWidth();
    r = {r.Left + b, r.Top + b + CaptionHeight() + MenuHeight(), r.Right - b, r.Bottom - b};
}

// The inverse of WMNCCalcSize: with bsSizeable and no menu, SetClientWidth(300) gives Width 308
// and SetClientHeight(200) gives Height 200 + 8 + 19 = 227.
void TForm::SetClientWidth(int w) { SetWidth(w + 2 * BorderWidth()); }
void TForm::SetClientHeight(int h) { SetHeight(h + 2 * BorderWidth() + CaptionHeight() + MenuHeight()); }

// Only components implementing IMenuBar are accepted, and null clears the menu; a new menu reflows
// the frame, since the bar's height is part of it.
void TForm::SetMenu(TComponent* menu) {
    if (menu && !dynamic_cast<IMenuBar*>(menu)) throw EComponentError("The form's menu must be a main menu");
    if (menu == menu_.Get()) return;
    menu_ = menu;
    MenuChanged();
}

// A bsDialog form shows no menu bar even with a menu set; the const_cast is there because
// BarHeight takes the form non-const.
int TForm::MenuHeight() const {
    auto* bar = dynamic_cast<IMenuBar*>(menu_.Get());
    return bar && borderStyle_ != bsDialog ? bar->BarHeight(const_cast<TForm&>(*this)) : 0;
}

// The bar lies just under the caption, inside the frame, in window coordinates.
TRect TForm::MenuBarRect() const {
    const int b = BorderWidth(), top = b + CaptionHeight();
    return {b, top, Width() - b, top + MenuHeight()};
}

void TForm::MenuChanged() { FrameChanged(); }

void TForm::SetBounds(int left, int top, int width, int height) {
    TScrollingWinControl::SetBounds(left, top, width, height);
    const TRect old = surface_->Bounds();
    // Pixels for no more of a form than a maximised window shows (the screen and a frame either
    // side): a form file's oversized form costs no more memory than a full-screen one, and
    // painting clips what lies beyond.
    const int frame = 2 * kMaxFrameWidth;
    // Example: a 2000-pixel-wide form on an 800-pixel screen gets a surface 808 wide, while a
    // 300-wide form keeps all 300.
    const int w = std::min(Width(), std::max(screen_->Width(), 0) + frame);
    const int h = std::min(Height(), std::max(screen_->Height(), 0) + frame);
    surface_->SetBounds(qva::Bounds(Left(), Top(), w, h));
    // The paint surface is registered again only when the clipped size changes; a plain move keeps
    // the current registration.
    if (old.Width() != w || old.Height() != h) {
        SetPaintSurface(&surface_->Pixels(), [this](const TRect& r) { surface_->Invalidate(r); });
    }
}

// OnResize fires after the base class has handled the resize.
void TForm::Resize() {
    TScrollingWinControl::Resize();
    OnResize(this);
}

void TForm::DefineProperties(TFiler& filer) {
    TScrollingWinControl::DefineProperties(filer);
    // Written only when the file said them, so forms made in code write what they always did.
    filer.DefineProperty(
        "PixelsPerInch", [this](TReader& r) { designPixelsPerInch_ = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(designPixelsPerInch_); }, designPixelsPerInch_ != 0);
    filer.DefineProperty(
        "TextHeight", [this](TReader& r) { designTextHeight_ = r.ReadInteger(); },
        [this](TWriter& w) { w.WriteInteger(designTextHeight_); }, designTextHeight_ != 0);
}

// While loading, or while the form is hidden, the control is only remembered; Show gives it focus
// later if it can take focus.
void TForm::SetActiveControl(TComponent* c) {
    activeControl_ = c;
    auto* control = dynamic_cast<TWinControl*>(c);
    if (control && !HasState(csLoading) && Visible() && control->CanFocus()) control->SetFocus();
}

void TForm::ScaleToScreen() {
    // A form designed on a large-fonts screen (120 pixels per inch) keeps its proportions here.
    const int designed = designPixelsPerInch_;
    const int screen = ScreenPixelsPerInch;
    // Nothing to do when scaling is off, when the file gave no PixelsPerInch (left at 0), or when
    // it already matches the screen.
    if (!scaled_ || designed <= 0 || designed == screen) return;
    // Rounded half away from zero, as the platform's MulDiv, so negative font heights scale alike.
    auto scale = [&](int v) {
        const int64_t n = static_cast<int64_t>(v) * screen;
        // Example with 120 designed and 96 on screen: 14 becomes (1344 + 60) / 120 = 11 and -16
        // becomes (-1536 - 60) / 120 = -13, mirror images of each other.
        return static_cast<int>((n + (n < 0 ? -designed / 2 : designed / 2)) / designed);
    };
    auto scaleFont = [&](TControl& c) {
        // A child that follows its parent's font is skipped because the parent's font is scaled
        // already; the form's own font is always scaled.
        if (c.ParentFont() && &c != this) return;
        c.Font().SetHeight(scale(c.Font().Height()));
    };
    // Recursive over the control tree: each child's position and size scale first, then its font,
    // then its own children.
    std::function<void(TWinControl&)> scaleChildren = [&](TWinControl& parent) {
        for (int i = 0; i < parent.ControlCount(); ++i) {
            TControl* child = parent.Controls(i);
            child->SetBounds(scale(child->Left()), scale(child->Top()), scale(child->Width()), scale(child->Height()));
            scaleFont(*child);
            if (auto* w = dynamic_cast<TWinControl*>(child)) scaleChildren(*w);
        }
    };
    // The client size is scaled rather than Width and Height, so the frame keeps its fixed
    // thickness; it is applied after the children have moved.
    const int clientWidth = scale(ClientWidth());
    const int clientHeight = scale(ClientHeight());
    scaleFont(*this);
    scaleChildren(*this);
    SetClientWidth(clientWidth);
    SetClientHeight(clientHeight);
    if (designTextHeight_) designTextHeight_ = scale(designTextHeight_);
    // Recording the screen's density makes a second call do nothing and makes a written form carry
    // the scaled values.
    designPixelsPerInch_ = screen;
}

void TForm::Loaded() {
    TScrollingWinControl::Loaded();
    ScaleToScreen();
    // The stored bounds are the normal ones, whatever state the file asks for.
    if (windowState_ != wsNormal) {
        normalBounds_ = BoundsRect();
        // Passing wsNormal as the old state means nothing is restored: a maximised form takes the
        // whole screen, a minimised visible one hides its surface, and the bounds from the file
        // wait in normalBounds_.
        ApplyWindowState(wsNormal);
    }
    // A form being constructed shows after OnCreate (AfterConstruction).
    if (visibleAfterLoad_ && !creating_) {
        visibleAfterLoad_ = false;
        Show();
    }
}

void TForm::SetVisibleStreamed(bool v) {
    // A form read as visible shows once all of it is read, not halfway through its children.
    if (HasState(csLoading))
        visibleAfterLoad_ = v;
    else if (v)
        Show();
    else
        Hide();
}

// Leaving wsNormal saves the current bounds for a later restore; while loading, the state is only
// recorded and Loaded applies it.
void TForm::SetWindowState(TWindowState s) {
    if (s == windowState_) return;
    const TWindowState old = windowState_;
    if (old == wsNormal) normalBounds_ = BoundsRect();
    windowState_ = s;
    if (!HasState(csLoading)) ApplyWindowState(old);
}

// The old state tells whether bounds must be restored: only a return to wsNormal from another
// state brings normalBounds_ back. Example: a 3-pixel frame on an 800x600 screen maximises to
// (-3,-3), 806x606.
void TForm::ApplyWindowState(TWindowState old) {
    if (windowState_ == wsMaximized) {
        // The frame lies just outside the screen, as a maximised window's does.
        const int b = BorderWidth();
        SetBounds(-b, -b, screen_->Width() + 2 * b, screen_->Height() + 2 * b);
    } else if (windowState_ == wsNormal && old != wsNormal) {
        SetBoundsRect(normalBounds_);
    }
    if (Visible()) ShowSurface();
}

// A form placed inside another control stops being a top-level window: its surface hides and
// activation moves on. Taken out again, a visible form shows its surface.
void TForm::SetParent(TWinControl* parent) {
    if (parent == Parent()) return;
    TScrollingWinControl::SetParent(parent);
    if (parent) {
        surface_->SetVisible(false);
        if (screen_ && screen_->ActiveForm() == this) screen_->ActivateNext(this);
    } else if (Visible()) {
        ShowSurface();
    }
}

// Shows a top-level form's surface and makes the form active; a child form only repaints, and a
// minimised form or screen hides the surface instead and passes activation on.
void TForm::ShowSurface() {
    if (Parent()) {
        Invalidate();
        return;
    }
    if (windowState_ == wsMinimized || screen_->Minimized()) {
        surface_->SetVisible(false);
        if (screen_->ActiveForm() == this) screen_->ActivateNext(this);
        return;
    }
    const bool wasShown = surface_->Visible();
    surface_->SetVisible(true);
    surface_->BringToFront();
    // Only a surface that was hidden needs a full repaint.
    if (!wasShown) Invalidate();
    screen_->SetActiveForm(this);
}

// A child form reorders among its siblings; a visible top-level one raises its surface and becomes
// active.
void TForm::BringToFront() {
    if (Parent())
        TScrollingWinControl::BringToFront();
    else if (Visible())
        ShowSurface();
}

TPoint TForm::MinTrackSize() const {
    // Room for the frame, the caption buttons and a little of the title; a borderless form keeps
    // at least a grip's worth so that it can still be found and sized back.
    if (borderStyle_ == bsNone) return {8, 8};
    // Example: bsSizeable with no menu gives {8 + 57 + 40, 8 + 19} = {105, 27}.
    return {2 * BorderWidth() + 3 * CaptionHeight() + 40, 2 * BorderWidth() + CaptionHeight() + MenuHeight()};
}

// Buttons run right to left along the caption: close, then maximise and minimise, the latter two
// only for bsSingle and bsSizeable with either icon set. An empty rectangle means no such button.
// Example, Width 200 and bsSizeable: buttons are 16x14 at top 6; close {178,6,194,20}, maximise
// {160,6,176,20}, minimise {144,6,160,20}.
TRect TForm::CaptionButtonRect(int hit) const {
    if (borderStyle_ == bsNone || !borderIcons_.Contains(biSystemMenu)) return {};
    const int b = BorderWidth();
    const int h = CaptionHeight() - 5;
    const int w = h + 2;
    const int top = b + 2;
    const TRect close{Width() - b - 2 - w, top, Width() - b - 2, top + h};
    if (hit == HTCLOSE) return close;
    const bool minMax = (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) &&
                        (borderIcons_.Contains(biMinimize) || borderIcons_.Contains(biMaximize));
    if (!minMax) return {};
    const TRect max{close.Left - 2 - w, top, close.Left - 2, top + h};
    if (hit == HTMAXBUTTON) return max;
    if (hit == HTMINBUTTON) return {max.Left - w, top, max.Left, top + h};
    return {};
}

// Minimise and maximise both appear when either icon is set; the one whose icon is missing draws
// disabled, and the screen ignores presses on it.
bool TForm::CaptionButtonEnabled(int hit) const {
    if (CaptionButtonRect(hit).IsEmpty()) return false;
    if (hit == HTMINBUTTON) return borderIcons_.Contains(biMinimize);
    if (hit == HTMAXBUTTON) return borderIcons_.Contains(biMaximize);
    return true;
}

// 0 stands for no button; both the previous and the new button repaint, so one rises as the other
// sinks.
void TForm::SetPushedCaptionButton(int hit) {
    if (hit == pushedButton_) return;
    for (int h : {pushedButton_, hit})
        if (h) InvalidateTopLevel(CaptionButtonRect(h));
    pushedButton_ = hit;
}

// Answers whether the form has a palette at all; realising goes through a canvas on the surface's
// pixels, and a repaint follows only when entries changed.
bool TForm::RealizeFormPalette(bool background) {
    HPALETTE palette = GetPalette();
    if (!palette) return false;
    TCanvas canvas(&surface_->Pixels());
    canvas.SelectPalette(palette, background);
    // Entries that changed the device's colours call for a repaint (never on a 32-bit screen).
    if (canvas.RealizePalette() > 0) Invalidate();
    return true;
}

// The result tells the sender whether this form realised a palette.
void TForm::WMQueryNewPalette(TMessage& m) { m.Result = RealizeFormPalette(false) ? 1 : 0; }

void TForm::WMPaletteChanged(TMessage& m) {
    // A form skips the notice it caused itself (WParam carries the source's handle, see
    // TScreen::PaletteChanged) and otherwise realises its palette in the background.
    if (m.WParam != Handle()) RealizeFormPalette(true);
}

void TForm::WMSysCommand(TMessage& m) {
    // The low four bits of a system command are masked before matching. Move and size commands
    // hand over to the screen's drag tracking, except for a maximised form.
    switch (m.WParam & 0xFFF0) {
        case SC_MINIMIZE: SetWindowState(wsMinimized); break;
        case SC_MAXIMIZE: SetWindowState(wsMaximized); break;
        case SC_RESTORE: SetWindowState(wsNormal); break;
        case SC_CLOSE: Close(); break;
        case SC_MOVE:
        case SC_SIZE:
            if (screen_ && windowState_ != wsMaximized) {
                const TWMSysCommand cmd{m};
                screen_->BeginMoveSize(this, cmd.HitCode(), cmd.ScreenPos());
            }
            break;
        default: break;
    }
}

void TForm::PlaceOnShow() {
    // A child form lies where its parent puts it.
    if (placed_ || Parent()) return;
    // placed_ limits positioning to the first show, so a form moved since keeps its place.
    placed_ = true;
    // poDefault and poDefaultPosOnly are centred like poScreenCenter; poDesigned and
    // poDefaultSizeOnly keep the designed place. Example: a 400x300 form on an 800x600 screen goes
    // to (200,150).
    if (position_ == poScreenCenter || position_ == poDefault || position_ == poDefaultPosOnly)
        SetBounds((screen_->Width() - Width()) / 2, (screen_->Height() - Height()) / 2, Width(), Height());
}

// Showing an already visible form only raises it, unless it is minimised. Otherwise the order is
// placement, OnShow while still hidden, the visible flag, the surface (which activates the form),
// then focus for ActiveControl.
void TForm::Show() {
    if (Visible()) {
        if (windowState_ != wsMinimized) ShowSurface();
        return;
    }
    PlaceOnShow();
    OnShow(this);
    SetVisible(true);
    ShowSurface();
    if (auto* control = dynamic_cast<TWinControl*>(activeControl_.Get()); control && control->CanFocus())
        control->SetFocus();
}

// OnHide runs while the form is still visible; activation then passes to the next form in z-order.
void TForm::Hide() {
    if (!Visible()) return;
    OnHide(this);
    SetVisible(false);
    surface_->SetVisible(false);
    if (screen_->ActiveForm() == this) screen_->ActivateNext(this);
}

// Closing is allowed unless OnCloseQuery clears the flag.
bool TForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

// OnCloseQuery can veto and OnClose picks the action, caHide unless changed; caNone stops
// everything, including the modal result.
void TForm::Close() {
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    OnClose(this, action);
    if (action == caNone) return;
    if (modalResult_ == 0 && action != caMinimize) modalResult_ = 2;  // mrCancel for a modal loop
    if (action == caHide || action == caMinimize) Hide();
    // caFree hides the form and deletes it; nothing after the delete touches the form.
    if (action == caFree) {
        Hide();
        delete this;
    }
}

bool TForm::Active() const { return active_; }

// A change repaints the non-client strip above the client origin (frame, caption and menu) so the
// caption takes its active or inactive colours.
void TForm::Activate(bool on) {
    if (on == active_) return;
    active_ = on;
    if (CaptionHeight() > 0) InvalidateTopLevel({0, 0, Width(), ClientOrigin().Y});
    Perform(WM_ACTIVATE, on ? WA_ACTIVE : WA_INACTIVE);
    // Gaining activation realises the palette in the foreground; when one was realised, every form
    // hears of it through the screen.
    if (on && Perform(WM_QUERYNEWPALETTE) != 0) screen_->PaletteChanged(this);
    if (on)
        OnActivate(this);
    else
        OnDeactivate(this);
}

void TForm::WndProc(TMessage& m) {
    switch (m.Msg) {
        // Routing WM_CLOSE through Close lets OnCloseQuery and OnClose veto the close or choose
        // what it does.
        case WM_CLOSE: Close(); return;
        case WM_NCLBUTTONDOWN:
            // Non-client presses other than on the menu bar end here; the menu bar gets the point
            // relative to its own top-left corner.
            if (m.WParam == HTMENU && MenuHeight() > 0) {
                const TPoint sp = PointFromLParam(m.LParam);
                const TRect bar = MenuBarRect();
                dynamic_cast<IMenuBar*>(menu_.Get())->BarMouseDown(*this, {sp.X - Left() - bar.Left, sp.Y - Top() - bar.Top});
            }
            return;
        case WM_SYSCOMMAND: return WMSysCommand(m);
        case WM_QUERYNEWPALETTE: return WMQueryNewPalette(m);
        case WM_PALETTECHANGED: return WMPaletteChanged(m);
        default: return TScrollingWinControl::WndProc(m);
    }
}

// Hit codes in window coordinates, checked in order: border (sizing codes only for sizeable
// styles, corners before edges), caption and its buttons, menu bar, client; a borderless form is
// all client. Example on a 200x150 bsSizeable form without menu: (2,2) is HTTOPLEFT, (100,10)
// HTCAPTION, (185,10) HTCLOSE, (100,50) HTCLIENT.
void TForm::WMNCHitTest(TMessage& m) {
    const TPoint sp = TWMNCHitTest{m}.ScreenPos();
    const TPoint p{sp.X - Left(), sp.Y - Top()};
    const int b = BorderWidth();
    if (b == 0) {
        m.Result = HTCLIENT;
        return;
    }
    const bool sizeable = borderStyle_ == bsSizeable || borderStyle_ == bsSizeToolWin;
    const bool left = p.X < b, right = p.X >= Width() - b, top = p.Y < b, bottom = p.Y >= Height() - b;
    if (left || right || top || bottom) {
        if (!sizeable) m.Result = HTNOWHERE;  // a fixed border does nothing
        else if (top && left) m.Result = HTTOPLEFT;
        else if (top && right) m.Result = HTTOPRIGHT;
        else if (bottom && left) m.Result = HTBOTTOMLEFT;
        else if (bottom && right) m.Result = HTBOTTOMRIGHT;
        else if (left) m.Result = HTLEFT;
        else if (right) m.Result = HTRIGHT;
        else if (top) m.Result = HTTOP;
        else m.Result = HTBOTTOM;
        return;
    }
    if (p.Y < b + CaptionHeight()) {
        m.Result = HTCAPTION;
        for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
            if (CaptionButtonRect(hit).Contains(p)) m.Result = hit;
        return;
    }
    m.Result = p.Y < b + CaptionHeight() + MenuHeight() ? HTMENU : HTCLIENT;
}

void TForm::WMEraseBkgnd(TMessage& m) { TScrollingWinControl::WMEraseBkgnd(m); }

void TForm::PaintWindow(TCanvas& canvas) { OnPaint(this); }

// Paints the frame, caption, menu bar and caption buttons into the canvas the message carries,
// nothing for a borderless form. The first fill covers the whole window, so everything after it
// draws on top.
void TForm::WMNCPaint(TMessage& m) {
    TCanvas* canvas = TWMPaint{m}.Canvas();
    if (!canvas || borderStyle_ == bsNone) return;
    const int w = Width(), h = Height(), b = BorderWidth();
    // The classic raised frame: light outer edge, dark inner shadow, face between.
    canvas->Brush.Style = bsSolid;
    canvas->Brush.Color = clBtnFace;
    canvas->FillRect({0, 0, w, h});
    canvas->Brush.Color = cl3DLight;
    canvas->FillRect({0, 0, w - 1, 1});
    canvas->FillRect({0, 0, 1, h - 1});
    canvas->Brush.Color = cl3DDkShadow;
    canvas->FillRect({0, h - 1, w, h});
    canvas->FillRect({w - 1, 0, w, h});
    canvas->Brush.Color = clBtnHighlight;
    canvas->FillRect({1, 1, w - 2, 2});
    canvas->FillRect({1, 1, 2, h - 2});
    canvas->Brush.Color = clBtnShadow;
    canvas->FillRect({1, h - 2, w - 1, h - 1});
    canvas->FillRect({w - 2, 1, w - 1, h - 1});
    // The caption bar, one pixel above the client area.
    const TRect bar{b, b, w - b, b + CaptionHeight() - 1};
    canvas->Brush.Color = active_ ? clActiveCaption : clInactiveCaption;
    canvas->FillRect(bar);
    canvas->Font = Font();
    canvas->Font.SetColor(active_ ? clCaptionText : clInactiveCaptionText);
    canvas->Brush.Style = bsClear;
    TRect textRect{bar.Left + 4, bar.Top, bar.Right - 4, bar.Bottom};
    // The title ends with an ellipsis two pixels left of the leftmost caption button.
    for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
        if (const TRect r = CaptionButtonRect(hit); !r.IsEmpty()) textRect.Right = std::min(textRect.Right, r.Left - 2);
    canvas->DrawText(Caption(), textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    canvas->Brush.Style = bsSolid;
    if (MenuHeight() > 0) dynamic_cast<IMenuBar*>(menu_.Get())->PaintBar(*this, *canvas, MenuBarRect());
    for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
        if (!CaptionButtonRect(hit).IsEmpty()) DrawCaptionButton(*canvas, hit);
}

void TForm::DrawCaptionButton(TCanvas& canvas, int hit) {
    TRect r = CaptionButtonRect(hit);
    const bool down = pushedButton_ == hit;
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(r);
    TRect edge = r;
    canvas.DrawEdge(edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The glyph, centred on a 9 x 9 cell, nudged when pressed; a disabled one is embossed.
    const int d = down ? 1 : 0;
    const int x0 = r.Left + (r.Width() - 9) / 2 + d, y0 = r.Top + (r.Height() - 9) / 2 + d;
    auto glyph = [&](int x, int y, TColor color) {
        canvas.Brush.Color = color;
        auto box = [&](int l, int t, int w, int h) { canvas.FillRect(Bounds(x + l, y + t, w, h)); };
        switch (hit) {
            case HTMINBUTTON: box(1, 6, 6, 2); break;
            case HTMAXBUTTON:
                if (windowState_ == wsMaximized) {
                    // Restore: two overlapping windows.
                    box(2, 0, 6, 2); box(2, 0, 1, 3); box(7, 0, 1, 5); box(6, 4, 2, 1);
                    box(0, 3, 6, 2); box(0, 3, 1, 5); box(5, 3, 1, 5); box(0, 8, 6, 1);
                } else {
                    box(0, 0, 9, 2); box(0, 0, 1, 9); box(8, 0, 1, 9); box(0, 8, 9, 1);
                }
                break;
            case HTCLOSE:
                // The cross is two diagonals of 2-pixel-wide steps, seven rows long.
                for (int i = 0; i < 7; ++i) {
                    box(1 + i, 1 + i, 2, 1);
                    box(6 - i, 1 + i, 2, 1);
                }
                break;
            default: break;
        }
    };
    if (CaptionButtonEnabled(hit)) {
        glyph(x0, y0, clBtnText);
    } else {
        glyph(x0 + 1, y0 + 1, clBtnHighlight);
        glyph(x0, y0, clBtnShadow);
    }
}

void TForm::KeyDown(uint16_t& key, TShiftState shift) { TScrollingWinControl::KeyDown(key, shift); }

// ---- TScreen ---------------------------------------------------------------------------------------------

TScreen::TScreen(TVirtualScreen& screen) : screen_(screen) {
    // Only one screen object may exist at a time.
    if (theScreen) throw EComponentError("The screen object already exists");
    theScreen = this;
}

// Forms outliving the screen get a null screen_, which the form destructor checks before
// unregistering.
TScreen::~TScreen() {
    for (TForm* f : all_) f->screen_ = nullptr;
    theScreen = nullptr;
}

void TScreen::AddForm(TForm* f) { all_.push_back(f); }

// Every pointer the screen holds to the form is cleared with its list entry: active form, drag,
// size, pressed button, mouse holder and the form to reactivate.
void TScreen::RemoveForm(TForm* f) {
    all_.erase(std::remove(all_.begin(), all_.end(), f), all_.end());
    if (active_ == f) active_ = nullptr;
    if (dragForm_ == f) dragForm_ = nullptr;
    if (sizeForm_ == f) sizeForm_ = nullptr;
    if (activeBeforeMinimize_ == f) activeBeforeMinimize_ = nullptr;
    if (buttonForm_ == f) buttonForm_ = nullptr;
    if (mouseForm_ == f) mouseForm_ = nullptr;
}

// Surfaces without a form, such as popups, are left out. forms_ is rebuilt on each call, so a
// reference from an earlier call sees the newest order.
const std::vector<TForm*>& TScreen::ZOrderedForms() const {
    // The z-order of the surfaces, topmost first.
    forms_.clear();
    const auto& z = screen_.ZOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        for (TForm* f : all_)
            if (f->surface_.get() == *it) forms_.push_back(f);
    return forms_;
}

// at() throws std::out_of_range for an index outside the forms.
TForm* TScreen::Forms(int i) const { return ZOrderedForms().at(static_cast<size_t>(i)); }

// The old form deactivates before the new one activates; setting the current form again does
// nothing.
void TScreen::SetActiveForm(TForm* form) {
    if (form == active_) return;
    TForm* old = active_;
    active_ = form;
    if (old) old->Activate(false);
    if (form) form->Activate(true);
}

TForm* TScreen::FormAt(TPoint p) const {
    // Popups above the forms are transparent to the mouse, so the forms are searched, not the
    // surfaces.
    for (TForm* f : ZOrderedForms())
        if (f->surface_->Visible() && f->surface_->ContainsScreenPoint(p)) return f;
    return nullptr;
}

// Picks the topmost form other than leaving that is visible, enabled and has its surface shown;
// with none, no form stays active.
void TScreen::ActivateNext(TForm* leaving) {
    TForm* next = nullptr;
    for (TForm* f : ZOrderedForms())
        if (f != leaving && f->Visible() && f->Enabled() && f->surface_->Visible()) {
            next = f;
            break;
        }
    SetActiveForm(next);
}

// The list is copied and each form checked again before it is told, as a handler may add or remove
// forms during the loop.
void TScreen::PaletteChanged(TWinControl* source) {
    const WPARAM from = source ? source->Handle() : 0;
    const std::vector<TForm*> forms = all_;
    for (TForm* f : forms)
        if (std::find(all_.begin(), all_.end(), f) != all_.end()) f->Perform(WM_PALETTECHANGED, from);
}

// Minimising hides every surface and remembers the active form; restoring shows visible forms that
// are not minimised and reactivates the remembered form if it is shown and enabled, else the
// topmost eligible one.
void TScreen::SetMinimized(bool on) {
    if (on == minimized_) return;
    minimized_ = on;
    if (on) {
        activeBeforeMinimize_ = active_;
        for (TForm* f : all_) f->surface_->SetVisible(false);
        SetActiveForm(nullptr);
        return;
    }
    for (TForm* f : all_)
        if (f->Visible() && f->WindowState() != wsMinimized) f->surface_->SetVisible(true);
    TForm* back = std::exchange(activeBeforeMinimize_, nullptr);
    if (back && back->surface_->Visible() && back->Enabled())
        SetActiveForm(back);
    else
        ActivateNext(nullptr);
}

// Adding a popup twice keeps one entry.
void TScreen::AddPopup(TWinControl* w) {
    if (std::find(popups_.begin(), popups_.end(), w) == popups_.end()) popups_.push_back(w);
}

void TScreen::RemovePopup(TWinControl* w) { popups_.erase(std::remove(popups_.begin(), popups_.end(), w), popups_.end()); }

// A maximised form cannot be sized: its border answers HTBORDER, which gets no sizing cursor and
// starts no drag.
LRESULT TScreen::HitTest(TForm* form, TPoint p) {
    const LRESULT hit = form->Perform(WM_NCHITTEST, 0, MakeLParam(p.X, p.Y));
    if (form->WindowState() == wsMaximized && IsSizingHitCode(hit)) return HTBORDER;
    return hit;
}

namespace {

// HTTOPRIGHT, HTBOTTOMLEFT and any other code fall to the NE-SW cursor.
TCursor SizingCursor(LRESULT hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return crSizeWE;
        case HTTOP:
        case HTBOTTOM: return crSizeNS;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return crSizeNWSE;
        default: return crSizeNESW;
    }
}

// Cursors without a matching platform shape show the arrow.
TCursorShape CursorShape(TCursor c) {
    switch (c) {
        case crNone: return TCursorShape::None;
        case crCross: return TCursorShape::Cross;
        case crIBeam: return TCursorShape::IBeam;
        case crSizeNESW: return TCursorShape::SizeNESW;
        case crSizeNS: return TCursorShape::SizeNS;
        case crSizeNWSE: return TCursorShape::SizeNWSE;
        case crSizeWE: return TCursorShape::SizeWE;
        case crSizeAll: return TCursorShape::SizeAll;
        case crHourGlass: return TCursorShape::Wait;
        case crNo: return TCursorShape::No;
        case crAppStart: return TCursorShape::AppStarting;
        case crHandPoint: return TCursorShape::HandPoint;
        default: return TCursorShape::Arrow;
    }
}

// The bounds a sizing drag by (dx, dy) on the given code gives, keeping the opposite edges where
// they were and the size at least `min`.
TRect SizedBounds(const TRect& r, LRESULT hit, int dx, int dy, TPoint min) {
    TRect out = r;
    const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    // Example: r {100,100,300,250}, HTLEFT, dx 250, min.X 105: Left becomes min(350, 195) = 195,
    // so the width stops at 105.
    if (left) out.Left = std::min(r.Left + dx, r.Right - min.X);
    if (right) out.Right = std::max(r.Right + dx, r.Left + min.X);
    if (top) out.Top = std::min(r.Top + dy, r.Bottom - min.Y);
    if (bottom) out.Bottom = std::max(r.Bottom + dy, r.Top + min.Y);
    return out;
}

}  // namespace

void TScreen::SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    ApplyCursor();
}

void TScreen::SetCursorService(ICursor* cursor) {
    cursorService_ = cursor;
    ApplyCursor();
}

// The shape follows the last recorded pointer position; without a cursor service nothing happens.
void TScreen::ApplyCursor() {
    if (cursorService_) cursorService_->SetShape(CursorShape(CursorAt(cursorPos_)));
}

// Priority: a screen-wide cursor set through SetCursor, then the edge being sized, the arrow
// during a caption drag or button press, then what the control under the pointer asks for.
TCursor TScreen::CursorAt(TPoint p) {
    if (cursor_ != crDefault) return cursor_;
    if (sizeForm_) return SizingCursor(sizeHit_);
    if (dragForm_ || buttonForm_) return crArrow;
    TForm* f = mouseForm_ ? mouseForm_ : FormAt(p);
    // A form waiting behind a modal one shows the plain arrow.
    if (!f || !f->Enabled()) return crArrow;
    // A form holding the mouse counts as client area throughout.
    const LRESULT hit = mouseForm_ ? HTCLIENT : HitTest(f, p);
    if (IsSizingHitCode(hit)) return SizingCursor(hit);
    TControl* c = hit == HTCLIENT ? f->ControlAtWindowPoint({p.X - f->Left(), p.Y - f->Top()}) : f;
    if (!c) return crArrow;
    // The control gets the hit code and WM_MOUSEMOVE packed into LParam; crDefault from it means
    // the arrow.
    const auto answer = static_cast<TCursor>(c->Perform(WM_SETCURSOR, 0, MakeLParam(static_cast<int>(hit), WM_MOUSEMOVE)));
    return answer == crDefault ? crArrow : answer;
}

// No control counts as under the mouse while the screen tracks a drag, a size or a caption button.
TControl* TScreen::MouseControl() const {
    if (dragForm_ || sizeForm_ || buttonForm_) return nullptr;
    TForm* f = mouseForm_ ? mouseForm_ : FormAt(cursorPos_);
    if (!f || !f->Enabled()) return nullptr;
    return f->MouseControl();
}

TMsgId InputMessage(const TInputEvent& e) {
    switch (e.Kind) {
        case TInputKind::MouseMove: return WM_MOUSEMOVE;
        case TInputKind::MouseDown: {
            const TMsgId msg = e.Button == TMouseButton::Right ? WM_RBUTTONDOWN
                               : e.Button == TMouseButton::Middle ? WM_MBUTTONDOWN
                                                                  : WM_LBUTTONDOWN;
            return e.Clicks == 2 ? msg + 2 : msg;  // the double-click message of the same button
        }
        case TInputKind::MouseUp:
            return e.Button == TMouseButton::Right ? WM_RBUTTONUP : e.Button == TMouseButton::Middle ? WM_MBUTTONUP : WM_LBUTTONUP;
        case TInputKind::MouseWheel: return WM_MOUSEWHEEL;
        case TInputKind::KeyDown: return WM_KEYDOWN;
        case TInputKind::KeyUp: return WM_KEYUP;
        case TInputKind::Char: return WM_CHAR;
        case TInputKind::FocusGained: return CM_ACTIVATE;
        case TInputKind::FocusLost: return CM_DEACTIVATE;
        // Kinds without a message answer 0.
        default: return 0;
    }
}

// Key events reach only the active form and are dropped when it is disabled. Only mouse moves,
// presses and releases continue to the mouse path; every other kind returns.
void TScreen::DispatchInput(const TInputEvent& e) {
    const TPoint p{e.X, e.Y};
    TMsgId msg = 0;
    switch (e.Kind) {
        case TInputKind::MouseMove:
        case TInputKind::MouseDown:
        case TInputKind::MouseUp: msg = InputMessage(e); break;
        case TInputKind::KeyDown:
        case TInputKind::KeyUp:
        case TInputKind::Char: {
            TForm* f = active_;
            if (!f || !f->Enabled()) return;
            const TMsgId km = InputMessage(e);
            // A Char event carries the character in WParam, key events the key code.
            const WPARAM key = e.Kind == TInputKind::Char ? static_cast<WPARAM>(e.Char) : e.Key;
            if (km == WM_KEYDOWN) {
                // Menu shortcuts come first: the popup menus of the focused control and its
                // parents, then the form's menu bar.
                for (TControl* c = f->FocusedControl() ? f->FocusedControl() : f; c; c = c->Parent())
                    if (auto* m = dynamic_cast<IContextMenu*>(c->PopupMenu()); m && m->ShortCutKey(static_cast<uint16_t>(key), e.Shift))
                        return;
                if (auto* bar = dynamic_cast<IMenuBar*>(f->Menu()); bar && bar->MenuKey(*f, static_cast<uint16_t>(key), e.Shift))
                    return;
            }
            // A form with KeyPreview sees keys before its focused control; zeroing the key eats it.
            if (f->KeyPreview() && f->FocusedControl() && f->FocusedControl() != f)
                if (f->Perform(km, key, static_cast<LPARAM>(e.Shift)) != 0) return;
            f->DispatchKey(km, key, e.Shift);
            return;
        }
        default:
            return;
    }

    // The position is recorded before dispatch, so the cursor is computed for where the pointer
    // now is.
    cursorPos_ = p;
    DispatchMouseEvent(msg, e);
    ApplyCursor();
}

// Capture states are checked in order and each one consumes the event: caption drag, border
// sizing, pressed caption button; then the form holding the mouse, or the form under it. Drag
// example: started at (130,60) on a form at (100,50), the offset is (30,10), so a move to
// (230,160) puts the form at (200,150).
void TScreen::DispatchMouseEvent(TMsgId msg, const TInputEvent& e) {
    const TPoint p{e.X, e.Y};
    if (dragForm_) {
        if (msg == WM_MOUSEMOVE)
            dragForm_->SetBounds(p.X - dragOffset_.X, p.Y - dragOffset_.Y, dragForm_->Width(), dragForm_->Height());
        else if (msg == WM_LBUTTONUP)
            dragForm_ = nullptr;
        return;
    }
    if (sizeForm_) {
        // Sizing always starts from the bounds and point saved when it began, so each move depends
        // only on the total movement.
        if (msg == WM_MOUSEMOVE)
            sizeForm_->SetBoundsRect(SizedBounds(sizeBounds_, sizeHit_, p.X - sizeStart_.X, p.Y - sizeStart_.Y, sizeForm_->MinTrackSize()));
        else if (msg == WM_LBUTTONUP)
            sizeForm_ = nullptr;
        return;
    }
    if (buttonForm_) {
        // The button looks pressed while the pointer is over it; releasing there runs its command.
        TForm* bf = buttonForm_;
        // The pointer counts as over the button while the hit test still answers that button's
        // code.
        const bool over = HitTest(bf, p) == buttonHit_;
        if (msg == WM_MOUSEMOVE) {
            bf->SetPushedCaptionButton(over ? buttonHit_ : 0);
        } else if (msg == WM_LBUTTONUP) {
            buttonForm_ = nullptr;
            bf->SetPushedCaptionButton(0);
            if (over) {
                WPARAM cmd = SC_CLOSE;
                if (buttonHit_ == HTMINBUTTON) cmd = SC_MINIMIZE;
                else if (buttonHit_ == HTMAXBUTTON) cmd = bf->WindowState() == wsMaximized ? SC_RESTORE : SC_MAXIMIZE;
                bf->Perform(WM_SYSCOMMAND, cmd, MakeLParam(p.X, p.Y));
            }
        }
        return;
    }
    TForm* f = mouseForm_ ? mouseForm_ : FormAt(p);
    if (!f || !f->Enabled()) return;
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                       msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    if (press && f != active_) f->Show();  // a press brings the form up and activates it
    // Non-client handling applies only when no form holds the mouse; while one does, all events go
    // to its client area.
    if (!mouseForm_) {
        const LRESULT hit = HitTest(f, p);
        if (hit != HTCLIENT) {
            const bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
            const bool maximized = f->WindowState() == wsMaximized;
            // A caption double-click toggles maximise only when the form has that icon and the
            // button is enabled.
            if (hit == HTCAPTION && msg == WM_LBUTTONDBLCLK && f->BorderIcons().Contains(biMaximize) &&
                f->CaptionButtonEnabled(HTMAXBUTTON)) {
                f->Perform(WM_SYSCOMMAND, maximized ? SC_RESTORE : SC_MAXIMIZE, MakeLParam(p.X, p.Y));
            } else if ((hit == HTCAPTION || IsSizingHitCode(hit)) && left) {
                // The form decides: its default handling starts the drag here.
                f->Perform(WM_SYSCOMMAND, MoveSizeCommand(hit), MakeLParam(p.X, p.Y));
            } else if ((hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE) && left && f->CaptionButtonEnabled(static_cast<int>(hit))) {
                buttonForm_ = f;
                buttonHit_ = static_cast<int>(hit);
                f->SetPushedCaptionButton(buttonHit_);
            } else if (msg == WM_LBUTTONDOWN) {
                f->Perform(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MakeLParam(p.X, p.Y));
            }
            return;
        }
    }
    // A press captures the mouse for the form, so moves and the release reach it even outside its
    // bounds; the capture ends on a release with no button left down in the event's shift state.
    if (press) mouseForm_ = f;
    f->DispatchMouse(msg, e.Shift, {p.X - f->Left(), p.Y - f->Top()});
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP)
        if ((e.Shift & (ssLeft | ssRight | ssMiddle)) == 0) mouseForm_ = nullptr;
}

// A form not in the screen's list is ignored, and hit codes other than caption and sizing codes
// start nothing.
void TScreen::BeginMoveSize(TForm* form, int hit, TPoint start) {
    if (!form || std::find(all_.begin(), all_.end(), form) == all_.end()) return;
    if (hit == HTCAPTION) {
        dragForm_ = form;
        dragOffset_ = {start.X - form->Left(), start.Y - form->Top()};
    } else if (IsSizingHitCode(hit)) {
        sizeForm_ = form;
        sizeHit_ = hit;
        sizeStart_ = start;
        sizeBounds_ = form->BoundsRect();
    }
}

// Copies guard against an Update adding or removing forms or popups; the virtual screen updates
// last, after all of them.
void TScreen::UpdateAll() {
    const std::vector<TForm*> forms = all_;
    for (TForm* f : forms) f->Update();
    const std::vector<TWinControl*> popups = popups_;
    for (TWinControl* w : popups) w->Update();
    screen_.Update();
}

// The control classes are registered before the form class.
void RegisterFormClasses() {
    RegisterControlClasses();
    RegisterClass(TForm::StaticClass());
}

}  // namespace qva
