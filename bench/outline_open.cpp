// Opening the catalogue outline: a 1,000-node tree (10 top-level entries of 9 branches of 10
// leaves, jump entries all) read from its file on a virtual drive into a fresh outline, rows laid
// out, in each form an outline file comes in: object text (".otx"), binary with the nodes as child
// objects, and the older binary node lists "Nodes" and "BinNodes" (".dfm"). Milliseconds per open.
#include "browsing/outline_object.h"
#include "core/drives.h"
#include "support/outline_files.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

using namespace qva;

namespace {

std::vector<test::OutlineNodeEntry> ThousandNodes() {
    std::vector<test::OutlineNodeEntry> top;
    int n = 0;
    auto entry = [&](const std::string& kind) {
        ++n;
        return test::OutlineNodeEntry{"TJumpNode", kind + " entry " + std::to_string(n), "_2_EN_Topic" + std::to_string(n), 3, {}};
    };
    for (int i = 0; i < 10; ++i) {
        top.push_back(entry("Course"));
        for (int j = 0; j < 9; ++j) {
            top.back().Children.push_back(entry("Level"));
            for (int k = 0; k < 10; ++k) top.back().Children.back().Children.push_back(entry("Lesson"));
        }
    }
    return top;
}

struct OutlineFiles {
    test::VirtualDrives drives;
    std::string host = drives.MountDrive('E');

    OutlineFiles() {
        RegisterOutlineClasses();
        const std::vector<test::OutlineNodeEntry> nodes = ThousandNodes();
        Write("nodes.dfm", test::OutlineNodesStream(nodes));
        Write("binnodes.dfm", test::OutlineBinNodesStream(nodes));
        // The child-object forms as the outline itself writes them.
        TObjectOutline outline(nullptr);
        outline.LoadFromFile("E:\\nodes.dfm");
        outline.SaveToFile("E:\\outline.otx");
        outline.SaveToFile("E:\\outline.dfm");
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(host + "/" + name, std::ios::binary) << bytes;
    }
};

void Open(benchmark::State& state, const char* file) {
    OutlineFiles files;
    int nodes = 0;
    for (auto _ : state) {
        TObjectOutline outline(nullptr);
        outline.LoadFromFile(file);
        benchmark::DoNotOptimize(outline.RowCount());
        state.PauseTiming();
        nodes = 0;
        outline.ForEachNode(nullptr, [&](TOutlineNode*) {
            ++nodes;
            return fe_Continue;
        });
        state.ResumeTiming();
    }
    if (nodes != 1000) state.SkipWithError(("read " + std::to_string(nodes) + " nodes, not 1000").c_str());
    state.counters["nodes"] = nodes;
}

BENCHMARK_CAPTURE(Open, ObjectText, "E:\\outline.otx")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, BinaryChildObjects, "E:\\outline.dfm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, BinaryNodes, "E:\\nodes.dfm")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Open, BinaryBinNodes, "E:\\binnodes.dfm")->Unit(benchmark::kMillisecond);

}  // namespace
