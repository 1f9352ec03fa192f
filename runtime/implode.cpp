// The encoder. Input is read in blocks of 4096 bytes into a buffer that also keeps the dictionary
// (the 4096 bytes before the position being encoded) and enough look-ahead for the longest copy;
// when the buffer is full it slides down, dropping what no copy can reach any more.
//
// The search is exhaustive within the dictionary: the longest match wins and, among equal
// lengths, the nearest; the format's codes are fixed, so that is always the best local choice,
// and the lazy step decides between a copy now and a longer one a byte later. To keep the
// exhaustive search cheap, positions are chained by their first four bytes as well as by the
// format's classic hash of the first two (4 * first + 5 * second) and by their first three:
// only the four-byte chain is walked in full, since every match longer than three bytes is on it.
// When it holds none, the nearest three-byte match is the answer, and failing that the nearest
// two-byte match within reach of a length-2 copy. Chains run from the nearest position back, so
// the first hit of a length is the nearest one and the walk stops at the longest length possible.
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

constexpr unsigned kInputBlock = 4096;
constexpr unsigned kOutputBlock = 2048;
constexpr unsigned kMaxDict = 4096;
// Encoding at a position may look at a match of the maximal length starting one byte later.
constexpr unsigned kLookahead = kMaxEncodeLength + 2;
constexpr unsigned kBufferSize = kMaxDict + kLookahead + kInputBlock;
constexpr unsigned kPairBuckets = 4 * 255 + 5 * 255 + 1;  // 2296 of the 2304 buckets are reachable
constexpr unsigned kPrefixHashBits = 13;
constexpr int16_t kNoPosition = -1;
constexpr unsigned kLazyLimit = 8;        // matches this long are taken without looking further
constexpr unsigned kFarLength2 = 256;     // length-2 copies reach no further (2 low bits)
constexpr unsigned kLazyNearDistance = 129;

static_assert(kBufferSize < 32768, "positions are held in 16 bits");

// Flag, length code and extra bits of a copy of each length, as one bit string.
struct TCopyHead {
    uint16_t code;
    uint8_t bits;
};
constexpr auto kCopyHeads = [] {
    std::array<TCopyHead, kEndLength + 1> t{};
    for (unsigned len = 2; len <= kEndLength; ++len) {
        unsigned i = kLengthCodes - 1;
        while (kLengthBase[i] > len) --i;
        const unsigned cl = kLengthCodeBits[i];
        t[len].code = static_cast<uint16_t>(1u | (kLengthCodeValues[i] << 1) | ((len - kLengthBase[i]) << (1 + cl)));
        t[len].bits = static_cast<uint8_t>(1 + cl + kLengthExtraBits[i]);
    }
    return t;
}();
static_assert(kCopyHeads[kEndLength].bits == 16 && kCopyHeads[kEndLength].code == 0xFF01);

inline unsigned PairHash(const uint8_t* p) { return 4u * p[0] + 5u * p[1]; }

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    return v;
}
inline unsigned TripleHash(const uint8_t* p) {
    return ((Load32(p) & 0xFFFFFFu) * 0x9E3779B1u) >> (32 - kPrefixHashBits);
}
inline unsigned QuadHash(const uint8_t* p) { return (Load32(p) * 0x9E3779B1u) >> (32 - kPrefixHashBits); }

// Positions with the same hash, nearest first, linked through prev.
template <unsigned Buckets>
struct THashChain {
    int16_t head[Buckets];
    int16_t prev[kBufferSize];

    void Reset() { std::fill(std::begin(head), std::end(head), kNoPosition); }
    void Insert(unsigned pos, unsigned hash) {
        prev[pos] = head[hash];
        head[hash] = static_cast<int16_t>(pos);
    }
    void Slide(unsigned shift, unsigned inserted) {
        const auto moved = [shift](int16_t p) {
            return p >= static_cast<int>(shift) ? static_cast<int16_t>(p - shift) : kNoPosition;
        };
        for (unsigned i = shift; i < inserted; ++i) prev[i - shift] = moved(prev[i]);
        for (auto& h : head) h = moved(h);
    }
};

inline void StoreLE32(uint8_t* p, uint32_t v) {
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
}

