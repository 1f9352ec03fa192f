/*
 * Runs the application object: a single global instance that owns the event loop, mirrors
 * minimise, restore and focus into the screen and the backend display, and routes exceptions to
 * dialogs. ProcessOne does one unit of work in fixed priority: backend input, then posted
 * messages, then posted tasks, then due timers. HandleMessage, ProcessMessages, Run and ShowModal
 * loop on it and repaint through the screen's UpdateAll. Errors caught in handlers go through
 * HandleException to OnException or ShowException, which shows a modal MessageBox, while TTimer
 * and the hints schedule their work on the system clock the application exposes.
 */
#include "ui/application.h"

#include "core/class_registry.h"
#include "core/scope_guard.h"
#include "core/format.h"
#include "ui/dialogs.h"

#include <algorithm>

namespace qva {

namespace {
// Set by the constructor and cleared last by the destructor; Application() returns it and TTimer
// reads it to reach the clock, so timers made while it is null start nothing.
TApplication* theApp = nullptr;

// What the message hooks see of an input event.
TMsg QueueMessage(const TInputEvent& e) {
    // The message id comes from InputMessage, WParam defaults to the shift state and LParam packs
    // the position; key events put the key code in WParam instead, and character events the
    // character. A zero id means the hooks are skipped for that event.
    TMsg m{0, InputMessage(e), static_cast<WPARAM>(e.Shift), MakeLParam(e.X, e.Y)};
    if (e.Kind == TInputKind::KeyDown || e.Kind == TInputKind::KeyUp) m.WParam = e.Key;
    if (e.Kind == TInputKind::Char) m.WParam = static_cast<WPARAM>(e.Char);
    return m;
}

}  // namespace

QVA_DEFINE_CLASS(TApplication) {
    c.Event("OnActivate", &TApplication::OnActivate)
     .Event("OnDeactivate", &TApplication::OnDeactivate)
     .Event("OnMinimize", &TApplication::OnMinimize)
     .Event("OnRestore", &TApplication::OnRestore);
}

TApplication* Application() { return theApp; }

// The check comes before theApp is set, so a second construction throws and leaves the first
// instance registered. The previous services are kept for the destructor to put back.
TApplication::TApplication(ISystem& system, TScreen& screen) : TComponent(nullptr), system_(system), screen_(screen) {
    if (theApp) throw EComponentError("The application object already exists");
    theApp = this;
    screen_.SetCursorService(&system_.Cursor());
    previousServices_ = InstallAppServices(&services_);
}

// theApp is cleared only after DestroyComponents, so timers owned by the application still find it
// in their destructors and cancel their clock entries.
TApplication::~TApplication() {
    InstallAppServices(previousServices_);
    StopHintTimers();
    DestroyComponents();
    screen_.SetCursorService(nullptr);
    theApp = nullptr;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    system_.Display().SetTitle(title);
}

// Returns early when already minimised, so OnMinimize fires once per change; the screen is told
// before the display, and Restore undoes them in reverse order.
void TApplication::Minimize() {
    if (minimized_) return;
    minimized_ = true;
    screen_.SetMinimized(true);
    system_.Display().SetMinimized(true);
    OnMinimize(this);
}

void TApplication::Restore() {
    if (!minimized_) return;
    minimized_ = false;
    system_.Display().SetMinimized(false);
    screen_.SetMinimized(false);
    OnRestore(this);
}

// Restore does nothing when not minimised. The active form is raised, or the main form when none
// is active, and only if it is visible.
void TApplication::BringToFront() {
    Restore();
    TForm* f = screen_.ActiveForm();
    if (!f) f = mainForm_;
    if (f && f->Visible()) f->BringToFront();
}

// Acts only on a change, so repeated focus gains give a single OnActivate. Leaving cancels any
// hint, and every form gets WM_ACTIVATEAPP with 1 or 0 before the event fires.
void TApplication::SetActive(bool on) {
    if (on == active_) return;
    active_ = on;
    if (!on) CancelHint();
    for (int i = 0; i < screen_.FormCount(); ++i) screen_.Forms(i)->Perform(WM_ACTIVATEAPP, on ? 1 : 0);
    if (on)
        OnActivate(this);
    else
        OnDeactivate(this);
}

// Runs until the loop is terminated or the main form is hidden, checked after each step; with no
// main form only Terminate or an idle headless wait ends it.
void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    while (!terminated_) {
        HandleMessage();
        if (mainForm_ && !mainForm_->Visible()) terminated_ = true;
    }
}

