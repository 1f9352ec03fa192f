// Windows path strings as the program computes with them: "E:\QVA\QVADemo\" with "\" between the
// parts and a final "\" on folders. These helpers only look at the text; core/drives.h maps a path
// onto the host. "/" counts as a separator wherever "\" does, as it did on the platform's own file
// functions, so that a data root of the form "http://host/dir/" splits the same way.
#pragma once

#include <string>
#include <string_view>

namespace qva {

constexpr char PathDelim = '\\';
constexpr char DriveDelim = ':';

bool IsPathDelimiter(char c);

// The part after the last "\", "/" or ":" ("C:\a\b.txt" -> "b.txt").
std::string ExtractFileName(std::string_view path);
// Everything up to and including the last "\", "/" or ":" ("C:\a\b.txt" -> "C:\a\").
std::string ExtractFilePath(std::string_view path);
// ExtractFilePath without its final "\" unless that is the root ("C:\a\b" -> "C:\a", "C:\b" -> "C:\").
std::string ExtractFileDir(std::string_view path);
// "C:" for "C:\a", "\\server\share" for "\\server\share\a"; empty when the path has no drive.
std::string ExtractFileDrive(std::string_view path);
// From the last "." of the file name, the dot included; empty when the name has none.
std::string ExtractFileExt(std::string_view path);
// The extension replaced (or added); ext carries its dot, an empty ext removes the extension.
std::string ChangeFileExt(std::string_view path, std::string_view ext);

std::string IncludeTrailingBackslash(std::string_view path);
std::string ExcludeTrailingBackslash(std::string_view path);
bool HasTrailingBackslash(std::string_view path);

// True for "C:\...", "C:" and "\\server\share\...".
bool HasDrive(std::string_view path);
// The drive letter in upper case, or 0 when the path has none.
char DriveLetterOf(std::string_view path);

}  // namespace qva
