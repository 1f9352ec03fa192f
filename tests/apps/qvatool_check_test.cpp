// qvatool check on the sample CD the build writes: clean as built; on a copy damaged in ten ways,
// each damage found and named by its file, and nothing else reported.
#include "app/program_start.h"
#include "browsing/mv_title.h"
#include "core/stream.h"
#include "media/sentence_translations.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qva::test::RunProgram;
using qva::test::TempDir;

const std::string kData = "QVA/QVA/QVADemo/";

qva::test::ProgramRun Check(const std::string& folder, const TempDir& home) {
    // Private user folders: the check maps the user's drive as the program does.
    return RunProgram("XDG_DATA_HOME='" + home / "data" + "' XDG_CONFIG_HOME='" + home / "config" + "' '" + QVATOOL_EXE +
                      "' check '" + folder + "'");
}

// A last line without a newline is kept, and a trailing newline adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Only the first occurrence is replaced. ASSERT_NE ends just this helper, but the test still
// fails, and the loop's SCOPED_TRACE names the damage.
void Replace(const TempDir& cd, const std::string& file, const std::string& from, const std::string& to) {
    std::string bytes = cd.ReadFile(file);
    const size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    bytes.replace(at, from.size(), to);
    cd.WriteFile(file, bytes);
}

// fs::remove returns false when the file was not there, so removing a path the sample lacks fails.
void Remove(const TempDir& cd, const std::string& file) { ASSERT_TRUE(fs::remove(cd.path() / file)) << file; }

// A damage done to the copy, and the start of the line that must name it ("FILE: what").
struct Damage {
    const char* What;
    std::function<void(const TempDir&)> Do;
    // Finding is a prefix: a line matches when it starts with it. Its text before the first colon
    // is the file used to account for every reported line.
    std::string Finding;
};

TEST(QvatoolCheck, TheSampleCdIsClean) {
    TempDir home;
    const auto run = Check(QVA_SAMPLE_CD, home);
    EXPECT_EQ(run.code, 0) << run.output;
    // A clean CD gives exit code 0 and exactly one line: the folder and no problems found.
    EXPECT_EQ(Lines(run.output), std::vector<std::string>{std::string(QVA_SAMPLE_CD) + ": no problems found"});
}

