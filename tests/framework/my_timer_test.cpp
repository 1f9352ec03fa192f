/*
 * These tests check TMyTimer through the TTimerManager singleton, driven by a clock the fixture
 * installs. Advancing a TVirtualClock fires every enabled timer whose interval has come round,
 * while ManualClock only changes Now, so the test calls Tick itself. The tests cover when a timer
 * fires, when the manager's driver runs, the order timers are served in, KeepPlane replays,
 * failing handlers, and handlers that free or enable timers.
 */
#include "framework/my_timer.h"

#include "support/recording_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace qva;

namespace {

// A clock that moves only when told and whose timers nobody serves: the test calls Tick itself,
// so a tick can come as late as the case needs.
class ManualClock : public TTimerQueue {
public:
    TTick Now() const override { return now; }
    TTick now = 0;
};

class TimerTest : public ::testing::Test {
protected:
    // TearDown clears the clock again, because clock is freed with the fixture while the singleton
    // outlives it.
    void SetUp() override { TTimerManager::Instance().SetClock(&clock); }
    void TearDown() override { TTimerManager::Instance().SetClock(nullptr); }
    TVirtualClock clock;
};

}  // namespace

// Interval 200 enabled at 0: Advance(199) fires nothing. The next 1 ms fires at 200, and
// Advance(450) reaches 650, firing at 400 and 600, once for each interval passed.
TEST_F(TimerTest, FiresAtTheFirstTickAtOrAfterItsInterval) {
    TMyTimer t;
    std::vector<TTick> fired;
    t.OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, &t);
        fired.push_back(clock.Now());
    };
    t.SetInterval(200);
    t.SetEnabled(true);
    clock.Advance(199);
    EXPECT_TRUE(fired.empty());
    clock.Advance(1);
    clock.Advance(450);
    EXPECT_EQ(fired, (std::vector<TTick>{200, 400, 600}));
    // An interval of 0 is refused, and the old 200 stays.
    t.SetInterval(0);  // ignored
    EXPECT_EQ(t.Interval(), 200);
}

TEST_F(TimerTest, DriverRunsExactlyWhileTimersAreEnabled) {
    auto& m = TTimerManager::Instance();
    EXPECT_FALSE(m.DriverRunning());
    EXPECT_FALSE(clock.NextDue().has_value());
    {
        TMyTimer a, b;
        a.SetEnabled(true);
        b.SetEnabled(true);
        EXPECT_TRUE(m.DriverRunning());
        EXPECT_EQ(clock.NextDue(), std::optional<TTick>(1));
        a.SetEnabled(false);
        EXPECT_TRUE(m.DriverRunning());
        b.SetEnabled(false);
        EXPECT_FALSE(m.DriverRunning());
        EXPECT_FALSE(clock.NextDue().has_value());
        // Disabling every timer stops the driver but keeps it. EnsureRunning restarts it even with
        // no timers, and UpdateRunning checks again and stops it.
        EXPECT_TRUE(m.DriverExists());
        a.SetEnabled(true);
        EXPECT_TRUE(m.DriverRunning());
    }  // destruction disables
    EXPECT_FALSE(m.DriverRunning());
    EXPECT_TRUE(m.Timers().empty());
    m.EnsureRunning();  // a driver exists: it runs again
    EXPECT_TRUE(m.DriverRunning());
    m.UpdateRunning();
    EXPECT_FALSE(m.DriverRunning());
}

// Timers are served in the order they were enabled: b, a, c. In the second tick order has grown to
// "bacba", size 5, when a runs, so a disables c and c is skipped.
TEST_F(TimerTest, TimersAreServedInListOrderAndADisabledOneIsNotCalledLater) {
    TMyTimer a, b, c;
    std::string order;
    a.SetInterval(10);
    b.SetInterval(10);
    c.SetInterval(10);
    a.OnTimer = [&](TObject*) {
        order += 'a';
        if (order.size() > 3) c.SetEnabled(false);
    };
    b.OnTimer = [&](TObject*) { order += 'b'; };
    c.OnTimer = [&](TObject*) { order += 'c'; };
    b.SetEnabled(true);
    a.SetEnabled(true);
    c.SetEnabled(true);
    clock.Advance(10);
    EXPECT_EQ(order, "bac");
    clock.Advance(10);
    EXPECT_EQ(order, "bacba");  // a disabled c in the tick: c is not called afterwards
}

// Interval 100 from 0, ticked at 450: the missed 100, 200 and 300 are replayed with a null sender
// before the real call. During each call LastTick shows that call's time. The tick at 560 is one
// interval later, so only one call is made.
TEST_F(TimerTest, KeepPlaneReplaysMissedTicksWithoutSender) {
    ManualClock manual;
    auto& m = TTimerManager::Instance();
    m.SetClock(&manual);
    TMyTimer t;
    std::vector<std::pair<TTick, bool>> calls;  // LastTick seen, with sender
    t.OnTimer = [&](TObject* sender) { calls.emplace_back(t.LastTick(), sender != nullptr); };
    t.SetInterval(100);
    t.SetKeepPlane(true);
    t.SetEnabled(true);
    manual.now = 450;
    m.Tick();
    EXPECT_EQ(calls, (std::vector<std::pair<TTick, bool>>{{100, false}, {200, false}, {300, false}, {450, true}}));
    calls.clear();
    manual.now = 560;  // 110 ms later: no replay
    m.Tick();
    EXPECT_EQ(calls, (std::vector<std::pair<TTick, bool>>{{560, true}}));

    TMyTimer plain;
    int plainCalls = 0;
    plain.SetInterval(100);
    plain.OnTimer = [&](TObject*) { ++plainCalls; };
    plain.SetEnabled(true);
    manual.now = 1000;
    m.Tick();
    EXPECT_EQ(plainCalls, 1);  // without KeepPlane the missed ticks are dropped
}

// bad comes first in the list, so its exception ends the tick before good runs. Abort throws the
// silent kind, which is not shown.
TEST_F(TimerTest, AFailingHandlerIsReportedAndEndsTheTick) {
    test::RecordingServices services;
    std::vector<std::string>& shown = services.Exceptions;
    TMyTimer bad, good;
    int goodCalls = 0;
    bad.SetInterval(5);
    good.SetInterval(5);
    bad.OnTimer = [&](TObject*) { throw Exception("handler failed"); };
    good.OnTimer = [&](TObject*) { ++goodCalls; };
    bad.SetEnabled(true);
    good.SetEnabled(true);
    clock.Advance(5);
    EXPECT_EQ(shown, std::vector<std::string>{"handler failed"});
    EXPECT_EQ(goodCalls, 0);
    bad.OnTimer = [&](TObject*) { Abort(); };  // the silent abort is not shown
    clock.Advance(5);
    EXPECT_EQ(shown.size(), 1u);
}

// later is enabled at 3 inside the handler, so it is due at 6 and is not served in the same tick;
// self frees itself within its own call.
TEST_F(TimerTest, AHandlerMayFreeItsOwnTimerOrEnableAnother) {
    auto self = std::make_unique<TMyTimer>();
    TMyTimer later;
    int laterCalls = 0;
    self->SetInterval(3);
    later.SetInterval(3);
    later.OnTimer = [&](TObject*) { ++laterCalls; };
    self->OnTimer = [&](TObject*) {
        later.SetEnabled(true);
        self.reset();
    };
    self->SetEnabled(true);
    clock.Advance(3);
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(laterCalls, 0);  // enabled at 3: due at 6
    clock.Advance(3);
    EXPECT_EQ(laterCalls, 1);
}
