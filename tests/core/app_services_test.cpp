// The services the program answers for code below the windows: the quiet ones before any are
// installed, the silent abort never reported, and the fatal data-file error as a message followed by
// the end.
#include "core/app_services.h"
#include "platform/exceptions.h"
#include "support/recording_services.h"

#include <gtest/gtest.h>

using namespace qva;

TEST(AppServices, InstalledServicesAnswerUntilTheyGo) {
    TAppServices* quiet = &AppServices();
    {
        test::RecordingServices outer;
        {
            test::RecordingServices inner;
            EXPECT_EQ(&AppServices(), &inner);
            AppServices().ShowMessage("to the inner");
        }
        EXPECT_EQ(&AppServices(), &outer);
        EXPECT_TRUE(outer.Messages.empty());
    }
    EXPECT_EQ(&AppServices(), quiet);
    // The quiet ones take anything without effect.
    AppServices().ShowMessage("nowhere");
    AppServices().ShowException(Exception("nowhere"));
    AppServices().FatalDataFileError("nowhere");
    AppServices().Terminate();
    AppServices().ProcessMessages();
}

TEST(AppServices, TheSilentAbortIsNeverReported) {
    test::RecordingServices services;
    AppServices().ShowException(EAbort("quiet"));
    AppServices().ShowException(EConvertError("shown"));
    EXPECT_EQ(services.Exceptions, std::vector<std::string>{"shown"});
}

TEST(AppServices, AFatalDataFileErrorIsByDefaultAMessageAndTheEnd) {
    test::RecordingServices services;
    services.TAppServices::FatalDataFileError("Cannot open file \"x\". Application will be closed.");
    EXPECT_EQ(services.Messages, std::vector<std::string>{"Cannot open file \"x\". Application will be closed."});
    EXPECT_EQ(services.TerminateRequests, 1);
}
