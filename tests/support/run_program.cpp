#include "support/run_program.h"

#include <cstdio>
#include <sys/wait.h>

namespace qva::test {

ProgramRun RunProgram(const std::string& commandLine) {
    ProgramRun run{-1, {}};
    FILE* p = ::popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = ::fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    const int status = ::pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace qva::test
