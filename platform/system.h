// The one door to the machine's interactive services, in the manner of a backend's system object:
// the display, the input queue, the clock with its timers and the mouse cursor, created for the
// chosen backend (SDL2 on a desktop, or headless for tests and batch runs).
//
// The event loop built on it:
//
//     for (;;) {
//         TInputEvent e;
//         while (sys.Input().PollEvent(e)) Dispatch(e);
//         sys.Clock().ServeDue();
//         DispatchPostedMessages();                  // each post calls sys.PostWakeUp()
//         sys.RunPostedTasks();                       // work handed over by other threads
//         screen.Update();                            // compose and present what changed
//         if (sys.Wait() == TWaitResult::Idle) break; // headless only: nothing can happen any more
//     }
//
// Everything here belongs to the main thread except PostWakeUp and PostTask.
#pragma once

#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/display.h"
#include "platform/exceptions.h"
#include "platform/input.h"

#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

namespace qva {

struct TSystemOptions {
    bool Headless = false;
    int ScreenWidth = 1024;
    int ScreenHeight = 768;
    bool FullScreen = false;
    TScaleMode Scale = TScaleMode::Fit;
    std::string Title = "QVA Presentation";
};

constexpr TTick NoDeadline = std::numeric_limits<TTick>::max();

enum class TWaitResult : uint8_t {
    Ready,    // an input event waits, a timer is due, or a wake-up was posted
    Timeout,  // the deadline was reached with nothing to do
    Idle,     // headless only: nothing waits and the clock will not move by itself
};

class THeadlessSystem;

class ISystem {
public:
    virtual ~ISystem() = default;

    virtual IDisplay& Display() = 0;
    virtual IInput& Input() = 0;
    virtual IClock& Clock() = 0;
    virtual ICursor& Cursor() = 0;

    // Sleeps until there is work (see TWaitResult) or the clock reaches `deadline`. Never busy
    // waits: the SDL backend sleeps in the desktop's event wait with the next timer as timeout.
    // On the headless backend the virtual clock stands still unless run-until-idle mode is on,
    // in which case Wait jumps it to the next due timer (or to the deadline).
    virtual TWaitResult Wait(TTick deadline = NoDeadline) = 0;

    // Makes the current or next Wait return Ready. Safe from any thread.
    virtual void PostWakeUp() = 0;

    // Queues a CloseRequest as if the user had closed the window.
    virtual void RequestClose() = 0;

    // Hands `task` to the main thread: it runs from the event loop (RunPostedTasks), after the
    // input and messages already waiting, and the loop is woken for it. Safe from any thread.
    void PostTask(std::function<void()> task);
    // Main thread: runs the tasks posted before the call, in posting order; answers how many ran.
    int RunPostedTasks();

    // The headless backend's test controls; null on a desktop backend.
    virtual THeadlessSystem* Headless() { return nullptr; }

private:
    std::mutex tasksLock_;
    std::deque<std::function<void()>> tasks_;
};

// Raised when the chosen backend cannot start (no display, bad screen size).
QVA_DECLARE_EXCEPTION(ESystemError, Exception);

// Throws ESystemError when the backend cannot start.
std::unique_ptr<ISystem> CreateSystem(const TSystemOptions& options);

}  // namespace qva
