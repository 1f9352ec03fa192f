// Framework timers. Every TMyTimer registers with the one timer manager, which a single 1 ms timer
// of the platform clock drives: all timers are served on the main thread in the order they were
// enabled, and a timer with KeepPlane catches up the ticks it missed.
#pragma once

#include "core/component.h"
#include "core/event.h"
#include "platform/clock.h"

#include <vector>

namespace qva {

class TMyTimer : public TComponent {
    QVA_CLASS(TMyTimer, TComponent)
    explicit TMyTimer(TComponent* owner = nullptr);
    ~TMyTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    int32_t Interval() const { return interval_; }
    // Values of 0 or less are ignored.
    void SetInterval(int32_t value);
    bool KeepPlane() const { return keepPlane_; }
    void SetKeepPlane(bool value) { keepPlane_ = value; }

    // Sender: the timer, or none for a replayed tick.
    TNotifyEvent OnTimer;

    TTick StartTick() const { return startTick_; }
    TTick LastTick() const { return lastTick_; }

private:
    friend class TTimerManager;
    bool enabled_ = false;
    int32_t interval_ = 1000;
    bool keepPlane_ = false;
    TTick startTick_ = 0;
    TTick lastTick_ = 0;
    bool served_ = false;
};

class TTimerManager {
public:
    static TTimerManager& Instance();

    // The clock whose 1 ms timer drives the manager. The application sets it at start; until then
    // timers are kept but nothing serves them. Setting another clock moves the driver over.
    void SetClock(IClock* clock);
    IClock* Clock() const { return clock_; }
    // The clock's time, 0 without a clock.
    TTick Now() const { return clock_ ? clock_->Now() : 0; }

    // Runs the driver exactly when timers are registered; creates it on first need.
    void UpdateRunning();
    // Runs the driver if one exists (the application calls it on activation changes).
    void EnsureRunning();
    // Serves every registered timer once; the driver's callback.
    void Tick();

    bool DriverExists() const { return driverCreated_; }
    bool DriverRunning() const { return driver_ != 0; }
    const std::vector<TMyTimer*>& Timers() const { return timers_; }

private:
    friend class TMyTimer;
    void Add(TMyTimer* timer);
    void Remove(TMyTimer* timer);
    void StopDriver();
    void StartDriver();
    // Answers false when the handler failed (the tick ends then).
    bool Check(TMyTimer* timer, TTick now);

    std::vector<TMyTimer*> timers_;
    IClock* clock_ = nullptr;
    TTimerId driver_ = 0;
    bool driverCreated_ = false;
};

}  // namespace qva
