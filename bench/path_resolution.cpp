// Warm resolution of Windows paths on a tree of 10,000 files whose names mix letter case, asked in
// another case than the host spelling. The "rescans" counter is the number of folder listings
// made while measuring: the cache must make it 0 for warm look-ups.
#include "core/drives.h"
#include "core/strings.h"
#include "platform/host_files.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace qva;

struct Tree {
    test::VirtualDrives drives;
    std::vector<std::string> queries;

    Tree() {
        const std::string root = drives.MountDrive('E');
        // 20 folders x 10 sub-folders x 50 files.
        for (int a = 0; a < 20; ++a) {
            const std::string top = "Course" + std::to_string(a) + "Data";
            for (int b = 0; b < 10; ++b) {
                const std::string sub = top + "/LangFolder" + std::to_string(b);
                drives.root().MakeDirs("E/" + sub);
                for (int c = 0; c < 50; ++c) {
                    const std::string name = "Slide" + std::to_string(c) + "Part.Dfx";
                    drives.root().WriteFile("E/" + sub + "/" + name, "");
                    // Ask in another case than the host spelling.
                    queries.push_back("E:\\" + UpperCase("Course" + std::to_string(a) + "Data") + "\\langfolder" +
                                      std::to_string(b) + "\\" + (c % 2 ? LowerCase(name) : UpperCase(name)));
                }
            }
        }
    }
};

Tree& TheTree() {
    static Tree tree;
    return tree;
}

void BM_WarmResolve(benchmark::State& state) {
    Tree& tree = TheTree();
    for (const std::string& q : tree.queries) Drives().Resolve(q);  // warm the cache
    const uint64_t listingsBefore = platform::ListFolderCount();
    size_t i = 0;
    for (auto _ : state) {
        TResolvedPath r = Drives().Resolve(tree.queries[i]);
        if (!r.exists) state.SkipWithError("a file of the tree was not found");
        benchmark::DoNotOptimize(r);
        if (++i == tree.queries.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rescans"] = static_cast<double>(platform::ListFolderCount() - listingsBefore);
}
BENCHMARK(BM_WarmResolve);

// The whole tree from an empty cache: each folder is read once (221 listings), then every look-up
// is warm.
void BM_ColdTree(benchmark::State& state) {
    Tree& tree = TheTree();
    uint64_t listings = 0;
    for (auto _ : state) {
        Drives().InvalidateCache();
        const uint64_t before = platform::ListFolderCount();
        for (const std::string& q : tree.queries) benchmark::DoNotOptimize(Drives().Resolve(q));
        listings = platform::ListFolderCount() - before;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tree.queries.size()));
    state.counters["listings"] = static_cast<double>(listings);
}
BENCHMARK(BM_ColdTree)->Unit(benchmark::kMillisecond);

}  // namespace
