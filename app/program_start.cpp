#include "app/program_start.h"

#include "app/data_classes.h"
#include "framework/hover_tracker.h"
#include "framework/idle_manager.h"
#include "ui/std/standard_classes.h"

namespace qva {

void RegisterProgramClasses() {
    RegisterDataClasses();
    RegisterApplicationClasses();
    RegisterStandardClasses();
}

TApplicationConnection::TApplicationConnection(TApplication& app) : timerClock_(TTimerManager::Instance().Clock()) {
    TTimerManager::Instance().SetClock(&app.System().Clock());
    // Timers enabled before the application existed start now.
    TTimerManager::Instance().UpdateRunning();
    SetIdleActive(true);
    // Painted controls learn of the pointer entering and leaving them from idle time.
    InstallHoverTracker(true);
}

TApplicationConnection::~TApplicationConnection() {
    InstallHoverTracker(false);
    SetIdleActive(false);
    TTimerManager::Instance().SetClock(timerClock_);
}

}  // namespace qva
