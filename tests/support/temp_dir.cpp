/*
 * Provides temporary host folders, a drive table that maps C: and further letters onto subfolders
 * of one, and a scoped limit on file size. VirtualDrives resets the drive table both before
 * mounting and when it ends, so each test starts and ends with no drives. FileSizeLimit ignores
 * SIGXFSZ so that an oversized write fails instead of killing the process, and it restores both
 * the limit and the handler when it ends.
 */
#include "support/temp_dir.h"

#include "core/drives.h"
#include "platform/user_folders.h"

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <random>
#include <sstream>
#include <stdexcept>

namespace qva::test {

TempDir::TempDir() {
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // Tries up to 100 random names; create_directory answers false when the name already exists,
    // and the attempt number appended to each name makes the names differ from one attempt to the
    // next.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("qva-test-" + std::to_string(rd()) + std::to_string(attempt));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error code absorbs failures, so the destructor never throws.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    const auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::ReadFile(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void TempDir::MakeDirs(const std::string& relative) const { std::filesystem::create_directories(path_ / relative); }

VirtualDrives::VirtualDrives() {
    Drives().Reset();
    platform::SetUserFoldersRoot(root_ / "user");
    Drives().MountSystemDrive(SystemRoot());
}

VirtualDrives::~VirtualDrives() {
    Drives().Reset();
    platform::SetUserFoldersRoot("");
}

std::string VirtualDrives::MountDrive(char letter) {
    const std::string folder = root_ / std::string(1, letter);
    root_.MakeDirs(std::string(1, letter));
    Drives().Mount(letter, folder);
    return folder;
}

FileSizeLimit::FileSizeLimit(long long limit) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    oldCur_ = rl.rlim_cur;
    // Only the soft limit changes and the hard limit is kept, so the old soft value can be put
    // back later.
    rl.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(RLIMIT_FSIZE, &rl);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit rl{};
    getrlimit(RLIMIT_FSIZE, &rl);
    rl.rlim_cur = static_cast<rlim_t>(oldCur_);
    setrlimit(RLIMIT_FSIZE, &rl);
    std::signal(SIGXFSZ, oldHandler_);
}

}  // namespace qva::test
