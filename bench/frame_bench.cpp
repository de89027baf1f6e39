// The cost of one frame of the app's screens, as a multiple of copying one full 1280 x 720 frame, both
// measured in the same run (the "full_copies" counter; "copy_us" is the copy itself).
//   build/default/bench/tunas-bench --benchmark_filter='Frame|FullFrameCopy'

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/full_copy.h"
#include "colouring/paper.h"
#include "headless/headless_app.h"
#include "runtime/random.h"

namespace {

using Clock = std::chrono::steady_clock;

using tunas::bench::full_frame_copy_seconds;

void FullFrameCopy(benchmark::State& state) {
    std::vector<uint32_t> from(1280 * 720, 0xff336699u), to(1280 * 720);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FullFrameCopy);

// How a screen is shown while it is measured.
struct Shown {
    const char* screen;
    const char* message = nullptr;  // open over it
    const char* tapped = nullptr;   // tapped first (the adult check over the parents' page)
    bool whole = false;             // every frame drawn whole, as if everything had changed
};

bool open(tunas::HeadlessApp& app, const Shown& shown) {
    app.start(shown.screen);
    if (shown.message) app.game().show_message(shown.message);
    app.frames(2);
    return !shown.tapped || app.tap(shown.tapped);
}

std::unique_ptr<tunas::HeadlessApp> fresh_app() {
    tunas::Settings settings;
    settings.values["parental_gate"] = "on";
    return std::make_unique<tunas::HeadlessApp>(tunas::default_assets_folder(), settings);
}

// A quiz ends by itself when its clock runs out (its time-out message open); a fresh app then opens it
// again, off the clock, so every timed frame is a frame of the screen named as it first stands.
void frames(benchmark::State& state, Shown shown) {
    auto app_ptr = fresh_app();
    if (!open(*app_ptr, shown)) state.SkipWithError("nothing to tap");
    const double copy = full_frame_copy_seconds();
    double paused = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        tunas::HeadlessApp& app = *app_ptr;
        if (shown.whole) app.game().redraw_all();
        app.frames(1);
        if (app.game().screen().name == shown.screen) continue;
        state.PauseTiming();
        const auto p0 = Clock::now();
        app_ptr = fresh_app();
        if (!open(*app_ptr, shown)) state.SkipWithError("nothing to tap");
        paused += std::chrono::duration<double>(Clock::now() - p0).count();
        state.ResumeTiming();
    }
    const double frame =
        (std::chrono::duration<double>(Clock::now() - t0).count() - paused) / double(state.iterations());
    state.counters["full_copies"] = frame / copy;
    state.counters["copy_us"] = copy * 1e6;
}

constexpr const char* kTimeOut = "Maaf waktunya sudah habis ya...";

// Frames as the app runs them: a frame is drawn only where it changed.
void Frame(benchmark::State& state, Shown shown) {
    frames(state, shown);
}
// The same screens drawn whole every frame: what a screen costs when it opens or everything moves.
void WholeFrame(benchmark::State& state, Shown shown) {
    shown.whole = true;
    frames(state, shown);
}

#define SCREENS(bench)                                                                 \
    BENCHMARK_CAPTURE(bench, start_screen, Shown{"rm_mulai"});                         \
    BENCHMARK_CAPTURE(bench, main_menu, Shown{"rm_main"});                             \
    BENCHMARK_CAPTURE(bench, letter_cards, Shown{"rm_huruf_manual"});                  \
    BENCHMARK_CAPTURE(bench, arabic_letter_cards, Shown{"rm_hijaiyah_manual"});        \
    BENCHMARK_CAPTURE(bench, letter_quiz, Shown{"rm_huruf_tanya"});                    \
    BENCHMARK_CAPTURE(bench, arabic_letter_quiz, Shown{"rm_hijaiyah_tanya"});          \
    BENCHMARK_CAPTURE(bench, song_list, Shown{"rm_menu1"});                            \
    BENCHMARK_CAPTURE(bench, song_screen, Shown{"rm_panjangumur"});                    \
    BENCHMARK_CAPTURE(bench, tracing_page, Shown{"rm_hal_2"});                         \
    BENCHMARK_CAPTURE(bench, more_apps, Shown{"rm_aplikasi"});                         \
    BENCHMARK_CAPTURE(bench, parental_gate, Shown{"rm_aplikasi", nullptr, "o_sub_1"}); \
    BENCHMARK_CAPTURE(bench, reward, Shown{"rm_hadiah_huruf_3"});                      \
    BENCHMARK_CAPTURE(bench, reward_time_out_message, Shown{"rm_hadiah_huruf_3", kTimeOut})

SCREENS(Frame);
SCREENS(WholeFrame);

