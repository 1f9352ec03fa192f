/*
 * Reads single values from an INI-style settings file and turns the limits into numbers. The file
 * is the path set by SetUserSettingsPath, or else settings.ini in the config folder.
 * ReadUserSetting opens and scans the file again on each call, comparing section and key names
 * without regard to ASCII case. MaxDataSize and HttpTimeLimitSeconds parse their values with
 * ParseSize and use their defaults when a value is missing, zero or out of range.
 */
#include "platform/user_settings.h"

#include "platform/user_folders.h"

#include <fstream>
#include <mutex>

namespace qva::platform {

namespace {

std::mutex g_mutex;
std::string g_override;

// Only A to Z fold, so bytes outside ASCII must match exactly.
bool SameAscii(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Strips every byte up to and including space, so control characters go as well.
std::string TrimSpaces(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

}  // namespace

std::string UserSettingsPath() {
    {
        std::lock_guard lock(g_mutex);
        // The override lock is released before GetUserFolders takes its own lock, so the two locks
        // are never held together.
        if (!g_override.empty()) return g_override;
    }
    return GetUserFolders().config + "/settings.ini";
}

void SetUserSettingsPath(const std::string& hostPath) {
    std::lock_guard lock(g_mutex);
    g_override = hostPath;
}

std::string ReadUserSetting(const std::string& section, const std::string& key, const std::string& fallback) {
    std::ifstream in(UserSettingsPath());
    if (!in) return fallback;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        const std::string t = TrimSpaces(line);
        if (t.empty() || t[0] == ';' || t[0] == '#') continue;
        if (t.front() == '[') {
            const size_t close = t.find(']');
            // A header without ] leaves inSection false until the next valid header; "[ Net ]"
            // matches section "net".
            inSection = close != std::string::npos && SameAscii(TrimSpaces(t.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        const size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        // The first matching key in a matching section wins, and a value keeps any further = it
        // contains.
        if (SameAscii(TrimSpaces(t.substr(0, eq)), key)) return TrimSpaces(t.substr(eq + 1));
    }
    return fallback;
}

namespace {

// Digits with an optional K, M or G; 0 for anything else or a value beyond 2^62.
int64_t ParseSize(const std::string& text) {
    int64_t v = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Stopping once v passes 2^62 keeps the next v * 10 within int64_t.
        if (v > (int64_t(1) << 62)) return 0;
    }
    if (i == 0) return 0;
    int shift = 0;
    if (i < text.size()) {
        // The unit may be in either case but must be the last character: "4k" gives 4096, while
        // "4kb" gives 0.
        const char unit = text[i] >= 'a' ? char(text[i] - 'a' + 'A') : text[i];
        shift = unit == 'K' ? 10 : unit == 'M' ? 20 : unit == 'G' ? 30 : -1;
        if (shift < 0 || i + 1 != text.size()) return 0;
    }
    // The shifted value may not pass 2^62: "2G" gives 2^31, but "5000000000G" exceeds 2^32 G and
    // gives 0.
    if (v > ((int64_t(1) << 62) >> shift)) return 0;
    return v << shift;
}

}  // namespace

int64_t MaxDataSize() {
    const int64_t v = ParseSize(ReadUserSetting(kLimitsSection, kMaxDataSizeKey));
    return v > 0 ? v : kDefaultMaxDataSize;
}

int64_t HttpTimeLimitSeconds() {
    const int64_t v = ParseSize(ReadUserSetting(kLimitsSection, kHttpTimeLimitKey));
    // Only 1 to 2^31-1 seconds are accepted; 0 from a failed parse also takes the default.
    return v > 0 && v < (int64_t(1) << 31) ? v : kDefaultHttpTimeLimit;
}

}  // namespace qva::platform
