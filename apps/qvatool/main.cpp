// qvatool: the authoring and inspection commands for the CD's data files.
#include "app/data_classes.h"
#include "apps/qvatool/command.h"
#include "platform/exceptions.h"

#include <iostream>

#include "core/forbidden.h"

namespace qvatool {

std::vector<CommandSetup>& Commands() {
    static std::vector<CommandSetup> commands;
    return commands;
}

}  // namespace qvatool

int main(int argc, char** argv) {
    CLI::App tool{"qvatool: authoring and inspection of QVA Presentation data files", "qvatool"};
    tool.set_version_flag("--version", std::string("qvatool ") + QVA_VERSION);
    tool.require_subcommand(1);
    for (const auto& setup : qvatool::Commands()) setup(tool);
    // Every file kind the commands read names its classes; they must be known before any read.
    qva::RegisterDataClasses();
    try {
        tool.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return (tool.exit)(e);  // parenthesised: exit is a forbidden name below
    } catch (const qva::Exception& e) {
        std::cerr << "qvatool: " << e.Message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "qvatool: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
