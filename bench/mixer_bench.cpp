#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "runtime/mixer.h"

namespace {

// One game frame with the voice limit full of looping tones, with the device side pulling every frame.
void BM_MixerAdvanceFrame(benchmark::State& state) {
    const bool output = state.range(0) != 0;
    tunas::Mixer m;
    m.set_output_enabled(output);
    for (int i = 0; i < tunas::Mixer::kDefaultVoiceLimit; ++i) {
        const std::string name = "tone" + std::to_string(i);
        m.add_clip(name, tunas::make_tone(2.0, 220.0 + 40.0 * i));
        m.play(name, 10, true);
    }
    std::vector<float> device(2 * tunas::kSamplesPerFrame);
    for (auto _ : state) {
        m.advance_frame();
        benchmark::DoNotOptimize(m.pull(device.data(), tunas::kSamplesPerFrame));
    }
    state.SetLabel(output ? "16 voices mixed" : "16 voices, output off");
}
BENCHMARK(BM_MixerAdvanceFrame)->Arg(1)->Arg(0);

std::vector<uint8_t> song_bytes() {
    std::ifstream f(std::string(tunas::default_assets_folder()) + "/sounds/bilakuingat.ogg",
                    std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// The longest song, from its bytes to a clip ready to play: decoded whole, or opened to be decoded as it
// plays (its first half second at once), as the app does.
void SongStart(benchmark::State& state) {
    const std::vector<uint8_t> bytes = song_bytes();
    const bool streamed = state.range(0) != 0;
    for (auto _ : state) {
        auto clip = streamed ? tunas::open_clip(bytes) : tunas::decode_clip(bytes);
        if (!clip) state.SkipWithError("no song");
        benchmark::DoNotOptimize(clip);
    }
    state.SetLabel(streamed ? "opened, decoded as it plays" : "decoded whole");
}
BENCHMARK(SongStart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
