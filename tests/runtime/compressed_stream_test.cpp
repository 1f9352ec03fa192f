/*
 * Exercises the compressed container format end to end. CompressStream writes either the source
 * unchanged or a four-byte signature followed by bare codec data. IsCompressedStream detects and
 * skips that signature, and TVirtStream or OpenVirtFile give back the original bytes either way.
 * The helpers build containers in memory with TStringStream and read them back through
 * TVirtStream, so most tests are round trips. Other tests cover the size rule, the data size limit
 * taken from user settings, the codec's error messages, failing source and destination streams,
 * and files on virtual drives.
 */
#include "runtime/compressed_stream.h"

#include "platform/user_settings.h"
#include "runtime/pkware_codec.h"
#include "support/codec_corpus.h"
#include "support/stormlib_pklib.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace qva {
namespace {

using testing::TextCorpus;

// The first four bytes expected in every compressed container; the explicit length of 4 sets the
// string size instead of a terminating zero.
const std::string kSignature("\x2C\x91\x4A\xE3", 4);

// Compresses from startAt onwards. The whole source size, not only the part after startAt, decides
// whether the result is compressed.
std::string Compress(const std::string& data, int64_t startAt = 0) {
    TStringStream source(data);
    source.SetPosition(startAt);
    TStringStream dest;
    CompressStream(source, dest);
    return dest.DataString();
}

// TVirtStream expands a compressed input and passes a plain one through, so the result is always
// the original content.
std::string ReadVirt(const std::string& bytes) {
    TVirtStream v(std::make_unique<TStringStream>(bytes));
    return v.ReadToEnd();
}

// Returns the message of an EPKWareError raised while reading, or "(no error)"; any other
// exception type reaches the test itself.
std::string MessageOf(const std::string& bytes) {
    try {
        ReadVirt(bytes);
    } catch (const EPKWareError& e) {
        return e.Message;
    }
    return "(no error)";
}

// An 8 MiB run of zeros compresses below 64 KiB. With MaxDataSize set to 1M in a temporary
// settings file, expanding it must stop with an EReadError. That message names both the byte limit
// (1M = 1048576) and the setting's name.
TEST(CompressedStream, ExpandingStopsAtTheDataSizeLimit) {
    // A small container that expands far beyond its own size, as a bomb does.
    const std::string bomb = Compress(std::string(8 << 20, '\0'));
    ASSERT_LT(bomb.size(), 64u << 10);
    test::TempDir dir;
    dir.WriteFile("settings.ini", "[Limits]\nMaxDataSize=1M\n");
    platform::SetUserSettingsPath(dir / "settings.ini");
    try {
        ReadVirt(bomb);
        ADD_FAILURE() << "expanded beyond the limit";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message.find("more than 1048576 bytes"), std::string::npos) << e.Message;
        EXPECT_NE(e.Message.find("MaxDataSize"), std::string::npos) << e.Message;
    }
    // Up to the limit it reads as ever; plain data is not held to it.
    const std::string fits = TextCorpus(1 << 20, 3);
    // EXPECT_TRUE with == keeps gtest from printing a megabyte of text if the comparison fails.
    EXPECT_TRUE(ReadVirt(Compress(fits)) == fits);
    EXPECT_EQ(ReadVirt(std::string(2 << 20, 'x')).size(), 2u << 20);
    // Clearing the settings path lets the next check see the built-in default, 256 << 20 =
    // 268435456 bytes.
    platform::SetUserSettingsPath("");
    // The default holds a quarter of a gigabyte.
    EXPECT_EQ(platform::MaxDataSize(), int64_t(256) << 20);
}

// 1000 bytes are stored plain and 1001 bytes compressed, so only sizes above 1000 are compressed.
// After the signature comes one byte for the codec mode and one for the dictionary size code.
TEST(CompressedStream, SizeRuleDecidesBetweenPlainAndCompressed) {
    const std::string k1000 = TextCorpus(1000, 5);
    EXPECT_EQ(Compress(k1000), k1000);

    const std::string k1001 = TextCorpus(1001, 5);
    const std::string packed = Compress(k1001);
    ASSERT_GT(packed.size(), 6u);
    EXPECT_EQ(packed.substr(0, 4), kSignature);
    EXPECT_EQ(uint8_t(packed[4]), CMP_BINARY);
    EXPECT_EQ(uint8_t(packed[5]), 6);  // 4096-byte dictionary
    EXPECT_LT(packed.size(), k1001.size());
    EXPECT_EQ(ReadVirt(packed), k1001);
}