// Returns true when it did some work, so callers can loop until it returns false. Each source is
// tried only when every earlier one had nothing: an input event, one posted message, posted tasks,
// then due timers. An exception at any stage goes to HandleException and still counts as work.
bool TApplication::ProcessOne() {
    TInputEvent e;
    if (system_.Input().PollEvent(e)) {
        try {
            if (const TMsg m = QueueMessage(e); m.Message != 0) CallMessageHooks(m);
            if (e.Kind == TInputKind::FocusGained)
                SetActive(true);
            else if (e.Kind == TInputKind::FocusLost)
                SetActive(false);
            else if (e.Kind == TInputKind::CloseRequest) {
                // A close request from the backend closes the main form if there is one, otherwise
                // ends the loop.
                if (mainForm_) mainForm_->Close(); else Terminate();
            } else if (e.Kind == TInputKind::MouseLeave) {
                CancelHint();
            } else {
                const bool press = e.Kind == TInputKind::MouseDown || e.Kind == TInputKind::MouseWheel ||
                                   e.Kind == TInputKind::KeyDown;
                // Any press hides the hint before the screen routes the event.
                if (press) CancelHint();
                screen_.DispatchInput(e);
                if (e.Kind == TInputKind::MouseMove) {
                    // No hints while a button is held (a drag, a sizing, a pressed button).
                    if ((e.Shift & (ssLeft | ssRight | ssMiddle)) == 0)
                        HintMouseMessage(screen_.MouseControl(), {e.X, e.Y});
                    else
                        CancelHint();
                }
            }
        } catch (...) {
            HandleException(this);
        }
        return true;
    }
    if (!posted_.empty()) {
        // Posted messages are handled one per call, oldest first, with the hooks seeing each
        // before DispatchMsg.
        TMsg m = posted_.front();
        posted_.pop_front();
        try {
            CallMessageHooks(m);
            DispatchMsg(m);
        } catch (...) {
            HandleException(this);
        }
        return true;
    }
    try {
        if (system_.RunPostedTasks() > 0) return true;
    } catch (...) {
        HandleException(this);
        return true;
    }
    try {
        if (system_.Clock().ServeDue() > 0) return true;
    } catch (...) {
        HandleException(this);
        return true;
    }
    return false;
}

// Each owner holds at most one hook: hooking again replaces the existing one in place, keeping its
// position in the call order.
void TApplication::HookMessages(const void* owner, TMessageHook hook) {
    for (auto& [o, h] : messageHooks_)
        if (o == owner) {
            h = std::move(hook);
            return;
        }
    messageHooks_.emplace_back(owner, std::move(hook));
}

void TApplication::UnhookMessages(const void* owner) {
    std::erase_if(messageHooks_, [owner](const auto& entry) { return entry.first == owner; });
}

void TApplication::CallMessageHooks(const TMsg& m) {
    // A copy: a hook may hook or unhook.
    const auto hooks = messageHooks_;
    // Hooks run in the order their owners first hooked; one unhooked during the call still runs
    // this time, being in the copy.
    for (const auto& [owner, hook] : hooks) hook(m);
}

// OnMessage gets the first chance and stops further handling by setting handled. WM_QUIT then ends
// the loop; anything else goes to the control found by its handle, and is dropped when none is
// found.
void TApplication::DispatchMsg(TMsg& m) {
    bool handled = false;
    OnMessage(m, handled);
    if (handled) return;
    if (m.Message == WM_QUIT) {
        Terminate();
        return;
    }
    if (TWinControl* w = TWinControl::FindControl(m.Hwnd)) w->Perform(m.Message, m.WParam, m.LParam);
}

// Drains every pending source until ProcessOne finds nothing or the loop is terminated, then
// repaints once.
void TApplication::ProcessMessages() {
    while (!terminated_ && ProcessOne()) {
    }
    screen_.UpdateAll();
}

// If ProcessOne did work, repaint and return. Otherwise repaint, let OnIdle run with done preset
// to true, and wait only if it leaves done set; a wait reporting Idle means no event can come, so
// the loop is terminated.
void TApplication::HandleMessage() {
    if (ProcessOne()) {
        screen_.UpdateAll();
        return;
    }
    screen_.UpdateAll();
    bool done = true;
    try {
        OnIdle(this, done);
    } catch (...) {
        HandleException(this);
    }
    if (!done) return;
    if (system_.Wait() == TWaitResult::Idle) terminated_ = true;  // headless: nothing can happen any more
}

