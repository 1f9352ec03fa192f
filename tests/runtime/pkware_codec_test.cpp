/*
 * Tests the implode/explode compression codec through callback I/O. TMemoryIO supplies input in
 * chunks of limited size and records each output block. The helper functions allocate the work
 * areas and reset the I/O state before each run. The tests round-trip a set of corpora over both
 * literal types and all three dictionary sizes. They also check the header bytes, the compression
 * ratio, independence from read sizes, the fixed output block sizes, the error codes for bad
 * parameters, bad headers, truncated and corrupt streams, and unaligned work areas. When StormLib
 * is built in, streams are also decoded across both implementations.
 */
#include "runtime/pkware_codec.h"

#include "support/codec_corpus.h"
#include "support/stormlib_pklib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qva {
namespace {

using testing::ExecutableCorpus;
using testing::MachineCodeCorpus;
using testing::RandomBytes;
using testing::TextCorpus;

// In-memory ends of the codec: the reader hands out at most `chunk` bytes per call, the writer
// records every block it is given.
struct TMemoryIO {
    std::string_view in;
    // SIZE_MAX leaves only the codec's own request size as the limit.
    size_t chunk = SIZE_MAX;
    // Read offset into in, reset by each helper before a run.
    size_t at = 0;
    std::string out;
    // The size of each Write call, in order, used to check block sizes.
    std::vector<unsigned> blocks;

