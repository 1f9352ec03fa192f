/*
 * Runs qvatool's txt2bin and bin2txt as a separate program on files in a temporary folder. A text
 * form becomes a binary form starting with TPF0 and converts back to the same text, with or
 * without a resource header in front. Malformed text, two top-level objects, a bad value type and
 * a missing file each end with a non-zero exit and a message. Where the tests check, no output
 * file remains.
 */
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using ToolRun = qva::test::ProgramRun;

ToolRun Qvatool(const std::string& args) { return qva::test::RunProgram(std::string(QVATOOL_EXE) + " " + args); }

std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class QvatoolConvert : public ::testing::Test {
protected:
    std::string P(const char* name) const { return (dir_ / name).string(); }
    void Write(const char* name, const std::string& data) const {
        std::ofstream f(dir_ / name, std::ios::binary);
        f << data;
    }
    qva::test::TempDir temp_;
    // dir_ is initialised from temp_, which works because temp_ is declared, and so constructed,
    // first.
    fs::path dir_ = temp_.path();
};

TEST_F(QvatoolConvert, RoundTripWithAndWithoutResourceHeader) {
    const std::string text = "object Form1: TForm1\r\n  Caption = 'Hello'\r\n  object B: TButton\r\n  end\r\nend\r\n";
    Write("form.txt", text);
    ToolRun r = Qvatool("txt2bin " + P("form.txt") + " " + P("form.bin"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read(dir_ / "form.bin").substr(0, 4), "TPF0");
    r = Qvatool("bin2txt " + P("form.bin") + " " + P("back.txt"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read(dir_ / "back.txt"), text);

    r = Qvatool("txt2bin --resource-header " + P("form.txt") + " " + P("form.res"));
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string res = Read(dir_ / "form.res");
    // The first 11 header bytes are fixed. From byte 16 on, the .res file is exactly the plain
    // binary form, and bin2txt reads either.
    EXPECT_EQ(res.substr(0, 11), std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 12).substr(0, 11));
    EXPECT_EQ(res.substr(16), Read(dir_ / "form.bin"));
    r = Qvatool("bin2txt " + P("form.res") + " " + P("back2.txt"));
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Read(dir_ / "back2.txt"), text);
}

TEST_F(QvatoolConvert, FailuresExitNonZeroWithOneLineAndWriteNothing) {
    Write("bad.txt", "object A: TA\n  X = ?\nend\n");
    ToolRun r = Qvatool("txt2bin " + P("bad.txt") + " " + P("bad.bin"));
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.output, "qvatool: " + P("bad.txt") + ": Line 2: Invalid property value\n");
    EXPECT_FALSE(fs::exists(dir_ / "bad.bin"));

    Write("two.txt", "object A: TA\nend\nobject B: TB\nend\n");
    r = Qvatool("txt2bin " + P("two.txt") + " " + P("two.bin"));
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(r.output, "qvatool: " + P("two.txt") + ": more than one object block\n");

    Write("bad.bin", std::string("TPF0\x02TA\x00\x01X\x63", 11));
    r = Qvatool("bin2txt " + P("bad.bin") + " " + P("bad.txt2"));
    EXPECT_NE(r.code, 0);
    // The byte at offset 10 is 0x63, that is 99, which the reader refuses as a value type.
    EXPECT_EQ(r.output, "qvatool: " + P("bad.bin") + ": Offset 10: Invalid value type 99\n");
    EXPECT_FALSE(fs::exists(dir_ / "bad.txt2"));

    r = Qvatool("bin2txt " + P("missing.bin") + " " + P("x.txt"));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.output.find("Cannot open file"), std::string::npos) << r.output;
}

}  // namespace
