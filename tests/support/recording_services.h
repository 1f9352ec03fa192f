// Application services for tests: records what the code under test asks of the program instead of
// showing dialogs or ending anything. Installed while it lives; make it after any application
// object, so that it is the one asked.
#pragma once

#include "core/app_services.h"

#include <functional>
#include <string>
#include <vector>

namespace qva::test {

class RecordingServices : public TAppServices {
public:
    RecordingServices();
    ~RecordingServices() override;
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void Terminate() override { ++TerminateRequests; }
    void FatalDataFileError(const std::string& message) override { FatalErrors.push_back(message); }
    void ProcessMessages() override;

    std::vector<std::string> Messages;
    // The text of each exception reported.
    std::vector<std::string> Exceptions;
    std::vector<std::string> FatalErrors;
    int TerminateRequests = 0;
    int MessagePasses = 0;
    // Runs on each pass of the message loop a wait asks for.
    std::function<void()> OnProcessMessages;

protected:
    void DoShowException(const std::exception& error) override { Exceptions.push_back(error.what()); }

private:
    TAppServices* previous_;
};

}  // namespace qva::test
