// Little-endian readers and writers over streams: every binary format of the CD is little-endian.
#pragma once

#include "core/stream.h"

#include <cstdint>
#include <string>

namespace qva {

// Each read takes exactly the width's bytes from the stream's current position through ReadBuffer.
uint8_t ReadU8(TStream& s);
uint16_t ReadU16(TStream& s);
uint32_t ReadU32(TStream& s);
uint64_t ReadU64(TStream& s);
// Signed reads reinterpret the unsigned value by a cast, so the bytes FF FF read by ReadI16 give
// -1.
inline int8_t ReadI8(TStream& s) { return static_cast<int8_t>(ReadU8(s)); }
inline int16_t ReadI16(TStream& s) { return static_cast<int16_t>(ReadU16(s)); }
inline int32_t ReadI32(TStream& s) { return static_cast<int32_t>(ReadU32(s)); }
inline int64_t ReadI64(TStream& s) { return static_cast<int64_t>(ReadU64(s)); }
float ReadF32(TStream& s);
double ReadF64(TStream& s);

void WriteU8(TStream& s, uint8_t v);
void WriteU16(TStream& s, uint16_t v);
void WriteU32(TStream& s, uint32_t v);
void WriteU64(TStream& s, uint64_t v);
// Signed writes cast to the unsigned width first, so -1 is stored as all-ones bytes of that width.
inline void WriteI8(TStream& s, int8_t v) { WriteU8(s, static_cast<uint8_t>(v)); }
inline void WriteI16(TStream& s, int16_t v) { WriteU16(s, static_cast<uint16_t>(v)); }
inline void WriteI32(TStream& s, int32_t v) { WriteU32(s, static_cast<uint32_t>(v)); }
inline void WriteI64(TStream& s, int64_t v) { WriteU64(s, static_cast<uint64_t>(v)); }
void WriteF32(TStream& s, float v);
void WriteF64(TStream& s, double v);

// Loads and stores on raw bytes.
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Same little-endian order as the stream functions, on a buffer that must hold at least four
// bytes; each byte is widened to uint32_t before shifting, so the top byte is not shifted as an
// int.
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// The low word comes from the first four bytes and the high word from the next four.
inline uint64_t LoadU64(const uint8_t* p) { return LoadU32(p) | (uint64_t(LoadU32(p + 4)) << 32); }
inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Byte i takes bits 8i to 8i+7, so 0x11223344 is laid out as 44 33 22 11.
inline void StoreU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void StoreU64(uint8_t* p, uint64_t v) {
    StoreU32(p, uint32_t(v));
    StoreU32(p + 4, uint32_t(v >> 32));
}

}  // namespace qva
