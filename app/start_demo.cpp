#include "app/start_demo.h"

#include "app/diagnostic_log.h"
#include "app/hidden_form.h"
#include "app/install_language.h"
#include "app/languages.h"
#include "app/presentation_settings.h"
#include "app/single_instance.h"
#include "app/version_checker.h"
#include "core/app_services.h"
#include "core/drives.h"
#include "core/files.h"
#include "core/format.h"
#include "core/paths.h"
#include "core/strings.h"
#include "platform/desktop_open.h"
#include "runtime/context.h"
#include "runtime/process_utils.h"
#include "runtime/setup_form.h"
#include "ui/application.h"
#include "ui/forms.h"

#include <array>
#include <memory>

namespace qva {

// A start that failed and has shown why: the callers above it stay silent, except the one that
// adds its own verdict.
QVA_DECLARE_EXCEPTION(EDemoStartError, EAbort);

namespace {

bool gDemoStarting = false;

// Made on the first start, long after the drives it cleans up on: it goes before them at the end.
std::unique_ptr<TStartDemo>& Starter() {
    static std::unique_ptr<TStartDemo> starter;
    return starter;
}

// Errors of the start are shown with their own message before the callers hear of them.
void BeginStart(const std::string& demo, const std::string& parameter) {
    FreeDemoStarter();
    try {
        Starter() = std::make_unique<TStartDemo>();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        AppServices().ShowMessage(e.what());
        throw EDemoStartError(e.what());
    }
    Starter()->Start(demo, parameter);
}

// The languages the newer setup program was translated into.
constexpr std::array<int32_t, 14> kNewSetupLanguages = {1025, 1028, 1029, 1030, 1031, 1032, 1034,
                                                        1036, 1038, 1041, 1045, 1053, 1055, 2057};
// The setup hands the installation over to an installer and ends; it has come up by then.
constexpr TTick kInstallerStartTime = 10000;
constexpr TTick kInstallerPollTime = 100;
constexpr const char* kInstallerClasses[] = {"InstallShield_Win", "InstallSHIELD"};

constexpr const char* kCourseMarker = "Course.tst";
constexpr const char* kDispatcherProgram = "sx_dic\\dispecer.exe ";
constexpr const char* kDispatcherCaches[] = {"sx_dic\\cfg.sxt", "sx_dic\\cfgbtf.dat", "sx_dic\\cfgbtf.ix"};

// The active course's database and the extension it is parked under, beside the course name.
struct TDatabaseFile {
    const char* Active;
    const char* Parked;
};
constexpr TDatabaseFile kDatabaseFiles[] = {{"DB.DAT", ".DAT"}, {"DB.IX", ".IX"}, {"GLOB_CFG.SXT", ".SXT"}};

void SetScreenCursor(TCursor cursor) {
    if (TScreen* screen = Screen()) screen->SetCursor(cursor);
}

// Waits up to ms, or while stillWaiting answers true, keeping the interface alive.
template <class Condition>
void WaitWithMessages(TTick ms, Condition stillWaiting) {
    TApplication* app = Application();
    if (!app) return;
    ISystem& system = app->System();
    const TTick end = ms < 0 ? NoDeadline : system.Clock().Now() + ms;
    while (!app->Terminated() && system.Clock().Now() < end && stillWaiting()) {
        AppServices().ProcessMessages();
        const TTick next = ms < 0 ? system.Clock().Now() + kInstallerPollTime : end;
        // Nothing can happen any more on a test desktop whose clock does not run by itself.
        if (system.Wait(next) == TWaitResult::Idle) break;
    }
}

bool InstallerRunning() {
    for (const char* name : kInstallerClasses)
        if (WindowClassExists(name)) return true;
    return false;
}

bool DispatcherRunning() { return WindowClassExists(CourseDispatcherClass); }

bool IsDictionary(const std::string& demo) { return SameText(demo, kDictionaryDemo); }

// Moves a database file of a course: an existing target wins over the source, which goes.
void MoveCourseFile(const std::string& source, const std::string& target, bool mustExist) {
    if (FileExists(source)) {
        if (FileExists(target)) {
            if (!DeleteFile(source)) throw Exception(Format("Cannot delete file %s.", source));
        } else if (!RenameFile(source, target)) {
            throw Exception(Format("Cannot rename file %s to %s.", source, target));
        }
    } else if (mustExist) {
        throw Exception(Format("File %s does not exist.", source));
    }
}

// The main window keeps the data folder once found, so the installation is checked once per run.
std::string MainWindowDemoRootDir() {
    auto* window = dynamic_cast<TDemoForm*>(MainWindowRef().Get());
    if (window && !window->DemoRootDir.empty()) return window->DemoRootDir;
    if (InstallFailed()) return {};
    std::string dir = EnsureCourseInstalled();
    if (window) window->DemoRootDir = dir;
    return dir;
}

class TDemoStarter : public TDemoStarterService {
public:
    void StartDemoSafe(const std::string& demo, const std::string& parameter) override {
        qva::StartDemoSafe(demo, parameter);
    }
    void FreeStarter() override { FreeDemoStarter(); }
};

// A language file named by the CD's data, when it exists inside the data root: the names come
// from hotspots, and a page or help file is never looked for anywhere else.
std::string DataRootFile(const std::string& name) {
    try {
        const std::string file = GetLanguageFile(name, false);
        if (file.empty()) return {};
        const std::string root = IncludeTrailingBackslash(Drives().ExpandPath(GetContext().GetServerPath()));
        if (!StartsText(root, Drives().ExpandPath(file))) return {};
        return file;
    } catch (const EPathError&) {
        return {};
    }
}

bool OpenFileWithDesktop(const std::string& file, std::string& error) {
    try {
        const TResolvedPath resolved = Drives().Resolve(file);
        if (!resolved.exists) {
            error = Format("File %s does not exist.", file);
            return false;
        }
        return platform::OpenWithDesktop(resolved.host, error);
    } catch (const EPathError& e) {
        error = e.Message;
        return false;
    }
}

}  // namespace

bool DemoStarting() { return gDemoStarting; }

// ---- installation ------------------------------------------------------------------------------------

std::string CourseSetupProgram(int32_t languageId) {
    const TPresentationSettings& settings = Settings();
    bool newSetup = false;
    for (const int32_t id : kNewSetupLanguages) newSetup = newSetup || id == languageId;
    return ExtractFileDrive(settings.CDRootDir) + "\\" + settings.ProductDir +
           (newSetup ? "IS30\\SETUP.EXE" : "IS20\\SETUP.EXE");
}

void RunCourseSetup(int32_t languageId) {
    const std::string setup = CourseSetupProgram(languageId);
    std::string failure;
    if (RunAndWait(setup, IntToStr(languageId), nullptr, nullptr, &failure) == kRunFailed && !failure.empty())
        LogEvent(0, "StartDemo", "Setup " + setup + " not started: " + failure);
    WaitWithMessages(kInstallerStartTime, [] { return true; });
    WaitWithMessages(-1, [] { return InstallerRunning(); });
    // The setup wrote the course data behind this program's back.
    Drives().InvalidateCache();
}

std::string EnsureCourseInstalled() {
    TVersionChecker checker(kInstallCompany, kRequiredInstallVersion, kInstallValueName, kInstallVersion,
                            kInstallProductLine);
    if (checker.NeedsInstall()) {
        const int32_t language = ChooseInstallLanguage();
        if (language == -1) return {};
        RunCourseSetup(language);
        if (checker.NeedsInstall()) {
            AppServices().ShowMessage("Cannot install Stellix data.\rThe application will be closed.");
            SetInstallFailed(true);
            AppServices().Terminate();
            return {};
        }
    }
    return checker.DemoRootDir;
}

// ---- the starter -------------------------------------------------------------------------------------

TStartDemo::TStartDemo() {
    SetInstallFailed(false);
    DemoRootDir = MainWindowDemoRootDir();
}

TStartDemo::~TStartDemo() {
    try {
        CleanDispatcherCaches();
    } catch (...) {
        // Stale caches only cost the dispatcher a rebuild.
    }
}

bool TStartDemo::PrepareAllowed() const { return !DispatcherRunning() && !InstallFailed() && !Settings().FullVersion; }

void TStartDemo::Start(const std::string& demo, const std::string& parameter) {
    DemoName = demo;
    Parameter = parameter;
    try {
        if (PrepareAllowed()) Prepare();
        // The program is ending after a failed installation: there is nothing to start.
        if (InstallFailed()) Abort();
        CleanDispatcherCaches();
        RunDispatcher();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        AppServices().ShowMessage(e.what());
        throw EDemoStartError(e.what());
    }
}

void TStartDemo::FindActiveCourse() {
    for (const TFolderEntry& entry : Drives().ListFolder(DemoRootDir)) {
        if (InstallFailed()) break;
        if (entry.isDir && FileExists(DemoRootDir + entry.name + "\\" + kCourseMarker)) {
            ActiveCourse = entry.name;
            return;
        }
    }
    throw Exception("File COURSE.EXE does not exist");
}

void TStartDemo::Prepare() {
    Untouched = false;
    if (ActiveCourse.empty()) FindActiveCourse();
    const std::string active = DemoRootDir + ActiveCourse + "\\";
    for (const TDatabaseFile& file : kDatabaseFiles)
        MoveCourseFile(active + file.Active, active + ActiveCourse + file.Parked, false);

    const bool dictionary = IsDictionary(DemoName);
    const std::string folder = dictionary ? std::string(kDictionaryFolder) : DemoName;
    if (!SameText(ActiveCourse, folder)) {
        const std::string from = DemoRootDir + ActiveCourse;
        const std::string to = DemoRootDir + folder;
        if (!RenameFile(from, to)) throw Exception(Format("Cannot rename directory %s to %s", from, to));
    }
    ActiveCourse = dictionary ? std::string() : DemoName;
    if (dictionary) return;
    const std::string course = DemoRootDir + DemoName + "\\";
    for (const TDatabaseFile& file : kDatabaseFiles)
        MoveCourseFile(course + DemoName + file.Parked, course + file.Active, true);
}

void TStartDemo::CleanDispatcherCaches() {
    if (Settings().FullVersion || Untouched || DispatcherRunning() || InstallFailed()) return;
    for (const char* cache : kDispatcherCaches) DeleteFile(DemoRootDir + cache);
}

void TStartDemo::RunDispatcher() {
    const std::string program = DemoRootDir + kDispatcherProgram;
    std::string failure;
    // A dispatcher that does not start would otherwise leave the user waiting for nothing.
    if (RunAndWait(program, Parameter, nullptr, nullptr, &failure) == kRunFailed && !failure.empty())
        throw EOSError(Format("CreateProcess failed with AppName = %s", program + " " + Parameter) + "\n" + failure);
    Drives().InvalidateCache();
}

// ---- entries -----------------------------------------------------------------------------------------

void StartInstalledDemo(const std::string& demo) {
    SetScreenCursor(crHourGlass);
    gDemoStarting = true;
    struct TEnd {
        ~TEnd() {
            SetScreenCursor(crDefault);
            gDemoStarting = false;
            FreeDemoStarter();
        }
    } end;
    BeginStart(demo, "");
}

void StartDemoSafe(const std::string& demo, const std::string& parameter) {
    try {
        BeginStart(demo, parameter);
    } catch (const EDemoStartError&) {
        SetInstallFailed(false);
        AppServices().ShowMessage("Critical Error - Cannot start Stellix Demo!");
    } catch (const EAbort&) {
        // A cancelled choice of language, or an installation whose failure was shown.
        SetInstallFailed(false);
    } catch (const std::exception&) {
        SetInstallFailed(false);
        AppServices().ShowMessage("Critical Error - Cannot start Stellix Demo!");
    }
}

void FreeDemoStarter() { Starter().reset(); }

TDemoStarterService& DemoStarterService() {
    static TDemoStarter service;
    return service;
}

void RunDemo(const std::string& config, const std::string& cardName) { RunSetupData(config, cardName); }

// ---- help files and pages ----------------------------------------------------------------------------

void OpenHelpFile(const std::string& file, const std::string& context) {
    (void)context;
    std::string error;
    if (!OpenFileWithDesktop(file, error)) throw Exception(Format("Cannot open help file %s: %s", file, error));
}

void ShowTechHelp(int dataFile) {
    const std::string file = GetContext().GetServerPath() + GetDataFile(dataFile, true);
    OpenHelpFile(file, "");
}

void OpenHelpOrPage(const std::string& names) {
    const std::vector<std::string> list = Split(names, '#');
    std::string lastPage;
    for (const std::string& name : list) {
        if (FindText(name, ".htm") == std::string::npos) continue;
        const std::string page = DataRootFile(name);
        if (page.empty()) continue;
        lastPage = page;
        std::string error;
        if (OpenFileWithDesktop(page, error)) return;
        LogEvent(0, "StartDemo", "Page " + page + " not opened: " + error);
    }
    for (const std::string& name : list) {
        if (FindText(name, ".hlp") == std::string::npos) continue;
        const size_t comma = name.find(',');
        const std::string file = DataRootFile(name.substr(0, comma));
        if (file.empty()) continue;
        OpenHelpFile(file, comma == std::string::npos ? std::string() : name.substr(comma + 1));
        return;
    }
    if (!lastPage.empty()) AppServices().ShowMessage("Cannot open " + lastPage + " Internet browser not found.");
}

}  // namespace qva
