#include "desktop/audio_output.h"

#include <algorithm>

namespace tunas::desktop {

namespace {
// Small, for low latency: about 11 ms a callback, under one frame.
constexpr Uint16 kDeviceSamples = 512;
constexpr int kChannels = 2;
}  // namespace

AudioOutput::AudioOutput(Mixer& mixer) : mixer_(mixer) {
    mixer_.set_output_enabled(false);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("no audio, running silently: %s", SDL_GetError());
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kDeviceSamples;
    want.callback = &AudioOutput::fill;
    want.userdata = &mixer_;
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
        SDL_Log("no audio device, running silently: %s", SDL_GetError());
        return;
    }
    mixer_.set_output_enabled(true);
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    mixer_.set_output_enabled(false);
}

// Device thread: whatever the frames have not mixed yet is silence.
void AudioOutput::fill(void* mixer, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<float*>(stream);
    const size_t frames = size_t(bytes) / (sizeof(float) * kChannels);
    const size_t got = static_cast<Mixer*>(mixer)->pull(out, frames);
    std::fill(out + got * kChannels, out + frames * kChannels, 0.0f);
}

}  // namespace tunas::desktop
