// Undo on the colouring page through the whole app: the frame in which undo takes back a fill of the
// page's background or a long stroke, against the 1/60 s a frame may take ("of_budget"), and what the
// history holds ("history_kb").
//   build/default/bench/tunas-bench --benchmark_filter=Undo

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "colouring/paper.h"
#include "headless/headless_app.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameBudget = 1.0 / 60;
const tunas::Vec2 kBackground{1000, 450};  // outside the picture: a fill there covers most of the page

// The colouring page with the bucket ready.
struct Page {
    Page() : app(tunas::default_assets_folder(), settings()) {
        app.start("rm_main");
        app.game().go_to_screen("lvlMaster");
        app.frames(3);
        app.tap("HUD_btnLevel");
        app.frames(400);  // the pre-scan
    }
    static tunas::Settings settings() {
        tunas::Settings s;
        s.values = {{"bucket_mode", "2"}, {"bucket_size", "4"}};
        return s;
    }
    tunas::colouring::PaperHistory& history() {
        return tunas::colouring::find_paper(app.game())->paper().history();
    }
    // Presses undo and times the frame of the release, in which it acts.
    double undo_seconds() {
        app.press(*app.centre_of("HUDbtn_undo"));
        app.frames(1);
        app.release();
        const auto t0 = Clock::now();
        app.frames(1);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
    tunas::HeadlessApp app;
};

void UndoBackgroundFill(benchmark::State& state) {
    Page page;
    page.app.tap("Bucket");
    auto swatches = page.app.game().all("Bucket_Colors");
    double worst = 0, total = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.app.tap(swatches[size_t(n % 2)]->pos + tunas::Vec2{10, 10});
        page.app.tap(kBackground);
        state.ResumeTiming();
        const double t = page.undo_seconds();
        worst = std::max(worst, t), total += t, ++n;
    }
    state.counters["undo_ms"] = total / n * 1e3;
    state.counters["of_budget"] = worst / kFrameBudget;
    // Twenty fills of the background, in two colours by turns, kept for undo.
    for (int i = 0; i < 20; ++i) {
        page.app.tap(swatches[size_t(i % 2)]->pos + tunas::Vec2{10, 10});
        page.app.tap(kBackground);
    }
    state.counters["history_kb_20_fills"] = double(page.history().bytes()) / 1024;
}
BENCHMARK(UndoBackgroundFill)->Iterations(20)->Unit(benchmark::kMillisecond);

// A stroke held for ten seconds, zigzagging over the whole page, taken back in one frame.
void UndoLongStroke(benchmark::State& state) {
    double worst = 0, total = 0, kb = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Page page;
        page.app.press({100, 100});
        for (int f = 0; f < 600; ++f)
            page.app.move({100 + 1000 * std::fabs(std::sin(f * 0.05)), 40 + f * 0.8}), page.app.frames(1);
        page.app.release();
        page.app.frames(1);
        kb = double(page.history().bytes()) / 1024;
        state.ResumeTiming();
        const double t = page.undo_seconds();
        worst = std::max(worst, t), total += t, ++n;
    }
    state.counters["undo_ms"] = total / n * 1e3;
    state.counters["of_budget"] = worst / kFrameBudget;
    state.counters["history_kb"] = kb;
}
BENCHMARK(UndoLongStroke)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
