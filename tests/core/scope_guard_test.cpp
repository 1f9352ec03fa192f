/*
 * Checks that a TScopeExit runs its action exactly once when its block ends, both on a normal exit
 * and when an exception unwinds it, and not at all once Dismiss has been called. It also checks
 * which exception escapes when the action throws: alone, the action's own exception; during
 * unwinding, the exception already in flight.
 */
#include "core/scope_guard.h"

#include "platform/exceptions.h"

#include <gtest/gtest.h>

#include <string>

using namespace qva;

TEST(ScopeExit, RunsOnEveryWayOutUnlessDismissed) {
    int runs = 0;
    { TScopeExit count([&] { ++runs; }); }
    EXPECT_EQ(runs, 1);
    EXPECT_THROW(
        {
            TScopeExit count([&] { ++runs; });
            throw Exception("failed");
        },
        Exception);
    EXPECT_EQ(runs, 2);
    {
        TScopeExit count([&] { ++runs; });
        count.Dismiss();
    }
    EXPECT_EQ(runs, 2);
}

TEST(ScopeExit, TheFirstFailureIsTheOneReported) {
    // Leaving normally, a failing clean-up is the failure; leaving by a failure, the clean-up's own
    // failure is dropped.
    try {
        TScopeExit cleanUp([] { throw Exception("clean-up failed"); });
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "clean-up failed");
    }
    try {
        TScopeExit cleanUp([] { throw Exception("clean-up failed"); });
        throw Exception("work failed");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "work failed");
    }
}
