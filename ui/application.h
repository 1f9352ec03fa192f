// The application object: the message loop over the platform's input, timers and posted
// messages, modal forms, exception reporting in a message box, and timers for components. While
// it lives, its services answer what the layers below the windows ask of the program.
//
// The loop never spins: when nothing waits it calls OnIdle once and sleeps in ISystem::Wait
// until input arrives, a timer falls due or a message is posted.
#pragma once

#include "platform/system.h"
#include "ui/application_services.h"
#include "ui/forms.h"
#include "ui/hint_window.h"

#include <deque>
#include <functional>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace qva {

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8;

struct TMsg {
    THandle Hwnd = 0;
    TMsgId Message = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
};

using TIdleEvent = TEvent<TObject*, bool&>;
using TMessageEvent = TEvent<TMsg&, bool&>;
using TExceptionEvent = TEvent<TObject*, const std::exception&>;
using TShowHintEvent = TEvent<std::string&, bool&, THintInfo&>;

class TApplication : public TComponent {
    QVA_CLASS(TApplication, TComponent)
    // The application over a system and its screen object; Application() answers it, and its
    // services are installed, until destroyed.
    TApplication(ISystem& system, TScreen& screen);
    ~TApplication() override;

    ISystem& System() { return system_; }
    void Initialize() {}
    // Creates a form owned by the application; the first one becomes the main form.
    template <class T>
    T* CreateForm() {
        T* f = new T(this);
        if (!mainForm_) mainForm_ = f;
        return f;
    }
    TForm* MainForm() const { return mainForm_; }
    // Shows the main form and runs the loop until Terminate (or the main form is hidden).
    void Run();
    void Terminate() { terminated_ = true; system_.PostWakeUp(); }
    bool Terminated() const { return terminated_; }
    // Handles everything that waits, without sleeping.
    void ProcessMessages();
    // Handles what waits; when nothing did, runs OnIdle and sleeps until something arrives.
    void HandleMessage();

    // Reports the exception being handled (EAbort silently) and goes on.
    void HandleException(TObject* sender);
    void ShowException(const std::exception& e);
    // A modal box with the text and buttons (MB_OK ...); answers the button's modal result.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags = 0);

    // Runs the form modally: other forms are disabled until its ModalResult is set.
    int ShowModal(TForm& form);

    // Posted messages go to the window's WndProc from the loop, in posting order.
    bool PostMessage(THandle hwnd, TMsgId msg, WPARAM w = 0, LPARAM l = 0);
    LRESULT SendMessage(THandle hwnd, TMsgId msg, WPARAM w = 0, LPARAM l = 0);
    void PostQuitMessage() { PostMessage(0, WM_QUIT); }

    // The desktop window's title (through the display backend), and the caption of plain message
    // dialogs.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    // Minimising takes every shown form off the screen (and iconifies the desktop window);
    // restoring brings them back with the form that was active. Forms keep their WindowState.
    void Minimize();
    void Restore();
    bool Minimized() const { return minimized_; }
    // Restores the application if needed and raises its active form (or the main form).
    void BringToFront();
    // Whether the application has the desktop's focus (the display backend reports it).
    bool Active() const { return active_; }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;

    // Hints: when the pointer rests HintPause ms on a control whose ShowHint is on and that (or a
    // parent) has a Hint, the hint window shows the short hint below the pointer for
    // HintHidePause ms. Moving to another control with a hint while one shows switches after
    // HintShortPause; a click, a key, or leaving the control (or its hint area) hides it.
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool v);
    int HintPause() const { return hintPause_; }
    void SetHintPause(int ms) { hintPause_ = ms; }
    int HintShortPause() const { return hintShortPause_; }
    void SetHintShortPause(int ms) { hintShortPause_ = ms; }
    int HintHidePause() const { return hintHidePause_; }
    void SetHintHidePause(int ms) { hintHidePause_ = ms; }
    TColor HintColor() const { return hintColor_; }
    void SetHintColor(TColor c) { hintColor_ = c; }
    // The long hint of the control under the pointer (for status lines); OnHint hears changes.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    // Hides the hint; it shows again only after the pointer rests anew.
    void CancelHint();
    // Hides the hint now but lets the pointer bring it back without leaving the control.
    void HideHint();
    // The hint window (null until a hint was first shown).
    THintWindow* HintWindow() const { return hintWindow_; }
    // The class of the hint window the application makes: THintWindow or a descendant that draws
    // hints its own way. A window of the old class is dropped; the next hint makes one of the new.
    // EInvalidOperation for a class that is no hint window.
    const TClass* HintWindowClass() const { return hintWindowClass_; }
    void SetHintWindowClass(const TClass* cls);
    // Called with the control under the pointer after each mouse move (the loop does it).
    void HintMouseMessage(TControl* control, TPoint screenPos);
    // Arguments: the hint text, whether to show it, and the hint information, all changeable.
    TShowHintEvent OnShowHint;
    TNotifyEvent OnHint;
    TIdleEvent OnIdle;
    TMessageEvent OnMessage;

    // Observers of every message the loop takes from the queue, before it is handled: input as the
    // message it becomes (InputMessage, with the key or button state in WParam), posted messages
    // as posted. They watch and cannot take a message. One hook per owner; hooking again replaces it.
    using TMessageHook = std::function<void(const TMsg&)>;
    void HookMessages(const void* owner, TMessageHook hook);
    void UnhookMessages(const void* owner);
    TExceptionEvent OnException;
    // The text shown by the last exception box (for logs and tests).
    const std::string& LastExceptionText() const { return lastException_; }

private:
    bool ProcessOne();
    void CallMessageHooks(const TMsg& m);
    void DispatchMsg(TMsg& m);
    void SetActive(bool on);
    void ActivateHint();
    void StopHintTimers();

    ISystem& system_;
    TScreen& screen_;
    TApplicationServices services_{*this};
    TAppServices* previousServices_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    std::deque<TMsg> posted_;
    std::vector<std::pair<const void*, TMessageHook>> messageHooks_;
    std::string lastException_;
    std::string title_;
    bool minimized_ = false;
    // Inactive until the backend reports the focus, which it does when its window appears.
    bool active_ = false;
    bool showHint_ = true;
    int hintPause_ = 500;
    int hintShortPause_ = 50;
    int hintHidePause_ = 2500;
    TColor hintColor_ = clInfoBk;
    std::string hint_;
    THintWindow* hintWindow_ = nullptr;
    const TClass* hintWindowClass_ = THintWindow::StaticClass();
    TComponentRef<TControl> hintControl_;
    TRect hintCursorRect_;  // screen coordinates
    TPoint hintPos_;        // the pointer, screen coordinates
    bool hintShown_ = false;
    TTimerId hintTimer_ = 0;
    TTimerId hideTimer_ = 0;
};

TApplication* Application();

constexpr unsigned MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
                   MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
                   MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200;

// A timer firing OnTimer every Interval ms while Enabled, from the application's loop.
class TTimer : public TComponent {
    QVA_CLASS(TTimer, TComponent)
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    int Interval() const { return interval_; }
    void SetInterval(int ms);
    TNotifyEvent OnTimer;
    void Loaded() override;

private:
    void Restart();
    bool enabled_ = true;
    int interval_ = 1000;
    TTimerId id_ = 0;
};

void RegisterApplicationClasses();

}  // namespace qva
