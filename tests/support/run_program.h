// Runs a built program through the shell, as a user types it, for the tests that drive qva and
// qvatool by their command lines.
#pragma once

#include <string>

namespace qva::test {

struct ProgramRun {
    int code;            // the exit status; -1 when the program did not exit normally
    std::string output;  // standard output and standard error together
};

ProgramRun RunProgram(const std::string& commandLine);

}  // namespace qva::test
