// Opening a document, a web page or a mail link with the handler the user's desktop has chosen for
// it, as a double click in the file manager would. Nothing goes through a shell: the target is
// handed over as one argument, whatever characters it holds.
#pragma once

#include <functional>
#include <string>

namespace qva::platform {

// A host path, or an address with its scheme ("http://...", "mailto:..."). Answers false with the
// reason in `error` when nothing on this desktop can open it.
using DesktopOpener = std::function<bool(const std::string& target, std::string& error)>;

bool OpenWithDesktop(const std::string& target, std::string& error);

// Puts another opener in place of the desktop's (tests record what would open); answers the
// previous one. An empty opener restores the desktop's.
DesktopOpener SetDesktopOpener(DesktopOpener opener);

}  // namespace qva::platform
