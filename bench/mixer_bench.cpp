#include <benchmark/benchmark.h>

#include <vector>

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

}  // namespace
