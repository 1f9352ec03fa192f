// File primitives over the virtual drives, answering as the platform's do: the queries and the
// operations that report success with a Boolean never raise; a path that may not be used (it leaves
// its drive, names an unmapped drive) simply gives false, -1 or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qva {

// File attributes as the platform reports them.
constexpr int32_t faReadOnly = 0x01;
constexpr int32_t faHidden = 0x02;
constexpr int32_t faSysFile = 0x04;
constexpr int32_t faVolumeID = 0x08;
constexpr int32_t faDirectory = 0x10;
constexpr int32_t faArchive = 0x20;
constexpr int32_t faAnyFile = 0x3F;

bool FileExists(std::string_view path);       // a file, not a folder
bool DirectoryExists(std::string_view path);  // a folder (a drive root counts)
// One folder whose parent exists; false when it exists already.
bool CreateDir(std::string_view path);
// An empty folder.
bool RemoveDir(std::string_view path);
bool DeleteFile(std::string_view path);
// Files or folders; false when newName exists already (nothing is replaced).
bool RenameFile(std::string_view oldName, std::string_view newName);
// The size in bytes, -1 when there is no such file.
int64_t FileSize(std::string_view path);
// The packed date of a file or folder, -1 when it does not exist.
int32_t FileGetDate(std::string_view path);
bool FileSetDate(std::string_view path, int32_t packedDate);
// faReadOnly, faDirectory, faHidden (names beginning with "."), faArchive for files; -1 when missing.
int32_t FileGetAttr(std::string_view path);

// True when name matches mask: "*" any run of characters, "?" one character (or none at the end of
// the name, as the platform's look-ups allow), letters without regard to case; "*.*" and "*" match
// everything.
bool MatchesMask(std::string_view name, std::string_view mask);

struct TSearchRec {
    std::string Name;  // the name in the folder, without the folder
    int64_t Size = 0;
    int32_t Attr = 0;
    int32_t Time = 0;  // packed date
};

// The entries of the folder of pattern whose names match its last part ("E:\QVA\*.dfm"), sorted by
// name without regard to case. Files are always included; folders only when attr has faDirectory,
// hidden entries only when it has faHidden. "." and ".." are never reported.
std::vector<TSearchRec> FindFiles(std::string_view pattern, int32_t attr = faAnyFile);

// The whole file; EFOpenError (or EPathError) when it cannot be read.
std::string ReadFileBytes(std::string_view path);
// Replaces the file in one step (a temporary file renamed over it), so readers and a crash leave
// either the old or the new content; EFCreateError when it cannot be written (the old file stays).
void WriteFileAtomic(std::string_view path, const std::string& bytes);

}  // namespace qva
