/*
 * Implements the timer bookkeeping and both clocks. TTimerQueue keeps two maps in step: timers_ by
 * id, and schedule_ by (due tick, scheduling order), whose first entry is always the next timer to
 * run. ServeOne removes that entry, reschedules or erases the timer, and only then runs the
 * callback. The monotonic clock reads real time from steady_clock. The virtual clock moves only
 * through AdvanceTo, which steps from one due tick to the next.
 */
#include "platform/clock.h"

#include <algorithm>
#include <chrono>

namespace qva {

TTimerId TTimerQueue::StartTimer(TTick delay, TTick period, TTimerCallback callback) {
    TTimerId id = nextId_++;
    TTimer t;
    t.Due = Now() + std::max<TTick>(delay, 0);
    t.Period = std::max<TTick>(period, 0);
    // Order grows with every scheduling, including reschedules, so timers due at the same tick run
    // in the order they were scheduled.
    t.Order = nextOrder_++;
    t.Callback = std::make_shared<TTimerCallback>(std::move(callback));
    schedule_.emplace(TKey{t.Due, t.Order}, id);
    timers_.emplace(id, std::move(t));
    return id;
}

bool TTimerQueue::CancelTimer(TTimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    schedule_.erase(TKey{it->second.Due, it->second.Order});
    timers_.erase(it);
    return true;
}

bool TTimerQueue::IsTimerActive(TTimerId id) const { return timers_.count(id) != 0; }

std::optional<TTick> TTimerQueue::NextDue() const {
    if (schedule_.empty()) return std::nullopt;
    return schedule_.begin()->first.first;
}

bool TTimerQueue::ServeOne(TTick at) {
    if (schedule_.empty() || schedule_.begin()->first.first > at) return false;
    TTimerId id = schedule_.begin()->second;
    schedule_.erase(schedule_.begin());
    // it is not checked against end(): every schedule_ entry has a matching timers_ entry, because
    // StartTimer and CancelTimer add and erase both maps together.
    auto it = timers_.find(id);
    // Holding the callback keeps it alive while it cancels its own timer.
    std::shared_ptr<TTimerCallback> callback = it->second.Callback;
    if (it->second.Period > 0) {
        TTimer& t = it->second;
        t.Due += t.Period;
        TTick now = Now();
        // A timer that fell behind skips its missed calls. For example, with period 10 and due
        // 100, served at 125: Due becomes 110, which is at or before 125, so the timer is moved to
        // 135. On the virtual clock Now() equals the due tick, so the period stays exact.
        if (t.Due <= now) t.Due = now + t.Period;
        t.Order = nextOrder_++;
        schedule_.emplace(TKey{t.Due, t.Order}, id);
    } else {
        timers_.erase(it);
    }
    if (*callback) (*callback)();
    return true;
}

int TTimerQueue::ServeDue() {
    // A periodic timer is rescheduled past now before it runs, so this loop ends even when a
    // callback takes longer than its period.
    TTick now = Now();
    int served = 0;
    while (ServeOne(now)) ++served;
    return served;
}

static int64_t MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TMonotonicClock::TMonotonicClock() : startNs_(MonotonicNs()) {}

// Integer division truncates the nanoseconds to whole milliseconds since construction.
TTick TMonotonicClock::Now() const { return (MonotonicNs() - startNs_) / 1000000; }

int TVirtualClock::Advance(TTick ms) { return AdvanceTo(now_ + std::max<TTick>(ms, 0)); }

int TVirtualClock::AdvanceTo(TTick tick) {
    int served = 0;
    for (;;) {
        std::optional<TTick> due = NextDue();
        if (!due || *due > tick) break;
        // Each callback sees Now() equal to its due tick. A timer that is already overdue is
        // served at now_, so time never goes backwards. For example, a 10 ms periodic timer and
        // AdvanceTo(20) from 0: it runs at 10 and at 20, is rescheduled to 30, and the call
        // answers 2.
        if (*due > now_) now_ = *due;
        served += ServeDue();
    }
    if (tick > now_) now_ = tick;
    return served;
}

bool TVirtualClock::JumpToNextDue(TTick limit) {
    std::optional<TTick> due = NextDue();
    if (!due || *due > limit) return false;
    if (*due > now_) now_ = *due;
    return true;
}

}  // namespace qva
