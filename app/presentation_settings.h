// The process-wide settings start-up fills from the access data before any window exists; the rest
// of the program only reads them.
#pragma once

#include <cstdint>
#include <string>

namespace qva {

class TAccessData;

struct TPresentationSettings {
    std::string ProductDir;
    std::string ProductSubDir;
    // The interface language: the name of its folder below the data root and its code ("EN").
    std::string CurrentLanguage;
    // The locale id course data is installed in without asking; 0 asks with the flags dialog.
    int32_t InstallationLanguage = 0;
    bool FullVersion = false;
};

TPresentationSettings& Settings();
// Back to the state before start-up (tests).
void ResetSettings();

// The settings that depend on the access data alone; the interface language also decides the code
// page texts without a character set of their own are drawn in.
void InitBasicSettings(const TAccessData& access);

}  // namespace qva
