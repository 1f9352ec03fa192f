// The program's three web operations: read an address as a stream, download it into the per-user
// cache, show it in the desktop's browser. Requests block the user-interface thread until the data
// is there; progress arrives through the callback on the same thread.
#pragma once

#include "core/stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qva {

// progress (bytes so far), progress maximum (0 while unknown), the caller's Id handed back.
using TUrlProgressEvent = std::function<void(int64_t progress, int64_t progressMax, intptr_t id)>;

// Carries a caller's progress callback and its Id through a request.
class TUrlLoadCallback {
public:
    TUrlLoadCallback(TUrlProgressEvent onProgress, intptr_t id) : OnProgress(std::move(onProgress)), Id(id) {}
    // False when no callback is set (the library is then told the report is not wanted).
    bool Progress(int64_t progress, int64_t progressMax) const;

    TUrlProgressEvent OnProgress;
    intptr_t Id;
};

// The whole answer is fetched before the stream is returned: a stream over a temporary file of the
// cache folder (deleted when the stream is freed) that reads, seeks and answers its size like any
// other. Fails with "Cannot load Url \"%s\"", also when the answer is larger than the MaxDataSize
// setting or takes longer than HttpTimeLimit (platform/user_settings.h).
std::unique_ptr<TStream> OpenUrlStream(const std::string& address, intptr_t id = 0,
                                       const TUrlProgressEvent& onProgress = {});

// Downloads into the per-user cache folder and answers the cached file's path (the cache folder
// is mapped on a drive letter of its own the first time). The file
// name comes from the address (see CacheFileNameForUrl) so one address always lands in one file.
std::string DownloadToCache(const std::string& address, intptr_t id = 0,
                            const TUrlProgressEvent& onProgress = {});

// Opens the address in the desktop's default browser; http, https and mailto addresses only.
void NavigateUrl(const std::string& address);

// Fails with "Cannot load Url \"%s\"" (the address as the caller gave it) unless ok.
void CheckUrlResult(const std::string& address, bool ok);

// A name for the cache that no address can turn into a path: a hash of the whole address, then
// the last path segment with everything but letters, digits, "-", "_" and "." replaced, cut to
// a sane length. Never empty, never starts with ".", never contains "/".
std::string CacheFileNameForUrl(const std::string& address);

// True for addresses the http client may fetch (http:// or https://, any letter case).
bool IsFetchableUrl(const std::string& address);

}  // namespace qva
