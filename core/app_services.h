// What code below the windows asks of the running program: a plain message box, the reporting of
// an exception it cannot hand back, the program's end, the end forced by a missing data file, and
// a pass of the message loop while it waits. The application object installs its own for as long
// as it lives; tests install a recording one. Without either, messages and reports go nowhere and
// the end is never requested of anyone, so code that runs before the application (or in a tool
// without one) keeps going.
#pragma once

#include <exception>
#include <string>

namespace qva {

class TAppServices {
public:
    virtual ~TAppServices() = default;

    // A plain message box.
    virtual void ShowMessage(const std::string& text) = 0;
    // The application's exception reporting; the silent abort is never shown.
    void ShowException(const std::exception& error);
    // Ends the program once the current message has been handled.
    virtual void Terminate() = 0;
    // A data file the program cannot go on without failed to open: the message is shown and the
    // program ends. By default the two requests above, one after the other.
    virtual void FatalDataFileError(const std::string& message);
    // Handles the window messages waiting in the queue, so that a long wait keeps the program alive.
    virtual void ProcessMessages() = 0;

protected:
    virtual void DoShowException(const std::exception& error) = 0;
};

// The installed services, or the quiet ones when none are.
TAppServices& AppServices();

// Installs services (null: the quiet ones) and answers the previous ones, so that whoever installs
// can put them back.
TAppServices* InstallAppServices(TAppServices* services);

}  // namespace qva