// From position 600 of 1500 bytes only 900 are copied, yet the output is compressed because the
// total exceeds 1000. From position 300 of 800, the remaining 500 bytes are copied plain.
TEST(CompressedStream, SizeRuleUsesTheTotalSizeAndCopiesFromThePosition) {
    const std::string big = TextCorpus(1500, 6);
    const std::string packed = Compress(big, 600);
    EXPECT_EQ(packed.substr(0, 4), kSignature);
    EXPECT_EQ(ReadVirt(packed), big.substr(600));

    const std::string small = TextCorpus(800, 6);
    EXPECT_EQ(Compress(small, 300), small.substr(300));
}

// IsCompressedStream consumes the four signature bytes only on a full match and otherwise leaves
// the position where it was. A three-byte prefix, or a last byte differing by one, reads as plain.
TEST(CompressedStream, SignatureIsRecognisedOnlyWhenComplete) {
    struct Case {
        std::string bytes;
        bool compressed;
        int64_t positionAfter;
    };
    const Case cases[] = {
        {"", false, 0},
        {kSignature.substr(0, 3), false, 0},
        {kSignature, true, 4},
        {kSignature + "more", true, 4},
        {"\x2C\x91\x4A\xE4 plain", false, 0},
    };
    for (const auto& c : cases) {
        TStringStream s(c.bytes);
        EXPECT_EQ(IsCompressedStream(s), c.compressed) << c.bytes.size();
        EXPECT_EQ(s.GetPosition(), c.positionAfter);
    }
    // Counted from the position, not the start.
    TStringStream s("xx" + kSignature.substr(0, 3));
    s.SetPosition(2);
    EXPECT_FALSE(IsCompressedStream(s));
    EXPECT_EQ(s.GetPosition(), 2);
}

// A plain source keeps its own position: reading starts at 7, while GetSize reports the whole
// source rather than the part left to read.
TEST(CompressedStream, VirtStreamReadsPlainContentAsItself) {
    const std::string plain = "object Run: TRunConfig\r\nend\r\n";
    auto source = std::make_unique<TStringStream>(plain);
    source->SetPosition(7);
    TVirtStream v(std::move(source));
    EXPECT_EQ(v.GetPosition(), 7);
    EXPECT_EQ(v.ReadToEnd(), plain.substr(7));
    EXPECT_EQ(v.GetSize(), int64_t(plain.size()));
}

// A stream that reports when it is freed, and can fail after a number of bytes.
class TProbeStream : public TStringStream {
public:
    // A failAfter of -1 disables failing. Otherwise a Read that would pass that offset throws
    // EReadError, and a Write that would pass it reports 0 bytes written. freed refers to a flag
    // owned by the test, so the destructor stays observable after the stream is gone.
    TProbeStream(std::string data, bool& freed, int64_t failAfter = -1)
        : TStringStream(std::move(data)), freed_(freed), failAfter_(failAfter) {}
    ~TProbeStream() override { freed_ = true; }
    int64_t Read(void* buffer, int64_t count) override {
        if (failAfter_ >= 0 && GetPosition() + count > failAfter_) throw EReadError("Stream read error");
        return TStringStream::Read(buffer, count);
    }
    int64_t Write(const void* buffer, int64_t count) override {
        if (failAfter_ >= 0 && GetPosition() + count > failAfter_) return 0;
        return TStringStream::Write(buffer, count);
    }

private:
    bool& freed_;
    int64_t failAfter_;
};

// A compressed source is expanded and freed while the TVirtStream is constructed, so freed is
// already true before any read. A plain source is kept and freed only when the TVirtStream leaves
// its scope.
TEST(CompressedStream, VirtStreamOwnsItsSourceAndFreesACompressedOneAtOnce) {
    const std::string data = TextCorpus(20000, 8);
    bool freed = false;
    {
        TVirtStream v(std::make_unique<TProbeStream>(Compress(data), freed));
        EXPECT_TRUE(freed);
        EXPECT_EQ(v.ReadToEnd(), data);
    }
    freed = false;
    {
        TVirtStream v(std::make_unique<TProbeStream>(data, freed));
        EXPECT_FALSE(freed);
        EXPECT_EQ(v.ReadToEnd(), data);
    }
    EXPECT_TRUE(freed);
}

