// The fixed code tables of the implode format, shared by the encoder and the decoder and computed
// at compile time from the code lengths, so both directions agree by construction.
//
// The format's prefix codes are canonical codes stored in an unusual way: codes are assigned in
// order of (length, symbol), counting up, and the stream holds each one with all its bits
// inverted and in reverse order. Every table below holds the codes as they are emitted, least
// significant bit first.
#pragma once

#include <array>
#include <cstdint>

namespace qva::pkware {

inline constexpr unsigned kMaxCodeBits = 13;   // longest literal code
inline constexpr unsigned kEndLength = 519;    // the copy length that ends a stream
inline constexpr unsigned kMaxEncodeLength = 516;
inline constexpr unsigned kLengthCodes = 16;
inline constexpr unsigned kDistanceClasses = 64;

// Code lengths of the literal code (ASCII type), by byte value.
inline constexpr std::array<uint8_t, 256> kLiteralLengths = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  //
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   //
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  //
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   //
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   //
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   //
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  //
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  //
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  //
};

// Length codes in order of increasing copy length: code length, first copy length, extra bits.
inline constexpr std::array<uint8_t, kLengthCodes> kLengthCodeBits = {3, 2, 3, 3, 4, 4, 4, 5,
                                                                      5, 5, 5, 6, 6, 6, 7, 7};
inline constexpr std::array<uint16_t, kLengthCodes> kLengthBase = {2,  3,  4,  5,  6,  7,   8,   9,
                                                                   10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::array<uint8_t, kLengthCodes> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                       1, 2, 3, 4, 5, 6, 7, 8};

// Code lengths of the distance classes (the high bits of distance - 1).
inline constexpr std::array<uint8_t, kDistanceClasses> kDistanceLengths = [] {
    std::array<uint8_t, kDistanceClasses> r{};
    for (unsigned c = 0; c < kDistanceClasses; ++c)
        r[c] = c == 0 ? 2 : c <= 2 ? 4 : c <= 6 ? 5 : c <= 21 ? 6 : c <= 47 ? 7 : 8;
    return r;
}();

template <size_t N>
constexpr std::array<uint16_t, N> StreamCodes(const std::array<uint8_t, N>& lengths) {
    std::array<uint16_t, N> out{};
    unsigned code = 0;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
        for (size_t s = 0; s < N; ++s) {
            if (lengths[s] != len) continue;
            const unsigned inverted = ~code & ((1u << len) - 1);
            unsigned reversed = 0;
            for (unsigned b = 0; b < len; ++b) reversed |= ((inverted >> b) & 1u) << (len - 1 - b);
            out[s] = static_cast<uint16_t>(reversed);
            ++code;
        }
        code <<= 1;
    }
    return out;
}

inline constexpr std::array<uint16_t, 256> kLiteralCodes = StreamCodes(kLiteralLengths);
inline constexpr std::array<uint16_t, kLengthCodes> kLengthCodeValues = StreamCodes(kLengthCodeBits);
inline constexpr std::array<uint16_t, kDistanceClasses> kDistanceCodes = StreamCodes(kDistanceLengths);

// The published values, checked here so that a slip in the lengths cannot go unnoticed.
static_assert(kLiteralCodes[0] == 0x490 && kLiteralCodes[1] == 0xFE0 && kLiteralCodes[2] == 0x7E0);
static_assert(kLiteralLengths[' '] == 4);
static_assert(kLengthCodeValues == std::array<uint16_t, kLengthCodes>{5, 3, 1, 6, 10, 2, 12, 20, 4, 24, 8,
                                                                     48, 16, 32, 64, 0});
static_assert(kDistanceCodes[0] == 3 && kDistanceCodes[1] == 13 && kDistanceCodes[2] == 5 &&
              kDistanceCodes[3] == 25 && kDistanceCodes[4] == 9 && kDistanceCodes[5] == 17 &&
              kDistanceCodes[6] == 1 && kDistanceCodes[7] == 62 && kDistanceCodes[62] == 128 &&
              kDistanceCodes[63] == 0);

}  // namespace qva::pkware
