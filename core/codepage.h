// The Windows code pages of the data: 1250 (Central European, the courses' own texts) and 1252
// (Western). Bytes below 0x80 are ASCII in both. The few bytes a code page leaves undefined (0x81 in
// both, 0x8D in 1252, ...) map to the C1 control of the same number, as the platform's conversion
// does, so every byte survives a round trip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

enum class TCodePage { cp1250 = 1250, cp1252 = 1252 };

char32_t CodePageToUnicode(unsigned char c, TCodePage cp);
// The byte for a code point; '?' when the code page has none.
char UnicodeToCodePage(char32_t u, TCodePage cp);

std::u32string CodePageToUtf32(std::string_view text, TCodePage cp);
std::string CodePageToUtf8(std::string_view text, TCodePage cp);
std::string Utf32ToCodePage(std::u32string_view text, TCodePage cp);
// A malformed UTF-8 sequence counts as one unmappable character per byte ('?').
std::string Utf8ToCodePage(std::string_view utf8, TCodePage cp);

// UTF-8 helpers shared with the text layers.
void AppendUtf8(std::string& out, char32_t u);
std::u32string Utf8ToUtf32(std::string_view utf8);  // malformed bytes give U+FFFD
bool IsAscii(std::string_view text);

}  // namespace qva
