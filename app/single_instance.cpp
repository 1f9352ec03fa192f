/*
 * Single-instance handling through the platform's instance names. The first presentation claims
 * the hidden form's class name and receives the messages of later starts through
 * DeliverInstanceMessage; a later start asks it to come forward.
 */
#include "app/single_instance.h"

#include "ui/application.h"

namespace qva {

bool WindowClassExists(const std::string& className) { return platform::GetInstanceNames().IsClaimed(className); }

bool ActivateRunningInstance() {
    platform::InstanceNames& names = platform::GetInstanceNames();
    // A message that was delivered and handled means the running presentation takes over.
    if (names.Send(DemoHiddenFormClass, {WM_ACTIVATE_INSTANCE, 0, 0})) return true;
    // A presentation that holds the class but did not answer still runs: a second one must not.
    return names.IsClaimed(DemoHiddenFormClass);
}

std::unique_ptr<platform::InstanceClaim> ClaimPresentation(TApplication& app) {
    return platform::GetInstanceNames().Claim(DemoHiddenFormClass, app.System(),
                                              [&app](const platform::InstanceMessage& m) {
                                                  return DeliverInstanceMessage(app, m);
                                              });
}

int64_t DeliverInstanceMessage(TApplication& app, const platform::InstanceMessage& message) {
    // Once the hidden main form exists it decides; the message number and both parameters pass
    // unchanged.
    if (TForm* main = app.MainForm())
        return app.SendMessage(main->Handle(), message.message, static_cast<WPARAM>(message.wParam),
                               static_cast<LPARAM>(message.lParam));
    // Before there is a main form only the activation message is acted on; every message answers
    // 0.
    if (message.message == WM_ACTIVATE_INSTANCE) {
        app.BringToFront();
        app.System().Display().RaiseWindow();
    }
    return 0;
}

}  // namespace qva
