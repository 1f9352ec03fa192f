#include "app/program_start.h"

#include "app/data_classes.h"
#include "framework/idle_manager.h"
#include "ui/dialogs.h"
#include "ui/std/standard_classes.h"

namespace qva {

void RegisterProgramClasses() {
    RegisterDataClasses();
    RegisterApplicationClasses();
    RegisterStandardClasses();
}

TApplicationConnection::TApplicationConnection(TApplication& app) : app_(app) {
    showMessage_ = SetShowMessageHook([](const std::string& text) { ShowMessage(text); });
    showException_ = SetShowExceptionHook([this](const std::exception& e) {
        if (app_.OnException)
            app_.OnException(&app_, e);
        else
            app_.ShowException(e);
    });
    terminate_ = SetTerminateHook([this] { app_.Terminate(); });
    fatal_ = SetFatalDataFileHook([this](const std::string& message) {
        ShowMessage(message);
        // The program ends once the message that met the error has been handled.
        app_.System().Clock().StartOneShot(1, [] {
            if (TApplication* a = Application()) a->Terminate();
        });
    });
    pump_ = SetMessagePump([this] { app_.ProcessMessages(); });
    timerClock_ = TTimerManager::Instance().Clock();
    TTimerManager::Instance().SetClock(&app_.System().Clock());
    // Timers enabled before the application existed start now.
    TTimerManager::Instance().UpdateRunning();
    SetIdleActive(true);
}

TApplicationConnection::~TApplicationConnection() {
    SetIdleActive(false);
    TTimerManager::Instance().SetClock(timerClock_);
    SetMessagePump(std::move(pump_));
    SetFatalDataFileHook(std::move(fatal_));
    SetTerminateHook(std::move(terminate_));
    SetShowExceptionHook(std::move(showException_));
    SetShowMessageHook(std::move(showMessage_));
}

}  // namespace qva
