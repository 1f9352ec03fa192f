/*
 * Start-up steps that the program's entry calls in order. LoadStartSettings opens the log and
 * reads the access data, InitContext points the shared context at the program folder,
 * ConfigurePresentation fills the remaining settings and loads the main run configuration, and
 * CreateMainHiddenWindow claims the single-instance class. TApplicationConnection moves the
 * framework timers onto the application's clock for its lifetime and puts the previous clock back
 * at its end. The run-configuration loader is a replaceable function object held in a static.
 */
#include "app/program_start.h"

#include "app/access_data.h"
#include "app/data_classes.h"
#include "app/diagnostic_log.h"
#include "app/hidden_form.h"
#include "app/languages.h"
#include "app/presentation_settings.h"
#include "app/requirements_form.h"
#include "app/single_instance.h"
#include "core/app_services.h"
#include "core/files.h"
#include "core/paths.h"
#include "framework/idle_manager.h"
#include "media/mci_player.h"
#include "runtime/book_card.h"
#include "runtime/context.h"
#include "runtime/file_source.h"
#include "runtime/run_values.h"
#include "runtime/setup_form.h"
#include "ui/std/standard_classes.h"

namespace qva {

void RegisterProgramClasses() {
    RegisterDataClasses();
    RegisterApplicationClasses();
    RegisterStandardClasses();
}

// The clock in use before is saved so that the destructor can restore it.
TApplicationConnection::TApplicationConnection(TApplication& app) : timerClock_(TTimerManager::Instance().Clock()) {
    TTimerManager::Instance().SetClock(&app.System().Clock());
    // Timers enabled before the application existed start now.
    TTimerManager::Instance().UpdateRunning();
    SetIdleActive(true);
}

TApplicationConnection::~TApplicationConnection() {
    SetIdleActive(false);
    // Idle handling stops first, then the clock goes back: the constructor's order reversed.
    TTimerManager::Instance().SetClock(timerClock_);
}

void LoadStartSettings(const TStartCommand& command) {
    const std::string programDir = ExtractFilePath(command.ProgramFile);
    LogEnvironment().ProgramFolder = programDir;
    LogInit(false);
    LoadAccessData(programDir);
    // Needs the access data just loaded; the basic settings also set the default code page from
    // its language.
    InitBasicSettings(*AccessData());
}

void InitContext(const TStartCommand& command) {
    const std::string programDir = ExtractFilePath(command.ProgramFile);
    TContext& context = GetContext();
    context.SetProgramFile(command.ProgramFile);
    context.SetServerPath(programDir);
    auto card = std::make_shared<TBookCard>();
    // The card's medium is the server path just set, which is the program folder.
    card->MediumId = context.GetServerPath();
    context.SetBookCard(std::move(card));
}

void PrepareStart(const TStartCommand& command) {
    LoadStartSettings(command);
    InitContext(command);
}

// The colour depth must be at least 8 bits: 800 x 600 at 8 bits passes, 1024 x 768 at 4 bits
// fails.
bool DisplayAdequate(int width, int height, int colorBits) { return colorBits > 7 && width >= 800 && height >= 600; }

void RefuseDisplay(TApplication& app) {
    app.SetTitle("QVA");
    GetRequirementsForm().MsgLabel->SetCaption(GetLocalizedMessage(lm_DisplayRefused));
    ShowRequirements();
    // The form is freed here because the program ends after this notice.
    FreeRequirementsForm();
}

TRunConfigLoader& MainRunConfigLoader() {
    // The default loader runs the demo setup on the path; a caller may replace or clear it through
    // the returned reference.
    static TRunConfigLoader loader = [](const std::string& path) { RunSetup(path); };
    return loader;
}

void LoadMainRunConfiguration(const std::string& path) {
    // The runner takes the path as a short string.
    const std::string shortPath = path.substr(0, 255);
    // A CD without a main configuration has nothing to bring onto the disk.
    if (!FileExists(shortPath) && GetSourceKind(shortPath) != sk_Web) return;
    try {
        // An empty loader is skipped, and an exception from the loader is reported and not passed
        // on, so start-up goes on.
        if (const TRunConfigLoader& loader = MainRunConfigLoader()) loader(shortPath);
    } catch (const std::exception& e) {
        AppServices().ShowException(e);
    }
}

void ConfigurePresentation(TApplication& app, const TStartCommand& command) {
    // Only the first argument counts here.
    InitDataDir(command.ProgramFile, command.Arguments.empty() ? nullptr : &command.Arguments.front());
    InitPresentationSettings(*AccessData());
    // The run configurations ask what this desktop can play before offering a media runtime.
    MediaRuntimeProbes() = {[] { return MPlayerInstalled(); }, [] { return NeedsDXMedia(); }};
    LoadMainRunConfiguration(RunConfigPath());
    // The run configuration is read from the CD root first; only then does the server path move
    // from the program folder, set in InitContext, to the data folder.
    GetContext().SetServerPath(Settings().DataDir);
    app.SetTitle("QVA Presentation");
}

std::unique_ptr<platform::InstanceClaim> CreateMainHiddenWindow(TApplication& app) {
    app.CreateForm<TDemoHiddenForm>();
    // The hidden form exists before the claim, so messages of later starts find a main form to go
    // to.
    std::unique_ptr<platform::InstanceClaim> claim = ClaimPresentation(app);
    // No claim means another presentation holds the class: it is asked to come forward, and the
    // null tells the caller to end.
    if (!claim) ActivateRunningInstance();
    return claim;
}

}  // namespace qva
