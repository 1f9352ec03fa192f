#include "platform/desktop_open.h"

#include "platform/process.h"

#include <utility>

namespace qva::platform {

namespace {

// The opener answers at once when it cannot find a handler; a handler it started may keep it
// waiting much longer (some desktops wait for the browser), which is success.
constexpr int kVerdictWaitMs = 2000;

bool OpenWithSystemHandler(const std::string& target, std::string& error) {
#if defined(__APPLE__)
    const std::string opener = "open";
#else
    const std::string opener = "xdg-open";
#endif
    ProcessStartOptions options;
    options.newProcessGroup = true;
    std::unique_ptr<Process> process = Process::Start(opener, {target}, error, options);
    if (!process) {
        error = "No desktop opener (" + opener + "): " + error;
        return false;
    }
    if (process->Wait(kVerdictWaitMs) && process->ExitCode() != 0) {
        error = opener + " could not open " + target + " (exit code " + std::to_string(process->ExitCode()) + ")";
        return false;
    }
    return true;
}

DesktopOpener& Installed() {
    static DesktopOpener opener;
    return opener;
}

}  // namespace

bool OpenWithDesktop(const std::string& target, std::string& error) {
    error.clear();
    if (target.empty()) {
        error = "Nothing to open";
        return false;
    }
    if (const DesktopOpener& opener = Installed()) return opener(target, error);
    return OpenWithSystemHandler(target, error);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) { return std::exchange(Installed(), std::move(opener)); }

}  // namespace qva::platform
