/*
 * File helpers over the virtual drives: size and date queries that answer -1 for missing files, a
 * stream copy, an existence check that raises, folder creation and emptying a folder recursively.
 * ForceDirectories expands the path through Drives() first, then ForceFolder creates each missing
 * parent before its child.
 */
#include "runtime/file_utils.h"

#include "core/drives.h"
#include "core/file_stream.h"
#include "core/format.h"
#include "core/paths.h"
#include "platform/exceptions.h"

namespace qva {

// -1 tells a missing file apart from an empty one, which answers 0.
int64_t FileSizeOf(std::string_view name) { return FileExists(name) ? FileSize(name) : -1; }

int64_t CopyFileStream(std::string_view source, std::string_view destination) {
    TFileStream in(source, fmOpenRead | fmShareDenyWrite);
    TFileStream out(destination, fmCreate);
    const int64_t size = in.GetSize();
    // An empty source still leaves an empty destination, since fmCreate has already made it.
    if (size > 0) out.CopyFrom(in, 0);
    return size;
}

int32_t GetFileDate(std::string_view name) { return FileExists(name) ? FileGetDate(name) : -1; }

bool SetFileDate(std::string_view name, int32_t date) {
    if (!FileExists(name)) return false;
    const int32_t attr = FileGetAttr(name);
    // A negative attribute is a failed query; both it and a read-only file answer false without
    // touching the date.
    if (attr < 0 || (attr & faReadOnly)) return false;
    return FileSetDate(name, date);
}

void CheckFileExists(std::string_view caller, std::string_view name) {
    if (!FileExists(name)) throw EFOpenError(Format("%s: File \"%s\" does not exist!", caller, name));
}

namespace {

bool ForceFolder(const std::string& dir) {
    // Names of two characters or less, such as "C:", count as existing, and this ends the
    // recursion at a drive.
    if (dir.size() <= 2 || DirectoryExists(dir)) return true;
    const std::string parent = ExcludeTrailingBackslash(ExtractFilePath(dir));
    if (parent == dir) return true;  // a root: nothing above it to create
    // A failed CreateDir still succeeds when the folder exists afterwards, for example when
    // something else created it meanwhile.
    return ForceFolder(parent) && (CreateDir(dir) || DirectoryExists(dir));
}

}  // namespace

bool ForceDirectories(std::string_view path) {
    if (path.empty()) throw EInOutError("Unable to create directory");
    std::string dir = ExcludeTrailingBackslash(path);
    if (dir.size() <= 2) return true;
    // A relative path starts from the current folder, so that it can never climb to an empty name.
    try {
        // A path the drives cannot expand answers false instead of raising.
        dir = ExcludeTrailingBackslash(Drives().ExpandPath(dir));
    } catch (const EPathError&) {
        return false;
    }
    return ForceFolder(dir);
}

void DeleteFilesIn(std::string_view folder) {
    const std::string base = IncludeTrailingBackslash(folder);
    for (const TSearchRec& e : FindFiles(base + "*", faAnyFile)) {
        const std::string path = base + e.Name;
        if (e.Attr & faDirectory) {
            DeleteFilesIn(path);
            // The subfolder is emptied first so that RemoveDir finds it empty.
            RemoveDir(path);
        } else {
            DeleteFile(path);
        }
    }
}

}  // namespace qva
