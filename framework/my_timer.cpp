/*
 * Keeps every enabled TMyTimer in one list of the manager. A single periodic 1 ms timer of the
 * clock calls Tick, which serves each timer whose interval has passed. Enabling a timer stamps its
 * start and last ticks with the clock's time and appends it to the list, and disabling removes it.
 * Either way, UpdateRunning then starts or stops the driver according to whether any timer is
 * left. A handler that throws has its exception shown and ends the current tick.
 */
#include "framework/my_timer.h"

#include "core/app_services.h"
#include "core/published.h"

#include <algorithm>

namespace qva {

QVA_DEFINE_CLASS(TMyTimer) {
    c.Bool("Enabled", &TMyTimer::Enabled, &TMyTimer::SetEnabled).Default(false)
     .Int("Interval", &TMyTimer::Interval, &TMyTimer::SetInterval).Default(1000)
     .Bool("KeepPlane", &TMyTimer::KeepPlane, &TMyTimer::SetKeepPlane).Default(false)
     .Event("OnTimer", &TMyTimer::OnTimer);
}

TMyTimer::TMyTimer(TComponent* owner) : TComponent(owner) {}

// Disabling takes the timer out of the manager's list before the object goes.
TMyTimer::~TMyTimer() { SetEnabled(false); }

void TMyTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    TTimerManager& m = TTimerManager::Instance();
    if (value) {
        startTick_ = lastTick_ = m.Now();
        m.Add(this);
    } else {
        m.Remove(this);
    }
    m.UpdateRunning();
}

void TMyTimer::SetInterval(int32_t value) {
    if (value > 0) interval_ = value;
}

TTimerManager& TTimerManager::Instance() {
    static TTimerManager manager;
    return manager;
}

void TTimerManager::SetClock(IClock* clock) {
    if (clock == clock_) return;
    StopDriver();
    clock_ = clock;
    // The driver moves to the new clock only once one was ever created; before the first
    // UpdateRunning, setting a clock alone starts nothing.
    if (driverCreated_) UpdateRunning();
}

void TTimerManager::Add(TMyTimer* timer) {
    timer->served_ = false;
    timers_.push_back(timer);
}

void TTimerManager::Remove(TMyTimer* timer) {
    auto it = std::find(timers_.begin(), timers_.end(), timer);
    if (it != timers_.end()) timers_.erase(it);
}

void TTimerManager::StartDriver() {
    if (driver_ || !clock_) return;
    driver_ = clock_->StartPeriodic(1, [this] { Tick(); });
    driverCreated_ = true;
}

void TTimerManager::StopDriver() {
    if (!driver_) return;
    if (clock_) clock_->CancelTimer(driver_);
    driver_ = 0;
}

void TTimerManager::UpdateRunning() {
    if (timers_.empty())
        StopDriver();
    else
        StartDriver();
}

void TTimerManager::EnsureRunning() {
    if (driverCreated_) StartDriver();
}

bool TTimerManager::Check(TMyTimer* timer, TTick now) {
    // Not due: there is no handler, or less than one interval has passed since the last tick.
    if (!timer->OnTimer || timer->interval_ == 0 || now < timer->lastTick_ + timer->interval_) return true;
    // A handler may free its own timer: the guard tells.
    TComponentRef<TMyTimer> alive(timer);
    try {
        if (timer->keepPlane_) {
            // Replays missed intervals, without a sender, while more than one whole interval is
            // still owed. Example: interval 100, last tick 0, now 350. The loop replays at 100 and
            // at 200 and stops, because 300 < 250 fails. The live call then follows and the last
            // tick becomes 350.
            while (alive && timer->enabled_ && timer->lastTick_ + timer->interval_ < now - timer->interval_) {
                timer->lastTick_ += timer->interval_;
                timer->OnTimer(nullptr);
            }
            // The handler freed or disabled its timer during the replay, so the live call is
            // skipped.
            if (!alive || !timer->enabled_) return true;
        }
        timer->lastTick_ = now;
        timer->OnTimer(timer);
    } catch (const std::exception& e) {
        AppServices().ShowException(e);
        return false;
    }
    return true;
}

void TTimerManager::Tick() {
    TTick now = Now();
    // Every timer registered when the tick starts becomes due for one turn.
    for (TMyTimer* t : timers_) t->served_ = false;
    // Handlers may enable, disable or free timers: the list is walked by position and each pass
    // picks up whatever the previous one left unserved.
    for (;;) {
        if (timers_.empty()) return;
        bool servedAny = false;
        for (size_t i = 0; i < timers_.size(); ++i) {
            TMyTimer* t = timers_[i];
            if (t->served_) continue;
            t->served_ = true;
            servedAny = true;
            if (!Check(t, now)) return;
        }
        // A pass that served nothing ends the tick. A timer that a handler enables meanwhile has
        // served_ cleared by Add and is picked up by a further pass. So is one skipped because an
        // erase shifted the positions.
        if (!servedAny) return;
    }
}

}  // namespace qva
