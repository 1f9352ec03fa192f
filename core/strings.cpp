/*
 * Byte-string helpers: case folding, case-insensitive comparison, search and hashing, trimming,
 * integer formatting and parsing, replacing, splitting and quoting. All case-insensitive work goes
 * through UpCase, which changes only a to z, so CompareText, SameText, FindText and TextHash agree
 * on equality and bytes above 127 are never folded. StrToInt, StrToInt64 and StrToIntDef add
 * exceptions or fallbacks over TryStrToInt64, which does the parsing.
 */
#include "core/strings.h"

#include "core/format.h"
#include "platform/exceptions.h"

#include <charconv>
#include <limits>

namespace qva {

char UpCase(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char LoCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string UpperCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = UpCase(c);
    return r;
}

std::string LowerCase(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = LoCase(c);
    return r;
}

// Bytes compare unsigned after UpCase, so order follows upper-case codes: "a" sorts before "_"
// because 'A' (65) is less than '_' (95), though 'a' is 97. On a common prefix the shorter string
// is less: "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(UpCase(a[i]));
        const auto cb = static_cast<unsigned char>(UpCase(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpCase(a[i]) != UpCase(b[i])) return false;
    return true;
}

bool StartsText(std::string_view prefix, std::string_view text) {
    return text.size() >= prefix.size() && SameText(prefix, text.substr(0, prefix.size()));
}

bool EndsText(std::string_view suffix, std::string_view text) {
    return text.size() >= suffix.size() && SameText(suffix, text.substr(text.size() - suffix.size()));
}

// An empty needle matches at from when from is within the text. The first byte is checked before
// the full SameText: FindText("xABc", "bc") gives 2.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from) {
    if (needle.empty()) return from <= haystack.size() ? from : std::string_view::npos;
    if (haystack.size() < needle.size()) return std::string_view::npos;
    const char first = UpCase(needle[0]);
    for (size_t i = from; i + needle.size() <= haystack.size(); ++i) {
        if (UpCase(haystack[i]) != first) continue;
        if (SameText(haystack.substr(i, needle.size()), needle)) return i;
    }
    return std::string_view::npos;
}

// Upper-casing before hashing gives equal hashes to strings SameText calls equal, as TextEqual
// needs of keys sharing TextHash.
size_t TextHash::operator()(std::string_view s) const noexcept {
    // FNV-1a over the upper-cased bytes.
    size_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(UpCase(c));
        h *= 1099511628211ull;
    }
    return h;
}

// Every byte up to space is blank, control bytes and NUL included.
std::string TrimLeft(std::string_view s) {
    size_t b = 0;
    while (b < s.size() && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(0, e));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

std::string IntToStr(int64_t value) { return std::to_string(value); }

// digits is a minimum width, never a cut: 255 yields F, F, then pads to "00FF" for 4 digits; 0
// gives "0".
std::string IntToHex(uint64_t value, int digits) {
    static const char hex[] = "0123456789ABCDEF";
    std::string r;
    do {
        r.insert(r.begin(), hex[value & 15]);
        value >>= 4;
    } while (value != 0);
    while (static_cast<int>(r.size()) < digits) r.insert(r.begin(), '0');
    return r;
}

bool TryStrToInt64(std::string_view text, int64_t& value) {
    // Leading blanks are skipped but trailing ones fail, since from_chars must consume the rest.
    // The sign precedes the prefix, so "-$10" reads -16 while "$-10" fails; "0x" with no digits
    // fails.
    std::string_view s = text;
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    // A hexadecimal value is the 64-bit pattern: "$FFFFFFFFFFFFFFFF" gives -1.
    if (base == 16) {
        // Hexadecimal spells the bit pattern, as the platform reads it.
        value = static_cast<int64_t>(magnitude);
        if (negative) value = -value;
        return true;
    }
    // A negative decimal may reach one past the largest positive, so "-9223372036854775808" passes
    // and "9223372036854775808" fails; 0 - magnitude in unsigned arithmetic avoids overflowing a
    // signed negation.
    const uint64_t limit = negative ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                    : uint64_t(std::numeric_limits<int64_t>::max());
    if (magnitude > limit) return false;
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}

bool TryStrToInt(std::string_view s, int32_t& value) {
    int64_t v = 0;
    if (!TryStrToInt64(s, v)) return false;
    // Hexadecimal up to 8 digits may spell a negative 32-bit value.
    const bool hex = s.find('$') != std::string_view::npos || FindText(s, "0x") != std::string_view::npos;
    if (hex && v > std::numeric_limits<int32_t>::max() && v <= 0xFFFFFFFFll)
        v = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

int32_t StrToInt(std::string_view s) {
    int32_t v = 0;
    if (!TryStrToInt(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", s));
    return v;
}

int64_t StrToInt64(std::string_view s) {
    int64_t v = 0;
    if (!TryStrToInt64(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", s));
    return v;
}

int32_t StrToIntDef(std::string_view s, int32_t fallback) {
    int32_t v = 0;
    return TryStrToInt(s, v) ? v : fallback;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty from would match everywhere, so the text comes back unchanged.
    if (from.empty()) return std::string(text);
    std::string r;
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(from, pos);
        if (hit == std::string_view::npos) break;
        r.append(text.substr(pos, hit - pos));
        r.append(to);
        // The search resumes after the match, so replaced text is never rescanned:
        // ReplaceAll("aaa", "aa", "a") gives "aa".
        pos = hit + from.size();
    }
    r.append(text.substr(pos));
    return r;
}

// "a,,b" gives a, "" and b, and a trailing separator adds a trailing empty piece.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t pos = 0;
    for (;;) {
        const size_t hit = text.find(separator, pos);
        if (hit == std::string_view::npos) break;
        parts.emplace_back(text.substr(pos, hit - pos));
        pos = hit + 1;
    }
    parts.emplace_back(text.substr(pos));
    return parts;
}

// Quotes inside are doubled: it's becomes 'it''s'.
std::string QuotedStr(std::string_view s, char quote) {
    std::string r(1, quote);
    for (char c : s) {
        r += c;
        if (c == quote) r += c;
    }
    r += quote;
    return r;
}

}  // namespace qva