// A quiz left alone until its time runs out: the message stays open over it for as long as the child
// leaves it, so its frames must cost no more than the quiz's own.
void QuizTimeOutFrame(benchmark::State& state) {
    tunas::HeadlessApp app(tunas::default_assets_folder());
    app.start("rm_huruf_tanya");
    for (int i = 0; i < 10 * 60 * 60 && !app.game().message_open(); ++i) app.frames(1);
    if (!app.game().message_open()) state.SkipWithError("the quiz never ran out of time");
    const double copy = full_frame_copy_seconds();
    const auto t0 = Clock::now();
    for (auto _ : state) app.frames(1);
    const double frame =
        std::chrono::duration<double>(Clock::now() - t0).count() / double(state.iterations());
    state.counters["full_copies"] = frame / copy;
    state.counters["copy_us"] = copy * 1e6;
}
BENCHMARK(QuizTimeOutFrame)->Name("Frame/quiz_time_out_message");

// Every screen of the app, one after another, each timed over two seconds of frames as the app runs them
// after it has opened: the worst screen's frame ("worst_full_copies", named in the label) and the mean.
void EveryScreen(benchmark::State& state) {
    const double copy = full_frame_copy_seconds();
    std::vector<std::string> names;
    const auto probe = fresh_app();  // held: the loop reads its screens
    for (const tunas::ScreenDef& s : probe->game().screens()) names.push_back(s.name);
    double worst = 0, sum = 0;
    std::string worst_name;
    for (auto _ : state) {
        worst = sum = 0;
        for (const std::string& name : names) {
            auto app = fresh_app();
            app->start(name);
            app->frames(3);
            constexpr int kFrames = 120;
            const auto t0 = Clock::now();
            app->frames(kFrames);
            const double frame = std::chrono::duration<double>(Clock::now() - t0).count() / kFrames / copy;
            sum += frame;
            if (frame > worst) worst = frame, worst_name = name;
        }
    }
    state.counters["worst_full_copies"] = worst;
    state.counters["mean_full_copies"] = sum / double(names.size());
    state.counters["screens"] = double(names.size());
    state.SetLabel("worst: " + worst_name);
}
BENCHMARK(EveryScreen)->Name("Frame/every_screen")->Iterations(1)->Unit(benchmark::kMillisecond);

// Median seconds of one frame over a few batches.
double frame_seconds(tunas::HeadlessApp& app, int batches = 15, int frames = 20) {
    std::vector<double> runs;
    for (int b = 0; b < batches; ++b) {
        const auto t0 = Clock::now();
        app.frames(frames);
        runs.push_back(std::chrono::duration<double>(Clock::now() - t0).count() / frames);
    }
    std::nth_element(runs.begin(), runs.begin() + batches / 2, runs.end());
    return runs[size_t(batches / 2)];
}

// A tracing page after `pieces` pieces were drawn, against the empty page in the same run ("vs_empty"):
// finished pieces are baked, so the frame should cost the same however long the drawing grows.
void TracingPageFrame(benchmark::State& state) {
    const int pieces = int(state.range(0));
    tunas::HeadlessApp empty(tunas::default_assets_folder()), drawn(tunas::default_assets_folder());
    for (auto* app : {&empty, &drawn}) {
        app->start("rm_hal_2");
        app->frames(2);
    }
    // Scribbles over the page a thousand short pieces a frame, each from near the pointer to where the
    // pointer goes next; a child makes one a frame, but the pieces are the same.
    tunas::Random random(7);
    auto between = [&](double lo, double hi) { return lo + random.real(hi - lo); };
    for (int made = 0; made < pieces;) {
        const tunas::Vec2 at{between(100, 1180), between(150, 550)};
        drawn.move(at);
        for (int i = 0; i < 1000 && made < pieces; ++i, ++made)
            drawn.game().create("o_pen_tulis", at + tunas::Vec2{between(-12, 12), between(-12, 12)});
        drawn.frames(1);
    }
    drawn.frames(2);
    const double base = frame_seconds(empty);
    const double copy = full_frame_copy_seconds();
    const auto t0 = Clock::now();
    for (auto _ : state) drawn.frames(1);
    const double frame =
        std::chrono::duration<double>(Clock::now() - t0).count() / double(state.iterations());
    state.counters["vs_empty"] = frame / base;
    state.counters["full_copies"] = frame / copy;
    state.counters["pieces"] = drawn.game().count("o_pen_tulis");
}
BENCHMARK(TracingPageFrame)->Arg(0)->Arg(1000)->Arg(100000);

