// The decoder. It holds one block of input and a window of twice the largest dictionary: the
// first half is history that copies reach back into, the second half collects new output, and a
// full window hands its second half to the write function and becomes history.
//
// Bits go through a 64-bit buffer topped up once per token (a token needs at most 30 bits), and
// every code is decoded by one table look-up on the next bits. Past the end of the input the
// buffer reads as zero bits; the bit count going negative is what reveals a token that the input
// could not complete.
#include "runtime/pkware_codec.h"
#include "runtime/pkware_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

namespace qva {

using namespace pkware;

namespace {

constexpr unsigned kInputBlock = 2048;
constexpr unsigned kHistory = 4096;
constexpr unsigned kWindow = 8192;
constexpr int kMaxTokenBits = 30;  // flag 1 + length 7 + extra 8 + distance 8 + low bits 6

// Next 13 bits -> byte | code length << 8.
constexpr auto kLiteralDecode = [] {
    std::array<uint16_t, 1u << kMaxCodeBits> t{};
    for (unsigned s = 0; s < 256; ++s) {
        const unsigned len = kLiteralLengths[s];
        for (unsigned hi = 0; hi < (1u << (kMaxCodeBits - len)); ++hi)
            t[kLiteralCodes[s] | (hi << len)] = static_cast<uint16_t>(s | (len << 8));
    }
    return t;
}();

// Next 7 bits -> length code index | code length << 4.
constexpr auto kLengthDecode = [] {
    std::array<uint8_t, 128> t{};
    for (unsigned i = 0; i < kLengthCodes; ++i) {
        const unsigned len = kLengthCodeBits[i];
        for (unsigned hi = 0; hi < (1u << (7 - len)); ++hi)
            t[kLengthCodeValues[i] | (hi << len)] = static_cast<uint8_t>(i | (len << 4));
    }
    return t;
}();

// Next 8 bits -> distance class | code length << 8.
constexpr auto kDistanceDecode = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned c = 0; c < kDistanceClasses; ++c) {
        const unsigned len = kDistanceLengths[c];
        for (unsigned hi = 0; hi < (1u << (8 - len)); ++hi)
            t[kDistanceCodes[c] | (hi << len)] = static_cast<uint16_t>(c | (len << 8));
    }
    return t;
}();

inline uint64_t LoadLE64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

struct TExplodeWork {
    TPKReadFunc read;
    TPKWriteFunc write;
    void* param;

    const uint8_t* in = nullptr;
    const uint8_t* inEnd = nullptr;
    bool inputEnded = false;

    unsigned pos = kHistory;  // next free byte of the window
    bool historyFull = false;  // a block has been handed over, so all of the history is real

    uint8_t input[kInputBlock + 8];
    // Slack behind the window lets copies move whole 8-byte words.
    uint8_t window[kWindow + 16];

    bool FetchInput() {
        if (inputEnded) return false;
        const unsigned n = std::min(read(reinterpret_cast<char*>(input), kInputBlock, param), kInputBlock);
        if (n == 0) {
            inputEnded = true;
            return false;
        }
        in = input;
        inEnd = input + n;
        return true;
    }

    // Tops bits up to more than 56 while input lasts. The state lives in the caller's locals so
    // the compiler can keep it in registers across the decoding loop.
    void Refill(uint64_t& bits, int& count) {
        if (inEnd - in >= 8) {
            // Bits above the count already hold the next byte's low bits; loading them again
            // at the same place changes nothing.
            bits |= LoadLE64(in) << count;
            in += (63 - count) >> 3;
            count |= 56;
            return;
        }
        while (count <= 56) {
            if (in == inEnd && !FetchInput()) return;
            bits |= uint64_t(*in++) << count;
            count += 8;
        }
    }

    void Flush() {
        write(reinterpret_cast<const char*>(window + kHistory), kWindow - kHistory, param);
        std::memcpy(window, window + kHistory, kHistory);
        pos = kHistory;
        historyFull = true;
    }

    void FinalFlush() {
        if (pos > kHistory) write(reinterpret_cast<const char*>(window + kHistory), pos - kHistory, param);
        pos = kHistory;
    }

    // Copies that cross the end of the window, a piece at a time.
    void CopyAcross(unsigned length, unsigned distance) {
        while (length > 0) {
            const unsigned n = std::min(length, kWindow - pos);
            uint8_t* to = window + pos;
            const uint8_t* from = to - distance;
            for (unsigned i = 0; i < n; ++i) to[i] = from[i];
            pos += n;
            length -= n;
            if (pos == kWindow) Flush();
        }
    }