// Cutting the data short anywhere gives ABORT. A container holding only the signature plus up to
// four bytes gives BAD_DATA. Setting the dictionary code to 7 or the mode byte to 2 gives the
// matching codec error.
TEST(CompressedStream, DamageIsReportedWithTheCodecsMessages) {
    const std::string packed = Compress(TextCorpus(20000, 9));
    EXPECT_EQ(MessageOf(packed.substr(0, packed.size() / 2)), "PKWareError \"ABORT\"");
    EXPECT_EQ(MessageOf(packed.substr(0, packed.size() - 1)), "PKWareError \"ABORT\"");
    for (size_t extra = 0; extra <= 4; ++extra)
        EXPECT_EQ(MessageOf(packed.substr(0, 4 + extra)), "PKWareError \"BAD_DATA\"") << extra;
    std::string badDict = packed;
    badDict[5] = 7;
    EXPECT_EQ(MessageOf(badDict), "PKWareError \"INVALID_DICTSIZE\"");
    std::string badType = packed;
    badType[4] = 2;
    EXPECT_EQ(MessageOf(badType), "PKWareError \"INVALID_MODE\"");

    // PKWareError returns for CMP_NO_ERROR and throws EPKWareError for any other code.
    EXPECT_NO_THROW(PKWareError(CMP_NO_ERROR));
    try {
        PKWareError(CMP_ABORT);
        ADD_FAILURE();
    } catch (const EPKWareError& e) {
        EXPECT_STREQ(e.ClassName(), "EPKWareError");
    }
}

// With reads failing halfway, the codec meets the end of its input early, and the TVirtStream
// constructor reports ABORT. The source is still freed although construction threw. Writes that
// stop after 3000 bytes make both CompressStream and ExpandStream throw EWriteError.
TEST(CompressedStream, FailingSourceReadsAsEndAndFailingDestinationIsReported) {
    const std::string packed = Compress(TextCorpus(50000, 10));
    bool freed = false;
    try {
        TVirtStream v(std::make_unique<TProbeStream>(packed, freed, int64_t(packed.size() / 2)));
        ADD_FAILURE() << "read failure went unnoticed";
    } catch (const EPKWareError& e) {
        EXPECT_EQ(e.Message, "PKWareError \"ABORT\"");
    }
    EXPECT_TRUE(freed);

    TStringStream source(TextCorpus(50000, 10));
    TProbeStream full("", freed, 3000);
    EXPECT_THROW(CompressStream(source, full), EWriteError);
    TStringStream packedSource(packed);
    // ExpandStream takes bare codec data, so the signature is consumed first.
    IsCompressedStream(packedSource);
    TProbeStream full2("", freed, 3000);
    EXPECT_THROW(ExpandStream(packedSource, full2), EWriteError);
}

// ImplodeStream and ExpandStream work on bare codec data whose first byte is the mode. A
// dictionary size of 1024 is accepted, while 3000 is rejected with EPKWareError.
TEST(CompressedStream, BareCodecBetweenStreams) {
    const std::string data = TextCorpus(9000, 11);
    TStringStream source(data), packed;
    ImplodeStream(source, packed, CMP_ASCII, 1024);
    EXPECT_EQ(uint8_t(packed.DataString()[0]), CMP_ASCII);
    packed.SetPosition(0);
    TStringStream back;
    ExpandStream(packed, back);
    EXPECT_EQ(back.DataString(), data);
    TStringStream again(data);
    EXPECT_THROW(ImplodeStream(again, packed, CMP_BINARY, 3000), EPKWareError);
}

#ifdef QVA_HAVE_STORMLIB
// Data imploded by StormLib with a 4096-byte dictionary reads back once the signature is put in
// front, so both encoders produce the same stream format.
TEST(CompressedStream, OpensContainersWrittenWithTheReferenceLibrary) {
    const std::string data = testing::ExecutableCorpus(60000);
    std::string theirs;
    ASSERT_EQ(testing::StormImplode(data, CMP_BINARY, 4096, theirs), 0u);
    EXPECT_TRUE(ReadVirt(kSignature + theirs) == data);
}
#endif

}  // namespace
}  // namespace qva

#include "core/drives.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qva {
namespace {

// Drive E maps to a host folder. The DOS names differ in letter case from the host folder DATA and
// the file Run.txt, yet CompressFile and OpenVirtFile still find them. The new file is created as
// RUN.CFG inside the existing folder, and at 5000 bytes it is above the size rule, so it starts
// with the signature.
TEST(CompressedStream, FilesOnVirtualDrives) {
    test::VirtualDrives drives;
    const std::string host = drives.MountDrive('E');
    const std::string data = testing::TextCorpus(5000, 12);
    std::filesystem::create_directories(host + "/DATA");
    std::ofstream(host + "/DATA/Run.txt", std::ios::binary) << data;
    CompressFile("E:\\data\\run.txt", "E:\\data\\RUN.CFG");
    std::ifstream in(host + "/DATA/RUN.CFG", std::ios::binary);
    const std::string packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(packed.substr(0, 4), kSignature);
    auto v = OpenVirtFile("e:\\Data\\Run.cfg");
    EXPECT_EQ(v->ReadToEnd(), data);
    EXPECT_THROW(OpenVirtFile("E:\\data\\none.cfg"), EFOpenError);
}

}  // namespace
}  // namespace qva
