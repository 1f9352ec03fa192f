/*
 * Splits Windows-style path text into its file name, folder, drive and extension, counting "/" as
 * a separator wherever "\" is one. The name, folder and directory extractors all share
 * LastDelimiter, which scans backwards for the last separator, or ":" as well when asked. For
 * example, "C:\a\b.txt" splits at index 4. None of these functions touches the host's file system.
 */
#include "core/paths.h"

#include "core/strings.h"

namespace qva {
namespace {

size_t LastDelimiter(std::string_view path, bool withDrive) {
    // Testing `i-- > 0` before the body lets the loop reach index 0 without unsigned wrap-around;
    // an empty path yields npos.
    for (size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (IsPathDelimiter(c) || (withDrive && c == DriveDelim)) return i;
    }
    return std::string_view::npos;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool IsPathDelimiter(char c) { return c == '\\' || c == '/'; }

std::string ExtractFileName(std::string_view path) {
    const size_t i = LastDelimiter(path, true);
    return std::string(i == std::string_view::npos ? path : path.substr(i + 1));
}

std::string ExtractFilePath(std::string_view path) {
    const size_t i = LastDelimiter(path, true);
    return i == std::string_view::npos ? std::string() : std::string(path.substr(0, i + 1));
}

std::string ExtractFileDir(std::string_view path) {
    const size_t i = LastDelimiter(path, true);
    if (i == std::string_view::npos) return {};
    // Keep the separator of a root ("C:\") and of a lone leading one ("\").
    if (i > 0 && IsPathDelimiter(path[i]) && path[i - 1] != DriveDelim && !IsPathDelimiter(path[i - 1]))
        return std::string(path.substr(0, i));
    // Roots keep their separator: for "C:\b", i is 2 and path[1] is ":", so the result is "C:\".
    // For "C:", i is 1 at the ":" and the result is "C:".
    return std::string(path.substr(0, i + 1));
}

std::string ExtractFileDrive(std::string_view path) {
    if (path.size() >= 2 && path[1] == DriveDelim && IsLetter(path[0])) return std::string(path.substr(0, 2));
    if (path.size() >= 2 && IsPathDelimiter(path[0]) && IsPathDelimiter(path[1])) {
        // \\server\share: up to the separator after the share name.
        size_t seps = 0;
        // Starts after the two leading separators, so the count covers the ends of the server and
        // share names. For "\\srv\sh\a" they sit at 5 and 8, giving "\\srv\sh"; with no second
        // separator the whole path is returned.
        size_t i = 2;
        for (; i < path.size(); ++i) {
            if (IsPathDelimiter(path[i]) && ++seps == 2) break;
        }
        return std::string(path.substr(0, i));
    }
    return {};
}

std::string ExtractFileExt(std::string_view path) {
    // Stops at a separator or ":", so a dot in a folder name ("C:\a.b\c") gives no extension.
    for (size_t i = path.size(); i-- > 0;) {
        const char c = path[i];
        if (c == '.') return std::string(path.substr(i));
        if (IsPathDelimiter(c) || c == DriveDelim) break;
    }
    return {};
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    // For "a\b.txt" and ".log", four characters are cut, giving "a\b.log".
    const size_t extLen = ExtractFileExt(path).size();
    std::string r(path.substr(0, path.size() - extLen));
    r += ext;
    return r;
}

bool HasTrailingBackslash(std::string_view path) { return !path.empty() && IsPathDelimiter(path.back()); }

std::string IncludeTrailingBackslash(std::string_view path) {
    std::string r(path);
    // Appends "\" even to "/"-style paths, and an empty path becomes "\".
    if (!HasTrailingBackslash(path)) r.push_back(PathDelim);
    return r;
}

std::string ExcludeTrailingBackslash(std::string_view path) {
    // Removes only one trailing separator.
    if (HasTrailingBackslash(path)) path.remove_suffix(1);
    return std::string(path);
}

bool HasDrive(std::string_view path) { return !ExtractFileDrive(path).empty(); }

char DriveLetterOf(std::string_view path) {
    // Only the letter form counts, so a "\\server\share" path gives 0.
    if (path.size() >= 2 && path[1] == DriveDelim && IsLetter(path[0])) return UpCase(path[0]);
    return 0;
}

}  // namespace qva
