// Small text helpers shared by every part of the runtime: names and extensions, bracket scanning,
// byte sets, colours and identifiers.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qva {

// Everything before the last "." of the whole text, even when that dot belongs to a folder name
// ("c:\dir.x\file" gives "c:\dir"); the text itself when it has no ".".
std::string StripExt(std::string_view name);
// The file name of path (a trailing "\" removed first), cut before its first ".".
std::string NameWithoutExt(std::string_view path);
// The file name's extension without its leading "." ("" when the name has none).
std::string ExtNoDot(std::string_view name);

inline int Max(int a, int b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }

// text + ", " + item, or item alone when text is empty.
std::string AppendWithComma(std::string_view text, std::string_view item);

// Receives a stretch of text outside brackets.
using TScanTextEvent = std::function<void(std::string_view text)>;
// Receives the inside of a bracket and the position (0-based) just after its close marker, which
// it may move to continue the scan elsewhere.
using TScanBracketEvent = std::function<void(std::string_view inside, size_t& position)>;

// Walks text from bracket to bracket (open ... close, markers compared exactly). With an empty close
// marker every bracket is empty and ends right after its open marker. A bracket without its close
// marker fails with "Missing Close Bracket \"%s\"". An empty open marker finds no bracket.
void ScanBrackets(std::string_view text, std::string_view open, std::string_view close,
                  const TScanTextEvent& onText, const TScanBracketEvent& onBracket);

// Every occurrence of marker replaced (exact comparison).
std::string StringReplaceAll(std::string_view text, std::string_view marker, std::string_view replacement);

// A set of byte values as the data stores it: decimal numbers joined by ",".
using TByteSet = std::bitset<256>;
std::string ByteSetToString(const TByteSet& set);
// Numbers above 255 are ignored; a piece that is no number fails as StrToInt does.
TByteSet StringToByteSet(std::string_view text);

// A colour with red in its lowest byte, as six upper-case hex digits red, green, blue.
std::string ColorToHex(uint32_t color);

// A new random GUID as 32 upper-case hex digits, without braces or dashes.
std::string NewGuidString();

}  // namespace qva
