// While the application lives, what the layers below the windows ask of the program reaches it:
// messages are dialogs, exception reports go through its reporting, the end ends its loop.
#include "core/app_services.h"
#include "platform/exceptions.h"
#include "support/app_rig.h"
#include "ui/dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace qva;

TEST(ApplicationServices, MessagesAndReportsAreDialogsAndTheEndEndsTheLoop) {
    test::AppRig r;
    r.app.SetTitle("QVA Presentation");
    std::vector<std::string> seen;
    r.AnswerDialogs(seen);
    AppServices().ShowMessage("Error reading E:\\access.tx");
    AppServices().ShowException(EConvertError("'x' is not a valid integer value"));
    AppServices().ShowException(EAbort(""));
    EXPECT_EQ(seen, (std::vector<std::string>{"QVA Presentation: Error reading E:\\access.tx",
                                              "Error: 'x' is not a valid integer value."}));
    // The application's own exception event takes the reports when it is set.
    std::string handled;
    r.app.OnException = [&](TObject*, const std::exception& e) { handled = e.what(); };
    AppServices().ShowException(EReadError("bad stream"));
    EXPECT_EQ(handled, "bad stream");

    EXPECT_FALSE(r.app.Terminated());
    AppServices().Terminate();
    EXPECT_TRUE(r.app.Terminated());
}

TEST(ApplicationServices, WaitsProcessTheApplicationsMessages) {
    test::AppRig r;
    int seen = 0;
    r.app.OnMessage = [&](TMsg& m, bool& handled) {
        if (m.Message == WM_USER + 3) ++seen, handled = true;
    };
    r.app.PostMessage(0, WM_USER + 3);
    AppServices().ProcessMessages();
    EXPECT_EQ(seen, 1);
}

TEST(ApplicationServices, EndWithTheApplication) {
    TAppServices* before = &AppServices();
    {
        test::AppRig r;
        EXPECT_NE(&AppServices(), before);
    }
    EXPECT_EQ(&AppServices(), before);
    AppServices().ShowMessage("goes nowhere");  // no application: must not reach a dead one
    AppServices().Terminate();
}
