// qva --random-input on the sample CD: thousands of random mouse and key events through the real
// program end with a clean exit (under the sanitizer build: no report, no leak), and a seed gives
// the same run every time.
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qva::test::ProgramRun;
using qva::test::RunProgram;
using qva::test::TempDir;

// qva with private user folders: no setting of the user's counts (no runner for Windows programs,
// so no course program of the CD but its native stand-ins starts), and what it installs stays here.
ProgramRun RunQva(const TempDir& dir, const std::string& args) {
    dir.MakeDirs("config");
    dir.MakeDirs("data");
    dir.MakeDirs("runtime");
    return RunProgram("XDG_CONFIG_HOME='" + dir / "config" + "' XDG_DATA_HOME='" + dir / "data" + "' XDG_CACHE_HOME='" +
                      dir / "cache" + "' XDG_RUNTIME_DIR='" + dir / "runtime" + "' '" + QVA_EXE + "' --headless --cd '" +
                      QVA_SAMPLE_CD + "' " + args);
}

void ExpectCleanRun(const ProgramRun& run, const std::string& summary) {
    EXPECT_EQ(run.code, 0) << run.output;
    ASSERT_NE(run.output.find(summary), std::string::npos) << run.output;
    for (const char* report : {"Sanitizer", "runtime error", "qva: "}) EXPECT_EQ(run.output.find(report), std::string::npos) << run.output;
}

TEST(QvaRandomInput, TenThousandEventsOnTheSampleCdEndCleanly) {
    TempDir dir;
    const ProgramRun run = RunQva(dir, "--random-input 20261213");
    ExpectCleanRun(run, "random input 20261213: 10000 events, ");
    // The clicks got beyond the main window: into a presentation and the navigation panel.
    const std::string seen = run.output.substr(run.output.find("windows seen:"));
    for (const char* window : {"TAVIPresentationForm", "T_NavigationForm"}) EXPECT_NE(seen.find(window), std::string::npos) << seen;
}

TEST(QvaRandomInput, ASeedGivesTheSameRunAndBadValuesAreRefused) {
    TempDir a, b;
    const ProgramRun first = RunQva(a, "--random-input 7:400");
    const ProgramRun second = RunQva(b, "--random-input 7:400");
    ExpectCleanRun(first, "random input 7: 400 events, ");
    // What the run did (starts, dialogs closed, things opened) comes out the same.
    auto summary = [](const std::string& output) { return output.substr(output.rfind("random input ")); };
    EXPECT_EQ(summary(first.output), summary(second.output));

    for (const char* bad : {"--random-input x", "--random-input 7:0", "--random-input 7:", "--random-input 7:400 --script s.txt"}) {
        const ProgramRun run = RunQva(a, bad);
        EXPECT_NE(run.code, 0) << bad;
        EXPECT_NE(run.output.find("--random-input"), std::string::npos) << bad << "\n" << run.output;
    }
}

}  // namespace
