// qvatool dump through its command line: object text, binary and resource-framed files read
// through the class registry, and a one-line failure for an unknown class.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
    int code;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class QvatoolDump : public ::testing::Test {
protected:

    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    Result Run(const std::string& args) {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        const std::string cmd = std::string(QVATOOL_EXE) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        return {WEXITSTATUS(status), Slurp(out), Slurp(err)};
    }

    qva::test::TempDir temp_;
    fs::path dir_ = temp_.path();
};

const char* kScanDir = "object S: TScanDir\r\n  Extensions = 'avi'\r\n  FileToResult = False\r\nend\r\n";

TEST_F(QvatoolDump, PrintsWhatWasReadFromTextBinaryAndResource) {
    const fs::path txt = Write("s.txt", std::string(kScanDir) + "\r\n" + kScanDir);
    const Result text = Run("dump " + txt.string());
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out, std::string(kScanDir) + kScanDir);

    const fs::path single = Write("one.txt", kScanDir);
    for (const char* flags : {"", "--resource-header "}) {
        const fs::path bin = dir_ / "s.bin";
        ASSERT_EQ(Run(std::string("txt2bin ") + flags + single.string() + " " + bin.string()).code, 0);
        const Result r = Run("dump " + bin.string());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, kScanDir) << flags;
    }
}

TEST_F(QvatoolDump, UnknownClassOrPropertyFailsWithOneLine) {
    const fs::path bad = Write("bad.txt", "object S: TNoSuchThing\r\nend\r\n");
    Result r = Run("dump " + bad.string());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("Class TNoSuchThing not found"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const fs::path badProp = Write("badprop.txt", "object S: TScanDir\r\n  Colour = 1\r\nend\r\n");
    r = Run("dump " + badProp.string());
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("Error reading S.Colour: Property Colour does not exist"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
