/*
 * Implements the file primitives by resolving each path through Drives().ResolveChecked, checking
 * the resolved entry's existence, kind and parent, and only then calling the host operation on the
 * resolved host path. TryResolve turns a refused path into false, so the Boolean and numeric
 * functions answer false, -1 or an empty list instead of raising; ReadFileBytes and
 * WriteFileAtomic are the ones that raise. Each change is reported to the drives through
 * NoteCreated or NoteRemoved, and only after the host call has succeeded. AttrOf derives
 * attributes from a host stat and is shared by FileGetAttr and FindFiles.
 */
#include "core/files.h"

#include "core/drives.h"
#include "core/file_date.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/host_error_text.h"
#include "core/paths.h"
#include "core/strings.h"
#include "platform/exceptions.h"
#include "platform/host_files.h"

namespace qva {
namespace {

// Resolves without raising; answers false for a path that may not be used.
bool TryResolve(std::string_view path, TResolvedPath& r) {
    // Only EPathError is caught; any other exception from the resolver reaches the caller. On
    // false, r has not been assigned.
    try {
        r = Drives().ResolveChecked(path);
        return true;
    } catch (const EPathError&) {
        return false;
    }
}

// Attributes come from the entry kind, host writability and name alone: a writable "notes.txt"
// gives faArchive (0x20), a read-only folder ".cache" gives faDirectory|faReadOnly|faHidden
// (0x13). faSysFile and faVolumeID are never set here.
int32_t AttrOf(std::string_view name, bool isDir, const platform::HostStat& st) {
    int32_t attr = isDir ? faDirectory : faArchive;
    if (!st.writable) attr |= faReadOnly;
    if (!name.empty() && name[0] == '.') attr |= faHidden;
    return attr;
}

}  // namespace

bool FileExists(std::string_view path) {
    TResolvedPath r;
    return TryResolve(path, r) && r.exists && !r.isDir;
}

bool DirectoryExists(std::string_view path) {
    TResolvedPath r;
    return TryResolve(path, r) && r.exists && r.isDir;
}

bool CreateDir(std::string_view path) {
    TResolvedPath r;
    // Only one level is created: a missing parent, or an existing file or folder of that name,
    // gives false before the host is touched.
    if (!TryResolve(path, r) || r.exists || !r.parentExists) return false;
    if (!platform::MakeFolder(r.host, nullptr)) return false;
    Drives().NoteCreated(r.path, true);
    return true;
}

bool RemoveDir(std::string_view path) {
    TResolvedPath r;
    // A resolved path of three characters or fewer, a drive root such as "C:\", is refused, so a
    // root is never removed.
    if (!TryResolve(path, r) || !r.exists || !r.isDir || r.path.size() <= 3) return false;
    if (!platform::RemoveFolder(r.host, nullptr)) return false;
    Drives().NoteRemoved(ExcludeTrailingBackslash(r.path));
    return true;
}

bool DeleteFile(std::string_view path) {
    TResolvedPath r;
    if (!TryResolve(path, r) || !r.exists || r.isDir) return false;
    if (!platform::RemoveFile(r.host, nullptr)) return false;
    Drives().NoteRemoved(r.path);
    return true;
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
    TResolvedPath from;
    TResolvedPath to;
    if (!TryResolve(oldName, from) || !TryResolve(newName, to)) return false;
    // The same root check applies to the source; the target's own parent must already exist.
    if (!from.exists || from.path.size() <= 3 || !to.parentExists) return false;
    // A change of letter case only ("a.txt" to "A.TXT") finds the source as the target.
    const bool sameEntry = to.exists && to.host == from.host;
    if (to.exists && !sameEntry) return false;
    std::string target = to.host;
    // For a change of case, to.host is the existing entry's spelling, equal to from.host. The
    // target is therefore rebuilt as the host folder plus the requested name converted to UTF-8:
    // renaming "a.txt" to "A.TXT" keeps the folder of ".../a.txt" and ends in "A.TXT".
    if (sameEntry) {
        target = to.host.substr(0, to.host.find_last_of('/') + 1) +
                 CodePageToUtf8(ExtractFileName(ExcludeTrailingBackslash(to.path)), Drives().FileNameCodePage());
    }
    if (!platform::RenamePath(from.host, target, sameEntry, nullptr)) return false;
    // The old name is noted as removed before the new one is noted as created, with the source's
    // kind (file or folder).
    Drives().NoteRemoved(ExcludeTrailingBackslash(from.path));
    Drives().NoteCreated(ExcludeTrailingBackslash(to.path), from.isDir);
    return true;
}

int64_t FileSize(std::string_view path) {
    TResolvedPath r;
    // Folders give -1. The entry is stat'ed again, and -1 is returned if it vanished after
    // resolving.
    if (!TryResolve(path, r) || !r.exists || r.isDir) return -1;
    const platform::HostStat st = platform::StatPath(r.host);
    return st.exists ? st.size : -1;
}

int32_t FileGetDate(std::string_view path) {
    TResolvedPath r;
    // Unlike FileSize, folders are accepted here.
    if (!TryResolve(path, r) || !r.exists) return -1;
    const platform::HostStat st = platform::StatPath(r.host);
    return st.exists ? HostTimeToFileDate(st.mtime) : -1;
}

bool FileSetDate(std::string_view path, int32_t packedDate) {
    TResolvedPath r;
    // An invalid packed date gives false without calling the host.
    if (!TryResolve(path, r) || !r.exists || !IsValidFileDate(packedDate)) return false;
    return platform::SetModifyTime(r.host, FileDateToHostTime(packedDate), nullptr);
}

int32_t FileGetAttr(std::string_view path) {
    TResolvedPath r;
    if (!TryResolve(path, r) || !r.exists) return -1;
    const platform::HostStat st = platform::StatPath(r.host);
    if (!st.exists) return -1;
    return AttrOf(ExtractFileName(ExcludeTrailingBackslash(r.path)), r.isDir, st);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask == "*" || mask == "*.*") return true;
    // Iterative glob with one back-tracking point for the last "*".
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    // Example: mask "a*c" against "abcbc". "a" matches and the "*" records starM=1, starN=1.
    // Whenever the characters disagree, the match restarts after the star with one more name
    // character swallowed. The final "c" then lines up with the last "c" and the mask is
    // exhausted, giving true.
    while (n < name.size()) {
        // "?" takes any one character; other characters are compared after UpCase, so "A" matches
        // "a".
        if (m < mask.size() && (mask[m] == '?' || UpCase(mask[m]) == UpCase(name[n]))) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && (mask[m] == '*' || mask[m] == '?')) ++m;
    // "name.*" also matches "name" without an extension.
    if (m + 2 == mask.size() && mask[m] == '.' && mask[m + 1] == '*') return true;
    // Trailing "*" and "?" were skipped above, so "ab?" and "ab*" both match "ab"; any other
    // leftover mask character gives false.
    return m == mask.size();
}

