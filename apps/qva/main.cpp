// qva: the presentation program.
#include "app/program_start.h"
#include "app/single_instance.h"
#include "apps/qva/options.h"
#include "apps/qva/random_input.h"
#include "core/scope_guard.h"
#include "core/drives.h"
#include "apps/qva/scripted_run.h"
#include "platform/png_writer.h"
#include "apps/qva/show_form.h"
#include "platform/exceptions.h"
#include "platform/headless.h"
#include "ui/application.h"
#include "ui/screen/virtual_screen.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "core/forbidden.h"

using namespace qva;

namespace {

// The CD mounted as a drive, its root taken as the program's folder; FILE, a host path, as the
// Windows path of that file.
TStartCommand CdStartCommand(const qvaapp::TOptions& options) {
    const char letter = Drives().MountOnFreeLetter(options.CD);
    TStartCommand command;
    command.ProgramFile = std::string(1, letter) + ":\\QVA.EXE";
    if (!options.File.empty()) command.Arguments.push_back(Drives().HostToVirtual(options.File));
    return command;
}

// Runs the program until its window is closed (or, headless, until nothing is left to happen).
// With a CD, the start-up steps in their order: a second start hands over to the running
// presentation before anything shows, a poor display is refused with the requirements notice,
// the presentation steps aside while the course dispatcher runs, and the hidden main window makes
// the first jump. The screenshot is taken from a timer, so that it shows a modal window as well.
int Run(const qvaapp::TOptions& options, qvaapp::TRandomInput* random = nullptr) {
    std::optional<TInputScript> script = qvaapp::LoadScript(options);
    const bool withCD = !options.CD.empty();
    TStartCommand command;
    if (withCD) {
        command = CdStartCommand(options);
        // (COM has nothing to initialise here.)
        LoadStartSettings(command);
        if (ActivateRunningInstance()) return 0;
        InitContext(command);
    }
    SetAudioOptions(options.Audio);
    std::unique_ptr<ISystem> system = CreateSystem(options.System);
    TVirtualScreen screen(system->Display());
    TScreen forms(screen);
    TApplication app(*system, forms);
    app.SetTitle(options.System.Title);
    TApplicationConnection connection(app);
    IClock& clock = system->Clock();
    if (THeadlessSystem* headless = system->Headless()) headless->SetRunUntilIdle(true);

    // A screenshot that cannot be written ends the program with its error, not in a message box.
    std::exception_ptr screenshotError;
    if (!options.Screenshot.empty())
        clock.StartOneShot(options.After, [&] {
            try {
                forms.UpdateAll();
                const TSurface& shown = screen.Framebuffer();
                WritePng(options.Screenshot, {shown.Data(), shown.Width(), shown.Height(), shown.Stride()});
            } catch (...) {
                screenshotError = std::current_exception();
            }
            app.Terminate();
        });
    if (options.QuitAfter >= 0) clock.StartOneShot(options.QuitAfter, [&] { system->RequestClose(); });
    std::unique_ptr<TInputScriptPlayer> player = qvaapp::StartScript(std::move(script), *system, app, forms, screen);
    if (random) random->Attach(app, *system->Headless(), forms);
    TScopeExit detach([random] {
        if (random) random->Detach();
    });

    std::unique_ptr<platform::InstanceClaim> presentation;
    if (withCD && !DisplayAdequate(forms.Width(), forms.Height(), kScreenColorBits)) {
        RefuseDisplay(app);
    } else if (withCD && WindowClassExists(CourseDispatcherClass)) {
        return 0;
    } else {
        if (withCD) {
            ConfigurePresentation(app, command);
            presentation = CreateMainHiddenWindow(app);
            if (!presentation) return 0;
        }
        while (!app.Terminated()) app.HandleMessage();
    }
    if (screenshotError) std::rethrow_exception(screenshotError);
    qvaapp::CheckScript(player.get());
    return 0;
}

// The random-input run: the program is started again whenever it ends before the events are all
// played, as a user would start it again after pressing Exit.
int RunRandomInput(const qvaapp::TOptions& options) {
    qvaapp::TRandomInputPlan plan;
    qvaapp::ParseRandomInput(options.RandomInput, plan);
    qvaapp::TRandomInput random(plan);
    while (!random.Finished()) {
        const int before = random.Done();
        if (const int code = Run(options, &random); code != 0) return code;
        if (random.Done() == before)
            throw Exception("random input: the program ended before it took any input (after " + std::to_string(before) + " events)");
    }
    std::cout << random.Summary() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"QVA Presentation", "qva"};
    app.set_version_flag("--version", std::string("qva ") + QVA_VERSION);
    qvaapp::TOptions options;
    qvaapp::AddOptions(app, options);
    try {
        app.parse(argc, argv);
        qvaapp::FinishOptions(options);
    } catch (const CLI::ParseError& e) {
        return (app.exit)(e);  // parenthesised: exit is a forbidden name below
    }
    RegisterProgramClasses();
    try {
        if (!options.ShowForm.empty()) return qvaapp::ShowForm(options);
        if (!options.RandomInput.empty()) return RunRandomInput(options);
        return Run(options);
    } catch (const Exception& e) {
        std::cerr << "qva: " << e.Message << "\n";
        return 1;
    }
}
