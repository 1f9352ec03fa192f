// What the program does before its first window: register every class its files may name, and run
// the framework timers and the idle manager on the application.
#pragma once

#include "ui/application.h"

#include "framework/my_timer.h"

namespace qva {

// The data model's classes, the application's and the standard controls'.
void RegisterProgramClasses();

// While it lives, the framework timers run on the application's clock and the idle manager is its
// idle handler; its end puts back what was there before. (Messages, exception reports, the
// program's end and the waits of the layers below reach the application through the services it
// installs itself.)
class TApplicationConnection {
public:
    explicit TApplicationConnection(TApplication& app);
    ~TApplicationConnection();
    TApplicationConnection(const TApplicationConnection&) = delete;
    TApplicationConnection& operator=(const TApplicationConnection&) = delete;

private:
    IClock* timerClock_;
};

}  // namespace qva
