#include "app/presentation_settings.h"

#include "app/access_data.h"
#include "app/languages.h"
#include "ui/graphics/font.h"

namespace qva {

TPresentationSettings& Settings() {
    static TPresentationSettings settings;
    return settings;
}

void ResetSettings() {
    Settings() = TPresentationSettings{};
    SetDefaultCodePage(TCodePage::cp1252);
}

void InitBasicSettings(const TAccessData& access) {
    TPresentationSettings& s = Settings();
    s.ProductDir = "QVA\\";
    s.ProductSubDir = "QVA\\";
    s.FullVersion = access.FullVersion;
    s.CurrentLanguage = access.DemoLanguage.empty() ? std::string("EN") : access.DemoLanguage;
    s.InstallationLanguage = access.SXInstallationLanguage;
    SetDefaultCodePage(LanguageCodePage(s.CurrentLanguage));
}

}  // namespace qva
