// The cost of one whole frame of the busiest screen, beside the cost of copying one full frame.
//   build/default/bench/tunas-bench --benchmark_filter=Frame
// Compare Frame/<screen> with FullFrameCopy in the same run: the ratio is what matters.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "headless/headless_app.h"

namespace {

void FullFrameCopy(benchmark::State& state) {
    std::vector<uint32_t> from(1280 * 720, 0xff336699u), to(1280 * 720);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FullFrameCopy);

void Frame(benchmark::State& state, const char* screen) {
    tunas::HeadlessApp app(tunas::default_assets_folder());
    app.start(screen);
    app.frames(2);
    for (auto _ : state) app.frames(1);
}
BENCHMARK_CAPTURE(Frame, start_screen, "rm_mulai");
BENCHMARK_CAPTURE(Frame, main_menu, "rm_main");
BENCHMARK_CAPTURE(Frame, letter_cards, "rm_huruf_manual");
BENCHMARK_CAPTURE(Frame, arabic_letter_cards, "rm_hijaiyah_manual");
BENCHMARK_CAPTURE(Frame, song_list, "rm_menu1");

}  // namespace
