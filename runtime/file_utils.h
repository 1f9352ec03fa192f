// File helpers of the runtime over the virtual drives (Windows paths). DirectoryExists, FileExists
// and the other primitives are in core/files.h.
#pragma once

#include "core/files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

// The file's size, -1 when it is not found.
int64_t FileSizeOf(std::string_view name);

// Copies source into destination (created, or emptied first); answers the number of bytes.
int64_t CopyFileStream(std::string_view source, std::string_view destination);

// The file's packed date, or a negative number when it cannot be opened (missing, a folder).
int32_t GetFileDate(std::string_view name);
// Sets the packed date when the file can be opened for writing; answers whether it was set.
bool SetFileDate(std::string_view name, int32_t date);

// Fails with "%s: File \"%s\" does not exist!" (caller, name) when name is not an existing file.
void CheckFileExists(std::string_view caller, std::string_view name);

// Creates path and every missing folder above it; a trailing "\" is ignored and paths of two
// characters or less count as existing. An empty path fails with EInOutError "Unable to create
// directory". Answers whether the folder exists afterwards.
bool ForceDirectories(std::string_view path);

// Deletes every file below folder: each subfolder is emptied and removed; folder itself stays.
void DeleteFilesIn(std::string_view folder);

}  // namespace qva
