// What the program does before its first window: register every class its files may name, and
// connect the layers below the windows (message boxes, exception reports, the program's end, the
// wait for child programs, the framework timers) to the running application object.
#pragma once

#include "ui/application.h"

#include "framework/my_timer.h"
#include "runtime/app_hooks.h"
#include "runtime/context.h"
#include "runtime/process_utils.h"

namespace qva {

// The data model's classes, the application's and the standard controls'.
void RegisterProgramClasses();

// While it lives, the hooks lead to the application: a message is a plain message dialog, an
// exception report goes through the application's exception reporting, a termination request
// ends its loop, a fatal data-file error shows its message and ends the program from a 1 ms
// timer, waits for child programs keep its messages flowing, the framework timers run on its
// clock and the idle manager is its idle handler. Its end puts back what was there before.
class TApplicationConnection {
public:
    explicit TApplicationConnection(TApplication& app);
    ~TApplicationConnection();
    TApplicationConnection(const TApplicationConnection&) = delete;
    TApplicationConnection& operator=(const TApplicationConnection&) = delete;

private:
    TApplication& app_;
    TShowMessageHook showMessage_;
    TShowExceptionHook showException_;
    TTerminateHook terminate_;
    TFatalDataFileHook fatal_;
    TMessagePump pump_;
    IClock* timerClock_;
};

}  // namespace qva
