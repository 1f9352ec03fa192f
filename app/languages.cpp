/*
 * Resolves the program's data files, its language files and its localised messages against the
 * current language. Data files are looked up by number in a fixed table of relative paths. Both
 * kinds of lookup try the language's folder under the server path first, then the "Default"
 * folder, and they throw or return empty when neither holds the file. Messages come from a small
 * built-in table, in Czech when the language is "CZ" and in English otherwise, with the caller's
 * text as the fallback for unknown numbers.
 */
#include "app/languages.h"

#include "app/presentation_settings.h"
#include "core/app_services.h"
#include "core/files.h"
#include "core/format.h"
#include "core/strings.h"
#include "runtime/context.h"

#include <array>

namespace qva {

namespace {

// Position n in this table is the data file number that DataFilePath and GetDataFile take, so the
// table must hold exactly kDataFileCount entries.
constexpr std::array<std::string_view, kDataFileCount> kDataFiles = {
    "\\Splash\\SplashF.dfm",     "\\Main\\DemoMain.dfm",  "\\Home\\HomeF.dfm",      "???",
    "\\Present\\PresentF.dfm",   "\\mv\\QvaDem1.m14",     "\\MedView\\MVF.dfm",     "\\Wav\\Entry.Wav",
    "\\TitlIdx\\TitlIdx.dfm",    "\\ProdIdx\\ProdIdx.dfm", "\\Avi\\Entry.Avi",      "\\Avi\\Custom.Avi",
    "\\hlp\\sx_tech.hlp",        "\\navigate\\outline.otx", "\\BMP\\SX_Logo.bmp",
};

constexpr const char* kDefaultFolder = "Default";

struct TMessageText {
    int Number;
    const char* English;
    // Written here in UTF-8 for the reader; the program's text is its Windows-1250 form.
    const char* CzechUtf8;
};

constexpr TMessageText kMessages[] = {
    {lm_DisplayRefused,
     "This application requires at least \r800x600, 256 colors resolution.\r\rPlease set the required "
     "resolution\rand start the application again.",
     "Tato aplikace vyžaduje nejméně 256 barev při rozlišení 800x600 bodů."},
    {lm_NotOnThisCD, "Not on this CD", "Demo není součástí tohoto CD"},
    {lm_NoSelectedText, "No selected text", "Nemáte nic vybráno"},
    {lm_ActionNotAvailable, "Action not available on this CD", "Vybraná akce není na tomto CD dostupná"},
    {lm_BigFonts, "Big fonts", "Velké písmo"},
    {lm_NormalFonts, "Normal fonts", "Normální písmo"},
    {lm_SmallFonts, "Small fonts", "Malé písmo"},
    {lm_CopySelection, "Copy selection", "Kopírování výběru"},
    {lm_PrintPage, "Print page", "Tisk stránky"},
};

// Language codes whose texts are Central European.
constexpr std::string_view kCentralEuropean[] = {"CZ", "CS", "SK", "PL", "HU", "SL", "SI", "HR", "RO"};

}  // namespace

std::string_view DataFilePath(int n) {
    // Out-of-range numbers throw EListError; n = 1 gives "\Main\DemoMain.dfm".
    if (n < 0 || n >= kDataFileCount) throw EListError(Format("GetDataFile: No data file %d", n));
    return kDataFiles[static_cast<size_t>(n)];
}

std::string GetCurrentLanguage() {
    const std::string& language = Settings().CurrentLanguage;
    if (!language.empty()) return language;
    // An empty language shows this message on every call and falls back to English.
    AppServices().ShowMessage("Language not defined! (Using English)");
    return "EN";
}

std::string GetLocalizedMessage(int n, const std::string& text) {
    // Exactly "CZ": a language folder spelled "cz" still gets English messages.
    const bool czech = Settings().CurrentLanguage == "CZ";
    for (const TMessageText& m : kMessages)
        if (m.Number == n) return czech ? Utf8ToCodePage(m.CzechUtf8, TCodePage::cp1250) : std::string(m.English);
    return text;
}

std::string GetDataFile(int n, bool mustExist) {
    const std::string_view entry = DataFilePath(n);
    const std::string root = GetContext().GetServerPath();
    // With language "CZ" and entry 1, this checks root + "CZ\Main\DemoMain.dfm", then root +
    // "Default\Main\DemoMain.dfm".
    std::string relative = GetCurrentLanguage() + std::string(entry);
    if (!FileExists(root + relative)) relative = kDefaultFolder + std::string(entry);
    // The result is relative to the server path, whereas GetLanguageFile returns the full path.
    if (FileExists(root + relative)) return relative;
    if (mustExist) throw Exception(Format("Main Form %s not found", relative));
    return {};
}

std::string GetLanguageFile(const std::string& name, bool mustExist) {
    // An empty name returns empty even when mustExist is set.
    if (name.empty()) return {};
    const std::string root = GetContext().GetServerPath();
    std::string relative = GetCurrentLanguage() + "\\" + name;
    if (!FileExists(root + relative)) relative = kDefaultFolder + ("\\" + name);
    if (FileExists(root + relative)) return root + relative;
    if (mustExist) throw Exception(Format("File %s not found", relative));
    return {};
}

TCodePage LanguageCodePage(std::string_view language) {
    for (std::string_view code : kCentralEuropean)
        if (SameText(language, code)) return TCodePage::cp1250;
    return TCodePage::cp1252;
}

}  // namespace qva
