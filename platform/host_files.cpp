/*
 * Implements the host file layer on POSIX calls. Every failure goes through Fail, which fills a
 * HostError only when the caller passed one and answers false, with KindOf mapping errno to a
 * HostErrorKind and ClassifyMissing splitting ENOENT by whether the parent folder exists.
 * Descriptors are opened with O_CLOEXEC and owned by a HostFile, which closes them.
 * WriteFileAtomic builds on HostFile for a write, sync and rename sequence, and ListFolder counts
 * its calls in a process-wide atomic.
 */
#include "platform/host_files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace qva::platform {
namespace {

// Atomic so calls from several threads are all counted.
std::atomic<uint64_t> g_listCount{0};

// ENOTDIR means a component of the path is a file, hence PathNotFound; errno values not listed
// become Other.
HostErrorKind KindOf(int err) {
    switch (err) {
    case ENOENT: return HostErrorKind::NotFound;
    case ENOTDIR: return HostErrorKind::PathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return HostErrorKind::AccessDenied;
    case EEXIST: return HostErrorKind::Exists;
    case ENOTEMPTY: return HostErrorKind::NotEmpty;
    case EISDIR: return HostErrorKind::IsFolder;
    case ENOSPC:
    case EDQUOT: return HostErrorKind::NoSpace;
    default: return HostErrorKind::Other;
    }
}

// Always answers false so callers can write return Fail(...); a null error just drops the details.
bool Fail(HostError* error, int err) {
    if (error) {
        error->kind = KindOf(err);
        error->code = err;
        error->text = std::strerror(err);
    }
    return false;
}

// The folder part of a path: "f" gives ".", "/f" gives "/", "/a/b" gives "/a".
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A missing parent makes ENOENT mean "path not found", as the program's messages tell them apart.
HostError ClassifyMissing(const std::string& path, int err) {
    // For "/tmp/gone/f" with /tmp/gone missing, ENOENT becomes PathNotFound; with /tmp/gone
    // present it stays NotFound.
    HostError e;
    Fail(&e, err);
    if (err == ENOENT) {
        struct stat st {};
        if (::stat(ParentOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            e.kind = HostErrorKind::PathNotFound;
    }
    return e;
}

}  // namespace

HostFile::~HostFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Each mode maps to open flags; 0666, reduced by the umask, applies only when the file is created.
// open is retried while a signal interrupts it.
std::unique_ptr<HostFile> HostFile::Open(const std::string& path, HostOpenMode mode, HostError* error) {
    int flags = O_CLOEXEC;
    switch (mode) {
    case HostOpenMode::Read: flags |= O_RDONLY; break;
    case HostOpenMode::Write: flags |= O_WRONLY; break;
    case HostOpenMode::ReadWrite: flags |= O_RDWR; break;
    case HostOpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case HostOpenMode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (error) *error = ClassifyMissing(path, err);
        return nullptr;
    }
    struct stat st {};
    // Opening a folder read-only succeeds on POSIX, so it is caught here and refused; the error
    // keeps code EISDIR and its text, but its kind is AccessDenied.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        Fail(error, EISDIR);
        if (error) error->kind = HostErrorKind::AccessDenied;  // as opening a folder as a file reports
        return nullptr;
    }
    return std::unique_ptr<HostFile>(new HostFile(fd));
}

// Loops over short reads and EINTR in chunks of at most INT_MAX bytes until count bytes or end of
// file; a failure after some bytes answers those bytes, and -1 only when none were read.
int64_t HostFile::Read(void* buffer, int64_t count) {
    int64_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(fd_, p + done, static_cast<size_t>(std::min<int64_t>(count - done, INT_MAX)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t HostFile::Write(const void* buffer, int64_t count) {
    int64_t done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(fd_, p + done, static_cast<size_t>(std::min<int64_t>(count - done, INT_MAX)));
        if (n < 0) {
            if (errno == EINTR) continue;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    return done;
}

int64_t HostFile::Seek(int64_t offset, HostWhence whence) {
    const int w = whence == HostWhence::Begin ? SEEK_SET : whence == HostWhence::Current ? SEEK_CUR : SEEK_END;
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), w);
    return r < 0 ? -1 : static_cast<int64_t>(r);
}

// Takes the size from fstat, leaving the file position as it is.
int64_t HostFile::Size() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool HostFile::Truncate(int64_t size) { return ::ftruncate(fd_, static_cast<off_t>(size)) == 0; }

bool HostFile::Sync() { return ::fsync(fd_) == 0; }

// lstat comes first so isLink describes the entry itself; with followLinks the other fields come
// from the target, and a dangling link answers a default HostStat with exists and isLink both
// false. writable reflects only the owner's write bit, not this process's rights.
HostStat StatPath(const std::string& path, bool followLinks) {
    HostStat r;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return r;
    r.isLink = S_ISLNK(st.st_mode);
    if (r.isLink && followLinks) {
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) return HostStat{};  // a dangling link is missing
        st = target;
    }
    r.exists = true;
    r.isDir = S_ISDIR(st.st_mode);
    r.size = static_cast<int64_t>(st.st_size);
    r.mtime = static_cast<int64_t>(st.st_mtim.tv_sec);
    r.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_nsec);
    r.writable = (st.st_mode & S_IWUSR) != 0;
    return r;
}

bool ListFolder(const std::string& path, std::vector<HostDirEntry>& entries, HostError* error) {
    // Counted even when the folder cannot be opened.
    ++g_listCount;
    entries.clear();
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return Fail(error, errno);
    const int dfd = ::dirfd(dir);
    while (true) {
        // readdir answers null both at the end and on error, so errno is cleared before each call
        // and read once the loop stops, before closedir can change it.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) break;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        HostDirEntry entry;
        entry.name = e->d_name;
        unsigned char type = e->d_type;
        // Entries whose type the file system leaves unknown, and links, are checked with fstatat
        // relative to the open folder; a link is followed to set isDir, so a dangling link is not
        // a folder, and if fstatat fails both flags stay false.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st {};
            if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                entry.isLink = S_ISLNK(st.st_mode);
                if (entry.isLink) {
                    struct stat target {};
                    entry.isDir = ::fstatat(dfd, e->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
                } else {
                    entry.isDir = S_ISDIR(st.st_mode);
                }
            }
        } else {
            entry.isDir = type == DT_DIR;
        }
        entries.push_back(std::move(entry));
    }
    const int err = errno;
    ::closedir(dir);
    // On a read error the entries gathered so far remain in the vector, unsorted.
    if (err != 0) return Fail(error, err);
    std::sort(entries.begin(), entries.end(),
              [](const HostDirEntry& a, const HostDirEntry& b) { return a.name < b.name; });
    return true;
}

