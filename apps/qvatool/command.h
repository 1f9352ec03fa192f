// qvatool's commands register themselves here, one file each, so adding a command touches no
// other file. A command's callback reports failure by throwing qva::Exception; main turns that into
// a one-line message and a non-zero exit code.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace qvatool {

using CommandSetup = std::function<void(CLI::App& tool)>;

std::vector<CommandSetup>& Commands();

struct CommandRegistrar {
    explicit CommandRegistrar(CommandSetup setup) { Commands().push_back(std::move(setup)); }
};

}  // namespace qvatool