    static unsigned Read(char* buffer, unsigned size, void* param) {
        auto* io = static_cast<TMemoryIO*>(param);
        // Takes the smallest of the request, the chunk limit and what remains, so the result is 0
        // once in is used up.
        const size_t n = std::min({size_t(size), io->chunk, io->in.size() - io->at});
        std::copy_n(io->in.data() + io->at, n, buffer);
        io->at += n;
        return static_cast<unsigned>(n);
    }
    static void Write(const char* buffer, unsigned size, void* param) {
        auto* io = static_cast<TMemoryIO*>(param);
        io->out.append(buffer, size);
        io->blocks.push_back(size);
    }
};

// Resets only the read side; out and blocks keep growing, so each encoding needs a fresh
// TMemoryIO. The codec's status code is returned unchanged.
unsigned Implode(std::string_view data, unsigned type, unsigned dict, TMemoryIO& io) {
    io.in = data;
    io.at = 0;
    std::vector<char> work(kImplodeWorkSize);
    return implode(&TMemoryIO::Read, &TMemoryIO::Write, work.data(), &io, type, dict);
}

// Expects success and returns only the packed bytes.
std::string Implode(std::string_view data, unsigned type, unsigned dict) {
    TMemoryIO io;
    EXPECT_EQ(Implode(data, type, dict, io), CMP_NO_ERROR);
    return io.out;
}

// Unlike Implode, this also clears out and blocks, so one TMemoryIO can be reused across calls, as
// the header checks do.
unsigned Explode(std::string_view stream, TMemoryIO& io) {
    io.in = stream;
    io.at = 0;
    io.out.clear();
    io.blocks.clear();
    std::vector<char> work(kExplodeWorkSize);
    return explode(&TMemoryIO::Read, &TMemoryIO::Write, work.data(), &io);
}

struct TCorpus {
    const char* name;
    std::string data;
};

// Built once and shared by all tests. The corpora cover compressible text and code, long runs,
// random bytes, very short inputs and every byte value.
const std::vector<TCorpus>& Corpora() {
    static const std::vector<TCorpus> corpora = {
        {"text", TextCorpus(80000)},
        {"executable", ExecutableCorpus(120000)},
        {"machine code", MachineCodeCorpus(70000)},
        {"run of one byte", std::string(70000, 'x')},
        {"run of zeros", std::string(1000, '\0')},
        {"random", RandomBytes(30000)},
        {"one byte", "Q"},
        {"two bytes", "QQ"},
        {"small text", "Hello, hello, hello world"},
        {"all byte values", [] {
             // Three passes over 0..255 give 768 bytes, with each value present three times.
             std::string s;
             for (int r = 0; r < 3; ++r)
                 for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
             return s;
         }()},
    };
    return corpora;
}

constexpr unsigned kTypes[] = {CMP_BINARY, CMP_ASCII};
// These dictionary sizes appear in the header as 4, 5 and 6.
constexpr unsigned kDicts[] = {1024, 2048, 4096};

TEST(PKWareCodec, RoundTripsEveryCorpusTypeAndDictionary) {
    for (const auto& c : Corpora())
        for (unsigned type : kTypes)
            for (unsigned dict : kDicts) {
                SCOPED_TRACE(::testing::Message() << c.name << " type " << type << " dict " << dict);
                const std::string packed = Implode(c.data, type, dict);
                ASSERT_GE(packed.size(), 4u);
                // Byte 0 of the stream is the literal type as given, and byte 1 is the dictionary
                // code.
                EXPECT_EQ(uint8_t(packed[0]), type);
                EXPECT_EQ(uint8_t(packed[1]), dict == 1024 ? 4 : dict == 2048 ? 5 : 6);
                TMemoryIO io;
                ASSERT_EQ(Explode(packed, io), CMP_NO_ERROR);
                EXPECT_TRUE(io.out == c.data);
                // Noise may grow by the literal flags (1 bit in 8) and little more.
                EXPECT_LE(packed.size(), c.data.size() * 9 / 8 + 8 + (type == CMP_ASCII ? c.data.size() * 5 / 8 : 0));
            }
}

TEST(PKWareCodec, CompressesWhatRepeats) {
    const std::string text = TextCorpus(100000);
    // Text must shrink to less than half its size, and ASCII literals must beat binary ones on it.
    EXPECT_LT(Implode(text, CMP_BINARY, 4096).size(), text.size() / 2);
    EXPECT_LT(Implode(text, CMP_ASCII, 4096).size(), Implode(text, CMP_BINARY, 4096).size());
    // A run is one literal and overlapping copies of the longest length.
    EXPECT_LE(Implode(std::string(1000, 'z'), CMP_BINARY, 4096).size(), 12u);
}

// The worked example of the format's published description: "AIAIAIAIAIAIA", binary literals,
// 1 KB dictionary: two literals, then a copy of 11 bytes from 2 back.
TEST(PKWareCodec, MatchesThePublishedExampleBitForBit) {
    // The stream is checked in both directions, so the encoder must choose exactly the literals
    // and copy that the decoder reads.
    const std::string example("\x00\x04\x82\x24\x25\x8f\x80\x7f", 8);
    TMemoryIO io;
    ASSERT_EQ(Explode(example, io), CMP_NO_ERROR);
    EXPECT_EQ(io.out, "AIAIAIAIAIAIA");
    EXPECT_EQ(Implode("AIAIAIAIAIAIA", CMP_BINARY, 1024), example);
}

TEST(PKWareCodec, StreamsThroughShortReadsAndFixedBlocks) {
    const std::string data = TextCorpus(30000, 7) + ExecutableCorpus(20000);
    const std::string whole = Implode(data, CMP_ASCII, 2048);
    // Chunks of 1, 7 and 4095 bytes split the input at odd places. The encoder output must match
    // the single-read result byte for byte, and the decoder must rebuild the data.
    for (size_t chunk : {size_t(1), size_t(7), size_t(4095)}) {
        TMemoryIO enc;
        enc.chunk = chunk;
        ASSERT_EQ(Implode(data, CMP_ASCII, 2048, enc), CMP_NO_ERROR);
        EXPECT_TRUE(enc.out == whole) << "encoder output depends on read sizes (" << chunk << ")";
        TMemoryIO dec;
        dec.chunk = chunk;
        ASSERT_EQ(Explode(whole, dec), CMP_NO_ERROR);
        EXPECT_TRUE(dec.out == data);
    }
    TMemoryIO enc;
    Implode(data, CMP_ASCII, 2048, enc);
    // The encoder writes 2048-byte blocks and the decoder writes 4096-byte blocks, and only the
    // last block may be shorter. For example, 10000 bytes would decode as 4096, 4096 and 1808.
    ASSERT_GT(enc.blocks.size(), 2u);
    for (size_t i = 0; i + 1 < enc.blocks.size(); ++i) EXPECT_EQ(enc.blocks[i], 2048u);
    TMemoryIO dec;
    Explode(whole, dec);
    ASSERT_EQ(dec.blocks.size(), data.size() / 4096 + 1);
    for (size_t i = 0; i + 1 < dec.blocks.size(); ++i) EXPECT_EQ(dec.blocks[i], 4096u);
    EXPECT_EQ(dec.blocks.back(), data.size() % 4096);
}

TEST(PKWareCodec, EmptyInputIsHeaderAndEndCodeWhichIsTooShortToExpand) {
    const std::string packed = Implode("", CMP_BINARY, 4096);
    // The first two bytes follow the header rule: type, then dictionary code (6 for 4096, 4 for
    // 1024). The last two bytes are the same for both types.
    EXPECT_EQ(packed, std::string("\x00\x06\x01\xff", 4));
    EXPECT_EQ(Implode("", CMP_ASCII, 1024), std::string("\x01\x04\x01\xff", 4));
    TMemoryIO io;
    EXPECT_EQ(Explode(packed, io), CMP_BAD_DATA);
    EXPECT_TRUE(io.out.empty());
}

TEST(PKWareCodec, RejectsBadParametersAndHeaders) {
    TMemoryIO io;
    // Sizes such as 512 and 8192, and a type other than the two constants, are refused before any
    // output is written.
    EXPECT_EQ(Implode("abc", CMP_BINARY, 512, io), CMP_INVALID_DICTSIZE);
    EXPECT_EQ(Implode("abc", CMP_BINARY, 8192, io), CMP_INVALID_DICTSIZE);
    EXPECT_EQ(Implode("abc", 2, 4096, io), CMP_INVALID_MODE);
    EXPECT_TRUE(io.out.empty());

    std::string good = Implode(TextCorpus(500), CMP_BINARY, 4096);
    struct Case {
        size_t offset;
        char value;
        unsigned result;
    };
    // Setting byte 1 to 7 or 3 gives a value outside the codes 4..6, and setting byte 0 to 2 gives
    // neither literal type.
    for (const Case c : {Case{1, 7, CMP_INVALID_DICTSIZE}, Case{1, 3, CMP_INVALID_DICTSIZE},
                         Case{0, 2, CMP_INVALID_MODE}}) {
        std::string bad = good;
        bad[c.offset] = c.value;
        TMemoryIO dec;
        EXPECT_EQ(Explode(bad, dec), c.result) << "byte " << c.offset << " = " << int(c.value);
    }
    // The dictionary is checked before the type.
    TMemoryIO dec;
    EXPECT_EQ(Explode(std::string("\x05\x09\x00\x00\x00\x00", 6), dec), CMP_INVALID_DICTSIZE);
    // Streams of four bytes or fewer are bad data, while the longer cut streams below end in
    // CMP_ABORT instead.
    for (size_t n = 0; n <= 4; ++n) EXPECT_EQ(Explode(good.substr(0, n), dec), CMP_BAD_DATA) << n;
}

TEST(PKWareCodec, TruncatedStreamAbortsAfterWritingWhatWasDecoded) {
    const std::string data = TextCorpus(40000, 3);
    for (unsigned type : kTypes) {
        const std::string packed = Implode(data, type, 4096);
        // The cuts range from one byte past that four-byte limit to one byte short of the end.
        for (size_t cut : {size_t(5), size_t(100), packed.size() / 2, packed.size() - 2, packed.size() - 1}) {
            TMemoryIO io;
            EXPECT_EQ(Explode(packed.substr(0, cut), io), CMP_ABORT) << cut;
            // What was written before the abort must be an exact prefix of the input. At the
            // halfway cut, more than two 4096-byte blocks must already be out.
            EXPECT_TRUE(data.compare(0, io.out.size(), io.out) == 0) << "output is not a prefix, cut " << cut;
            if (cut == packed.size() / 2) {
                EXPECT_GT(io.out.size(), 8192u);
            }
        }
    }
}

TEST(PKWareCodec, CopyFromBeforeTheFirstByteIsCorrupt) {
    // Flag 1, length 3 (code 11), distance class 0 (code 11), six zero low bits: distance 1 at
    // the very start of the output.
    TMemoryIO io;
    EXPECT_EQ(Explode(std::string("\x00\x06\x1f\x00\x00\x00", 6), io), CMP_ABORT);
    // After one literal the same copy is fine.
    // Literal 'a' (flag 0, 0x61 << 1 = 0xC2), then the copy shifted by 9 bits, then the end code.
    std::string ok = Implode("aaaa", CMP_BINARY, 4096);
    TMemoryIO io2;
    EXPECT_EQ(Explode(ok, io2), CMP_NO_ERROR);
    EXPECT_EQ(io2.out, "aaaa");
}

TEST(PKWareCodec, WorkAreasNeedNoAlignment) {
    const std::string data = TextCorpus(10000, 9);
    // Starting the work areas 1 and 3 bytes into their buffers misaligns them, and the extra byte
    // counts keep the full sizes available.
    std::vector<char> work(kImplodeWorkSize + 1);
    TMemoryIO io;
    io.in = data;
    ASSERT_EQ(implode(&TMemoryIO::Read, &TMemoryIO::Write, work.data() + 1, &io, CMP_ASCII, 1024), CMP_NO_ERROR);
    std::vector<char> work2(kExplodeWorkSize + 3);
    TMemoryIO out;
    out.in = io.out;
    ASSERT_EQ(explode(&TMemoryIO::Read, &TMemoryIO::Write, work2.data() + 3, &out), CMP_NO_ERROR);
    EXPECT_TRUE(out.out == data);
}

#ifdef QVA_HAVE_STORMLIB

TEST(PKWareCodecInterop, StreamsOfEitherSideDecodeWithTheOther) {
    for (const auto& c : Corpora())
        for (unsigned type : kTypes)
            for (unsigned dict : kDicts) {
                SCOPED_TRACE(::testing::Message() << c.name << " type " << type << " dict " << dict);
                std::string theirs;
                // Each corpus is packed by the library and decoded here, then packed here and
                // decoded by the library.
                ASSERT_EQ(testing::StormImplode(c.data, type, dict, theirs), 0u);
                TMemoryIO io;
                ASSERT_EQ(Explode(theirs, io), CMP_NO_ERROR);
                EXPECT_TRUE(io.out == c.data) << "our decoder on their stream";

                const std::string ours = Implode(c.data, type, dict);
                std::string back;
                ASSERT_EQ(testing::StormExplode(ours, back), 0u);
                EXPECT_TRUE(back == c.data) << "their decoder on our stream";
                // The same search rules give the same compression, give or take.
                if (c.data.size() > 10000) {
                    // Applies only to corpora over 10000 bytes, and ours may be at most 1% larger:
                    // a 40000-byte stream from the library allows 40400.
                    EXPECT_LE(ours.size(), theirs.size() + theirs.size() / 100);
                }
            }
}

#else

TEST(PKWareCodecInterop, StreamsOfEitherSideDecodeWithTheOther) {
    // Without the library the test is reported as skipped, not as passed.
    GTEST_SKIP() << "StormLib (libstorm-dev) was not found when building; interoperability not checked";
}

#endif

}  // namespace
}  // namespace qva
