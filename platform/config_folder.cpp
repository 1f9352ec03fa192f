#include "platform/config_folder.h"

#include <cstdlib>

namespace qva {

std::string UserConfigFolder() {
    // The XDG rules ignore a relative path in the variable.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/qva";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.config/qva";
    return {};
}

std::string UserConfigFile() {
    std::string folder = UserConfigFolder();
    return folder.empty() ? std::string() : folder + "/qva.ini";
}

}  // namespace qva
