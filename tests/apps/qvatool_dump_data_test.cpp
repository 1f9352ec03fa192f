// qvatool dump on the data files of courses: translation files (plain or compressed, --as
// translations) and media scripts through the class registry.
#include "media/sentence_translations.h"
#include "runtime/compressed_stream.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs qvatool as its own program, puts its output in out and returns its exit code.
int RunTool(const std::string& args, std::string& out) {
    const auto run = qva::test::RunProgram(std::string(QVATOOL_EXE) + " " + args);
    out = run.output;
    return run.code;
}

}  // namespace

TEST(QvatoolDumpData, TranslationsPlainAndCompressedPrintTheSameLines) {
    qva::test::TempDir dir;
    qva::TStringStream plain;
    qva::SaveSentTrans({{12, "Dobry den"}, {13, "Line\r\nbreak"}}, plain);
    qva::TStringStream src(plain.DataString()), packed;
    qva::CompressStream(src, packed);
    dir.WriteFile("plain.bin", plain.DataString());
    dir.WriteFile("packed.bin", packed.DataString());
    std::string a, b;
    EXPECT_EQ(RunTool("dump --as translations " + (dir / "plain.bin"), a), 0) << a;
    // Each sentence prints as its id, a tab and its text, with CR and LF written as backslash-r
    // and backslash-n so the sentence stays on one line.
    EXPECT_EQ(a, "12\tDobry den\n13\tLine\\r\\nbreak\n");
    EXPECT_EQ(RunTool("dump --as translations " + (dir / "packed.bin"), b), 0) << b;
    // The CompressStream copy must dump to the same lines.
    EXPECT_EQ(a, b);

    // Twenty bytes of the plain file are refused as damaged, and an unknown --as kind also exits
    // non-zero.
    dir.WriteFile("cut.bin", plain.DataString().substr(0, 20));
    EXPECT_NE(RunTool("dump --as translations " + (dir / "cut.bin"), a), 0);
    EXPECT_NE(a.find("Damaged translation file"), std::string::npos) << a;
    EXPECT_NE(RunTool("dump --as nothing " + (dir / "plain.bin"), a), 0);
}

TEST(QvatoolDumpData, MediaScriptsAreReadThroughTheRegistry) {
    qva::test::TempDir dir;
    dir.WriteFile("Lesson.Msc", "object TMediaScript\n  object TNSBookmark\n    Id = 'S1'\n    Time = 1.5\n  end\nend\n");
    std::string out;
    EXPECT_EQ(RunTool("dump " + (dir / "Lesson.Msc"), out), 0) << out;
    // Without --as, the .Msc text is read through the class registry and printed with its property
    // values.
    EXPECT_NE(out.find("Time = 1.5"), std::string::npos) << out;
}
