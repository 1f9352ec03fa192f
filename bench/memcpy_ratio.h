// The yardstick of the painting benchmarks: each reports "per_memcpy", its time divided by the
// time of copying a 32-bit framebuffer (1024 x 768 unless the benchmark says) with memcpy,
// measured in the same iterations, so figures stay comparable on a noisy shared machine. Include
// it in one benchmark file only.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qva::bench {

// Each iteration also copies a full framebuffer once (outside the timed body) so the ratio
// compares the two under the same machine load. A benchmark on a smaller screen names its
// framebuffer's pixel count.
template <class F>
void TimedAgainstMemcpy(benchmark::State& state, F&& body, size_t framebufferPixels = 1024 * 768) {
    std::vector<uint32_t> a(framebufferPixels, 0x123456), b(framebufferPixels, 0);
    double bodyNs = 0, copyNs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        body();
        auto t1 = std::chrono::steady_clock::now();
        state.PauseTiming();
        auto c0 = std::chrono::steady_clock::now();
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        auto c1 = std::chrono::steady_clock::now();
        state.ResumeTiming();
        bodyNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        copyNs += std::chrono::duration<double, std::nano>(c1 - c0).count();
    }
    state.counters["per_memcpy"] = copyNs > 0 ? bodyNs / copyNs : 0;
}

// The yardstick itself, which should report about 1.
inline void BM_FramebufferMemcpy(benchmark::State& state) {
    std::vector<uint32_t> a(1024 * 768, 0x123456), b(1024 * 768);
    TimedAgainstMemcpy(state, [&] {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
    });
}
BENCHMARK(BM_FramebufferMemcpy);

}  // namespace qva::bench
