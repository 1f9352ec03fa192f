/*
 * Keeps the failed-installation flag and chooses the installation language. An earlier failure
 * short-circuits to -1, and a language already set in the settings wins. Otherwise the flags
 * dialog runs modally and its result, a language id, is returned.
 */
#include "app/install_language.h"

#include "app/flag_form.h"
#include "app/presentation_settings.h"
#include "ui/application.h"

#include <memory>

namespace qva {

namespace {

bool gInstallFailed = false;

}  // namespace

bool InstallFailed() { return gInstallFailed; }
void SetInstallFailed(bool failed) { gInstallFailed = failed; }

int32_t ChooseInstallLanguage() {
    if (gInstallFailed) return -1;
    if (Settings().InstallationLanguage != 0) return Settings().InstallationLanguage;
    auto form = std::make_unique<TFlagForm>(Application());
    form->SetUpFlags();
    const int result = Application()->ShowModal(*form);
    if (result == mrCancel) {
        gInstallFailed = true;
        Abort();
    }
    return result;
}

}  // namespace qva
