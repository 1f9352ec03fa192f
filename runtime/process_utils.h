// Starting programs and waiting for them while the interface stays alive. Command lines use the
// program's Windows paths; the program named first is found on the virtual drives (or, for a bare
// name, in the Windows folders and then on the host's search path) and started through the
// platform layer.
#pragma once

#include "platform/process.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qva {

// A started program; dropping it neither waits for the program nor stops it.
using TProcessHandle = std::shared_ptr<platform::Process>;

// Waits until the program has ended, processing messages between short waits.
// "LowUtils.WaitWithMessageLoop" when there is no program to wait for.
void WaitWithMessageLoop(const TProcessHandle& handle);

// Called between the waits of RunAndWait with the data given to it.
using TRunIdleProc = std::function<void(void* data)>;

// The result of RunAndWait when the program cannot be started (E_FAIL).
constexpr uint32_t kRunFailed = 0x80004005u;

// Starts program + " " + parameters and waits for it, every 100 ms calling idle and processing
// messages; answers its exit code, or kRunFailed when it cannot be started (with the reason in
// *failure when one is given).
uint32_t RunAndWait(std::string_view program, std::string_view parameters, const TRunIdleProc& idle = nullptr,
                    void* data = nullptr, std::string* failure = nullptr);

// Starts a command line without waiting, in a process group of its own. Fails with
// "CreateProcess failed with AppName = %s" (the command line), followed on a second line by the
// reason.
TProcessHandle RunProgram(std::string_view commandLine);

// Where a command line's program lies on the host and the arguments that follow it.
struct TCommandLine {
    std::string program;      // the program as named in the command line
    std::string hostProgram;  // empty when it was not found
    std::vector<std::string> arguments;
    std::string failure;      // why it was not found
};

// Splits a command line as Windows does: a quoted first part is the program; an unquoted one is
// tried with each following space as part of the name until a file is found ("C:\Program
// Files\x.exe a"), and a name without extension is also tried with ".exe". Arguments that are paths
// on a mapped drive are handed to a native program as host paths.
TCommandLine ParseCommandLine(std::string_view commandLine);

}  // namespace qva
