// Where the per-user settings file lives: "$XDG_CONFIG_HOME/qva", else "$HOME/.config/qva".
#pragma once

#include <string>

namespace qva {

// The folder (without a trailing separator); empty when neither variable is set.
std::string UserConfigFolder();
// The settings file of qva's command-line defaults inside that folder ("qva.ini").
std::string UserConfigFile();

}  // namespace qva
