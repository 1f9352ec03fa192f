// The per-user settings file: "settings.ini" in the program's config folder (platform/user_folders.h:
// $XDG_CONFIG_HOME/qva, else ~/.config/qva). It is plain INI text; sections and keys compare without regard to ASCII case, and a
// missing file or key gives the default. Tests point it at a file of their own.
#pragma once

#include <string>

namespace qva::platform {

// Section and key of the command that runs Windows programs (for example "wine").
inline constexpr const char* kProgramsSection = "Programs";
inline constexpr const char* kWindowsRunnerKey = "WindowsRunner";

std::string UserSettingsPath();
// Empty path: back to the XDG location.
void SetUserSettingsPath(const std::string& hostPath);

// The value of key in section, trimmed; fallback when the file, section or key is absent.
std::string ReadUserSetting(const std::string& section, const std::string& key, const std::string& fallback = {});

}  // namespace qva::platform