uint64_t ListFolderCount() { return g_listCount.load(); }

// Created with 0777 less the umask; a missing parent is told apart as PathNotFound.
bool MakeFolder(const std::string& path, HostError* error) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    const int err = errno;
    if (error) *error = ClassifyMissing(path, err);
    return false;
}

bool RemoveFolder(const std::string& path, HostError* error) {
    if (::rmdir(path.c_str()) == 0) return true;
    const int err = errno;
    // Linux answers EEXIST for some non-empty folders.
    return Fail(error, err == EEXIST ? ENOTEMPTY : err);
}

bool RemoveFile(const std::string& path, HostError* error) {
    struct stat st {};
    // lstat does not follow links, so a link to a folder is unlinked like a file; only a real
    // folder is refused with IsFolder before unlink runs.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(error, EISDIR);
    if (::unlink(path.c_str()) == 0) return true;
    return Fail(error, errno);
}

bool RenamePath(const std::string& from, const std::string& to, bool replace, HostError* error) {
    // Without replace any existing target, even a dangling link, fails with Exists before rename,
    // which would otherwise overwrite it.
    if (!replace) {
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) return Fail(error, EEXIST);
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    const int err = errno;
    // On ENOENT the missing side decides the classification: the source when it no longer exists,
    // else the target, whose parent may be missing.
    if (error) *error = ClassifyMissing(err == ENOENT && ::access(from.c_str(), F_OK) != 0 ? from : to, err);
    return false;
}