inline uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// Number of equal bytes at a and b, at most limit.
inline unsigned MatchLength(const uint8_t* a, const uint8_t* b, unsigned limit) {
    unsigned i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        while (i + 8 <= limit) {
            const uint64_t diff = Load64(a + i) ^ Load64(b + i);
            if (diff != 0) return i + (std::countr_zero(diff) >> 3);
            i += 8;
        }
    }
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

struct TMatch {
    unsigned length = 0;  // 0: none worth a copy
    unsigned distance = 0;
};

struct TImplodeWork {
    TPKReadFunc read;
    TPKWriteFunc write;
    void* param;
    bool ascii;
    unsigned dictSize;
    unsigned dictBits;

    uint64_t bitBuf = 0;
    unsigned bitCount = 0;
    unsigned outLen = 0;

    unsigned n = 0;         // bytes in buf
    unsigned inserted = 0;  // positions below this are in the hash chains
    bool inputEnded = false;

    uint8_t out[kOutputBlock + 8];
    uint8_t buf[kBufferSize + 8];
    THashChain<kPairBuckets> pairs;
    THashChain<1u << kPrefixHashBits> triples;
    THashChain<1u << kPrefixHashBits> quads;

    void PutBits(uint32_t code, unsigned bits) {
        bitBuf |= uint64_t(code) << bitCount;
        bitCount += bits;
        if (bitCount >= 32) {
            StoreLE32(out + outLen, static_cast<uint32_t>(bitBuf));
            outLen += 4;
            bitBuf >>= 32;
            bitCount -= 32;
            if (outLen >= kOutputBlock) {
                write(reinterpret_cast<const char*>(out), kOutputBlock, param);
                outLen -= kOutputBlock;
                std::memcpy(out, out + kOutputBlock, outLen);
            }
        }
    }

    void Finish() {
        PutBits(kCopyHeads[kEndLength].code, kCopyHeads[kEndLength].bits);
        while (bitCount > 0) {
            out[outLen++] = static_cast<uint8_t>(bitBuf);
            bitBuf >>= 8;
            bitCount = bitCount > 8 ? bitCount - 8 : 0;
        }
        unsigned at = 0;
        while (outLen - at >= kOutputBlock) {
            write(reinterpret_cast<const char*>(out + at), kOutputBlock, param);
            at += kOutputBlock;
        }
        if (outLen > at) write(reinterpret_cast<const char*>(out + at), outLen - at, param);
    }

    void PutLiteral(uint8_t byte) {
        if (ascii)
            PutBits(uint32_t(kLiteralCodes[byte]) << 1, 1u + kLiteralLengths[byte]);
        else
            PutBits(uint32_t(byte) << 1, 9);
    }

    void PutCopy(unsigned length, unsigned distance) {
        const unsigned lowBits = length == 2 ? 2 : dictBits;
        const unsigned cls = (distance - 1) >> lowBits;
        const unsigned low = (distance - 1) & ((1u << lowBits) - 1);
        const TCopyHead h = kCopyHeads[length];
        const uint32_t dist = kDistanceCodes[cls] | (low << kDistanceLengths[cls]);
        PutBits(h.code | (dist << h.bits), h.bits + kDistanceLengths[cls] + lowBits);
    }

    // Reads one block, sliding the buffer first when the block would not fit; answers by how
    // much positions moved down.
    unsigned ReadBlock(unsigned pos) {
        unsigned shift = 0;
        if (n + kInputBlock > kBufferSize) {
            shift = pos - kMaxDict;
            Slide(shift);
        }
        unsigned got = 0;
        while (got < kInputBlock) {
            const unsigned r = std::min(read(reinterpret_cast<char*>(buf + n + got), kInputBlock - got, param),
                                        kInputBlock - got);
            if (r == 0) {
                inputEnded = true;
                break;
            }
            got += r;
        }
        n += got;
        return shift;
    }

    void Slide(unsigned shift) {
        std::memmove(buf, buf + shift, n - shift);
        pairs.Slide(shift, inserted);
        triples.Slide(shift, inserted);
        quads.Slide(shift, inserted);
        n -= shift;
        inserted -= shift;
    }

    void InsertUpTo(unsigned pos) {
        // Near the end of the input a position is chained only where its prefix is complete.
        for (; inserted < pos; ++inserted) {
            const uint8_t* p = buf + inserted;
            const unsigned left = n - inserted;
            if (left >= 4) {
                pairs.Insert(inserted, PairHash(p));
                triples.Insert(inserted, TripleHash(p));
                quads.Insert(inserted, QuadHash(p));
            } else {
                if (left >= 2) pairs.Insert(inserted, PairHash(p));
                if (left >= 3) triples.Insert(inserted, TripleHash(p));
            }
        }
    }

