// qvatool's codec commands through the built program.
#include "support/codec_corpus.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using qva::test::TempDir;

struct TRun {
    int status;
    std::string message;
};

// Runs qvatool through std::system with stderr sent to stderr.txt in dir; env, when given, is a
// prefix of shell assignments. status is the raw return of system(), so callers only compare it
// with zero.
TRun Qvatool(const TempDir& dir, const std::string& args, const std::string& env = {}) {
    const std::string err = dir / "stderr.txt";
    const int rc = std::system((env + QVATOOL_EXE + " " + args + " 2>'" + err + "'").c_str());
    return {rc, dir.ReadFile("stderr.txt")};
}

std::string Q(const TempDir& dir, const std::string& name) { return "'" + (dir / name) + "'"; }

TEST(QvatoolCodec, PackAndUnpackFollowTheContainerRules) {
    TempDir dir;
    const std::string text = qva::testing::TextCorpus(30000);
    dir.WriteFile("big.txt", text);
    dir.WriteFile("small.txt", text.substr(0, 1000));

    ASSERT_EQ(Qvatool(dir, "pack " + Q(dir, "big.txt") + " " + Q(dir, "big.pak")).status, 0);
    const std::string packed = dir.ReadFile("big.pak");
    // A packed container starts with these four bytes and must be under half of the 30000 input
    // bytes.
    EXPECT_EQ(packed.substr(0, 4), std::string("\x2C\x91\x4A\xE3", 4));
    EXPECT_LT(packed.size(), text.size() / 2);
    ASSERT_EQ(Qvatool(dir, "unpack " + Q(dir, "big.pak") + " " + Q(dir, "big.out")).status, 0);
    EXPECT_TRUE(dir.ReadFile("big.out") == text);

    ASSERT_EQ(Qvatool(dir, "pack " + Q(dir, "small.txt") + " " + Q(dir, "small.pak")).status, 0);
    // The 1000-byte input comes out of pack unchanged, byte for byte, and unpack gives it back.
    EXPECT_EQ(dir.ReadFile("small.pak"), text.substr(0, 1000));
    ASSERT_EQ(Qvatool(dir, "unpack " + Q(dir, "small.pak") + " " + Q(dir, "small.out")).status, 0);
    EXPECT_EQ(dir.ReadFile("small.out"), text.substr(0, 1000));
}

TEST(QvatoolCodec, UnpackWritesContainersBeyondTheProgramsDataLimit) {
    // The program refuses to expand more than MaxDataSize; the authors' tool writes as it expands.
    TempDir dir;
    // The limit lives in a settings file under qva/ in dir, and dir becomes the config home only
    // for unpack. 3 << 20 is 3145728 bytes, far over 64K.
    dir.WriteFile("qva/settings.ini", "[Limits]\nMaxDataSize=64K\n");
    const std::string data = qva::testing::TextCorpus(3 << 20);
    dir.WriteFile("big.txt", data);
    const std::string env = "XDG_CONFIG_HOME='" + dir.str() + "' ";
    ASSERT_EQ(Qvatool(dir, "pack " + Q(dir, "big.txt") + " " + Q(dir, "big.pak")).status, 0);
    const TRun r = Qvatool(dir, "unpack " + Q(dir, "big.pak") + " " + Q(dir, "big.out"), env);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_TRUE(dir.ReadFile("big.out") == data);
    // A damaged container leaves no output, and an older one unchanged.
    dir.WriteFile("cut.pak", dir.ReadFile("big.pak").substr(0, 5000));
    dir.WriteFile("old.out", "old");
    EXPECT_NE(Qvatool(dir, "unpack " + Q(dir, "cut.pak") + " " + Q(dir, "old.out"), env).status, 0);
    EXPECT_EQ(dir.ReadFile("old.out"), "old");
    EXPECT_FALSE(std::filesystem::exists(dir / "old.out.part"));
}

TEST(QvatoolCodec, ImplodeAndExplodeBareStreams) {
    TempDir dir;
    const std::string data = qva::testing::MachineCodeCorpus(20000);
    dir.WriteFile("in.bin", data);
    for (const char* options : {"", "--ascii", "--dict 1024", "--ascii --dict 2048"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(Qvatool(dir, std::string("implode ") + options + " " + Q(dir, "in.bin") + " " + Q(dir, "s")).status, 0);
        const std::string stream = dir.ReadFile("s");
        // The first byte of an imploded stream is 1 with --ascii and 0 without. explode gets no
        // options and must restore the input from the stream alone.
        EXPECT_EQ(stream[0], std::string(options).find("ascii") != std::string::npos ? 1 : 0);
        ASSERT_EQ(Qvatool(dir, "explode " + Q(dir, "s") + " " + Q(dir, "out.bin")).status, 0);
        EXPECT_TRUE(dir.ReadFile("out.bin") == data);
    }
}

TEST(QvatoolCodec, FailuresGiveAMessageAndNonZeroExit) {
    TempDir dir;
    const std::string text = qva::testing::TextCorpus(30000);
    dir.WriteFile("big.txt", text);
    ASSERT_EQ(Qvatool(dir, "pack " + Q(dir, "big.txt") + " " + Q(dir, "big.pak")).status, 0);
    dir.WriteFile("cut.pak", dir.ReadFile("big.pak").substr(0, 3000));

    struct Case {
        std::string args;
        std::string message;
    };
    // Every case names x as its output. The text file, not being an imploded stream, is refused as
    // explode input, and a dictionary of 3000 is refused where 1024 and 2048 were accepted.
    const Case cases[] = {
        {"unpack " + Q(dir, "cut.pak") + " " + Q(dir, "x"), "qvatool: PKWareError \"ABORT\"\n"},
        {"explode " + Q(dir, "big.txt") + " " + Q(dir, "x"), "qvatool: PKWareError \"INVALID_DICTSIZE\"\n"},
        {"pack " + Q(dir, "big.txt") + " " + Q(dir, "big.txt"), "is the input file"},
        {"pack " + Q(dir, "missing.txt") + " " + Q(dir, "x"), "missing.txt"},
        {"implode --dict 3000 " + Q(dir, "big.txt") + " " + Q(dir, "x"), "3000"},
    };
    for (const auto& c : cases) {
        const TRun r = Qvatool(dir, c.args);
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.args << ": " << r.message;
    }
    // Packing onto big.txt was refused, so it must still hold the corpus.
    EXPECT_TRUE(dir.ReadFile("big.txt") == text) << "a refused command damaged its input";
    EXPECT_FALSE(std::filesystem::exists(dir / "x")) << "a failed command left output behind";
}

}  // namespace
