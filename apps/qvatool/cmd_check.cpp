// check: lints a CD tree for its authors, reading every data file with the program's own readers
// on a headless screen. Prints one line per problem and fails when there is any; a clean CD gets
// a one-line summary.
#include "app/cd_check.h"
#include "app/program_start.h"
#include "apps/qvatool/command.h"
#include "core/drives.h"
#include "platform/exceptions.h"
#include "platform/headless.h"
#include "ui/application.h"
#include "ui/screen/virtual_screen.h"

#include <iostream>
#include <string>

#include "core/forbidden.h"

namespace qvatool {
namespace {

void Check(const std::string& hostFolder) {
    qva::RegisterProgramClasses();
    // Forms are created as the program creates them, on a screen nobody sees.
    qva::THeadlessSystem desktop(1024, 768);
    qva::TVirtualScreen screen(desktop.Display());
    qva::TScreen forms(screen);
    qva::TApplication app(desktop, forms);
    qva::TApplicationConnection connection(app);
    // The CD is a drive of its own, as qva mounts it.
    const std::string root = std::string(1, qva::Drives().MountOnFreeLetter(hostFolder)) + ":\\";
    const std::vector<std::string> findings = qva::CheckCd(root);
    for (const std::string& finding : findings) std::cout << finding << "\n";
    if (!findings.empty())
        throw qva::Exception(hostFolder + ": " + std::to_string(findings.size()) + (findings.size() == 1 ? " problem" : " problems"));
    std::cout << hostFolder << ": no problems found\n";
}

const CommandRegistrar registrar([](CLI::App& tool) {
    auto* cmd = tool.add_subcommand("check", "Check a CD tree for its authors: every data file reads and every file and topic it names is there");
    static std::string folder;
    cmd->add_option("CD-FOLDER", folder, "the CD's root folder (it holds \"access.tx\")")->required()->check(CLI::ExistingDirectory);
    cmd->callback([] { Check(folder); });
});

}  // namespace
}  // namespace qvatool
