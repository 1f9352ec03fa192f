#include "support/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace qva::test {

namespace {

// Every test process that starts programs gets a runtime folder of its own before any test runs,
// and the programs inherit it: a qva started by one test never finds the qva of another test
// running beside it (or the user's own) and hands over to it.
struct PrivateRuntimeFolder {
    std::string folder;
    PrivateRuntimeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qva-test-run-XXXXXX").string();
        if (::mkdtemp(pattern.data())) {
            folder = pattern;
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        }
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
};

const PrivateRuntimeFolder privateRuntimeFolder;

}  // namespace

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
