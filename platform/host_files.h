// Host files and folders, addressed by host (POSIX) paths. The layers above never see host paths
// except through core/drives, which maps the program's Windows paths onto these calls. Failures are
// answered, not thrown: the caller knows which message the user should see.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qva::platform {

// Why a host call failed, in terms the layers above translate into their own messages.
enum class HostErrorKind {
    None,
    NotFound,       // the file is missing
    PathNotFound,   // a folder on the way is missing or is a file
    AccessDenied,
    Exists,         // the target already exists
    NotEmpty,       // a folder to remove still has entries
    IsFolder,       // a file operation on a folder
    NoSpace,
    Other,
};

struct HostError {
    HostErrorKind kind = HostErrorKind::None;
    int code = 0;          // the OS's own error number, for the log
    std::string text;      // the OS's own text
    explicit operator bool() const { return kind != HostErrorKind::None; }
};

enum class HostOpenMode {
    Read,        // existing file, read only
    Write,       // existing file, write only, not truncated
    ReadWrite,   // existing file, read and write
    Create,      // created, or truncated when it exists; read and write
    CreateNew,   // created; fails with Exists when it exists
};

enum class HostWhence { Begin, Current, End };

// An open host file. Other openers are never locked out: POSIX has no share modes, and a file open
// for reading lets others read and write, as the program expects.
class HostFile {
public:
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;

    static std::unique_ptr<HostFile> Open(const std::string& path, HostOpenMode mode, HostError* error);

    // Answer the count moved, or -1 on failure.
    int64_t Read(void* buffer, int64_t count);
    int64_t Write(const void* buffer, int64_t count);
    // Answers the new position, or -1.
    int64_t Seek(int64_t offset, HostWhence whence);
    int64_t Size();
    bool Truncate(int64_t size);
    // Forces the data to the disk (before an atomic rename).
    bool Sync();

private:
    friend bool WriteFileAtomic(const std::string&, const std::string&, HostError*);
    explicit HostFile(int fd) : fd_(fd) {}
    int fd_;
};

struct HostStat {
    bool exists = false;
    bool isDir = false;
    bool isLink = false;       // the entry itself is a symbolic link (not followed)
    int64_t size = 0;
    int64_t mtime = 0;         // seconds since 1970 (UTC)
    int64_t mtimeNs = 0;       // the nanoseconds within that second
    bool writable = true;      // the owner may write (read-only attribute otherwise)
};

// Follows links unless followLinks is false. A missing entry answers exists = false, no error.
HostStat StatPath(const std::string& path, bool followLinks = true);

struct HostDirEntry {
    std::string name;
    bool isDir = false;        // after following a link
    bool isLink = false;
};

// The entries of a folder, without "." and "..", sorted by name (bytes). Counts the call.
bool ListFolder(const std::string& path, std::vector<HostDirEntry>& entries, HostError* error);
// How many times ListFolder ran in this process; lets tests and benchmarks show caching works.
uint64_t ListFolderCount();

bool MakeFolder(const std::string& path, HostError* error);
bool RemoveFolder(const std::string& path, HostError* error);
bool RemoveFile(const std::string& path, HostError* error);
// Replaces an existing target atomically when replace is true; fails with Exists otherwise.
bool RenamePath(const std::string& from, const std::string& to, bool replace, HostError* error);
// Sets the modification (and access) time, in seconds since 1970.
bool SetModifyTime(const std::string& path, int64_t unixSeconds, HostError* error);

// The canonical path with every link resolved; empty when it does not exist.
std::string RealPath(const std::string& path);
// The process's current folder on the host.
std::string CurrentFolder();

// Writes bytes to path so that readers see either the old file or the new one, never a part:
// a temporary file beside it, flushed to the disk, then renamed over it. On failure the old file is
// left as it was and the temporary file is removed.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, HostError* error);
// The whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes, HostError* error);

// Broken-down local time of the host, for the packed file dates.
struct LocalTime {
    int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalTime UnixToLocalTime(int64_t unixSeconds);
int64_t LocalTimeToUnix(const LocalTime& t);
int64_t UnixNow();

}  // namespace qva::platform
