/*
 * Implements the invisible main window and its presentation subclass. FormCreate records the form
 * in a process-wide reference, places it off screen and routes the application's activate,
 * deactivate and show-hint events to itself. FormShow makes the first jump and starts a 1 ms timer
 * whose tick deletes the timer and hides the window. FormDestroy unhooks those events, but only
 * where they still point at this form. WndProc runs jumps posted as WM_HOOKJUMP and brings the
 * application forward on WM_ACTIVATE_INSTANCE, while accessors hold the main window reference, the
 * hint hooks and the player factory.
 */
#include "app/hidden_form.h"

#include "app/diagnostic_log.h"
#include "app/languages.h"
#include "app/single_instance.h"
#include "app/start_demo.h"
#include "core/class_registry.h"
#include "core/strings.h"
#include "framework/app_palette.h"
#include "framework/hover_tracker.h"
#include "framework/idle_manager.h"
#include "media/mci_player.h"
#include "media/media_script.h"

namespace qva {

namespace {

// Where the window waits until it hides: off every screen, so its showing is never seen.
constexpr int kOffScreenLeft = 3000;

TComponentRef<TSXMainHiddenForm>& TheMainHiddenForm() {
    static TComponentRef<TSXMainHiddenForm> form;
    return form;
}

TComponentRef<TDemoHiddenForm>& TheDemoHiddenForm() {
    static TComponentRef<TDemoHiddenForm> form;
    return form;
}

// The data file whose design name the address table gives ("\Main\DemoMain.dfm"), from the
// current language's folder or "Default"; "Main Form %s not found" when neither holds it.
std::string DataFileOfDesignName(const std::string& designName) {
    // The design name is matched against the data file table ignoring case, then resolved for the
    // current language with mustExist set. A missing file therefore throws from GetDataFile, and a
    // name not in the table throws here.
    for (int n = 0; n < kDataFileCount; ++n)
        if (SameText(DataFilePath(n), designName)) return GetDataFile(n, true);
    throw Exception("TDemoHiddenForm.AppDispecerExpandAddr: No data file " + designName);
}

}  // namespace

// Published names let the layout set AppDispecer and Palette and bind the listed form and
// dispatcher events.
QVA_DEFINE_CLASS(TSXMainHiddenForm) {
    c.Field("AppDispecer", &TSXMainHiddenForm::AppDispecer)
     .Field("Palette", &TSXMainHiddenForm::Palette)
     .Method("FormCreate", &TSXMainHiddenForm::FormCreate)
     .Method("FormShow", &TSXMainHiddenForm::FormShow)
     .Method("FormCloseQuery", &TSXMainHiddenForm::FormCloseQuery)
     .Method("FormClose", &TSXMainHiddenForm::FormClose)
     .Method("FormDestroy", &TSXMainHiddenForm::FormDestroy)
     .Method("AppDispecerExpandAddr", &TSXMainHiddenForm::AppDispecerExpandAddr)
     .Method("AppDispecerDataChanged", &TSXMainHiddenForm::AppDispecerDataChanged)
     .Method("AppDispecerAfterDataChanged", &TSXMainHiddenForm::AppDispecerAfterDataChanged)
     .Method("AppDispecerCancelProcesses", &TSXMainHiddenForm::AppDispecerCancelProcesses);
}

// The class is registered with no fields or methods of its own.
QVA_DEFINE_CLASS(TDemoHiddenForm) {}

TSXMainHiddenForm::TSXMainHiddenForm(TComponent* owner) : TSXMainHiddenForm(owner, TNoLayout{}) {
    // The delegated constructor loads no layout, so the layout is loaded here, before
    // AfterConstruction runs.
    InitLayout(StaticClass());
    AfterConstruction();
}

TSXMainHiddenForm::TSXMainHiddenForm(TComponent* owner, TNoLayout tag) : TSXForm(owner, tag) {
    // Forms created while the program starts are kept even when their creation handler fails.
    SetKeepFormOnCreateError(true);
}

// ---- life of the window ------------------------------------------------------------------------------

void TSXMainHiddenForm::FormCreate(TObject*) {
    TheMainHiddenForm() = this;
    if (AppDispecer) AppDispecer->SetOwnerWindow(this);
    // Left 3000 keeps the window out of sight while it is shown; the designed size is kept.
    SetBounds(kOffScreenLeft, 0, Width(), Height());
    if (TApplication* app = Application()) {
        app->OnActivate = [this](TObject* sender) { AppActivate(sender); };
        // Target records the owner, so FormDestroy can tell whether a handler still belongs to
        // this form before clearing it.
        app->OnActivate.Target = this;
        app->OnDeactivate = [this](TObject* sender) { AppDeactivate(sender); };
        app->OnDeactivate.Target = this;
        app->OnShowHint = [this](std::string& hint, bool& canShow, THintInfo& info) { ForwardShowHint(hint, canShow, info); };
        app->OnShowHint.Target = this;
    }
    // The palette picture is used only when a file name is set and the loaded picture is not
    // empty.
    if (Palette && !Palette->FileName().empty() && !Palette->Picture()->Empty())
        SetAppPalette(Palette->Bitmap().Palette());
    // Painted controls learn of the pointer entering and leaving them from idle time.
    InstallHoverTracker(true);
}

// The result of StartApplication becomes the keep-on-create-error setting, so after a failed first
// jump forms are no longer kept when their creation handler fails.
void TSXMainHiddenForm::FormShow(TObject*) { SetKeepFormOnCreateError(StartApplication()); }

bool TSXMainHiddenForm::StartApplication() {
    // No automation server here: the program is always started as an ordinary program.
    bool started = true;
    // Every exception, including the missing dispatcher, is reported through the application and
    // turned into false; none leaves this method.
    try {
        if (!AppDispecer) throw Exception("TSXMainHiddenForm.StartApplication: No dispatcher");
        AppDispecer->JumpTo(nullptr);
    } catch (...) {
        if (TApplication* app = Application()) app->HandleException(this);
        started = false;
    }
    // The window stays up (off the screen) until the first jump has been handled.
    auto* timer = new TMyTimer(this);
    timer->SetInterval(1);
    timer->OnTimer = [this](TObject* sender) { HideTimerTick(sender); };
    // The form owns the timer as its component owner, and hideTimer_ keeps a reference so that the
    // tick can delete it.
    hideTimer_ = timer;
    timer->SetEnabled(true);
    return started;
}

void TSXMainHiddenForm::HideTimerTick(TObject*) {
    // Deleting the timer on its first tick makes it fire once, so the window hides exactly once.
    delete hideTimer_.Get();
    Hide();
}

void TSXMainHiddenForm::FormClose(TObject*, TCloseAction&) {
    if (TApplication* app = Application()) app->Terminate();
}

void TSXMainHiddenForm::FormDestroy(TObject*) {
    InstallHoverTracker(false);
    // The application's handlers must not outlive the window they call.
    if (TApplication* app = Application()) {
        // Another form may have replaced a handler since FormCreate, so only handlers still aimed
        // at this form are cleared.
        if (app->OnActivate.Target == this) app->OnActivate.Clear();
        if (app->OnDeactivate.Target == this) app->OnDeactivate.Clear();
        if (app->OnShowHint.Target == this) app->OnShowHint.Clear();
    }
}

void TSXMainHiddenForm::LastRelease(bool& shutdown) {
    // This program has no main frame window, so the dispatcher's presence decides.
    shutdown = DispecerIfAny() != nullptr;
    if (shutdown) Close();
}

// ---- application-wide handlers -----------------------------------------------------------------------

void TSXMainHiddenForm::AppActivate(TObject*) {
    // Activation and deactivation both keep the timer manager running; only the idle switch
    // differs.
    TTimerManager::Instance().EnsureRunning();
    SetIdleActive(true);
}

void TSXMainHiddenForm::AppDeactivate(TObject*) {
    TTimerManager::Instance().EnsureRunning();
    SetIdleActive(false);
}

void TSXMainHiddenForm::ForwardShowHint(std::string& hint, bool& canShow, THintInfo& info) {
    // Hooks run in array order, each seeing what the one before changed; empty slots are skipped.
    for (const TShowHintEvent& hook : ShowHintHooks())
        if (hook) hook(hint, canShow, info);
}

HPALETTE TSXMainHiddenForm::GetPalette() { return GetAppPalette(); }

void TSXMainHiddenForm::AppDispecerExpandAddr(TAddress* address) {
    // Unnamed addresses are left untouched; a named one loses its hooks, because this base
    // resolves no names.
    if (address && !address->Name().empty()) address->Hooks()->Clear();
}

void TSXMainHiddenForm::WndProc(TMessage& m) {
    // A posted jump runs here, after the handler that posted it has returned; an exception is
    // reported and does not reach the message loop.
    if (m.Msg == WM_HOOKJUMP) {
        try {
            if (AppDispecer) AppDispecer->RunPostedJump(m.LParam);
        } catch (...) {
            if (TApplication* app = Application()) app->HandleException(this);
        }
        return;
    }
    if (m.Msg == WM_ACTIVATE_INSTANCE) {
        LogEvent(0, ClassName(), "WM_ACTIVATE_INSTANCE");
        if (TApplication* app = Application()) {
            app->BringToFront();
            app->System().Display().RaiseWindow();
        }
        m.Result = 1;
        return;
    }
    TSXForm::WndProc(m);
}

// ---- the presentation's hidden window ----------------------------------------------------------------

void TDemoHiddenForm::FormCreate(TObject* sender) {
    TSXMainHiddenForm::FormCreate(sender);
    // The palette is set again from the Palette component, or cleared with nullptr when the form
    // has none, whatever the base set before.
    SetAppPalette(Palette ? Palette->Bitmap().Palette() : nullptr);
    SetCaption("QVA presentation");
    TheDemoHiddenForm() = this;
    // Each call of the factory makes a new MCI player and returns it as the base player type,
    // owned by the caller.
    PlayerFactory() = [] { return std::unique_ptr<TMediaScriptPlayer>(std::make_unique<TMciPlayer>()); };
    SetDemoStarterService(&DemoStarterService());
}

void TDemoHiddenForm::AppActivate(TObject* sender) {
    TSXMainHiddenForm::AppActivate(sender);
    // Only a main window that implements TActivationListener is told; any other window, or none,
    // is ignored.
    if (auto* listener = dynamic_cast<TActivationListener*>(MainWindowRef().Get())) listener->RepaintViewer();
}

void TDemoHiddenForm::AppDispecerExpandAddr(TAddress* address) {
    // The address is expanded by ExpandNamedAddress, with the lookup that turns a design name into
    // a data file path.
    if (address) ExpandNamedAddress(*address, DataFileOfDesignName);
}

// ---- globals -----------------------------------------------------------------------------------------

TComponentRef<TForm>& MainWindowRef() {
    static TComponentRef<TForm> window;
    return window;
}

TSXMainHiddenForm* MainHiddenForm() { return TheMainHiddenForm().Get(); }
TDemoHiddenForm* DemoHiddenForm() { return TheDemoHiddenForm().Get(); }

std::array<TShowHintEvent, 2>& ShowHintHooks() {
    static std::array<TShowHintEvent, 2> hooks;
    return hooks;
}

TPlayerFactory& PlayerFactory() {
    static TPlayerFactory factory;
    return factory;
}

void RegisterHiddenFormClasses() {
    RegisterClasses({TSXMainHiddenForm::StaticClass(), TDemoHiddenForm::StaticClass()});
}

}  // namespace qva
