/*
 * Queues work from other threads for the main thread, and picks the backend. PostTask appends
 * under tasksLock_ and then wakes the loop. RunPostedTasks takes the whole queue under the lock
 * and runs it without the lock. CreateSystem checks the screen size, then either builds the
 * headless system and applies the display options to it, or hands the options to the SDL backend.
 */
#include "platform/system.h"

#include "platform/headless.h"
#include "platform/sdl/sdl_system.h"

namespace qva {

void ISystem::PostTask(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(tasksLock_);
        tasks_.push_back(std::move(task));
    }
    // The wake-up comes after the push, so a loop that wakes for it finds the task already queued.
    PostWakeUp();
}

int ISystem::RunPostedTasks() {
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> lock(tasksLock_);
        // Swapping takes every queued task at once, so tasks posted while these run wait for the
        // next call.
        due.swap(tasks_);
    }
    int ran = 0;
    // A task that throws leaves the later ones waiting for the next call.
    while (!due.empty()) {
        std::function<void()> task = std::move(due.front());
        due.pop_front();
        ++ran;
        try {
            task();
        } catch (...) {
            std::lock_guard<std::mutex> lock(tasksLock_);
            // Unrun tasks go back in front of anything posted meanwhile, which keeps posting
            // order; the task that threw is not requeued.
            tasks_.insert(tasks_.begin(), std::make_move_iterator(due.begin()), std::make_move_iterator(due.end()));
            throw;
        }
    }
    return ran;
}

std::unique_ptr<ISystem> CreateSystem(const TSystemOptions& options) {
    // Only sizes from 1 to 16384 on each side pass: 0x768 or 20000x768 throw before any backend
    // starts.
    if (options.ScreenWidth <= 0 || options.ScreenHeight <= 0 || options.ScreenWidth > 16384 ||
        options.ScreenHeight > 16384)
        throw ESystemError("Invalid screen size " + std::to_string(options.ScreenWidth) + "x" +
                           std::to_string(options.ScreenHeight));
    if (options.Headless) {
        auto system = std::make_unique<THeadlessSystem>(options.ScreenWidth, options.ScreenHeight);
        system->Display().SetTitle(options.Title);
        system->Display().SetFullScreen(options.FullScreen);
        system->Display().SetScaleMode(options.Scale);
        return system;
    }
    return CreateSdlSystem(options);
}

}  // namespace qva