// Must be called inside a catch block; with no current exception it does nothing. EAbort is
// swallowed silently, a std::exception goes to OnException when set or else to ShowException, and
// anything else is shown as an unknown error.
void TApplication::HandleException(TObject* sender) {
    auto ex = std::current_exception();
    if (!ex) return;
    try {
        std::rethrow_exception(ex);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (OnException) OnException(sender, e);
        else ShowException(e);
    } catch (...) {
        ShowException(Exception("Unknown error"));
    }
}

// Prefers the library Exception's Message over what(). Example: "Disk full" becomes "Disk full."
// while "Done?" is kept, and an empty text stays empty. The final text is kept in lastException_
// before the box shows.
void TApplication::ShowException(const std::exception& e) {
    const auto* qe = dynamic_cast<const Exception*>(&e);
    std::string text = qe ? qe->Message : std::string(e.what());
    // A message that already ends a sentence keeps its own mark: "first!" must not become "first!.".
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') text += '.';
    lastException_ = text;
    MessageBox(text, "Error", MB_OK | MB_ICONERROR);
}

// The icon comes from the 0xF0 bits and the button set from the 0xF bits; unknown values fall back
// to mtCustom and a single OK. CancelButton is an index into Buttons and is not set for the
// abort-retry-ignore and yes-no sets.
int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    TMessageDialogParams params;
    params.Text = text;
    params.Caption = caption;
    switch (flags & 0xF0) {
        case MB_ICONERROR: params.Icon = mtError; break;
        case MB_ICONQUESTION: params.Icon = mtConfirmation; break;
        case MB_ICONWARNING: params.Icon = mtWarning; break;
        case MB_ICONINFORMATION: params.Icon = mtInformation; break;
        default: params.Icon = mtCustom; break;
    }
    // The desktop's own boxes: their button sets, with Escape answering Cancel, or OK when it is
    // the only button.
    switch (flags & 0xF) {
        case MB_OKCANCEL: params.Buttons = {mbOK, mbCancel}; params.CancelButton = 1; break;
        case MB_ABORTRETRYIGNORE: params.Buttons = {mbAbort, mbRetry, mbIgnore}; break;
        case MB_YESNOCANCEL: params.Buttons = {mbYes, mbNo, mbCancel}; params.CancelButton = 2; break;
        case MB_YESNO: params.Buttons = {mbYes, mbNo}; break;
        case MB_RETRYCANCEL: params.Buttons = {mbRetry, mbCancel}; params.CancelButton = 1; break;
        default: params.Buttons = {mbOK}; params.CancelButton = 0; break;
    }
    // MB_DEFBUTTON3 is tested before MB_DEFBUTTON2, and the result is clamped to the last button:
    // MB_YESNO with MB_DEFBUTTON3 gives 2, clamped to 1.
    const int defaultButton = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
    params.DefaultButton = std::min(defaultButton, static_cast<int>(params.Buttons.size()) - 1);
    std::unique_ptr<TForm> box = CreateMessageDialog(params);
    return ShowModal(*box);
}

// Throws for a form that is visible but disabled. Only forms enabled at the start are disabled and
// later re-enabled, so ones already disabled stay so. The loop stops when the guard loses the
// form, when the loop is terminated, when a modal result appears, or when the form is hidden;
// TScopeExit re-enables the forms even if HandleMessage throws.
int TApplication::ShowModal(TForm& form) {
    if (form.Visible() && !form.Enabled()) throw EComponentError("Cannot make a visible window modal");
    // Every other form is disabled while the modal one runs, and enabled again after.
    std::vector<TForm*> disabled;
    for (int i = 0; i < screen_.FormCount(); ++i)
        if (TForm* f = screen_.Forms(i); f != &form && f->Enabled()) disabled.push_back(f);
    TComponentRef<TComponent> guard(&form);
    for (TForm* f : disabled) f->SetEnabled(false);
    // A result left from an earlier run would end the loop at once, so it is reset before showing.
    form.SetModalResult(mrNone);
    form.Show();
    int result = mrCancel;
    {
        TScopeExit enableForms([&] { for (TForm* f : disabled) f->SetEnabled(true); });
        while (guard.Get() && !terminated_) {
            HandleMessage();
            if (!guard.Get()) break;
            if (form.ModalResult() != mrNone) {
                result = form.ModalResult();
                break;
            }
            if (!form.Visible()) break;
        }
    }
    // Only a surviving form is hidden. When the loop ended with mrCancel still set, a modal result
    // the form holds replaces it; a destroyed form yields mrCancel.
    if (guard.Get()) {
        form.Hide();
        if (result == mrCancel && form.ModalResult() != mrNone) result = form.ModalResult();
    }
    return result;
}

