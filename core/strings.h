// Byte strings in the data's Windows code page, and the text operations the program uses on them.
// Names, keys and file names compare without regard to ASCII letter case only: the CD's texts are
// 8-bit and their accented letters are never folded, as the original platform did not fold them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

char UpCase(char c);
char LoCase(char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);

// Case-insensitive (ASCII) comparison: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
bool StartsText(std::string_view prefix, std::string_view text);
bool EndsText(std::string_view suffix, std::string_view text);
// Position of needle in haystack at or after `from`, ignoring case; npos when absent.
size_t FindText(std::string_view haystack, std::string_view needle, size_t from = 0);

// Hash and equality for unordered containers keyed without regard to case.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept;
};
struct TextEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return SameText(a, b); }
};
struct TextLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareText(a, b) < 0; }
};

// White space as the platform trims it: every byte up to and including the space.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::string IntToStr(int64_t value);
std::string IntToHex(uint64_t value, int digits);
// Decimal or "$"/"0x" hexadecimal with an optional sign; EConvertError
// "'%s' is not a valid integer value" otherwise.
int32_t StrToInt(std::string_view s);
int64_t StrToInt64(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t fallback);
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToInt64(std::string_view s, int64_t& value);

// Every occurrence of `from` replaced, left to right, case-sensitive.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Pieces between separators, untrimmed; an empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);

// Quoted text as the platform's QuotedStr and AnsiDequotedStr do it.
std::string QuotedStr(std::string_view s, char quote = '\'');

}  // namespace qva
