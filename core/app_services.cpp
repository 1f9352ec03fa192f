/*
 * Keeps one process-wide pointer to the installed services and falls back to a static set whose
 * every request does nothing. ShowException filters out EAbort before the subclass's
 * DoShowException sees it, and FatalDataFileError goes through the virtual ShowMessage and
 * Terminate, so overriding either one changes it too.
 */
#include "core/app_services.h"

#include "platform/exceptions.h"

namespace qva {

namespace {

class TQuietServices : public TAppServices {
public:
    void ShowMessage(const std::string&) override {}
    void Terminate() override {}
    void ProcessMessages() override {}

protected:
    void DoShowException(const std::exception&) override {}
};

// A function-local static, so the pointer starts null before any installer runs, whatever the
// order of static initialisation.
TAppServices*& Installed() {
    static TAppServices* installed = nullptr;
    return installed;
}

}  // namespace

void TAppServices::ShowException(const std::exception& error) {
    if (dynamic_cast<const EAbort*>(&error)) return;
    DoShowException(error);
}

void TAppServices::FatalDataFileError(const std::string& message) {
    ShowMessage(message);
    Terminate();
}

TAppServices& AppServices() {
    static TQuietServices quiet;
    TAppServices* installed = Installed();
    return installed ? *installed : quiet;
}

TAppServices* InstallAppServices(TAppServices* services) {
    TAppServices* previous = Installed();
    Installed() = services;
    return previous;
}

}  // namespace qva