// A nonzero handle must name a live control, else nothing is queued and false is returned; handle
// 0 is accepted. The wake-up lets a waiting loop pick the message up.
bool TApplication::PostMessage(THandle hwnd, TMsgId msg, WPARAM w, LPARAM l) {
    if (hwnd != 0 && !TWinControl::FindControl(hwnd)) return false;
    posted_.push_back({hwnd, msg, w, l});
    system_.PostWakeUp();
    return true;
}

// Runs the control's handler at once and returns its result, or 0 when no control has the handle.
LRESULT TApplication::SendMessage(THandle hwnd, TMsgId msg, WPARAM w, LPARAM l) {
    TWinControl* c = TWinControl::FindControl(hwnd);
    return c ? c->Perform(msg, w, l) : 0;
}

// ---- TTimer ------------------------------------------------------------------------------------------

QVA_DEFINE_CLASS(TTimer) {
    c.Bool("Enabled", &TTimer::Enabled, &TTimer::SetEnabled).Default(true)
     .Int("Interval", &TTimer::Interval, &TTimer::SetInterval).Default(1000)
     .Event("OnTimer", &TTimer::OnTimer);
}

// Starts the timer at once when an application exists and nothing in Restart's checks holds it
// back.
TTimer::TTimer(TComponent* owner) : TComponent(owner) { Restart(); }

TTimer::~TTimer() {
    if (id_ && theApp) theApp->System().Clock().CancelTimer(id_);
}

// Setters return early on an unchanged value, so setting the same interval again does not restart
// the countdown.
void TTimer::SetEnabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    Restart();
}

void TTimer::SetInterval(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    Restart();
}

// Restart runs after the base loading step, because while csLoading is set it starts nothing.
void TTimer::Loaded() {
    TComponent::Loaded();
    Restart();
}

// Always cancels the running timer first, so each call begins a fresh period; no timer starts
// without an application, when disabled, with an interval of zero or less, or while loading. An
// exception from OnTimer goes to the application, if one still exists, instead of out of the clock
// callback.
void TTimer::Restart() {
    if (!theApp) return;
    IClock& clock = theApp->System().Clock();
    if (id_) clock.CancelTimer(id_);
    id_ = 0;
    if (!enabled_ || interval_ <= 0 || HasState(csLoading)) return;
    id_ = clock.StartPeriodic(interval_, [this] {
        try {
            OnTimer(this);
        } catch (...) {
            if (theApp) theApp->HandleException(this);
        }
    });
}

// ---- Hints ---------------------------------------------------------------------------------------------

namespace {

// The hint a control shows: its own, else the nearest parent's.
std::string ControlHint(const TControl* c) {
    // Walks up the parent chain and returns the first non-empty hint; empty when no control on the
    // chain has one.
    for (; c; c = c->Parent())
        if (!c->Hint().empty()) return c->Hint();
    return {};
}

// How far below the pointer's hot spot a hint appears: the height of the arrow.
constexpr int kCursorHeight = 20;

}  // namespace

// Turning hints off also destroys the hint window; the next hint creates a new one from
// hintWindowClass_.
void TApplication::SetShowHint(bool v) {
    showHint_ = v;
    if (!v) {
        CancelHint();
        delete hintWindow_;
        hintWindow_ = nullptr;
    }
}

// A null class selects THintWindow. The class must derive from THintWindow and be creatable, else
// this throws; a live window of another class is discarded so the next hint uses the new class.
void TApplication::SetHintWindowClass(const TClass* cls) {
    if (!cls) cls = THintWindow::StaticClass();
    if (!cls->InheritsFrom(THintWindow::StaticClass()) || !cls->Create)
        throw EInvalidOperation(Format("%s is not a hint window class", cls->Name));
    if (cls == hintWindowClass_) return;
    hintWindowClass_ = cls;
    if (hintWindow_ && hintWindow_->ClassType() != cls) {
        CancelHint();
        delete hintWindow_;
        hintWindow_ = nullptr;
    }
}

// OnHint fires only when the text changes, so moves over the same control do not repeat it.
void TApplication::SetHint(const std::string& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    OnHint(this);
}

void TApplication::StopHintTimers() {
    IClock& clock = system_.Clock();
    if (hintTimer_) clock.CancelTimer(hintTimer_);
    if (hideTimer_) clock.CancelTimer(hideTimer_);
    hintTimer_ = hideTimer_ = 0;
}

