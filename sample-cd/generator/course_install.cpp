// The installable course data of the sample CD: the setup program of each setup generation, and
// the course data it installs (one course folder, SX_KP, active, and the course dispatcher's
// folder). The programs are native stand-ins from SOURCE_DIR/courses/stellix; the data files are
// small texts, since only their names and places matter to the presentation.
#include "cd_writer.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace samplecd {

namespace {

constexpr const char* kSetupPrograms[] = {"QVA\\IS20\\SETUP.EXE", "QVA\\IS30\\SETUP.EXE"};
constexpr const char* kCourseData = "QVA\\Stellix\\";
constexpr const char* kDispatcher = "sx_dic\\dispecer.exe";
constexpr const char* kDataFiles[][2] = {
    {"SX_KP\\Course.tst", ""},
    {"SX_KP\\DB.DAT", "Course database of SX_KP\n"},
    {"SX_KP\\DB.IX", "Course database index of SX_KP\n"},
    {"SX_KP\\GLOB_CFG.SXT", "Course settings of SX_KP\n"},
    {"sx_dic\\sx_disp.dll", "Dispatcher library\n"},
    {"sx_dic\\cfg.sxt", "Dispatcher cache\n"},
    {"sx_dic\\cfgbtf.dat", "Dispatcher cache\n"},
    {"sx_dic\\cfgbtf.ix", "Dispatcher cache\n"},
};

// The CD's programs keep the execute bit, so that they start without asking their interpreter.
void WriteProgram(TCdWriter& cd, const fs::path& out, const std::string& path, const std::string& script) {
    cd.WriteFile(path, script);
    std::string host = path;
    for (char& c : host)
        if (c == '\\') c = '/';
    fs::permissions(out / host, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add);
}

}  // namespace

void WriteCourseInstallation(TCdWriter& cd, const fs::path& source, const fs::path& out) {
    const fs::path standIns = source / "courses" / "stellix";
    const std::string setup = ReadHostFile(standIns / "setup.sh");
    for (const char* program : kSetupPrograms) WriteProgram(cd, out, program, setup);
    WriteProgram(cd, out, std::string(kCourseData) + kDispatcher, ReadHostFile(standIns / "dispatcher.sh"));
    for (const auto& [name, text] : kDataFiles) cd.WriteFile(std::string(kCourseData) + name, text);
}

}  // namespace samplecd
