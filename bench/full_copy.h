#pragma once
// The yardstick of the benchmarks: copying one full 1280 x 720 frame, measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tunas::bench {

// Median cost of one full-frame copy, in seconds.
inline double full_frame_copy_seconds() {
    std::vector<uint32_t> from(1280 * 720, 0xff336699u), to(1280 * 720);
    std::vector<double> runs;
    for (int i = 0; i < 201; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::nth_element(runs.begin(), runs.begin() + 100, runs.end());
    return runs[100];
}

}  // namespace tunas::bench
