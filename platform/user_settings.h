// The per-user settings file: "settings.ini" in the program's config folder (platform/user_folders.h:
// $XDG_CONFIG_HOME/qva, else ~/.config/qva). It is plain INI text; sections and keys compare without regard to ASCII case, and a
// missing file or key gives the default. Tests point it at a file of their own.
#pragma once

#include <cstdint>
#include <string>

namespace qva::platform {

// Section and key of the command that runs Windows programs (for example "wine").
inline constexpr const char* kProgramsSection = "Programs";
inline constexpr const char* kWindowsRunnerKey = "WindowsRunner";

// Limits on what one file or address may bring into the program, so that a damaged or hostile
// source fails with a message instead of exhausting memory, disk or patience:
// [Limits] MaxDataSize: the most bytes a compressed container expands to or an http answer may
// hold, in bytes or with a K, M or G suffix (powers of 1024); HttpTimeLimit: the most seconds one
// http request may take, redirects included. A value that is absent, unreadable or not positive
// gives the default.
inline constexpr const char* kLimitsSection = "Limits";
inline constexpr const char* kMaxDataSizeKey = "MaxDataSize";
inline constexpr const char* kHttpTimeLimitKey = "HttpTimeLimit";
inline constexpr int64_t kDefaultMaxDataSize = int64_t(256) << 20;
inline constexpr int64_t kDefaultHttpTimeLimit = 600;
int64_t MaxDataSize();
int64_t HttpTimeLimitSeconds();

std::string UserSettingsPath();
// Empty path: back to the XDG location.
void SetUserSettingsPath(const std::string& hostPath);

// The value of key in section, trimmed; fallback when the file, section or key is absent.
std::string ReadUserSetting(const std::string& section, const std::string& key, const std::string& fallback = {});

}  // namespace qva::platform
