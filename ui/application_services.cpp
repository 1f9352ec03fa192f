#include "ui/application_services.h"

#include "ui/application.h"
#include "ui/dialogs.h"

namespace qva {

void TApplicationServices::ShowMessage(const std::string& text) { qva::ShowMessage(text); }

void TApplicationServices::DoShowException(const std::exception& error) {
    if (app_.OnException)
        app_.OnException(&app_, error);
    else
        app_.ShowException(error);
}

void TApplicationServices::Terminate() { app_.Terminate(); }

void TApplicationServices::FatalDataFileError(const std::string& message) {
    ShowMessage(message);
    // The program ends once the message that met the error has been handled.
    app_.System().Clock().StartOneShot(1, [] {
        if (TApplication* a = Application()) a->Terminate();
    });
}

void TApplicationServices::ProcessMessages() { app_.ProcessMessages(); }

}  // namespace qva
