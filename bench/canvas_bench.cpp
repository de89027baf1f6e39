// Canvas costs per frame: the backdrop blit against a plain copy, a card screen of scaled pictures, a
// line of text, and whole quiz frames.

#include <benchmark/benchmark.h>

#include <cstring>

#include "headless/headless_app.h"
#include "kit/art.h"
#include "runtime/canvas.h"

namespace tunas {
namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

Surface opaque_backdrop() {
    Surface s(kW, kH);
    for (int i = 0; i < kW * kH; ++i) s.data()[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
    return s;
}

void BM_CopyFrameMemcpy(benchmark::State& state) {
    const Surface src = opaque_backdrop();
    Surface dst(kW, kH);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), sizeof(Pixel) * kW * kH);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyFrameMemcpy);

void BM_DrawSurfaceFullFrame(benchmark::State& state) {
    const Surface src = opaque_backdrop();
    Surface dst(kW, kH);
    Canvas c(dst);
    for (auto _ : state) {
        c.draw_surface(src, {0, 0});
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawSurfaceFullFrame);

// A card picture: an opaque disc on a transparent square with a soft rim.
Picture card_picture() {
    Surface s(256, 256);
    Canvas c(s);
    c.set_smooth_shapes(true);
    c.fill_disc_shaded({128, 128}, 120, {255, 220, 80, 255}, {200, 60, 20, 255});
    return Picture::centred(std::move(s));
}

void BM_CardScreen30ScaledPictures(benchmark::State& state) {
    const Picture p = card_picture();
    Surface dst(kW, kH, 0xffffffffu);
    Canvas c(dst);
    DrawOptions o;
    o.scale_x = o.scale_y = 150.0 / 256;
    o.tint = {255, 255, 255, 255};
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i)
            c.draw_picture(p, 0, {100.0 + (i % 6) * 200 + 0.3, 90.0 + (i / 6) * 140}, o);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CardScreen30ScaledPictures)->Unit(benchmark::kMicrosecond);

void BM_CardScreen30RotatedPictures(benchmark::State& state) {
    const Picture p = card_picture();
    Surface dst(kW, kH, 0xffffffffu);
    Canvas c(dst);
    DrawOptions o;
    o.scale_x = o.scale_y = 150.0 / 256;
    o.rotation = 12;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) c.draw_picture(p, 0, {100.0 + (i % 6) * 200, 90.0 + (i / 6) * 140}, o);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CardScreen30RotatedPictures)->Unit(benchmark::kMicrosecond);

void BM_TextLine(benchmark::State& state) {
    // The app's own font, as its screens draw their words.
    HeadlessApp app(default_assets_folder());
    const Font* font = app.game().font(kLatinFont);
    if (!font) {
        state.SkipWithError("the app's font did not load");
        return;
    }
    Surface dst(kW, kH, 0xffffffffu);
    Canvas c(dst);
    TextStyle style;
    style.size = 40;
    style.halign = HAlign::centre;
    style.valign = VAlign::middle;
    for (auto _ : state) {
        c.draw_text(*font, "Waktu habis! Jawaban benar: 17", {640, 360}, style);
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

// Whole frames of the quizzes, the busiest screens of answer buttons, beside Frame/* in
// bench/frame_bench.cpp. A quiz ends by itself when its clock runs out; it is then opened again, off
// the clock, so every timed frame is a quiz frame.
void QuizFrame(benchmark::State& state, const char* screen) {
    HeadlessApp app(default_assets_folder());
    app.start(screen);
    app.frames(2);
    for (auto _ : state) {
        app.frames(1);
        if (app.game().screen().name == screen) continue;
        state.PauseTiming();
        app.start(screen);
        app.frames(2);
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(QuizFrame, arabic_letters, "rm_hijaiyah_tanya");
BENCHMARK_CAPTURE(QuizFrame, letters, "rm_huruf_tanya");

// A 300 px picture turned by a few degrees, as a rocking medal or a tilted card is drawn: the cost of
// sampling a turned picture, per pixel it covers ("ns_per_px").
void BM_TurnedPicture300(benchmark::State& state) {
    Surface s(300, 300);
    {
        Canvas c(s);
        c.set_smooth_shapes(true);
        c.fill_disc_shaded({150, 150}, 145, {255, 220, 80, 255}, {200, 60, 20, 255});
    }
    const Picture p = Picture::centred(std::move(s));
    Surface dst(kW, kH, 0xffffffffu);
    Canvas c(dst);
    DrawOptions o;
    o.rotation = 3.3;
    for (auto _ : state) {
        c.draw_picture(p, 0, {640, 300}, o);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    const double covered = 3.14159265 * 145 * 145;
    state.counters["ns_per_px"] =
        benchmark::Counter(double(state.iterations()) * covered * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnedPicture300);

}  // namespace
}  // namespace tunas
