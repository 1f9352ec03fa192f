// qva: the presentation program.
#include "app/program_start.h"
#include "apps/qva/options.h"
#include "apps/qva/show_form.h"
#include "platform/exceptions.h"
#include "platform/headless.h"
#include "platform/png_writer.h"
#include "ui/application.h"
#include "ui/screen/virtual_screen.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "core/forbidden.h"

using namespace qva;

namespace {

// Runs the application's message loop until the window is closed (or, headless, until nothing is
// left to happen), taking the screenshot when asked.
int Run(const qvaapp::TOptions& options) {
    std::unique_ptr<ISystem> system = CreateSystem(options.System);
    TVirtualScreen screen(system->Display());
    TScreen forms(screen);
    TApplication app(*system, forms);
    app.SetTitle(options.System.Title);
    TApplicationConnection connection(app);
    IClock& clock = system->Clock();
    if (THeadlessSystem* headless = system->Headless()) headless->SetRunUntilIdle(true);

    bool screenshotDue = false;
    if (!options.Screenshot.empty()) clock.StartOneShot(options.After, [&] { screenshotDue = true; });
    if (options.QuitAfter >= 0) clock.StartOneShot(options.QuitAfter, [&] { system->RequestClose(); });

    while (!app.Terminated()) {
        app.HandleMessage();
        if (screenshotDue) {
            forms.UpdateAll();
            const TSurface& shown = screen.Framebuffer();
            WritePng(options.Screenshot, {shown.Data(), shown.Width(), shown.Height(), shown.Stride()});
            return 0;
        }
    }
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
        return Run(options);
    } catch (const Exception& e) {
        std::cerr << "qva: " << e.Message << "\n";
        return 1;
    }
}