std::vector<TSearchRec> FindFiles(std::string_view pattern, int32_t attr) {
    std::vector<TSearchRec> out;
    std::vector<TFolderEntry> entries;
    const std::string folder = ExtractFilePath(pattern);
    const std::string mask = ExtractFileName(pattern);
    try {
        // A pattern without a folder lists "."; a folder the drives refuse yields an empty result
        // rather than an exception.
        entries = Drives().ListFolder(folder.empty() ? std::string(".") : folder);
    } catch (const EPathError&) {
        return out;
    }
    for (const TFolderEntry& e : entries) {
        // An empty last part (a pattern ending in a separator) is treated as "*".
        if (!MatchesMask(e.name, mask.empty() ? std::string_view("*") : std::string_view(mask))) continue;
        const platform::HostStat st = platform::StatPath(e.host);
        // An entry that disappeared between listing and stat is skipped.
        if (!st.exists) continue;
        TSearchRec rec;
        rec.Name = e.name;
        rec.Attr = AttrOf(e.name, st.isDir, st);
        // The filters use the computed attributes, so "hidden" means a name starting with "."; the
        // default faAnyFile lets both folders and hidden entries through.
        if ((rec.Attr & faDirectory) && !(attr & faDirectory)) continue;
        if ((rec.Attr & faHidden) && !(attr & faHidden)) continue;
        rec.Size = st.isDir ? 0 : st.size;
        rec.Time = HostTimeToFileDate(st.mtime);
        out.push_back(std::move(rec));
    }
    return out;
}

std::string ReadFileBytes(std::string_view path) {
    // Open failures come from the TFileStream constructor; other readers are not locked out.
    TFileStream s(path, fmOpenRead | fmShareDenyNone);
    return s.ReadToEnd();
}

void WriteFileAtomic(std::string_view path, const std::string& bytes) {
    // ResolveChecked is not wrapped here, so a refused path raises EPathError rather than
    // EFCreateError.
    const TResolvedPath r = Drives().ResolveChecked(path);
    platform::HostError err;
    // A folder in the way or a missing parent is given a host error kind without touching the
    // host. The message then reads like a host failure, for example "Cannot create file "X". The
    // system cannot find the path specified."
    if (r.exists && r.isDir) err.kind = platform::HostErrorKind::AccessDenied;
    else if (!r.parentExists) err.kind = platform::HostErrorKind::PathNotFound;
    else if (platform::WriteFileAtomic(r.host, bytes, &err)) {
        // Only a file that did not exist before is noted as created.
        if (!r.exists) Drives().NoteCreated(r.path, false);
        return;
    }
    throw EFCreateError(Format("Cannot create file \"%s\". %s", path, HostErrorText(err)));
}

}  // namespace qva