TEST(QvatoolCheck, EachDamageIsFoundAndNamed) {
    // The title and translation damages parse and rewrite files in this process, not through
    // qvatool.
    qva::RegisterProgramClasses();
    const std::vector<Damage> damages = {
        {"a form naming an unknown class",
         [](const TempDir& cd) { Replace(cd, kData + "EN/Home/HomeF.dfm", "TBmpArray", "TBmpArrax"); },
         kData + "EN/Home/HomeF.dfm: Class TBmpArrax not found"},
        {"a missing skin bitmap", [](const TempDir& cd) { Remove(cd, kData + "Default/Design/Picts/HorniLista/Buttons.bmp"); },
         kData + "Default/Main/DemoMain.dfm: TopBtns.FileName names \"Default\\Design\\Picts\\HorniLista\\Buttons.bmp\", which is not on the CD"},
        {"a broken jump in a topic",
         [](const TempDir& cd) {
             const std::string file = kData + "EN/mv/QvaDem1.m14";
             std::unique_ptr<qva::TMVTitle> title = qva::ReadTitle(cd.ReadFile(file));
             qva::TMVTopic* home = title->Topic(title->IndexOf("_0_MainContents"));
             const size_t at = home->Body.find("Command = '_1_EN_Catalog'");
             ASSERT_NE(at, std::string::npos);
             // "Command = '_1_EN_Catalog'" is 25 characters, and the replacement has the same
             // length.
             home->Body.replace(at, 25, "Command = '_1_EN_Katalog'");
             cd.WriteFile(file, qva::WriteTitle(*title, qva::TTitleForm::CompressedBinary));
         },
         kData + "EN/mv/QvaDem1.m14: topic \"_0_MainContents\": jump to \"_1_EN_Katalog\", which is no topic"},
        {"a broken jump in the outline",
         [](const TempDir& cd) { Replace(cd, kData + "CZ/navigate/outline.otx", "CtxStr = '_1_EN_Demos'", "CtxStr = '_1_EN_Demo'"); },
         kData + "CZ/navigate/outline.otx: node "},
        {"a missing slide", [](const TempDir& cd) { Remove(cd, kData + "Default/Slides/Lexor/02.bmp"); },
         kData + "Default/_Wav/Lexor/Lexor.Dfx: part \"2\": no slide \"Slides\\Lexor\\02.bmp\" in \"EN\" or \"Default\""},
        {"bookmarks out of order",
         [](const TempDir& cd) {
             // The narration's times come from the synthesiser: the third bookmark is moved before
             // the first, whatever they are.
             const std::string file = kData + "Default/_Wav/Courses/Courses.Msc";
             std::string text = cd.ReadFile(file);
             size_t at = text.find("Time = ");
             // The first find gives the first "Time = ", and the loop moves twice more to the
             // third. The rest of that line is replaced, so it reads Time = 0.1.
             for (int i = 0; i < 2 && at != std::string::npos; ++i) at = text.find("Time = ", at + 1);
             ASSERT_NE(at, std::string::npos);
             text.replace(at, text.find('\n', at) - at, "Time = 0.1");
             cd.WriteFile(file, text);
         },
         kData + "Default/_Wav/Courses/Courses.Msc: bookmark \"3\" at 0.10 s comes after \"2\" at "},
        {"a bookmark past the sound's end",
         [](const TempDir& cd) {
             const std::string file = kData + "Default/_Wav/Lexor/Lexor.Msc";
             std::string text = cd.ReadFile(file);
             const size_t last = text.rfind("Time = ");
             ASSERT_NE(last, std::string::npos);
             // Only the seven characters "Time = " are replaced, so the old number stays behind
             // 900. Time = 12.5 would become Time = 90012.5, which is why the finding ends at 900.
             text.replace(last, 7, "Time = 900");
             cd.WriteFile(file, text);
         },
         kData + "Default/_Wav/Lexor/Lexor.Msc: bookmark \"Konec\" at 900"},
        {"a translation file one sentence short",
         [](const TempDir& cd) {
             const std::string file = kData + "CZ/_Courses.bin";
             qva::TStringStream in(cd.ReadFile(file));
             qva::TVivexSentTrans sentences;
             sentences.LoadFromStream(in);
             std::vector<qva::TSentItem> items;
             // Copies every sentence but the last, so the file is one sentence short of the sound
             // text.
             for (int i = 0; i + 1 < sentences.Count(); ++i) items.push_back(sentences.Items(i));
             qva::TStringStream out;
             qva::SaveSentTrans(items, out);
             cd.WriteFile(file, out.DataString());
         },
         kData + "CZ/_Courses.bin: holds 3 sentences, the sound text " + kData + "Default/_Wav/Courses/Courses.Dfx has 4"},
        {"a run configuration target outside its root",
         [](const TempDir& cd) { Replace(cd, "QVA/VX5/run.cfg", "Path = 'data\\lessons.txt'", "Path = 'data\\lessons.txt=..\\..\\lessons.txt'"); },
         "QVA/VX5/run.cfg: item \"data\\lessons.txt=..\\..\\lessons.txt\": File \"..\\..\\lessons.txt\" may not be installed outside"},
        {"an unreadable outline", [](const TempDir& cd) { cd.WriteFile(kData + "EN/navigate/outline.otx", "object Outline: TObjectOutline\n  object TJumpNode\n"); },
         kData + "EN/navigate/outline.otx: "},
        {"a missing title picture", [](const TempDir& cd) { Remove(cd, kData + "EN/mv/Pict/Banner.bmp"); },
         kData + "EN/mv/QvaDem1.m14: topic \"_0_MainContents\": picture "},
    };

    TempDir home, cd;
    // All damages go into one copy, so a single check run must report each of them.
    fs::copy(QVA_SAMPLE_CD, cd.path(), fs::copy_options::recursive);
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.What);
        damage.Do(cd);
    }
    const auto run = Check(cd.str(), home);
    EXPECT_EQ(run.code, 1) << run.output;
    const std::vector<std::string> lines = Lines(run.output);
    for (const Damage& damage : damages) {
        bool found = false;
        // rfind(x, 0) == 0 tests whether the line starts with x.
        for (const std::string& line : lines) found = found || line.rfind(damage.Finding, 0) == 0;
        EXPECT_TRUE(found) << damage.What << ": no line starts with\n  " << damage.Finding << "\n" << run.output;
    }
    // Every line but the summary comes from one of the damages.
    for (const std::string& line : lines) {
        // Lines starting with qvatool: are the summary and need no damage.
        if (line.rfind("qvatool: ", 0) == 0) continue;
        bool explained = false;
        // A line is explained when it starts with a finding's file part, the text before its first
        // colon. For example, QVA/QVA/QVADemo/EN/mv/QvaDem1.m14 covers both the topic and the
        // picture damages.
        for (const Damage& damage : damages) explained = explained || line.find(damage.Finding.substr(0, damage.Finding.find(':'))) == 0;
        EXPECT_TRUE(explained) << line;
    }
}

}  // namespace
