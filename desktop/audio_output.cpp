#include "desktop/audio_output.h"

#include <algorithm>
#include <cstdio>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#endif

namespace tunas::desktop {

namespace {
// Small, for low latency: about 11 ms a callback, under one frame.
constexpr Uint16 kDeviceSamples = 512;
constexpr int kChannels = 2;

#if defined(__linux__) && !defined(__ANDROID__)
// The ALSA library writes its own errors to the terminal, nine lines on a machine without a sound card,
// before SDL has said anything. SDL loads the library by this name when it tries ALSA, and gets the same
// copy as here, whose error handler is then silent: what went wrong reaches us through SDL_GetError.
void alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return;  // no ALSA here, so nothing to quieten; kept open for as long as the app runs
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(alsa_error);
}
#else
void quiet_alsa() {}
#endif

// One line, once: the app goes on as it would with sound.
void say_silent(const char* why) {
    std::fprintf(stderr, "tunas: no sound (%s); running silently\n", why);
}
}  // namespace

AudioOutput::AudioOutput(Mixer& mixer) : mixer_(mixer) {
    mixer_.set_output_enabled(true);
}

void AudioOutput::open() {
    if (tried_) return;
    tried_ = true;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        mixer_.set_output_enabled(false);
        say_silent(SDL_GetError());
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
        mixer_.set_output_enabled(false);
        say_silent(SDL_GetError());
        return;
    }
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
