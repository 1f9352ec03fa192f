// The millisecond clock and the timer service every framework timer stands on.
//
// Ticks are milliseconds from a monotonic source (the real clock) or a virtual one that moves
// only when the headless backend is told to move it. Timers are callbacks due at a tick; they are
// served on the main thread, from the event loop, never from another thread. The timer manager of
// the form framework drives all its timers from one periodic timer of this service.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace qva {

using TTick = int64_t;
// A timer's identity; never reused within a process. 0 names no timer.
using TTimerId = uint64_t;
using TTimerCallback = std::function<void()>;

class IClock {
public:
    virtual ~IClock() = default;

    // Milliseconds since the clock was created; never goes backwards.
    virtual TTick Now() const = 0;

    // Calls `callback` once `delay` ms from now (a delay below 0 counts as 0); when `period` > 0 it
    // then repeats every `period` ms until cancelled. Timers due at the same tick run in the order
    // they were scheduled.
    virtual TTimerId StartTimer(TTick delay, TTick period, TTimerCallback callback) = 0;
    TTimerId StartOneShot(TTick delay, TTimerCallback callback) { return StartTimer(delay, 0, std::move(callback)); }
    TTimerId StartPeriodic(TTick period, TTimerCallback callback) {
        return StartTimer(period, period, std::move(callback));
    }
    // Safe inside any callback, including the timer's own; answers whether the timer was pending.
    virtual bool CancelTimer(TTimerId id) = 0;
    virtual bool IsTimerActive(TTimerId id) const = 0;

    // The tick of the earliest pending timer.
    virtual std::optional<TTick> NextDue() const = 0;

    // Runs every timer due at Now(), earliest first; a callback may start, cancel or nest the event
    // loop. Answers how many callbacks ran.
    virtual int ServeDue() = 0;
};

// The timer bookkeeping shared by both clocks. A periodic timer that fell behind on the real clock
// fires once and resumes its period from now, as a window timer does, instead of firing a burst
// of missed calls; on the virtual clock each due tick is reached exactly, so nothing is skipped.
class TTimerQueue : public IClock {
public:
    TTimerId StartTimer(TTick delay, TTick period, TTimerCallback callback) override;
    bool CancelTimer(TTimerId id) override;
    bool IsTimerActive(TTimerId id) const override;
    std::optional<TTick> NextDue() const override;
    int ServeDue() override;

protected:
    // Runs the earliest timer due at or before `at`; false when none is due.
    bool ServeOne(TTick at);

private:
    struct TTimer {
        TTick Due = 0;
        TTick Period = 0;
        uint64_t Order = 0;
        std::shared_ptr<TTimerCallback> Callback;
    };
    using TKey = std::pair<TTick, uint64_t>;  // due tick, scheduling order

    std::map<TTimerId, TTimer> timers_;
    std::map<TKey, TTimerId> schedule_;
    TTimerId nextId_ = 1;
    uint64_t nextOrder_ = 1;
};

// Real time from the monotonic clock.
class TMonotonicClock : public TTimerQueue {
public:
    TMonotonicClock();
    TTick Now() const override;

private:
    int64_t startNs_;
};

// Program time for tests and headless runs: it stands still until Advance or AdvanceTo moves it.
class TVirtualClock : public TTimerQueue {
public:
    TTick Now() const override { return now_; }

    // Moves time forward by `ms`, stopping at each due timer's tick to serve it, so callbacks see
    // Now() equal to their due tick. Timers scheduled by callbacks within the span are served too.
    // Answers the number of callbacks run.
    int Advance(TTick ms);
    int AdvanceTo(TTick tick);
    // Jumps to the next due timer (if any, and not beyond `limit`) without serving it.
    bool JumpToNextDue(TTick limit);

private:
    TTick now_ = 0;
};

}  // namespace qva
