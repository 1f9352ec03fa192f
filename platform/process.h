// Child processes. Paths here are host paths: the layers above turn the program's Windows paths
// into host paths before they start anything.
//
// Native executables and scripts run directly. A Windows program (a file beginning with "MZ", or a
// .bat/.cmd/.com file) runs through the runner command of the per-user settings
// (platform/user_settings.h); without one it cannot be started and the error says so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qva::platform {

// Splits a command line the way the start-up code of Windows programs does: white space separates
// arguments; double quotes group (a quote inside a quoted part that is directly followed by another
// quote gives one literal quote); 2n backslashes before a quote give n backslashes and the quote
// acts; 2n+1 give n backslashes and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view line);

// Joins arguments into one command line that SplitCommandLine splits back into the same list.
std::string JoinCommandLine(const std::vector<std::string>& args);

// Where a runnable file stands.
enum class ProgramKind {
    Missing,     // no such file
    Native,      // executable file or a script starting with "#!"
    Windows,     // needs the configured runner
    NotRunnable  // exists but is neither
};

ProgramKind ClassifyProgram(const std::string& hostPath);

struct ProcessStartOptions {
    // Empty: the caller's current folder.
    std::string workingDirectory;
    // Runner for Windows programs; empty: read from the per-user settings.
    std::string windowsRunner;
    // The child leads a process group of its own, so that a terminal's interrupt does not reach it.
    bool newProcessGroup = false;
};

// A started child. Destroying the object neither waits for nor stops the child; an ended child
// whose object is gone is reaped later so that no zombie stays behind.
class Process {
public:
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Starts program with arguments (not including the program itself). A program without a "/" is
    // searched in PATH. Answers nullptr and sets error (naming the file) when it cannot start.
    static std::unique_ptr<Process> Start(const std::string& program, const std::vector<std::string>& args,
                                          std::string& error, const ProcessStartOptions& options = {});

    // Waits up to timeoutMs (negative: without limit); true once the child has ended.
    bool Wait(int timeoutMs);
    bool HasExited() { return Wait(0); }
    // The exit status once ended: the program's exit code, or 128 + signal number when a signal
    // ended it.
    uint32_t ExitCode() const { return exitCode_; }
    int Pid() const { return pid_; }
    // Ends the child by force (SIGKILL) and reaps it.
    void Kill();

private:
    Process(int pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    bool Reap(bool block);

    int pid_;
    int pidfd_;  // -1 where the system has no process descriptors
    bool exited_ = false;
    uint32_t exitCode_ = 0;
};

}  // namespace qva::platform