// The busiest colouring frame: a long drag at the widest pen over a page already painted all over,
// the outline and the 24 pens on screen. Every frame paints a segment as long as the page is wide.
void ColouringDrag(benchmark::State& state) {
    tunas::HeadlessApp app(tunas::default_assets_folder());
    app.start("rm_main");
    app.game().go_to_screen("lvlMaster");
    app.frames(3);
    app.tap(*app.centre_of("HUD_btnLevel"));
    app.frames(80);  // the pens have slid into place
    app.vars().Gpenw = 50;
    app.press({60, 20});
    app.frames(1);
    for (int y = 20; y < 560; y += 40) {  // paint the page all over first
        app.move({y % 80 ? 1150.0 : 60.0, double(y)});
        app.frames(1);
    }
    const double copy = full_frame_copy_seconds();
    int i = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        app.move({i % 2 ? 1150.0 : 60.0, 40.0 + (i * 37) % 500});
        app.frames(1);
        ++i;
    }
    const double frame =
        std::chrono::duration<double>(Clock::now() - t0).count() / double(state.iterations());
    state.counters["full_copies"] = frame / copy;
    state.counters["copy_us"] = copy * 1e6;
}
BENCHMARK(ColouringDrag)->Name("Frame/colouring_drag");

}  // namespace

namespace {

// The colouring page with the fill bucket (mode 2) at grid spacing `gap`, the first picture chosen.
std::unique_ptr<tunas::HeadlessApp> bucket_page(int gap) {
    tunas::Settings s;
    s.values = {{"bucket_mode", "2"}, {"bucket_size", std::to_string(gap)}};
    auto app = std::make_unique<tunas::HeadlessApp>(tunas::default_assets_folder(), s);
    app->start("rm_main");
    app->game().go_to_screen("lvlMaster");
    app->frames(3);
    app->tap(*app->centre_of("HUD_btnLevel"));
    app->frames(9);  // up to the frame before the pre-scan's first column
    return app;
}

void report(benchmark::State& state, double seconds) {
    state.counters["ms"] = seconds * 1e3;
    state.counters["of_frame_budget"] = seconds * 60;
    state.counters["full_copies"] = seconds / full_frame_copy_seconds();
}

// One frame of the pre-scan: a grid column read back from the frame shown, with the frame itself.
void BucketPreScanFrame(benchmark::State& state) {
    auto app = bucket_page(4);
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (app->vars().Gcanplay == 1 && n > 0) app = bucket_page(4);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        app->frames(1);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        ++n;
    }
    report(state, total / double(n));
}
BENCHMARK(BucketPreScanFrame)->Name("Bucket/prescan_frame")->Iterations(300);

// One fill as large as a fill gets: outside the picture, where it stops at 19000 points.
void BucketFill(benchmark::State& state) {
    const int gap = int(state.range(0));
    auto app = bucket_page(gap);
    app->frames(2000 / gap);  // the pre-scan
    app->tap(*app->centre_of("Bucket"));
    tunas::Entity* swatch = app->game().all("Bucket_Colors")[12];
    const tunas::Vec2 on_swatch = swatch->drawn_bounds()->centre();
    double total = 0, plain = 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app->tap(on_swatch);  // a swatch makes the whole page fillable again
        app->press({60, 40});
        app->frames(1);
        app->release();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        app->frames(1);  // the fill runs in the frame after the press
        const auto t1 = Clock::now();
        app->frames(1);  // and a frame without one, to tell the fill from the frame
        total += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(Clock::now() - t1).count();
        ++n;
    }
    // The fill alone: the frame it ran in, less a frame of the same page without it.
    report(state, (total - plain) / double(n));
    state.counters["frame_ms"] = total / double(n) * 1e3;
    tunas::EntityFields fields;
    app->game().first("Paper")->list_fields(fields);
    for (const auto& f : fields)
        if (f.name == "counter") state.counters["points"] = f.value;
}
BENCHMARK(BucketFill)->Name("Bucket/full_page_fill")->Arg(4)->Arg(2);

// The exact fill (mode 4) of a region as large as the page: the page without its outline, so one
// press fills all of its 1280 x 720 pixels, in two colours by turns. It runs in the frame of the press.
void BucketExactFill(benchmark::State& state) {
    tunas::Settings s;
    s.values = {{"bucket_mode", "4"}};
    tunas::HeadlessApp app(tunas::default_assets_folder(), s);
    app.start("rm_main");
    app.game().go_to_screen("lvlMaster");
    app.frames(3);
    app.tap(*app.centre_of("HUD_btnLevel"));
    app.frames(60);
    auto* paper = static_cast<tunas::colouring::Paper*>(app.game().first("Paper"));
    paper->paper().set_outline(app.game(), nullptr);
    app.tap(*app.centre_of("Bucket"));
    double total = 0, plain = 0;
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        app.vars().Gpenc = n % 2 ? tunas::colour_number(0, 0, 255) : tunas::colour_number(255, 200, 0);
        app.press({640, 300});
        state.ResumeTiming();
        const auto t0 = Clock::now();
        app.frames(1);  // the fill runs in the frame of the press
        const auto t1 = Clock::now();
        app.release();
        app.frames(1);
        total += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(Clock::now() - t1).count();
        ++n;
    }
    report(state, (total - plain) / double(n));
    state.counters["frame_ms"] = total / double(n) * 1e3;
    state.counters["pixels"] = 1280 * 720;
}
BENCHMARK(BucketExactFill)->Name("Bucket/exact_full_page_fill")->Iterations(200);

}  // namespace
