#include "apps/qva/show_form.h"

#include "apps/qva/scripted_run.h"

#include "core/drives.h"
#include "core/file_stream.h"
#include "core/form_file.h"
#include "core/stream.h"
#include "platform/headless.h"
#include "app/program_start.h"
#include "framework/hover_tracker.h"
#include "ui/application.h"

#include <memory>

#include "core/forbidden.h"

namespace qvaapp {

using namespace qva;

namespace {

// The file as a binary component stream, whatever form it was stored in.
std::unique_ptr<TMemoryStream> LoadFormFile(const std::string& name) {
    // Host paths from the command line reach the file through the virtual drives, as every file does.
    TFileStream file(Drives().HostToVirtual(name), fmOpenRead);
    auto binary = std::make_unique<TMemoryStream>();
    FormFileToBinary(file, *binary);
    binary->SetPosition(0);
    return binary;
}

}  // namespace

int ShowForm(const TOptions& options) {
    std::optional<TInputScript> script = LoadScript(options);
    std::unique_ptr<TMemoryStream> binary;
    try {
        binary = LoadFormFile(options.ShowForm);
    } catch (const Exception& e) {
        throw Exception(options.ShowForm + ": " + e.Message);
    }
    std::unique_ptr<ISystem> system = CreateSystem(options.System);
    if (THeadlessSystem* headless = system->Headless()) headless->SetRunUntilIdle(true);
    TVirtualScreen vs(system->Display());
    TScreen screen(vs);
    TApplication app(*system, screen);
    TApplicationConnection connection(app);
    // No hidden main window here to track the pointer for the painted controls: the viewer does.
    InstallHoverTracker(true);
    struct TTrackerRemoval {
        ~TTrackerRemoval() { InstallHoverTracker(false); }
    } trackerRemoval;
    TForm* form = nullptr;
    try {
        form = CreateFormFromStream(*binary, &app);
    } catch (const Exception& e) {
        throw Exception(options.ShowForm + ": " + e.Message);
    }
    form->Show();
    if (!options.Screenshot.empty())
        system->Clock().StartOneShot(options.After, [&] {
            WriteScreenshot(screen, vs, options.Screenshot);
            app.Terminate();
        });
    if (options.QuitAfter >= 0) system->Clock().StartOneShot(options.QuitAfter, [&] { app.Terminate(); });
    std::unique_ptr<TInputScriptPlayer> player = StartScript(std::move(script), *system, app, screen, vs);
    // Closing the form ends the program, as it would for a main form.
    while (!app.Terminated() && form->Visible()) app.HandleMessage();
    CheckScript(player.get());
    return 0;
}

}  // namespace qvaapp