    TMatch FindMatch(unsigned pos) {
        const unsigned limit = std::min(kMaxEncodeLength, n - pos);
        if (limit < 2) return {};
        InsertUpTo(pos);
        const uint8_t* cur = buf + pos;
        const int minPos = pos > dictSize ? static_cast<int>(pos - dictSize) : 0;
        if (limit >= 4) {
            const uint32_t prefix = Load32(cur);
            unsigned bestLen = 3;
            int bestPos = -1;
            for (int c = quads.head[QuadHash(cur)]; c >= minPos; c = quads.prev[c]) {
                const uint8_t* cand = buf + c;
                if (cand[bestLen] != cur[bestLen] || Load32(cand) != prefix) continue;
                const unsigned len = 4 + MatchLength(cand + 4, cur + 4, limit - 4);
                if (len > bestLen) {
                    bestLen = len;
                    bestPos = c;
                    if (len == limit) break;
                }
            }
            if (bestPos >= 0) return {bestLen, pos - static_cast<unsigned>(bestPos)};
        }
        if (limit >= 3) {
            for (int c = triples.head[TripleHash(cur)]; c >= minPos; c = triples.prev[c]) {
                const uint8_t* cand = buf + c;
                if (cand[0] == cur[0] && cand[1] == cur[1] && cand[2] == cur[2])
                    return {3, pos - static_cast<unsigned>(c)};
            }
        }
        const int nearPos = std::max(minPos, static_cast<int>(pos) - static_cast<int>(kFarLength2));
        for (int c = pairs.head[PairHash(cur)]; c >= nearPos; c = pairs.prev[c]) {
            if (buf[c] == cur[0] && buf[c + 1] == cur[1]) return {2, pos - static_cast<unsigned>(c)};
        }
        return {};
    }

    void Run() {
        pairs.Reset();
        triples.Reset();
        quads.Reset();
        ReadBlock(0);
        unsigned pos = 0;
        TMatch pending;  // a match already found at pos by the lazy step
        bool havePending = false;
        while (pos < n) {
            if (!inputEnded && n - pos < kLookahead) {
                pos -= ReadBlock(pos);
                havePending = false;
                continue;
            }
            const TMatch m = havePending ? pending : FindMatch(pos);
            havePending = false;
            if (m.length == 0) {
                PutLiteral(buf[pos++]);
                continue;
            }
            if (m.length < kLazyLimit) {
                const TMatch next = FindMatch(pos + 1);
                if (next.length > m.length && (next.length >= m.length + 2 || m.distance > kLazyNearDistance)) {
                    PutLiteral(buf[pos++]);
                    pending = next;
                    havePending = true;
                    continue;
                }
            }
            PutCopy(m.length, m.distance);
            pos += m.length;
        }
        Finish();
    }
};

TImplodeWork* PlaceWork(char* workBuf, size_t size) {
    void* p = workBuf;
    size_t space = size;
    p = std::align(alignof(TImplodeWork), sizeof(TImplodeWork), p, space);
    return new (p) TImplodeWork;
}

}  // namespace

const size_t kImplodeWorkSize = sizeof(TImplodeWork) + alignof(TImplodeWork);

unsigned implode(TPKReadFunc read, TPKWriteFunc write, char* workBuf, void* param, unsigned type,
                 unsigned dictSize) {
    unsigned dictBits;
    switch (dictSize) {
    case 1024: dictBits = 4; break;
    case 2048: dictBits = 5; break;
    case 4096: dictBits = 6; break;
    default: return CMP_INVALID_DICTSIZE;
    }
    if (type != CMP_BINARY && type != CMP_ASCII) return CMP_INVALID_MODE;

    TImplodeWork& w = *PlaceWork(workBuf, kImplodeWorkSize);
    w.read = read;
    w.write = write;
    w.param = param;
    w.ascii = type == CMP_ASCII;
    w.dictSize = dictSize;
    w.dictBits = dictBits;
    w.out[0] = static_cast<uint8_t>(type);
    w.out[1] = static_cast<uint8_t>(dictBits);
    w.outLen = 2;
    w.Run();
    return CMP_NO_ERROR;
}

}  // namespace qva
