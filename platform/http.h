// Fetching http and https addresses. Requests block the calling thread until the answer is
// complete; progress arrives through the callback on that same thread. Redirects are followed (to
// http and https only; from an https address to https only), and an answer with a status of 400 or
// more counts as a failure. An answer larger than MaxDataSize, or a request that takes longer than
// HttpTimeLimitSeconds (platform/user_settings.h), fails too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qva::platform {

// received so far, expected total (0 while the server has not said).
using HttpProgress = std::function<void(int64_t received, int64_t total)>;

struct HttpResult {
    bool ok = false;
    long status = 0;       // the final HTTP status, 0 when no answer came
    std::string error;     // why it failed, for the log
};

// The body into hostPath: written to a temporary file beside it and renamed over it only when the
// transfer succeeded, so a failed download never leaves a partial file under that name.
HttpResult HttpGetToFile(const std::string& url, const std::string& hostPath,
                         const HttpProgress& progress = {});

// The body into a new file of its own in folder (hostPath answers its name), for a reader that
// wants the data without keeping it in memory; the caller deletes the file. Nothing is left in
// the folder when the request fails.
HttpResult HttpGetToTemporaryFile(const std::string& url, const std::string& folder, std::string& hostPath,
                                  const HttpProgress& progress = {});

// The protocols a redirect of url may lead to, as curl names them: a secure address never falls
// back to plain http.
const char* RedirectProtocolsFor(const std::string& url);

// The per-user folder for downloaded files ($XDG_CACHE_HOME/qva/url, else ~/.cache/qva/url),
// created on first use. SetHttpCacheFolder overrides it (tests, the --cache option).
std::string HttpCacheFolder();
void SetHttpCacheFolder(const std::string& hostPath);

// Opens an address in the desktop's default browser without waiting for it; false when no
// handler could be started (error says why).
bool OpenInBrowser(const std::string& url, std::string& error);

}  // namespace qva::platform
