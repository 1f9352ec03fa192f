// The application object's answers to what code below the windows asks of the program: a message
// is a plain message dialog, an exception report goes through the application's exception event
// or box, the end ends its loop, a missing data file shows its message and ends the program from a
// 1 ms timer, and a wait processes its messages.
#pragma once

#include "core/app_services.h"

namespace qva {

class TApplication;

class TApplicationServices : public TAppServices {
public:
    explicit TApplicationServices(TApplication& app) : app_(app) {}

    void ShowMessage(const std::string& text) override;
    void Terminate() override;
    void FatalDataFileError(const std::string& message) override;
    void ProcessMessages() override;

protected:
    void DoShowException(const std::exception& error) override;

private:
    TApplication& app_;
};

}  // namespace qva
