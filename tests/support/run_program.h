// Runs a built program through the shell, as a user types it, for the tests that drive qva and
// qvatool by their command lines. A process that links this has a runtime folder of its own
// (XDG_RUNTIME_DIR), so the programs its tests start see no other running instance.
#pragma once

#include <string>

namespace qva::test {

struct ProgramRun {
    int code;            // the exit status; -1 when the program did not exit normally
    std::string output;  // standard output and standard error together
};

ProgramRun RunProgram(const std::string& commandLine);

}  // namespace qva::test
