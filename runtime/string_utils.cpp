/*
 * Path and name helpers, a bracket scanner that StringReplaceAll builds on, conversions between
 * byte sets and comma lists, a colour-to-hex formatter and a random GUID generator.
 */
#include "runtime/string_utils.h"

#include "core/format.h"
#include "core/strings.h"
#include "platform/exceptions.h"

#include <random>

namespace qva {

namespace {

// Position just after the last folder or drive delimiter (0 when there is none).
size_t FileNameStart(std::string_view path) {
    const size_t d = path.find_last_of("\\/:");
    // Example: "c:\dir\a.txt" gives 7, the start of "a.txt".
    return d == std::string_view::npos ? 0 : d + 1;
}

}  // namespace

std::string StripExt(std::string_view name) {
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string NameWithoutExt(std::string_view path) {
    // A trailing backslash is dropped, so "c:\dir\" gives "dir"; the first dot cuts, so "a.tar.gz"
    // gives "a", where StripExt cuts at the last dot.
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    std::string_view file = path.substr(FileNameStart(path));
    const size_t dot = file.find('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

std::string ExtNoDot(std::string_view name) {
    const size_t start = FileNameStart(name);
    const size_t dot = name.rfind('.');
    // A dot before the file name belongs to a folder, so "c:\my.dir\file" has no extension.
    if (dot == std::string_view::npos || dot < start) return {};
    return std::string(name.substr(dot + 1));
}

std::string AppendWithComma(std::string_view text, std::string_view item) {
    if (text.empty()) return std::string(item);
    std::string r(text);
    r += ", ";
    r += item;
    return r;
}

void ScanBrackets(std::string_view text, std::string_view open, std::string_view close,
                  const TScanTextEvent& onText, const TScanBracketEvent& onBracket) {
    size_t pos = 0;
    // An empty open marker scans nothing and the whole text goes to onText; without a close marker
    // each bracket is empty and scanning resumes right after the open marker.
    while (!open.empty() && pos <= text.size()) {
        const size_t start = text.find(open, pos);
        if (start == std::string_view::npos) break;
        if (onText) onText(text.substr(pos, start - pos));
        const size_t inside = start + open.size();
        size_t end = inside;   // the close marker's position
        size_t after = inside; // just after it
        if (!close.empty()) {
            end = text.find(close, inside);
            if (end == std::string_view::npos) throw Exception(Format("Missing Close Bracket \"%s\"", close));
            after = end + close.size();
        }
        // onBracket gets after by reference and may move it to skip further text.
        if (onBracket) onBracket(text.substr(inside, end - inside), after);
        pos = after;
    }
    // Passes on any text after the last bracket.
    if (onText && pos < text.size()) onText(text.substr(pos));
}

std::string StringReplaceAll(std::string_view text, std::string_view marker, std::string_view replacement) {
    std::string out;
    out.reserve(text.size());
    ScanBrackets(
        text, marker, {}, [&](std::string_view t) { out += t; },
        [&](std::string_view, size_t&) { out += replacement; });
    return out;
}

std::string ByteSetToString(const TByteSet& set) {
    std::string out;
    for (int v = 0; v < 256; ++v) {
        if (!set.test(static_cast<size_t>(v))) continue;
        if (!out.empty()) out += ',';
        out += IntToStr(v);
    }
    return out;
}

TByteSet StringToByteSet(std::string_view text) {
    TByteSet set;
    if (Trim(text).empty()) return set;
    // Pieces that are blank or outside 0 to 255 are skipped.
    for (const std::string& piece : Split(text, ',')) {
        if (Trim(piece).empty()) continue;
        const int32_t v = StrToInt(Trim(piece));
        if (v >= 0 && v <= 255) set.set(static_cast<size_t>(v));
    }
    return set;
}

std::string ColorToHex(uint32_t color) {
    // Bytes are written lowest first: 0x00332211 gives "112233".
    return Format("%2.2x%2.2x%2.2x", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::string NewGuidString() {
    // Seeded once per thread from eight random_device values.
    static thread_local std::mt19937_64 engine{[] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }()};
    uint64_t hi = engine(), lo = engine();
    // A version-4 (random) GUID.
    hi = (hi & ~0xF000ull) | 0x4000ull;
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    // The result is 32 hex digits with no hyphens or braces.
    return IntToHex(hi, 16) + IntToHex(lo, 16);
}

}  // namespace qva
