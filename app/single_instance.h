// One presentation per user: a second start hands over to the first, and the presentation steps
// aside while the course dispatcher runs. A window class "exists" when a program of this user
// holds it as an instance name (platform/instance_names.h).
#pragma once

#include "platform/instance_names.h"
#include "ui/messages.h"

#include <memory>
#include <string>

namespace qva {

class TApplication;

// Sent by a second start to the running presentation, which comes to the front.
constexpr TMsgId WM_ACTIVATE_INSTANCE = 0x93B6;
// The class of the presentation's hidden main window.
constexpr const char* DemoHiddenFormClass = "TDemoHiddenForm";
// The class of the course dispatcher program's window.
constexpr const char* CourseDispatcherClass = "SX_Disp";

bool WindowClassExists(const std::string& className);

// When a presentation runs, sends it WM_ACTIVATE_INSTANCE (both parameters 0), waits until it was
// handled and answers true: this start is then to end without a window.
bool ActivateRunningInstance();

// Makes this process the running presentation: messages of later starts reach the application
// (DeliverInstanceMessage) from its loop. Null when another presentation took the class first.
std::unique_ptr<platform::InstanceClaim> ClaimPresentation(TApplication& app);

// A message of a later start, handled on the main thread: the main form (the hidden window) gets
// it when there is one; until then the application comes to the front itself.
int64_t DeliverInstanceMessage(TApplication& app, const platform::InstanceMessage& message);

}  // namespace qva
