/*
 * Tests the virtual clock: timers that come due are run in order of tick, then in the order they
 * were scheduled; timers can be cancelled, including from inside callbacks; and timers started by
 * a callback run within the same Advance. The headless system's Wait either jumps time forward to
 * the next timer or to a deadline, or reports Idle when run-until-idle is off. Wake-ups posted
 * from another thread also end a Wait.
 */
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace qva;

namespace {

struct VirtualClockTest : ::testing::Test {
    TVirtualClock clock;
    std::vector<std::string> log;
    // Each entry records the clock time at which the callback ran, for example "a@100".
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(clock.Now())); }
};

TEST_F(VirtualClockTest, ServesDueTimersInTickThenSchedulingOrder) {
    clock.StartOneShot(200, [&] { Note("b"); });
    clock.StartOneShot(100, [&] { Note("a"); });
    clock.StartOneShot(200, [&] { Note("c"); });
    clock.StartOneShot(0, [&] { Note("now"); });
    // Advancing to 150 runs "now" (at 0) and "a" (at 100). Advancing 50 more runs b and c, both
    // due at 200, in the order they were scheduled.
    EXPECT_EQ(clock.Advance(150), 2);
    EXPECT_EQ(clock.Now(), 150);
    EXPECT_EQ(clock.Advance(50), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"now@0", "a@100", "b@200", "c@200"}));
    EXPECT_FALSE(clock.NextDue());
}

TEST_F(VirtualClockTest, PeriodicRepeatsUntilCancelledOneShotRunsOnce) {
    TTimerId periodic = clock.StartPeriodic(100, [&] { Note("p"); });
    clock.StartOneShot(100, [&] { Note("o"); });
    clock.Advance(450);
    // At 100, p runs before o because p was scheduled first. At 450 the periodic timer is still
    // active, and its next run is at 500.
    EXPECT_EQ(log, (std::vector<std::string>{"p@100", "o@100", "p@200", "p@300", "p@400"}));
    EXPECT_TRUE(clock.IsTimerActive(periodic));
    EXPECT_EQ(clock.NextDue(), 500);
    EXPECT_TRUE(clock.CancelTimer(periodic));
    // Cancelling a timer a second time returns false.
    EXPECT_FALSE(clock.CancelTimer(periodic));
    EXPECT_EQ(clock.Advance(1000), 0);
}

TEST_F(VirtualClockTest, CancelInsideCallbacks) {
    TTimerId self = 0, victim = 0;
    int selfRuns = 0;
    self = clock.StartPeriodic(10, [&] {
        // The periodic timer cancels itself on its third run, at 30, so it never runs again.
        if (++selfRuns == 3) clock.CancelTimer(self);
    });
    // Both due at 50: the first cancels the second, which must not run in the same pass.
    clock.StartOneShot(50, [&] {
        Note("killer");
        clock.CancelTimer(victim);
    });
    victim = clock.StartOneShot(50, [&] { Note("victim"); });
    clock.Advance(100);
    EXPECT_EQ(selfRuns, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"killer@50"}));
    EXPECT_FALSE(clock.IsTimerActive(self));
}

TEST_F(VirtualClockTest, TimersStartedByCallbacksRunWithinTheSameAdvance) {
    clock.StartOneShot(50, [&] {
        Note("first");
        clock.StartOneShot(30, [&] { Note("second"); });
        clock.StartOneShot(0, [&] { Note("immediate"); });
    });
    clock.Advance(100);
    // "immediate" was started by "first" with a delay of 0, so it runs at 50, after first;
    // "second" runs at 50 + 30 = 80.
    EXPECT_EQ(log, (std::vector<std::string>{"first@50", "immediate@50", "second@80"}));
    EXPECT_EQ(clock.Now(), 100);
}

TEST(HeadlessWait, RunUntilIdlePlaysMinutesOfProgramTimeAndStops) {
    THeadlessSystem sys(320, 200);
    int ticks = 0;
    TTimerId periodic = 0;
    periodic = sys.Clock().StartPeriodic(1000, [&] {
        if (++ticks == 600) sys.Clock().CancelTimer(periodic);  // ten minutes
    });
    // Without the mode, time stands still and the loop has nothing to do.
    EXPECT_EQ(sys.Wait(), TWaitResult::Idle);
    EXPECT_EQ(sys.Clock().Now(), 0);

    sys.SetRunUntilIdle(true);
    int passes = 0;
    // Each Wait moves time to the next tick, so there are 600 passes, and the last tick is at 600
    // × 1000 = 600000.
    while (sys.Wait() == TWaitResult::Ready) {
        sys.Clock().ServeDue();
        ++passes;
    }
    EXPECT_EQ(ticks, 600);
    EXPECT_EQ(passes, 600);
    EXPECT_EQ(sys.Clock().Now(), 600000);
}

TEST(HeadlessWait, DeadlineAndWakeUps) {
    THeadlessSystem sys(320, 200);
    sys.SetRunUntilIdle(true);
    sys.Clock().StartOneShot(500, [] {});
    // The deadline comes before the timer: time moves to the deadline only.
    EXPECT_EQ(sys.Wait(300), TWaitResult::Timeout);
    EXPECT_EQ(sys.Clock().Now(), 300);
    // The deadline is a clock time, not a length of time: from 500, Wait(2000) stops at 2000. Here
    // the timer at 500 comes before the deadline of 1000.
    EXPECT_EQ(sys.Wait(1000), TWaitResult::Ready);
    EXPECT_EQ(sys.Clock().Now(), 500);
    EXPECT_EQ(sys.Clock().ServeDue(), 1);
    EXPECT_EQ(sys.Wait(2000), TWaitResult::Timeout);
    EXPECT_EQ(sys.Clock().Now(), 2000);

    // A wake-up posted from another thread is seen once, and stops time from jumping.
    sys.Clock().StartOneShot(100, [] {});
    std::thread poster([&] { sys.PostWakeUp(); });
    poster.join();
    // The first Wait returns for the wake-up without moving time. The next one moves time to the
    // timer at 2000 + 100 = 2100.
    EXPECT_EQ(sys.Wait(), TWaitResult::Ready);
    EXPECT_EQ(sys.Clock().Now(), 2000);
    EXPECT_EQ(sys.Wait(), TWaitResult::Ready);
    EXPECT_EQ(sys.Clock().Now(), 2100);

    // A queued event is work too.
    sys.RequestClose();
    EXPECT_EQ(sys.Wait(), TWaitResult::Ready);
    EXPECT_EQ(sys.Clock().Now(), 2100);
}

}  // namespace
