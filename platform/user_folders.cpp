/*
 * Works out the program's per-user folders and caches them behind a mutex. GetUserFolders computes
 * them on its first call and creates each folder before returning. They come from the override
 * root if one is set, otherwise from the XDG variables and the home folder. SetUserFoldersRoot
 * replaces the root and drops the cache, so the next call recomputes. ProgramFolder separately
 * reads the executable's path from /proc.
 */
#include "platform/user_folders.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qva::platform {
namespace {

std::mutex g_mutex;
std::optional<UserFolders> g_folders;
std::string g_root;

// Creates path and its missing parents; an existing folder is fine.
void MakeFolders(const std::string& path) {
    // Each prefix that ends before a slash is made, then the whole path, so parents come first:
    // /a/b makes /a, then /a/b. Starting at 1 skips the empty prefix of an absolute path.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            const std::string part = path.substr(0, pos);
            ::mkdir(part.c_str(), 0700);
        }
    }
}

std::string HomeFolder() {
    // A non-empty HOME wins; otherwise the password database is asked, and /tmp is used when
    // neither answers.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// An XDG variable counts only when it holds an absolute path.
std::string FromEnv(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    if (v && v[0] == '/') return v;
    return fallback;
}

UserFolders Compute() {
    UserFolders f;
    if (!g_root.empty()) {
        f.config = g_root + "/config";
        f.data = g_root + "/data";
        f.cache = g_root + "/cache";
        f.runtime = g_root + "/runtime";
    } else {
        const std::string home = HomeFolder();
        f.config = FromEnv("XDG_CONFIG_HOME", home + "/.config") + "/qva";
        f.data = FromEnv("XDG_DATA_HOME", home + "/.local/share") + "/qva";
        f.cache = FromEnv("XDG_CACHE_HOME", home + "/.cache") + "/qva";
        const char* rt = std::getenv("XDG_RUNTIME_DIR");
        // Without an absolute XDG_RUNTIME_DIR, the runtime folder sits inside the cache folder,
        // e.g. ~/.cache/qva/runtime.
        f.runtime = (rt && rt[0] == '/') ? std::string(rt) + "/qva" : f.cache + "/runtime";
    }
    for (const std::string* p : {&f.config, &f.data, &f.cache, &f.runtime}) MakeFolders(*p);
    return f;
}

}  // namespace

UserFolders GetUserFolders() {
    std::lock_guard lock(g_mutex);
    // After a root change the cache is empty, so the folders are computed and created again.
    if (!g_folders) g_folders = Compute();
    return *g_folders;
}

void SetUserFoldersRoot(const std::string& root) {
    std::lock_guard lock(g_mutex);
    g_root = root;
    g_folders.reset();
}

std::string ProgramFolder() {
    // Linux names the executable here; elsewhere there is no answer and callers use their fallback.
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // A result that fills the whole buffer may have been cut short, so it is refused like an
    // error.
    if (n <= 0 || size_t(n) >= path.size()) return {};
    path.resize(size_t(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // An executable directly under / answers "/", because an empty string would mean no answer.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace qva::platform
