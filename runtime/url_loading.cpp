/*
 * Fetches http and https addresses through the platform http client, either into a temporary file
 * that is read back as a stream or into a cache file named after the address, and opens addresses
 * in the browser. Every failure, including a wrong scheme, ends in the same "Cannot load Url"
 * error from FailUrl. Progress reports pass through ToHttpProgress, which wraps the caller's
 * callback and Id in a TUrlLoadCallback for each report.
 */
#include "runtime/url_loading.h"

#include "core/drives.h"
#include "core/file_stream.h"
#include "core/files.h"
#include "core/format.h"
#include "core/strings.h"
#include "platform/exceptions.h"
#include "platform/http.h"

namespace qva {

namespace {

platform::HttpProgress ToHttpProgress(const TUrlProgressEvent& onProgress, intptr_t id) {
    // With no callback the client gets an empty function rather than one that does nothing.
    if (!onProgress) return {};
    // The lambda holds the caller's callback by reference, so it is usable only while that
    // callback lives, within the request it was made for.
    return [&onProgress, id](int64_t received, int64_t total) {
        TUrlLoadCallback(onProgress, id).Progress(received, total);
    };
}

[[noreturn]] void FailUrl(const std::string& address) {
    throw EInOutError(Format("Cannot load Url \"%s\"", address));
}

// A downloaded answer read from its file, which is deleted when the stream is freed.
class TDownloadedStream : public TStream {
public:
    explicit TDownloadedStream(const std::string& fileName)
        : fileName_(fileName), file_(std::make_unique<TFileStream>(fileName, fmOpenRead | fmShareDenyNone)) {}
    ~TDownloadedStream() override {
        // The file is closed before it is deleted, because deleting a file that is still open can
        // fail.
        file_.reset();
        DeleteFile(fileName_);
    }
    int64_t Read(void* buffer, int64_t count) override { return file_->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override { return file_->Write(buffer, count); }
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return file_->Seek(offset, origin); }
    int64_t GetSize() override { return file_->GetSize(); }

private:
    std::string fileName_;
    std::unique_ptr<TFileStream> file_;
};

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
        // At most 80 characters of the segment are kept.
        if (safe.size() >= 80) break;
    }
    std::string name = IntToHex(hash, 16);
    if (!safe.empty()) name += "_" + safe;
    return name;
}

std::unique_ptr<TStream> OpenUrlStream(const std::string& address, intptr_t id, const TUrlProgressEvent& onProgress) {
    if (!IsFetchableUrl(address)) FailUrl(address);
    // The answer goes to a file of its own in the cache folder rather than into memory: its size is
    // the server's choice (up to MaxDataSize).
    std::string host;
    platform::HttpResult r =
        platform::HttpGetToTemporaryFile(address, platform::HttpCacheFolder(), host, ToHttpProgress(onProgress, id));
    CheckUrlResult(address, r.ok);
    // The client answers a host path, but the rest of the program opens files by virtual paths.
    const std::string file = Drives().HostToVirtual(host);
    try {
        return std::make_unique<TDownloadedStream>(file);
    } catch (const Exception&) {
        DeleteFile(file);
        FailUrl(address);
    }
}

std::string DownloadToCache(const std::string& address, intptr_t id, const TUrlProgressEvent& onProgress) {
    if (!IsFetchableUrl(address)) FailUrl(address);
    // The name depends only on the address, so a later download of the same address writes over
    // the same file.
    std::string file = platform::HttpCacheFolder() + "/" + CacheFileNameForUrl(address);
    platform::HttpResult r = platform::HttpGetToFile(address, file, ToHttpProgress(onProgress, id));
    CheckUrlResult(address, r.ok);
    // The program opens files by Windows paths: the cache folder gets a drive letter of its own.
    return Drives().HostToVirtual(file);
}

void NavigateUrl(const std::string& address) {
    // mailto is accepted only here; the other operations fetch http and https alone.
    if (!IsFetchableUrl(address) && !StartsText("mailto:", address)) FailUrl(address);
    std::string error;
    CheckUrlResult(address, platform::OpenInBrowser(address, error));
}

}  // namespace qva