// Sets access and modification time to the same whole second, following links.
bool SetModifyTime(const std::string& path, int64_t unixSeconds, HostError* error) {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(unixSeconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0) return true;
    return Fail(error, errno);
}

// realpath allocates its answer with malloc, hence free; any failure, not only a missing path,
// answers empty.
std::string RealPath(const std::string& path) {
    char* p = ::realpath(path.c_str(), nullptr);
    if (!p) return {};
    std::string r(p);
    std::free(p);
    return r;
}

std::string CurrentFolder() {
    char* p = ::getcwd(nullptr, 0);
    if (!p) return "/";
    std::string r(p);
    std::free(p);
    return r;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, HostError* error) {
    const size_t slash = path.find_last_of('/');
    // Splits path into folder and base: "/f" gives temp "/.f.XXXXXX", "a/b" gives "a/.b.XXXXXX"
    // and a bare "f" gives "./.f.XXXXXX", so the temporary file and the rename stay in the
    // target's folder.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = (folder == "/" ? "" : folder) + "/." + base + ".XXXXXX";
    // mkostemp replaces the six X's with a unique suffix and creates the file with mode 0600, so
    // permissions are set below.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (error) *error = ClassifyMissing(path, err);
        return false;
    }
    // Keep the permissions of the file being replaced, else the usual ones for a new file.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // The umask can only be read by setting it, so it is set to 0 and restored at once.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    // The HostFile takes the descriptor and closes it when the function returns.
    HostFile file(fd);
    const bool ok = file.Write(bytes.data(), static_cast<int64_t>(bytes.size())) == static_cast<int64_t>(bytes.size()) &&
                    file.Sync();
    // errno is saved before rename can overwrite it; a short write that set no errno ends as EIO,
    // and on any failure the temporary file is removed so the old file stays untouched.
    const int err = errno;
    if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = ok ? errno : err;
        ::unlink(temp.c_str());
        return Fail(error, e == 0 ? EIO : e);
    }
    // The rename itself reaches the disk with the folder.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, HostError* error) {
    auto file = HostFile::Open(path, HostOpenMode::Read, error);
    if (!file) return false;
    // bytes is cleared only after the open succeeds, so a failed open leaves it untouched; 64 KiB
    // reads are appended until end of file.
    bytes.clear();
    char buffer[65536];
    while (true) {
        const int64_t n = file->Read(buffer, sizeof buffer);
        if (n < 0) return Fail(error, errno);
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// localtime_r fills the caller's struct rather than shared storage; tm counts years from 1900 and
// months from 0.
LocalTime UnixToLocalTime(int64_t unixSeconds) {
    const time_t t = static_cast<time_t>(unixSeconds);
    struct tm tm {};
    ::localtime_r(&t, &tm);
    LocalTime r;
    r.year = tm.tm_year + 1900;
    r.month = tm.tm_mon + 1;
    r.day = tm.tm_mday;
    r.hour = tm.tm_hour;
    r.minute = tm.tm_min;
    r.second = tm.tm_sec;
    return r;
}

int64_t LocalTimeToUnix(const LocalTime& t) {
    struct tm tm {};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    tm.tm_hour = t.hour;
    tm.tm_min = t.minute;
    tm.tm_sec = t.second;
    tm.tm_isdst = -1;  // let the zone's rules decide, as the file system does
    // mktime also normalises out-of-range fields, so month 13 of 2020 becomes January 2021; it
    // answers -1 when the time cannot be represented.
    return static_cast<int64_t>(::mktime(&tm));
}

// Wall-clock seconds; the nanoseconds are dropped.
int64_t UnixNow() {
    struct timespec ts {};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec);
}

}  // namespace qva::platform
