/*
 * Reads and writes fixed-width integers byte by byte, least significant byte first, through the
 * stream's ReadBuffer and WriteBuffer, so results do not depend on the host's byte order. Floats
 * travel as their IEEE bit patterns, copied with memcpy to and from the unsigned integer of the
 * same width.
 */
#include "core/binary_io.h"

#include <cstring>

namespace qva {

namespace {

template <int N>
uint64_t ReadLE(TStream& s) {
    uint8_t b[N];
    s.ReadBuffer(b, N);
    uint64_t v = 0;
    // Walks from the last byte down so the first byte read ends in the low bits: bytes 34 12 read
    // as 0x1234.
    for (int i = N - 1; i >= 0; --i) v = (v << 8) | b[i];
    return v;
}

template <int N>
void WriteLE(TStream& s, uint64_t v) {
    uint8_t b[N];
    // Byte i takes bits 8i to 8i+7, the mirror of ReadLE, so a value written here reads back
    // unchanged.
    for (int i = 0; i < N; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    s.WriteBuffer(b, N);
}

}  // namespace

uint8_t ReadU8(TStream& s) { return static_cast<uint8_t>(ReadLE<1>(s)); }
uint16_t ReadU16(TStream& s) { return static_cast<uint16_t>(ReadLE<2>(s)); }
uint32_t ReadU32(TStream& s) { return static_cast<uint32_t>(ReadLE<4>(s)); }
uint64_t ReadU64(TStream& s) { return ReadLE<8>(s); }

float ReadF32(TStream& s) {
    const uint32_t bits = ReadU32(s);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

double ReadF64(TStream& s) {
    const uint64_t bits = ReadU64(s);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

void WriteU8(TStream& s, uint8_t v) { WriteLE<1>(s, v); }
void WriteU16(TStream& s, uint16_t v) { WriteLE<2>(s, v); }
void WriteU32(TStream& s, uint32_t v) { WriteLE<4>(s, v); }
void WriteU64(TStream& s, uint64_t v) { WriteLE<8>(s, v); }

void WriteF32(TStream& s, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    WriteU32(s, bits);
}

void WriteF64(TStream& s, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    WriteU64(s, bits);
}

}  // namespace qva
