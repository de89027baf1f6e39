// Keeping the colouring page's painting: a full page saved (encoded as PNG and written, temporary file,
// flush and rename) and opened again, on the helper thread's time; and the frame in which a save starts,
// against one full-frame copy measured in the same run ("of_copies").
//   build/default/bench/tunas-bench --benchmark_filter=Keep

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/full_copy.h"
#include "colouring/keep.h"
#include "colouring/paper.h"
#include "headless/headless_app.h"
#include "platform/folder_storage.h"
#include "runtime/image_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// A page painted all over, as after a long session: a filled background and 300 wide strokes in the 24
// pens' colours, with the soft edges every stroke has.
tunas::Surface full_painting() {
    tunas::Surface s(tunas::kScreenWidth, tunas::kScreenHeight);
    tunas::Canvas c(s);
    c.fill_rect({0, 0, double(s.width()), double(s.height())}, {252, 181, 99, 255});
    std::mt19937 rng(24);
    for (int i = 0; i < 300; ++i) {
        const tunas::Vec2 a{double(rng() % 1280), double(rng() % 720)},
            b{double(rng() % 1280), double(rng() % 720)};
        const uint32_t n = tunas::colouring::kPens[rng() % tunas::colouring::kPens.size()];
        c.draw_line(a, b, 10 + double(rng() % 40), tunas::from_colour_number(n));
    }
    return s;
}

struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "tunas-keep-bench";
    Folder() { std::filesystem::create_directories(path); }
    ~Folder() { std::filesystem::remove_all(path); }
};

void KeepSaveFullPage(benchmark::State& state) {
    const tunas::Surface page = full_painting();
    Folder folder;
    tunas::FolderStorage storage(folder.path.string());
    double encode = 0, write = 0, bytes = 0;
    int n = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::vector<uint8_t> png = tunas::encode_png(page);
        const auto t1 = Clock::now();
        storage.put("colouring-00.png", png);
        encode += std::chrono::duration<double>(t1 - t0).count(), write += seconds_since(t1),
            bytes = double(png.size());
        ++n;
    }
    state.counters["encode_ms"] = encode / n * 1e3;
    state.counters["write_ms"] = write / n * 1e3;
    state.counters["kb"] = bytes / 1024;
}
BENCHMARK(KeepSaveFullPage)->Iterations(20)->Unit(benchmark::kMillisecond);

void KeepOpenFullPage(benchmark::State& state) {
    Folder folder;
    tunas::FolderStorage storage(folder.path.string());
    storage.put("colouring-00.png", tunas::encode_png(full_painting()));
    for (auto _ : state) {
        const auto bytes = storage.get("colouring-00.png", 8u << 20);
        auto painting = tunas::decode_image(*bytes);
        benchmark::DoNotOptimize(painting);
    }
}
BENCHMARK(KeepOpenFullPage)->Iterations(20)->Unit(benchmark::kMillisecond);

// The frames in which a finished stroke starts a save (the painting copied, the work handed on), against
// the same frames of a stroke finished within two seconds of the last save, which start none. The larger
// difference of the two frames is what starting a save costs a frame ("start_copies"), as full-frame
// copies. The save copies only what changed since the last: a stroke's part of the page, or all of it
// after "start again" (whole_page:1), split over two frames.
void KeepSaveStartFrame(benchmark::State& state) {
    const bool whole_page = state.range(0) == 1;
    Folder folder;
    tunas::FolderStorage storage(folder.path.string());
    tunas::HeadlessApp app(tunas::default_assets_folder(), {}, &storage);
    app.start("lvlMaster");
    app.frames(3);
    app.tap("HUD_btnLevel");
    app.frames(3);
    tunas::colouring::find_paper(app.game())->paper().lay_painting(app.game(), full_painting());
    // Times the frame that finishes a short stroke; whether it saved is checked against `saves`.
    auto release_frame = [&](int n, bool saves) {
        app.game().finish_keeping();
        // Past the two seconds between saves (twice: a stroke left unsaved is saved on the way), or not.
        app.frames(saves ? 260 : 1);
        // Frames here run far faster than 60 a second: the save made on the way is let finish, as two
        // seconds would let it.
        app.game().finish_keeping();
        if (whole_page) {
            app.press(*app.centre_of("HUDbtn_clear"));
            app.frames(1);
        } else {
            app.press({100, 100 + double(n % 400)});
            app.frames(1);
            app.move({700, 100 + double(n % 400)});
            app.frames(1);
        }
        app.release();
        const int keeps = app.game().call_count("keep");
        // The frame the stroke ends in and the one after it: a copy of more than half the page is
        // split over the two.
        std::array<double, 2> t{};
        for (double& frame : t) {
            const auto t0 = Clock::now();
            app.frames(1);
            frame = seconds_since(t0);
        }
        if ((app.game().call_count("keep") > keeps) != saves) state.SkipWithError("the save came otherwise");
        return t;
    };
    std::array<std::vector<double>, 2> with, without;
    int n = 0;
    for (auto _ : state) {
        const auto a = release_frame(n, true), b = release_frame(n, false);
        for (size_t i = 0; i < 2; ++i) with[i].push_back(a[i]), without[i].push_back(b[i]);
        ++n;
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double copy = tunas::bench::full_frame_copy_seconds();
    double worst = 0;
    for (size_t i = 0; i < 2; ++i) worst = std::max(worst, median(with[i]) - median(without[i]));
    state.counters["frame_ms"] = median(with[0]) * 1e3;
    state.counters["start_copies"] = std::max(0.0, worst) / copy;
    state.counters["copy_us"] = copy * 1e6;
}
BENCHMARK(KeepSaveStartFrame)
    ->ArgName("whole_page")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// The picture choice opening with four pictures painted all over: each kept painting read, decoded and
// made small under its outline, in the frames the choice opens with ("open_ms": the screen change and
// its first frame).
void KeepChooserWithPaintings(benchmark::State& state) {
    Folder folder;
    tunas::FolderStorage storage(folder.path.string());
    const std::vector<uint8_t> png = tunas::encode_png(full_painting());
    for (int i = 0; i < 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "colouring-%02d.png", i);
        storage.put(name, png);
    }
    tunas::HeadlessApp app(tunas::default_assets_folder(), {}, &storage);
    app.start("lvlMaster");
    app.frames(3);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        app.game().go_to_screen("rm_main");
        app.frames(2);
        const auto t0 = Clock::now();
        app.game().go_to_screen("lvlMap");
        app.frames(2);
        total += seconds_since(t0), ++n;
        if (app.game().screen_name() != "lvlMap") state.SkipWithError("not on the picture choice");
    }
    state.counters["open_ms"] = total / n * 1e3;
}
BENCHMARK(KeepChooserWithPaintings)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
