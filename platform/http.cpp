#include "platform/http.h"

#include "platform/user_settings.h"

// Plain declarations: the functions are called through pointers resolved at run time.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>

extern char** environ;

namespace qva::platform {

namespace {

// libcurl is loaded on the first request rather than linked: a program that never fetches an
// address (qvatool, most runs of qva) neither loads it nor the thirty libraries it brings.
struct CurlApi {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    decltype(&::curl_easy_perform) easy_perform;
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
};

// Null when the library cannot be loaded; error then says why. The library is the system's,
// found by the loader's own search, and stays loaded for the rest of the process.
const CurlApi* Curl(std::string& error) {
    static std::once_flag once;
    static void* library = nullptr;
    static CurlApi api{};
    static std::string failure;
    std::call_once(once, [] {
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.4.dylib", "libcurl.so"}) {
            library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (library) break;
            const char* why = ::dlerror();
            if (failure.empty() && why) failure = why;
        }
        if (!library) {
            failure = "cannot load libcurl: " + failure;
            return;
        }
        auto bind = [](auto& f, const char* symbol) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(::dlsym(library, symbol));
            return f != nullptr;
        };
        if (!bind(api.global_init, "curl_global_init") || !bind(api.easy_init, "curl_easy_init") ||
            !bind(api.easy_setopt, "curl_easy_setopt") || !bind(api.easy_perform, "curl_easy_perform") ||
            !bind(api.easy_getinfo, "curl_easy_getinfo") || !bind(api.easy_strerror, "curl_easy_strerror") ||
            !bind(api.easy_cleanup, "curl_easy_cleanup")) {
            failure = "libcurl lacks a function this program calls";
            library = nullptr;
            return;
        }
        api.global_init(CURL_GLOBAL_DEFAULT);
    });
    if (!library) {
        error = failure;
        return nullptr;
    }
    return &api;
}

struct Transfer {
    const HttpProgress* progress = nullptr;
    // Writes one chunk; false stops the transfer.
    std::function<bool(const char*, size_t)> sink;
    // The most body bytes taken; the answer fails beyond it (MaxDataSize).
    int64_t limit = 0;
    int64_t received = 0;
    bool tooLarge = false;
};

size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Counted here as well as announced to curl: a server that sends no length, or more than it
    // announced, is cut off at the limit all the same.
    if (int64_t(n) > t->limit - t->received) {
        t->tooLarge = true;
        return 0;
    }
    t->received += int64_t(n);
    return t->sink(data, n) ? n : 0;
}

int ReportProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->progress && *t->progress) (*t->progress)(dlnow, dltotal);
    return 0;
}

HttpResult Perform(const std::string& url, Transfer& transfer) {
    HttpResult result;
    const CurlApi* api = Curl(result.error);
    if (!api) return result;
    transfer.limit = MaxDataSize();
    CURL* curl = api->easy_init();
    if (!curl) {
        result.error = "cannot start an http session";
        return result;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    api->easy_setopt(curl, CURLOPT_URL, url.c_str());
    api->easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // A data address must not reach local files or other services, also not through a redirect.
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocolsFor(url));
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api->easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A stalled server ends the request instead of freezing the program forever.
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    api->easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // A server that trickles forever, or redirects for ever longer, still ends in time.
    api->easy_setopt(curl, CURLOPT_TIMEOUT, long(HttpTimeLimitSeconds()));
    // A length announced beyond the limit fails before any byte of the body is taken.
    api->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(transfer.limit));
    api->easy_setopt(curl, CURLOPT_USERAGENT, "qva");
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteChunk);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, ReportProgress);
    api->easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    CURLcode rc = api->easy_perform(curl);
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    if (transfer.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        result.error = "the answer is larger than " + std::to_string(transfer.limit) + " bytes (setting " +
                       kMaxDataSizeKey + " in [" + kLimitsSection + "] of " + UserSettingsPath() + ")";
    } else if (rc != CURLE_OK) {
        result.error = errbuf[0] ? errbuf : api->easy_strerror(rc);
    } else if (result.status >= 400) {
        result.error = "HTTP status " + std::to_string(result.status);
    } else {
        result.ok = true;
    }
    api->easy_cleanup(curl);
    return result;
}

std::mutex cacheMutex;
std::string cacheOverride;

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

const char* RedirectProtocolsFor(const std::string& url) {
    static constexpr char kHttps[] = "https://";
    const size_t n = sizeof kHttps - 1;
    if (url.size() < n) return "http,https";
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kHttps[i]) return "http,https";
    return "https";
}

namespace {

// The body into the open file; the file is closed either way.
HttpResult DownloadInto(const std::string& url, int fd, const std::string& name, const HttpProgress& progress) {
    bool writeFailed = false;
    Transfer t;
    t.progress = &progress;
    t.sink = [&](const char* data, size_t n) {
        while (n > 0) {
            ssize_t w = ::write(fd, data, n);
            if (w < 0) {
                if (errno == EINTR) continue;
                writeFailed = true;
                return false;
            }
            data += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    };
    HttpResult result = Perform(url, t);
    if (writeFailed) {
        result.ok = false;
        result.error = "cannot write " + name;
    }
    fchmod(fd, 0600);
    if (::close(fd) != 0 && result.ok) {
        result.ok = false;
        result.error = "cannot write " + name;
    }
    return result;
}

}  // namespace

HttpResult HttpGetToFile(const std::string& url, const std::string& hostPath, const HttpProgress& progress) {
    HttpResult result;
    std::string temp = hostPath + ".partXXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        result.error = "cannot create " + temp + ": " + std::strerror(errno);
        return result;
    }
    result = DownloadInto(url, fd, temp, progress);
    if (result.ok && ::rename(temp.c_str(), hostPath.c_str()) != 0) {
        result.ok = false;
        result.error = "cannot rename to " + hostPath + ": " + std::strerror(errno);
    }
    if (!result.ok) ::unlink(temp.c_str());
    return result;
}

HttpResult HttpGetToTemporaryFile(const std::string& url, const std::string& folder, std::string& hostPath,
                                  const HttpProgress& progress) {
    HttpResult result;
    hostPath = folder + "/~stream.XXXXXX";
    int fd = mkstemp(hostPath.data());
    if (fd < 0) {
        result.error = "cannot create " + hostPath + ": " + std::strerror(errno);
        hostPath.clear();
        return result;
    }
    result = DownloadInto(url, fd, hostPath, progress);
    if (!result.ok) {
        ::unlink(hostPath.c_str());
        hostPath.clear();
    }
    return result;
}

std::string HttpCacheFolder() {
    std::lock_guard lock(cacheMutex);
    std::string folder = cacheOverride;
    if (folder.empty()) {
        const char* xdg = std::getenv("XDG_CACHE_HOME");
        if (xdg && xdg[0] == '/') {
            folder = std::string(xdg) + "/qva/url";
        } else {
            const char* home = std::getenv("HOME");
            folder = std::string(home && home[0] ? home : "/tmp") + "/.cache/qva/url";
        }
    }
    MakeFolders(folder);
    return folder;
}

void SetHttpCacheFolder(const std::string& hostPath) {
    std::lock_guard lock(cacheMutex);
    cacheOverride = hostPath;
}

bool OpenInBrowser(const std::string& url, std::string& error) {
    // The address goes to the handler as one argument, never through a shell; one that starts
    // with "-" would be read as an option.
    if (url.empty() || url[0] == '-') {
        error = "not an address";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = std::string("cannot start xdg-open: ") + std::strerror(rc);
        return false;
    }
    // The handler returns quickly; reap it without blocking the caller.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace qva::platform
