/*
 * Checks that TLockEvent objects opened with the same number share one event, and that an
 * auto-reset event can be taken only once. The user-folders root points to a temporary directory
 * for the test and is set back to empty at the end.
 */
#include "runtime/lock_event.h"

#include "platform/user_folders.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace qva {
namespace {

TEST(LockEvent, NamedEventsAreSharedAndAutoResetOnesAreTakenOnce) {
    test::TempDir root;
    platform::SetUserFoldersRoot(root.str());
    {
        TLockEvent manual(1001, false);
        // A manual event starts signalled the first time it is opened.
        EXPECT_TRUE(manual.Signalled());
        manual.ResetEvent();
        // Another opening sees the same event and does not set it again.
        TLockEvent again(1001, false);
        EXPECT_FALSE(again.Signalled());
        again.SetEvent();
        // TryTake on a manual-reset event succeeds without clearing it, as the next line shows.
        EXPECT_TRUE(manual.TryTake());
        EXPECT_TRUE(manual.Signalled());

        TLockEvent automatic(1002, true);
        EXPECT_TRUE(automatic.TryTake());
        EXPECT_FALSE(automatic.TryTake());
        // A new opening of 1002 sees the event that the earlier TryTake already cleared.
        EXPECT_FALSE(TLockEvent(1002, true).Signalled());
    }
    platform::SetUserFoldersRoot("");
}

}  // namespace
}  // namespace qva
