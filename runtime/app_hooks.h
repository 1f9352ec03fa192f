// How code below the windows reaches the user and ends the program: a plain message box, the
// application's exception reporting and the program's end. The application object connects
// these at start; until then (and in tests that do not set them) a message goes nowhere, an
// exception report goes nowhere and a termination request is only remembered.
#pragma once

#include <exception>
#include <functional>
#include <string>

namespace qva {

using TShowMessageHook = std::function<void(const std::string& text)>;
using TShowExceptionHook = std::function<void(const std::exception& error)>;
using TTerminateHook = std::function<void()>;

// A plain message box.
void AppShowMessage(const std::string& text);
// The application's exception reporting; the silent abort is never shown.
void AppShowException(const std::exception& error);
// Ends the program once the current message has been handled.
void AppTerminate();
// Whether AppTerminate ran while no termination hook was set.
bool AppTerminateRequested();

// Each answers the hook it replaces, so a test can put the previous one back.
TShowMessageHook SetShowMessageHook(TShowMessageHook hook);
TShowExceptionHook SetShowExceptionHook(TShowExceptionHook hook);
TTerminateHook SetTerminateHook(TTerminateHook hook);
void ResetTerminateRequest();

}  // namespace qva
