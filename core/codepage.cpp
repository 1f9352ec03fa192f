/*
 * Converts text between the two single-byte Windows code pages, UTF-32 and UTF-8. A byte is
 * decoded by a direct lookup in one of two 128-entry tables indexed by byte minus 0x80. A code
 * point is encoded through reverse tables, which hold the same pairs sorted by code point and are
 * searched by binary search. UTF-8 output is built by AppendUtf8, and UTF-8 input is read one
 * character at a time by DecodeUtf8, whose failures become '?' or U+FFFD. Pure ASCII input is
 * copied unchanged, since both code pages and UTF-8 agree below 0x80.
 */
#include "core/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qva {
namespace {

// Code points of the bytes 0x80..0xFF.
constexpr char16_t k1250[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};
constexpr char16_t k1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

using ReverseTable = std::array<std::pair<char16_t, unsigned char>, 128>;

// Pairs each code point with its byte (entry i is byte 0x80 + i) and sorts by code point, then by
// byte, so lower_bound can search by code point.
ReverseTable MakeReverse(const char16_t* forward) {
    ReverseTable r{};
    for (int i = 0; i < 128; ++i) r[i] = {forward[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(r.begin(), r.end());
    return r;
}

// Both tables are function-local statics, built together on the first call for either code page
// and reused after that; any value other than cp1250 gets the 1252 table.
const ReverseTable& Reverse(TCodePage cp) {
    static const ReverseTable r1250 = MakeReverse(k1250);
    static const ReverseTable r1252 = MakeReverse(k1252);
    return cp == TCodePage::cp1250 ? r1250 : r1252;
}

}  // namespace

char32_t CodePageToUnicode(unsigned char c, TCodePage cp) {
    // Below 0x80 a byte is its own code point; above it, byte 0xC3 for example reads entry 0x43 of
    // the chosen table.
    if (c < 0x80) return c;
    return (cp == TCodePage::cp1250 ? k1250 : k1252)[c - 0x80];
}

char UnicodeToCodePage(char32_t u, TCodePage cp) {
    if (u < 0x80) return static_cast<char>(u);
    // A char16_t table cannot hold code points above 0xFFFF, and the cast below would wrap them
    // onto a BMP value and could return a wrong byte.
    if (u > 0xFFFF) return '?';
    const ReverseTable& r = Reverse(cp);
    // Byte 0 is the smallest second member, so the search lands on the first pair carrying this
    // code point, if there is one.
    const auto it = std::lower_bound(r.begin(), r.end(), std::pair<char16_t, unsigned char>(static_cast<char16_t>(u), 0));
    if (it != r.end() && it->first == u) return static_cast<char>(it->second);
    return '?';
}

std::u32string CodePageToUtf32(std::string_view text, TCodePage cp) {
    std::u32string r;
    // Output has exactly one character per input byte.
    r.reserve(text.size());
    for (const char c : text) r.push_back(CodePageToUnicode(static_cast<unsigned char>(c), cp));
    return r;
}

// Writes 1 to 4 bytes by range. Example: U+00E9 is below 0x800, so it becomes 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x110000) {
        out.push_back(static_cast<char>(0xF0 | (u >> 18)));
        out.push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        // Values past U+10FFFF have no UTF-8 form, so they are written as U+FFFD in three bytes.
        AppendUtf8(out, 0xFFFD);
    }
}

std::string CodePageToUtf8(std::string_view text, TCodePage cp) {
    // ASCII text is already valid UTF-8, so it is copied without conversion.
    if (IsAscii(text)) return std::string(text);
    std::string r;
    // Bytes from 0x80 up need two or three UTF-8 bytes, so this reserve is only a first guess and
    // the string grows as needed.
    r.reserve(text.size() + text.size() / 2);
    for (const char c : text) AppendUtf8(r, CodePageToUnicode(static_cast<unsigned char>(c), cp));
    return r;
}

std::string Utf32ToCodePage(std::u32string_view text, TCodePage cp) {
    std::string r;
    r.reserve(text.size());
    for (const char32_t u : text) r.push_back(UnicodeToCodePage(u, cp));
    return r;
}

namespace {

// Decodes one character at pos; answers false (and moves one byte) on a malformed sequence.
bool DecodeUtf8(std::string_view s, size_t& pos, char32_t& u) {
    // Callers must keep pos below s.size().
    const auto b0 = static_cast<unsigned char>(s[pos]);
    int len;
    char32_t min;
    if (b0 < 0x80) {
        u = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        // The lead byte fixes the length and its payload bits. min is the smallest code point that
        // length may carry, so overlong forms can be refused below.
        len = 2, u = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, u = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, u = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return false;
    }
    // A sequence cut off by the end of the text fails and consumes only its lead byte.
    if (pos + len > s.size()) {
        ++pos;
        return false;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        // Each continuation byte must be 10xxxxxx. Example: C3 A9 gives (0x03<<6)|0x29 = 0xE9.
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        u = (u << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below min 0x80), values past U+10FFFF and UTF-16
    // surrogates.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        // Moving only one byte lets the next call try the following byte, so C0 80 yields two
        // failures.
        ++pos;
        return false;
    }
    pos += len;
    return true;
}

}  // namespace

std::string Utf8ToCodePage(std::string_view utf8, TCodePage cp) {
    // ASCII-only text is identical in both encodings.
    if (IsAscii(utf8)) return std::string(utf8);
    std::string r;
    r.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t u;
        // Each decoded character gives one byte, and each failed byte gives one '?'.
        r.push_back(DecodeUtf8(utf8, pos, u) ? UnicodeToCodePage(u, cp) : '?');
    }
    return r;
}

std::u32string Utf8ToUtf32(std::string_view utf8) {
    std::u32string r;
    r.reserve(utf8.size());
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t u;
        // Each byte that does not start a well-formed sequence becomes its own U+FFFD.
        r.push_back(DecodeUtf8(utf8, pos, u) ? u : U'\uFFFD');
    }
    return r;
}

// True for empty text; false at the first byte of 0x80 or above.
bool IsAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace qva
