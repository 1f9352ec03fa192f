#include "runtime/url_loading.h"

#include "core/drives.h"
#include "core/exceptions.h"
#include "core/format.h"
#include "core/strings.h"
#include "platform/http.h"

namespace qva {

namespace {

platform::HttpProgress ToHttpProgress(const TUrlProgressEvent& onProgress, intptr_t id) {
    if (!onProgress) return {};
    return [&onProgress, id](int64_t received, int64_t total) {
        TUrlLoadCallback(onProgress, id).Progress(received, total);
    };
}

[[noreturn]] void FailUrl(const std::string& address) {
    throw EInOutError(Format("Cannot load Url \"%s\"", address));
}

}  // namespace

bool TUrlLoadCallback::Progress(int64_t progress, int64_t progressMax) const {
    if (!OnProgress) return false;
    OnProgress(progress, progressMax, Id);
    return true;
}

bool IsFetchableUrl(const std::string& address) {
    return StartsText("http://", address) || StartsText("https://", address);
}

void CheckUrlResult(const std::string& address, bool ok) {
    if (!ok) FailUrl(address);
}

std::string CacheFileNameForUrl(const std::string& address) {
    // FNV-1a over the whole address: different queries of one path get different files.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : address) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    std::string path = address.substr(0, address.find_first_of("?#"));
    size_t slash = path.find_last_of('/');
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string safe;
    for (unsigned char c : last) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
        safe += keep ? static_cast<char>(c) : '_';
        if (safe.size() >= 80) break;
    }
    std::string name = IntToHex(hash, 16);
    if (!safe.empty()) name += "_" + safe;
    return name;
}

std::unique_ptr<TStream> OpenUrlStream(const std::string& address, intptr_t id, const TUrlProgressEvent& onProgress) {
    if (!IsFetchableUrl(address)) FailUrl(address);
    std::string body;
    platform::HttpResult r = platform::HttpGet(address, body, ToHttpProgress(onProgress, id));
    CheckUrlResult(address, r.ok);
    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(body);
    stream->SetPosition(0);
    return stream;
}

std::string DownloadToCache(const std::string& address, intptr_t id, const TUrlProgressEvent& onProgress) {
    if (!IsFetchableUrl(address)) FailUrl(address);
    std::string file = platform::HttpCacheFolder() + "/" + CacheFileNameForUrl(address);
    platform::HttpResult r = platform::HttpGetToFile(address, file, ToHttpProgress(onProgress, id));
    CheckUrlResult(address, r.ok);
    // The program opens files by Windows paths: the cache folder gets a drive letter of its own.
    return Drives().HostToVirtual(file);
}

void NavigateUrl(const std::string& address) {
    if (!IsFetchableUrl(address) && !StartsText("mailto:", address)) FailUrl(address);
    std::string error;
    CheckUrlResult(address, platform::OpenInBrowser(address, error));
}

}  // namespace qva
