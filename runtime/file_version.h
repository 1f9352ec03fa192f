// The fixed file version of Windows programs and libraries (the version resource of a PE image).
#pragma once

#include "core/stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qva {

// The file version as one number: the most significant 32 bits times 2^32 plus the least
// significant 32 bits. Fails with "LowUtils.GetFileVersion: File %s does not have file version
// info (%d)": (1) when the file has no version resource (also when it is missing, not a PE image
// or its headers or resource tree are damaged), (2) when the resource cannot be read (it lies
// outside the file or is implausibly large), (3) when it holds no root version block.
uint64_t GetFileVersion(std::string_view name);

// The same reading over an open stream; name only appears in the messages.
uint64_t ReadFileVersion(TStream& stream, std::string_view name);

}  // namespace qva
