/*
 * Holds the one demo starter service the program installs and binds the form file's handlers to
 * it. A click starts the demo through the service, or shows an error when none is installed. The
 * form's destruction frees the service's starter.
 */
#include "framework/demo_form.h"

#include "core/app_services.h"
#include "core/class_registry.h"

#include <utility>

namespace qva {

namespace {

TDemoStarterService* demoStarter = nullptr;

}  // namespace

// std::exchange stores the new service and returns the old one, so installing null removes it and
// hands back what was there.
TDemoStarterService* SetDemoStarterService(TDemoStarterService* service) { return std::exchange(demoStarter, service); }

QVA_DEFINE_CLASS(TDemoForm) {
    c.Field("PaletteBMP", &TDemoForm::PaletteBMP)
     .Method("DVDClick", &TDemoForm::DVDClick)
     .Method("FormDestroy", &TDemoForm::FormDestroy);
}

void TDemoForm::DVDClick(TObject*) {
    if (!demoStarter) {
        // A build without course installation says so rather than ignoring the button.
        AppServices().ShowException(Exception("TDemoForm.DVDClick: Course demos cannot be started by this program"));
        return;
    }
    demoStarter->StartDemoSafe("SX_DIC", "DEMO_DVD");
}

void TDemoForm::FormDestroy(TObject*) {
    if (demoStarter) demoStarter->FreeStarter();
}

void RegisterDemoFormClasses() { RegisterClass(TDemoForm::StaticClass()); }

}  // namespace qva
