// The process-wide settings start-up fills from the access data and the command line before any
// window exists; the rest of the program only reads them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qva {

class TAccessData;

constexpr int kLevelDemoCount = 4;

struct TPresentationSettings {
    // The folder of the presentation data, with its final "\", and the root of its drive.
    std::string DataDir;
    std::string CDRootDir;
    std::string ProductDir;
    std::string ProductSubDir;
    // The interface language: the name of its folder below the data root and its code ("EN").
    std::string CurrentLanguage;
    // The locale id course data is installed in without asking; 0 asks with the flags dialog.
    int32_t InstallationLanguage = 0;
    bool FullVersion = false;
    std::string WebSiteURL;
    std::string BeforeHomeTopic;
    std::string HomeTopic;
    // Topic names each enclosed in "#".
    std::string TopLevelTopicList;
    std::string MainDemoCardName;
    std::string MainDemoConfig;
    std::string TestDemoCardName;
    std::string TestDemoConfig;
    std::array<std::string, kLevelDemoCount> LevelDemoCardNames;
    std::array<std::string, kLevelDemoCount> LevelDemoConfigs;
};

TPresentationSettings& Settings();
// Back to the state before start-up (tests).
void ResetSettings();

// The settings that depend on the access data alone; the interface language also decides the code
// page texts without a character set of their own are drawn in.
void InitBasicSettings(const TAccessData& access);
// DataDir and CDRootDir. Without an argument the data lies in "QVA\QVA\QVADemo\" on the program's
// drive; with one, in the folder of that file (everything up to its last "\" or ":").
void InitDataDir(const std::string& programFile, const std::string* firstArgument);
// The home topics and the demos' book cards and run configurations, the access data's or the
// defaults; needs CDRootDir.
void InitPresentationSettings(const TAccessData& access);
// Where the main run configuration lies: CDRootDir + "QVA\QVA\run.cfg".
std::string RunConfigPath();

}  // namespace qva