// Releases the window but keeps it for reuse.
void TApplication::HideHint() {
    if (hintWindow_) hintWindow_->ReleaseHint();
    hintShown_ = false;
}

// Unlike HideHint, also stops both timers and forgets the control and the area that keeps the
// hint.
void TApplication::CancelHint() {
    StopHintTimers();
    HideHint();
    hintControl_ = nullptr;
    hintCursorRect_ = {};
}

// Every move sets the application hint to the long part of the control's text. Within the same
// control's area nothing else changes, so a pending or shown hint stays. Otherwise all hint state
// is cleared and, if hints are on for the application and the control and there is text, a
// one-shot timer is started for ActivateHint.
void TApplication::HintMouseMessage(TControl* control, TPoint screenPos) {
    hintPos_ = screenPos;
    SetHint(control ? GetLongHint(ControlHint(control)) : std::string());
    if (control && control == hintControl_.Get() && hintCursorRect_.Contains(screenPos)) return;
    const bool wasShown = hintShown_;
    CancelHint();
    if (!control || !showHint_ || !control->ShowHint() || ControlHint(control).empty()) return;
    hintControl_ = control;
    // The area is the control's client rectangle moved to screen coordinates.
    hintCursorRect_ = control->ClientRect().Offset(control->ClientToScreen({0, 0}).X, control->ClientToScreen({0, 0}).Y);
    // Moving from one hint to the next goes quicker than the first wait.
    hintTimer_ = system_.Clock().StartOneShot(wasShown ? hintShortPause_ : hintPause_, [this] {
        hintTimer_ = 0;
        try {
            ActivateHint();
        } catch (...) {
            CancelHint();
            HandleException(this);
        }
    });
}

// Gives up when the control is gone or not showing. A pointer at (100, 50) places the hint at
// (100, 70), at most the screen's width wide.
void TApplication::ActivateHint() {
    TControl* c = hintControl_.Get();
    if (!c || !c->Showing()) {
        CancelHint();
        return;
    }
    THintInfo info;
    info.HintControl = c;
    info.HintPos = {hintPos_.X, hintPos_.Y + kCursorHeight};
    info.HintMaxWidth = screen_.Width();
    info.HintColor = hintColor_;
    info.CursorRect = c->ClientRect();
    info.CursorPos = c->ScreenToClient(hintPos_);
    info.HideTimeout = hintHidePause_;
    info.HintStr = GetShortHint(ControlHint(c));
    // The control may shape its hint first (CM_HINTSHOW answering nonzero cancels it), then the
    // application's handler.
    bool canShow = c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
    // The area that keeps this hint is what the handlers left, on the control they named.
    TControl* owner = info.HintControl ? info.HintControl : c;
    const TPoint o = owner->ClientToScreen({0, 0});
    hintCursorRect_ = info.CursorRect.Offset(o.X, o.Y);
    // An empty text or a refusal hides any shown hint but keeps the control and area, so moves
    // inside the area start no new wait.
    if (!canShow || info.HintStr.empty()) {
        HideHint();
    } else {
        // Created on first use from the chosen class, with the application passed to Create.
        if (!hintWindow_) hintWindow_ = static_cast<THintWindow*>(hintWindowClass_->Create(this));
        hintWindow_->SetColor(info.HintColor);
        const TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr);
        hintWindow_->ActivateHint(r.Offset(info.HintPos.X, info.HintPos.Y), info.HintStr);
        hintShown_ = true;
        // The hide timer runs only when HideTimeout is positive; zero keeps the hint up until it
        // is cancelled.
        if (info.HideTimeout > 0)
            hideTimer_ = system_.Clock().StartOneShot(info.HideTimeout, [this] {
                hideTimer_ = 0;
                HideHint();
            });
    }
    // When ReshowTimeout was set, ActivateHint runs again after it, with the hide timer cancelled
    // first so the new showing starts its own.
    if (info.ReshowTimeout > 0)
        hintTimer_ = system_.Clock().StartOneShot(info.ReshowTimeout, [this] {
            hintTimer_ = 0;
            try {
                if (hideTimer_) system_.Clock().CancelTimer(hideTimer_);
                hideTimer_ = 0;
                ActivateHint();
            } catch (...) {
                CancelHint();
                HandleException(this);
            }
        });
}

// Form classes are registered first, then TTimer.
void RegisterApplicationClasses() {
    RegisterFormClasses();
    RegisterClass(TTimer::StaticClass());
}

}  // namespace qva
