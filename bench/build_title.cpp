// Building a title of 1,000 topics as "qvatool build-title" does: the folder of topic files read
// and parsed, every jump and markup object checked, the compressed title written. Each topic has a
// heading, a paragraph of text and three jumps to other topics. Milliseconds per build.
#include "browsing/mv_title.h"
#include "browsing/mv_title_source.h"
#include "core/files.h"
#include "app/program_start.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace qva;

namespace {

constexpr int kTopics = 1000;

std::string Context(int i) { return "_2_EN_Topic" + std::to_string(i % kTopics); }

std::string TopicFile(int i) {
    return "Context: " + Context(i) + "\nTitle: Topic " + std::to_string(i) + "\nTopicData: object " + Context(i) +
           ": TTopicInfo Desc = 'Topic " + std::to_string(i) +
           "' end\n--- NSR\n<$TFnt Font.Height = -21 Font.Style = [fsBold]$> Lesson " + std::to_string(i) +
           "\n--- Body\n<$TFnt Font.Height = -13 Font.Style = [] Font.Color = clBlack$> Every lesson comes with "
           "exercises, a dictionary, pronunciation practice and a short test at its end. <#hrt#>\n"
           "<!THotspot Caption = 'Next' HotspotType = 1 Command = '" + Context(i + 1) + "'!> <!TSrtControl!>\n"
           "<!THotspot Caption = 'Further on' HotspotType = 1 Command = '" + Context(i + 17) + "'!> <!TSrtControl!>\n"
           "<!THotspot Caption = 'Start' HotspotType = 1 Command = '" + Context(0) + "'!>\n";
}

void BM_BuildTitle1000Topics(benchmark::State& state) {
    RegisterProgramClasses();
    test::VirtualDrives drives;
    const test::TempDir& root = drives.root();
    root.MakeDirs("c/src");
    root.WriteFile("c/src/title.txt", "object Bench: TMVTitle\n  Caption = 'Bench'\nend\n");
    for (int i = 0; i < kTopics; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.topic", i);
        root.WriteFile(std::string("c/src/") + name, TopicFile(i));
    }
    size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<TMVTitle> title = ReadTitleSource("C:\\src");
        if (!CheckTitle(*title, "C:\\").empty()) {
            state.SkipWithError("the generated title has problems");
            return;
        }
        const std::string written = WriteTitle(*title, TTitleForm::CompressedBinary);
        WriteFileAtomic("C:\\title.mvt", written);
        bytes = written.size();
    }
    state.counters["title_kb"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_BuildTitle1000Topics)->Unit(benchmark::kMillisecond);

}  // namespace
