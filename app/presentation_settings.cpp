/*
 * Fills the single process-wide settings object in three steps that start-up calls in order. The
 * basic settings come from the access data, then the data folder from the command line, then the
 * presentation settings, whose configuration paths are built on CDRootDir and so need InitDataDir
 * to have run first. Every empty access-data value falls back to a built-in default through Or.
 * The default code page follows the current language, and ResetSettings puts both back to the
 * start state.
 */
#include "app/presentation_settings.h"

#include "app/access_data.h"
#include "app/languages.h"
#include "core/format.h"
#include "core/paths.h"
#include "ui/graphics/font.h"

namespace qva {

namespace {

// The home topic used when the access data names none, both for the jump home and as the single
// top-level topic.
constexpr const char* kHomeTopic = "_0_MainContents";
// The vendor's site, opened by the web button and the web actions of hot spots.
constexpr const char* kWebSiteURL = "http://www.qva-languages.example/";
constexpr const char* kLevelCards[kLevelDemoCount] = {"Vivex1_D_A17", "Vivex2_D_A42", "Vivex3_D_A30", "Vivex4_D_A43"};

// The fallback is taken only for an empty value; any non-empty value, even a space, is kept.
std::string Or(const std::string& value, const std::string& fallback) { return value.empty() ? fallback : value; }

}  // namespace

TPresentationSettings& Settings() {
    static TPresentationSettings settings;
    return settings;
}

void ResetSettings() {
    // A fresh object puts every field back to its member initializer, so InstallationLanguage is 0
    // and FullVersion false.
    Settings() = TPresentationSettings{};
    SetDefaultCodePage(TCodePage::cp1252);
}

void InitBasicSettings(const TAccessData& access) {
    TPresentationSettings& s = Settings();
    s.ProductDir = "QVA\\";
    s.ProductSubDir = "QVA\\";
    s.FullVersion = access.FullVersion;
    s.CurrentLanguage = Or(access.DemoLanguage, "EN");
    s.InstallationLanguage = access.SXInstallationLanguage;
    // The code page follows the language just chosen: with no DemoLanguage it is "EN", and so
    // Windows-1252.
    SetDefaultCodePage(LanguageCodePage(s.CurrentLanguage));
}

void InitDataDir(const std::string& programFile, const std::string* firstArgument) {
    TPresentationSettings& s = Settings();
    // ProductDir and ProductSubDir come from InitBasicSettings, which must run first; for
    // "C:\Prog\qva.exe" this gives "C:\QVA\QVA\QVADemo\".
    if (!firstArgument)
        s.DataDir = ExtractFileDrive(programFile) + "\\" + s.ProductDir + s.ProductSubDir + "QVADemo\\";
    else
        s.DataDir = ExtractFilePath(*firstArgument);
    // The root of the data folder's drive, such as "D:\" for "D:\Data\".
    s.CDRootDir = ExtractFileDrive(s.DataDir) + "\\";
}

void InitPresentationSettings(const TAccessData& access) {
    TPresentationSettings& s = Settings();
    s.WebSiteURL = kWebSiteURL;
    s.FullVersion = access.FullVersion;
    s.BeforeHomeTopic = access.BeforeHome;
    s.HomeTopic = Or(access.HomeForJumpHome, kHomeTopic);
    if (!access.TopLevelTopics.empty())
        s.TopLevelTopicList = access.TopLevelTopics;
    else
        s.TopLevelTopicList = Format("#%s#", Or(access.BeforeHome, kHomeTopic));
    const std::string product = s.CDRootDir + s.ProductDir;
    s.MainDemoCardName = Or(access.VivexBookCardName, "Vivex5_D_A49");
    s.MainDemoConfig = product + Or(access.VivexDemoId, "VX5\\run.cfg");
    s.TestDemoCardName = Or(access.ZemfiBookCardName, "Zemfi1_DMN_A39");
    s.TestDemoConfig = product + Or(access.ZemfiDemoId, "zm1\\run.cfg");
    // Level demo i takes fixed card i and the configuration in folder VX1 to VX4 below the product
    // folder.
    for (int i = 0; i < kLevelDemoCount; ++i) {
        s.LevelDemoCardNames[static_cast<size_t>(i)] = kLevelCards[i];
        s.LevelDemoConfigs[static_cast<size_t>(i)] = product + Format("VX%d\\run.cfg", i + 1);
    }
}

std::string RunConfigPath() {
    const TPresentationSettings& s = Settings();
    return s.CDRootDir + s.ProductDir + s.ProductSubDir + "run.cfg";
}

}  // namespace qva