    unsigned Run(bool asciiLiterals, unsigned dictBits) {
        uint64_t bits = 0;
        int count = 0;
        unsigned at = pos;
        for (;;) {
            Refill(bits, count);
            do {
                if ((bits & 1) == 0) {
                    unsigned byte, used;
                    if (asciiLiterals) {
                        const unsigned e = kLiteralDecode[(bits >> 1) & ((1u << kMaxCodeBits) - 1)];
                        byte = e & 0xFF;
                        used = 1 + (e >> 8);
                    } else {
                        // Literals often come in runs: take a second one along when it is there.
                        if ((bits & 0x200) == 0 && count >= 18 && at + 2 <= kWindow) {
                            window[at] = static_cast<uint8_t>(bits >> 1);
                            window[at + 1] = static_cast<uint8_t>(bits >> 10);
                            at += 2;
                            count -= 18;
                            bits >>= 18;
                            if (at == kWindow) {
                                pos = at;
                                Flush();
                                at = pos;
                            }
                            continue;
                        }
                        byte = (bits >> 1) & 0xFF;
                        used = 9;
                    }
                    count -= static_cast<int>(used);
                    if (count < 0) return Stop(at, CMP_ABORT);
                    bits >>= used;
                    window[at++] = static_cast<uint8_t>(byte);
                    if (at == kWindow) {
                        pos = at;
                        Flush();
                        at = pos;
                    }
                    continue;
                }
                const unsigned le = kLengthDecode[(bits >> 1) & 0x7F];
                const unsigned index = le & 15;
                unsigned used = 1 + (le >> 4);
                const unsigned extra = kLengthExtraBits[index];
                const unsigned length = kLengthBase[index] + ((bits >> used) & ((1u << extra) - 1));
                used += extra;
                if (length == kEndLength) {
                    count -= static_cast<int>(used);
                    return Stop(at, count < 0 ? CMP_ABORT : CMP_NO_ERROR);
                }
                const unsigned de = kDistanceDecode[(bits >> used) & 0xFF];
                used += de >> 8;
                const unsigned lowBits = length == 2 ? 2 : dictBits;
                const unsigned distance = (((de & 0xFF) << lowBits) | ((bits >> used) & ((1u << lowBits) - 1))) + 1;
                used += lowBits;
                count -= static_cast<int>(used);
                if (count < 0) return Stop(at, CMP_ABORT);
                bits >>= used;
                // Nothing was ever written there: corrupt input, not something to copy.
                if (!historyFull && distance > at - kHistory) return Stop(at, CMP_ABORT);
                if (length <= kWindow - at) {
                    uint8_t* to = window + at;
                    const uint8_t* from = to - distance;
                    if (distance >= 8) {
                        // Whole words, overrunning into the slack behind the window at most.
                        for (unsigned i = 0; i < length; i += 8) std::memcpy(to + i, from + i, 8);
                    } else if (distance == 1) {
                        std::memset(to, *from, length);
                    } else {
                        for (unsigned i = 0; i < length; ++i) to[i] = from[i];
                    }
                    at += length;
                    if (at == kWindow) {
                        pos = at;
                        Flush();
                        at = pos;
                    }
                } else {
                    pos = at;
                    CopyAcross(length, distance);
                    at = pos;
                }
            } while (count >= kMaxTokenBits);
        }
    }

    unsigned Stop(unsigned at, unsigned result) {
        pos = at;
        return result;
    }
};

static_assert(kMaxTokenBits <= 56 - 7);

TExplodeWork* PlaceWork(char* workBuf, size_t size) {
    void* p = workBuf;
    size_t space = size;
    p = std::align(alignof(TExplodeWork), sizeof(TExplodeWork), p, space);
    return new (p) TExplodeWork;
}

}  // namespace

const size_t kExplodeWorkSize = sizeof(TExplodeWork) + alignof(TExplodeWork);

unsigned explode(TPKReadFunc read, TPKWriteFunc write, char* workBuf, void* param) {
    TExplodeWork& w = *PlaceWork(workBuf, kExplodeWorkSize);
    w.read = read;
    w.write = write;
    w.param = param;

    // The header check needs more than 4 bytes; a source may deliver them in pieces.
    unsigned have = 0;
    while (have <= 4) {
        const unsigned n = std::min(read(reinterpret_cast<char*>(w.input) + have, kInputBlock - have, param),
                                    kInputBlock - have);
        if (n == 0) break;
        have += n;
    }
    if (have <= 4) return CMP_BAD_DATA;
    const unsigned type = w.input[0];
    const unsigned dictBits = w.input[1];
    if (dictBits < 4 || dictBits > 6) return CMP_INVALID_DICTSIZE;
    if (type != CMP_BINARY && type != CMP_ASCII) return CMP_INVALID_MODE;
    w.in = w.input + 2;
    w.inEnd = w.input + have;

    const unsigned result = w.Run(type == CMP_ASCII, dictBits);
    w.FinalFlush();
    return result;
}

}  // namespace qva
