// The 16-bit resource header that a binary form file may carry in front of its component stream:
// FF, the type 0A 00 (RCDATA), the resource name in upper case ended by a zero byte (or FF and a
// 16-bit number), the memory flags 30 10, then the 32-bit size of the data that follows.
#pragma once

#include "core/stream.h"

#include <cstdint>
#include <string>

namespace qva {

// The bytes every such header starts with: the name-follows marker FF, then the type RCDATA.
inline constexpr uint8_t kResourceHeaderStart[3] = {0xFF, 0x0A, 0x00};
inline constexpr uint16_t kResourceMemoryFlags = 0x1030;

struct TResourceHeader {
    std::string Name;
    uint16_t Flags = kResourceMemoryFlags;
    uint32_t Size = 0;
};

// True when the next byte of the input is FF (the input's position is unchanged).
bool HasResourceHeader(TStream& input);
// Reads and checks the header; EReadError "Invalid resource header" when it is malformed or
// announces more data than the input holds.
TResourceHeader ReadResourceHeader(TStream& input);
void WriteResourceHeader(TStream& output, const TResourceHeader& header);

// Reads a resource header, then converts the binary stream after it to text.
void ObjectResourceToText(TStream& input, TStream& output);
// Converts one object block to binary and writes it behind a resource header named after the
// object's class, in upper case.
void ObjectTextToResource(TStream& input, TStream& output);

}  // namespace qva
