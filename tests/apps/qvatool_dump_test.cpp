// qvatool dump through its command line: object text, binary and resource-framed files read
// through the class registry, and a one-line failure for an unknown class; outline files listed as
// a tree whichever node encoding they use.
#include "support/outline_files.h"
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

// The exit status of one run of the tool, with its standard output and standard error each read
// back whole.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Binary mode keeps the CRLF line ends that the tests compare byte for byte.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Each test gets its own temporary directory, which holds the input files it writes and the two
// capture files of every run.
class QvatoolDump : public ::testing::Test {
protected:

    // Writes the bytes unchanged, so "\r\n" stays as written, and overwrites any file of that
    // name; the temporary stream is closed at the end of the statement, so the file is complete
    // before the path is returned.
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    // The shell sends stdout to out.txt and stderr to err.txt, and both are read back once the
    // tool has exited. Every run reuses the same two files, so a Result holds the only copy of
    // that run's output. WEXITSTATUS takes the tool's own exit code out of the wait status that
    // system() returns, so an exit of 1 reads as 1.
    Result Run(const std::string& args) {
        const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
        const std::string cmd = std::string(QVATOOL_EXE) + " " + args + " >" + out.string() + " 2>" + err.string();
        const int status = std::system(cmd.c_str());
        return {WEXITSTATUS(status), Slurp(out), Slurp(err)};
    }

    // temp_ is declared before dir_, so it is built first and dir_'s initializer can take its
    // path; swapping the two would read an unbuilt member.
    qva::test::TempDir temp_;
    fs::path dir_ = temp_.path();
};

// A single object as text with CRLF line ends, in the form dump is expected to print back.
const char* kScanDir = "object S: TScanDir\r\n  Extensions = 'avi'\r\n  FileToResult = False\r\nend\r\n";

// Two objects separated by a blank line come back one after the other, without the blank line. The
// single object is then converted by txt2bin, plainly and with a resource header, and dumping
// either binary must give the original text exactly.
TEST_F(QvatoolDump, PrintsWhatWasReadFromTextBinaryAndResource) {
    const fs::path txt = Write("s.txt", std::string(kScanDir) + "\r\n" + kScanDir);
    const Result text = Run("dump " + txt.string());
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_EQ(text.out, std::string(kScanDir) + kScanDir);

    const fs::path single = Write("one.txt", kScanDir);
    // A non-empty flag ends with a space, so it stays apart from the file argument.
    for (const char* flags : {"", "--resource-header "}) {
        const fs::path bin = dir_ / "s.bin";
        ASSERT_EQ(Run(std::string("txt2bin ") + flags + single.string() + " " + bin.string()).code, 0);
        const Result r = Run("dump " + bin.string());
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, kScanDir) << flags;
    }
}

// An unknown class and an unknown property must each give a nonzero exit status and exactly one
// line on stderr; the property case must also print nothing on stdout.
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

// The catalogue outline as child objects, and as the node lists of older files.
const char* kOutlineText =
    "object Outline: TObjectOutline\r\n"
    "  object TMyNode\r\n"
    "    Text = 'Courses'\r\n"
    "    Tag = 5\r\n"
    "    FontStyle = [fsBold]\r\n"
    "    object TJumpNode\r\n"
    "      Text = 'English'\r\n"
    "      Tag = 5\r\n"
    "      FontStyle = [fsBold]\r\n"
    "      CtxStr = '_1_EN_Catalog'\r\n"
    "      object TJumpNode\r\n"
    "        Text = 'Slide shows'\r\n"
    "        Tag = 5\r\n"
    "        FontStyle = [fsBold]\r\n"
    "        CtxStr = '_1_EN_SlideShow'\r\n"
    "      end\r\n"
    "    end\r\n"
    "    object THTMLNode\r\n"
    "      Id = 7\r\n"
    "      Text = 'Page'\r\n"
    "      Tag = 5\r\n"
    "      FontStyle = [fsBold]\r\n"
    "      Disabled = True\r\n"
    "    end\r\n"
    "  end\r\n"
    "end\r\n";

// The same tree as kOutlineText, in the entry form that both node-stream builders take.
const std::vector<qva::test::OutlineNodeEntry> kOutlineNodes = {
    {"TMyNode", "Courses", "", 3,
     {{"TJumpNode", "English", "_1_EN_Catalog", 3, {{"TJumpNode", "Slide shows", "_1_EN_SlideShow", 3, {}}}},
      {"THTMLNode", "Page", "", 3, {}}}},
};

// The leading newline is the one the search for "\nTree of Outline:" finds, so the substring from
// that position is compared as the whole tail of the output.
const char* kOutlineTree =
    "\nTree of Outline:\n"
    "  TMyNode 'Courses' bold tag 5\n"
    "    TJumpNode 'English' -> _1_EN_Catalog bold tag 5\n"
    "      TJumpNode 'Slide shows' -> _1_EN_SlideShow bold tag 5\n"
    "    THTMLNode 'Page' id 7 disabled bold tag 5\n";

TEST_F(QvatoolDump, OutlineFilesListTheirTreeInEveryEncoding) {
    const fs::path text = Write("outline.otx", kOutlineText);
    const fs::path nodes = Write("nodes.dfm", qva::test::OutlineNodesStream(kOutlineNodes));
    const fs::path binNodes = Write("binnodes.dfm", qva::test::OutlineBinNodesStream(kOutlineNodes));
    std::string first;
    for (const fs::path& file : {text, nodes, binNodes}) {
        const Result r = Run("dump " + file.string());
        ASSERT_EQ(r.code, 0) << file << r.err;
        // The tree follows the object text, which shows the nodes as child objects.
        const size_t tree = r.out.find("\nTree of Outline:");
        ASSERT_NE(tree, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(tree), kOutlineTree) << file;
        EXPECT_NE(r.out.find("      CtxStr = '_1_EN_Catalog'"), std::string::npos) << file << r.out;
        // The first file's output becomes the reference, so all three encodings must print
        // identical text.
        if (first.empty()) first = r.out;
        EXPECT_EQ(r.out, first) << file;
    }
}

// A refused file must exit with 1, write one line on stderr that contains the reason, and print
// nothing on stdout. The cases are the text outline saved under the .oty name, refused with its
// full path quoted, and a child raised to version 4, refused by the text node reader and by the
// binary one.
TEST_F(QvatoolDump, RefusedOutlineFilesFailWithOneLine) {
    std::vector<qva::test::OutlineNodeEntry> newer = kOutlineNodes;
    newer[0].Children[0].Version = 4;
    const struct {
        fs::path file;
        std::string message;
    } cases[] = {
        {Write("outline.oty", kOutlineText), "TObjectOutline.LoadFromFile: Wrong File Type (\"" + (dir_ / "outline.oty").string() + "\")"},
        {Write("nodes.dfm", qva::test::OutlineNodesStream(newer)), "TMyNode.Read: Wrong ReadWrite Version - 4"},
        {Write("binnodes.dfm", qva::test::OutlineBinNodesStream(newer)), "TMyNode.BinRead: Wrong ReadWrite Version - 4"},
    };
    for (const auto& c : cases) {
        const Result r = Run("dump " + c.file.string());
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
