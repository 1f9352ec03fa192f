#include "ui/forms.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_ENUM_INFO(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin")
QVA_DEFINE_ENUM_INFO(TBorderIcon, "biSystemMenu", "biMinimize", "biMaximize", "biHelp")
QVA_DEFINE_ENUM_INFO(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter")
QVA_DEFINE_ENUM_INFO(TFormStyle, "fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop")

namespace {
TScreen* theScreen = nullptr;
}

TScreen* Screen() { return theScreen; }

// ---- TForm -------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TForm) {
    c.Set("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
     .Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle).Default(bsSizeable)
     .Int("ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth).Stored(false)
     .Int("ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight).Stored(false)
     .Enum("FormStyle", &TForm::FormStyle, &TForm::SetFormStyle).Default(fsNormal)
     .Bool("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview).Default(false)
     .Ref("Menu", &TForm::Menu, &TForm::SetMenu)
     // Forms start hidden, and have no parent to take a font from: their own is always written.
     .Bool("Visible", static_cast<bool (TForm::*)() const>(&TForm::Visible),
           static_cast<void (TForm::*)(bool)>(&TForm::SetVisible)).Default(false)
     .Bool("ParentFont", static_cast<bool (TForm::*)() const>(&TForm::ParentFont),
           static_cast<void (TForm::*)(bool)>(&TForm::SetParentFont)).Default(false)
     .Enum("Position", &TForm::Position, &TForm::SetPosition).Default(poDesigned)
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

TForm::TForm(TComponent* owner) : TScrollingWinControl(owner), screen_(Screen()) {
    if (!screen_) throw EComponentError("Forms need the screen object");
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    auto s = ControlStyle();
    s.Include(csAcceptsControls);
    s.Exclude(csCaptureMouse);
    s.Exclude(csClickEvents);
    SetControlStyle(s);
    surface_ = std::make_unique<TTopSurface>(screen_->VirtualScreen(), qva::Bounds(0, 0, 0, 0));
    surface_->Tag = this;
    SetPaintSurface(&surface_->Pixels(), [this](const TRect& r) { surface_->Invalidate(r); });
    screen_->AddForm(this);
}

TForm::~TForm() {
    if (!HasState(csDestroying)) Destroying();
    if (screen_) screen_->RemoveForm(this);
    OnDestroy(this);
    // The children go before the surface they paint into.
    DestroyComponents();
    SetPaintSurface(nullptr);
}

void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    borderStyle_ = s;
    Realign();
    Invalidate();
}

void TForm::SetFormStyle(TFormStyle s) {
    formStyle_ = s;
    surface_->SetStayOnTop(s == fsStayOnTop);
}

int TForm::BorderWidth() const {
    switch (borderStyle_) {
        case bsNone: return 0;
        case bsSizeable:
        case bsSizeToolWin: return 4;
        default: return 3;
    }
}

int TForm::CaptionHeight() const {
    switch (borderStyle_) {
        case bsNone: return 0;
        case bsToolWindow:
        case bsSizeToolWin: return 16;
        default: return 19;
    }
}

TPoint TForm::ClientOrigin() const { return {BorderWidth(), BorderWidth() + CaptionHeight() + MenuHeight()}; }

TRect TForm::ClientRect() const {
    const int b = BorderWidth();
    return {0, 0, std::max(0, Width() - 2 * b), std::max(0, Height() - 2 * b - CaptionHeight() - MenuHeight())};
}

void TForm::SetClientWidth(int w) { SetWidth(w + 2 * BorderWidth()); }
void TForm::SetClientHeight(int h) { SetHeight(h + 2 * BorderWidth() + CaptionHeight() + MenuHeight()); }

void TForm::SetMenu(TComponent* menu) {
    if (menu && !dynamic_cast<IMenuBar*>(menu)) throw EComponentError("The form's menu must be a main menu");
    if (menu == menu_.Get()) return;
    menu_ = menu;
    MenuChanged();
}

int TForm::MenuHeight() const {
    auto* bar = dynamic_cast<IMenuBar*>(menu_.Get());
    return bar && borderStyle_ != bsDialog ? bar->BarHeight(const_cast<TForm&>(*this)) : 0;
}

TRect TForm::MenuBarRect() const {
    const int b = BorderWidth(), top = b + CaptionHeight();
    return {b, top, Width() - b, top + MenuHeight()};
}

void TForm::MenuChanged() {
    Realign();
    Invalidate();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    TScrollingWinControl::SetBounds(left, top, width, height);
    const TRect old = surface_->Bounds();
    surface_->SetBounds(qva::Bounds(Left(), Top(), Width(), Height()));
    if (old.Width() != Width() || old.Height() != Height()) {
        SetPaintSurface(&surface_->Pixels(), [this](const TRect& r) { surface_->Invalidate(r); });
    }
}

void TForm::Resize() {
    TScrollingWinControl::Resize();
    OnResize(this);
}

void TForm::Loaded() {
    TScrollingWinControl::Loaded();
    OnCreate(this);
}

void TForm::PlaceOnShow() {
    if (placed_) return;
    placed_ = true;
    if (position_ == poScreenCenter || position_ == poDefault || position_ == poDefaultPosOnly)
        SetBounds((screen_->Width() - Width()) / 2, (screen_->Height() - Height()) / 2, Width(), Height());
}

void TForm::Show() {
    if (Visible()) {
        surface_->BringToFront();
        screen_->SetActiveForm(this);
        return;
    }
    PlaceOnShow();
    OnShow(this);
    SetVisible(true);
    surface_->SetVisible(true);
    surface_->BringToFront();
    Invalidate();
    screen_->SetActiveForm(this);
}

void TForm::Hide() {
    if (!Visible()) return;
    OnHide(this);
    SetVisible(false);
    surface_->SetVisible(false);
    if (screen_->ActiveForm() == this) {
        // Activation passes to the topmost other visible form.
        TForm* next = nullptr;
        for (int i = 0; i < screen_->FormCount(); ++i)
            if (TForm* f = screen_->Forms(i); f != this && f->Visible() && f->Enabled()) {
                next = f;
                break;
            }
        screen_->SetActiveForm(next);
    }
}

bool TForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::Close() {
    if (!CloseQuery()) return;
    TCloseAction action = caHide;
    OnClose(this, action);
    if (action == caNone) return;
    if (modalResult_ == 0 && action != caMinimize) modalResult_ = 2;  // mrCancel for a modal loop
    if (action == caHide || action == caMinimize) Hide();
    if (action == caFree) {
        Hide();
        delete this;
    }
}

bool TForm::Active() const { return active_; }

void TForm::Activate(bool on) {
    if (on == active_) return;
    active_ = on;
    if (CaptionHeight() > 0) InvalidateTopLevel({0, 0, Width(), ClientOrigin().Y});
    Perform(WM_ACTIVATE, on ? WA_ACTIVE : WA_INACTIVE);
    if (on)
        OnActivate(this);
    else
        OnDeactivate(this);
}

void TForm::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_NCPAINT: return WMNCPaint(m);
        case WM_CLOSE: Close(); return;
        case WM_NCLBUTTONDOWN:
            if (m.WParam == HTMENU && MenuHeight() > 0) {
                const TPoint sp = PointFromLParam(m.LParam);
                const TRect bar = MenuBarRect();
                dynamic_cast<IMenuBar*>(menu_.Get())->BarMouseDown(*this, {sp.X - Left() - bar.Left, sp.Y - Top() - bar.Top});
            }
            return;
        default: return TScrollingWinControl::WndProc(m);
    }
}

void TForm::WMNCHitTest(TMessage& m) {
    const TPoint sp = PointFromLParam(m.LParam);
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
    m.Result = p.Y < b + CaptionHeight() ? HTCAPTION : p.Y < b + CaptionHeight() + MenuHeight() ? HTMENU : HTCLIENT;
}

void TForm::WMEraseBkgnd(TMessage& m) { TScrollingWinControl::WMEraseBkgnd(m); }

void TForm::PaintWindow(TCanvas& canvas) { OnPaint(this); }

void TForm::WMNCPaint(TMessage& m) {
    auto* canvas = reinterpret_cast<TCanvas*>(m.WParam);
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
    canvas->DrawText(Caption(), textRect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    canvas->Brush.Style = bsSolid;
    if (MenuHeight() > 0) dynamic_cast<IMenuBar*>(menu_.Get())->PaintBar(*this, *canvas, MenuBarRect());
}

void TForm::KeyDown(uint16_t& key, TShiftState shift) { TScrollingWinControl::KeyDown(key, shift); }

// ---- TScreen ---------------------------------------------------------------------------------------------

TScreen::TScreen(TVirtualScreen& screen) : screen_(screen) {
    if (theScreen) throw EComponentError("The screen object already exists");
    theScreen = this;
}

TScreen::~TScreen() {
    for (TForm* f : all_) f->screen_ = nullptr;
    theScreen = nullptr;
}

void TScreen::AddForm(TForm* f) { all_.push_back(f); }

void TScreen::RemoveForm(TForm* f) {
    all_.erase(std::remove(all_.begin(), all_.end(), f), all_.end());
    if (active_ == f) active_ = nullptr;
    if (dragForm_ == f) dragForm_ = nullptr;
    if (mouseForm_ == f) mouseForm_ = nullptr;
}

const std::vector<TForm*>& TScreen::ZOrderedForms() const {
    // The z-order of the surfaces, topmost first.
    forms_.clear();
    const auto& z = screen_.ZOrder();
    for (auto it = z.rbegin(); it != z.rend(); ++it)
        for (TForm* f : all_)
            if (f->surface_.get() == *it) forms_.push_back(f);
    return forms_;
}

TForm* TScreen::Forms(int i) const { return ZOrderedForms().at(static_cast<size_t>(i)); }

void TScreen::SetActiveForm(TForm* form) {
    if (form == active_) return;
    TForm* old = active_;
    active_ = form;
    if (old) old->Activate(false);
    if (form) form->Activate(true);
}

TForm* TScreen::FormAt(TPoint p) const {
    TTopSurface* s = screen_.SurfaceAt(p);
    return s ? static_cast<TForm*>(s->Tag) : nullptr;
}

void TScreen::DispatchInput(const TInputEvent& e) {
    const TPoint p{e.X, e.Y};
    TMsgId msg = 0;
    switch (e.Kind) {
        case TInputKind::MouseMove: msg = WM_MOUSEMOVE; break;
        case TInputKind::MouseDown:
            msg = e.Button == TMouseButton::Right ? WM_RBUTTONDOWN : e.Button == TMouseButton::Middle ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
            if (e.Clicks == 2) msg += 2;  // the double-click message of the same button
            break;
        case TInputKind::MouseUp:
            msg = e.Button == TMouseButton::Right ? WM_RBUTTONUP : e.Button == TMouseButton::Middle ? WM_MBUTTONUP : WM_LBUTTONUP;
            break;
        case TInputKind::KeyDown:
        case TInputKind::KeyUp:
        case TInputKind::Char: {
            TForm* f = active_;
            if (!f || !f->Enabled()) return;
            const TMsgId km = e.Kind == TInputKind::KeyDown ? WM_KEYDOWN : e.Kind == TInputKind::KeyUp ? WM_KEYUP : WM_CHAR;
            const WPARAM key = e.Kind == TInputKind::Char ? static_cast<WPARAM>(e.Char) : e.Key;
            if (km == WM_KEYDOWN)
                if (auto* bar = dynamic_cast<IMenuBar*>(f->Menu()); bar && bar->MenuKey(*f, static_cast<uint16_t>(key), e.Shift))
                    return;
            // A form with KeyPreview sees keys before its focused control; zeroing the key eats it.
            if (f->KeyPreview() && f->FocusedControl() && f->FocusedControl() != f)
                if (f->Perform(km, key, static_cast<LPARAM>(e.Shift)) != 0) return;
            f->DispatchKey(km, key, e.Shift);
            return;
        }
        default:
            return;
    }

    if (dragForm_) {
        if (msg == WM_MOUSEMOVE)
            dragForm_->SetBounds(p.X - dragOffset_.X, p.Y - dragOffset_.Y, dragForm_->Width(), dragForm_->Height());
        else if (msg == WM_LBUTTONUP)
            dragForm_ = nullptr;
        return;
    }
    TForm* f = mouseForm_ ? mouseForm_ : FormAt(p);
    if (!f || !f->Enabled()) return;
    const bool press = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                       msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    if (press && f != active_) f->Show();  // a press brings the form up and activates it
    if (!mouseForm_) {
        const auto hit = f->Perform(WM_NCHITTEST, 0, MakeLParam(p.X, p.Y));
        if (hit != HTCLIENT) {
            if (hit == HTCAPTION && (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK)) {
                dragForm_ = f;
                dragOffset_ = {p.X - f->Left(), p.Y - f->Top()};
            } else if (msg == WM_LBUTTONDOWN) {
                f->Perform(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), MakeLParam(p.X, p.Y));
            }
            return;
        }
    }
    if (press) mouseForm_ = f;
    f->DispatchMouse(msg, e.Shift, {p.X - f->Left(), p.Y - f->Top()});
    if (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP)
        if ((e.Shift & (ssLeft | ssRight | ssMiddle)) == 0) mouseForm_ = nullptr;
}

void TScreen::UpdateAll() {
    const std::vector<TForm*> forms = all_;
    for (TForm* f : forms) f->Update();
    screen_.Update();
}

void RegisterFormClasses() {
    RegisterControlClasses();
    RegisterClass(TForm::StaticClass());
}

}  // namespace qva
