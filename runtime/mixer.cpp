// How the mixer behaves, exactly:
// - play(name, priority, loop) starts a voice {clip, length, position 0, priority, loop, start order}. The
//   length is the clip's, or the set_length override of that sound. Below the voice limit it always starts.
//   At the limit the victim is the voice of lowest priority, oldest among equals: if its priority is not
//   above the new one's it is replaced, otherwise the new voice does not start. Unknown sounds never start.
// - A voice counts as playing from its play() call on, so a handler that starts a sound sees it playing.
// - advance_frame() first mixes the next kSamplesPerFrame samples of every voice (only when output is
//   enabled), then moves every voice on by kSamplesPerFrame. A voice whose position reaches its length ends;
//   a looping voice wraps instead (a looping voice of length 0 ends). A sound of L samples started during the
//   handlers of frame F is therefore playing in the handlers of frames F .. F + ceil(L / 800) - 1 (only F
//   when L <= 0).
// - pause(name) holds every voice of the sound where it is: advance_frame neither mixes nor moves it;
//   resume(name) lets it go on from the same sample. Paused voices still count towards the limit.
// - set_length(name, n) applies to the sound's voices now playing and to later ones, even before a clip of
//   that name is added. Samples past the end of the recording are silence.
// - add_clip() replaces a sound's recording for later voices; voices already playing keep the clip they
//   started with (they share ownership of it).
// - Mixed samples go to a single-producer single-consumer ring four frames deep. When the device has not
//   taken enough to leave room for a whole frame, that frame's samples are dropped: the game thread never
//   waits for the device.

#include "runtime/mixer.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tunas {

namespace {

constexpr size_t kRingFrames = 4 * kSamplesPerFrame;
constexpr int kMinVoiceLimit = 1;
constexpr int kMaxVoiceLimit = 64;

// Below the knee the mix passes unchanged; above it, it bends smoothly towards full scale.
float soft_clamp(float x) {
    constexpr float kKnee = 0.75f;
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
    return std::copysign(bent, x);
}

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class T>
using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

}  // namespace

// ---- Mixer ----

struct Mixer::Impl {
    struct Voice {
        std::string sound;
        std::shared_ptr<Clip> clip;
        int64_t length = 0;
        int64_t position = 0;
        int priority = 0;
        bool loop = false;
        int64_t started = 0;
        bool paused = false;
    };

    NameMap<std::shared_ptr<Clip>> clips;
    NameMap<int64_t> lengths;   // set_length overrides
    std::vector<Voice> voices;  // in start order, oldest first
    int limit = kDefaultVoiceLimit;
    std::atomic<bool> output{false};
    std::vector<float> mix = std::vector<float>(kSamplesPerFrame);

    // Ring of interleaved stereo frames; the indices only grow, the game thread writes `written`, the
    // device thread writes `read`.
    std::vector<float> ring = std::vector<float>(kRingFrames * 2);
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> read{0};

    // The oldest voice of the lowest priority.
    std::vector<Voice>::iterator victim() {
        return std::min_element(voices.begin(), voices.end(),
                                [](const Voice& a, const Voice& b) { return a.priority < b.priority; });
    }

    int64_t length_of(std::string_view name, const Clip& clip) const {
        const auto it = lengths.find(name);
        return it != lengths.end() ? it->second : clip.length();
    }

    void mix_voice(const Voice& v) {
        const auto& s = v.clip->samples;
        for (int64_t i = 0; i < kSamplesPerFrame; ++i) {
            int64_t p = v.position + i;
            if (p >= v.length) {
                if (!v.loop || v.length <= 0) return;
                p %= v.length;
            }
            if (p < int64_t(s.size())) mix[size_t(i)] += float(s[size_t(p)]) / 32768.0f;
        }
    }

    void push_frame(float volume) {
        const uint64_t w = written.load(std::memory_order_relaxed);
        if (w - read.load(std::memory_order_acquire) + kSamplesPerFrame > kRingFrames) return;
        for (size_t i = 0; i < size_t(kSamplesPerFrame); ++i) {
            const float out = soft_clamp(mix[i] * volume);
            const size_t at = size_t((w + i) % kRingFrames) * 2;
            ring[at] = out;
            ring[at + 1] = out;
        }
        written.store(w + kSamplesPerFrame, std::memory_order_release);
    }

    void render(float volume) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (const auto& v : voices) {
            if (v.paused) continue;
            // A song still being decoded is decoded a quarter of a second ahead of this frame.
            const int64_t end = v.position + kSamplesPerFrame;
            v.clip->decode_to(v.loop && end > v.length ? v.length : end + kSampleRate / 4);
            mix_voice(v);
        }
        push_frame(std::isfinite(volume) ? std::max(volume, 0.0f) : 0.0f);
    }

    void step() {
        for (auto& v : voices) {
            if (v.paused) continue;
            v.position += kSamplesPerFrame;
            if (v.position >= v.length && v.loop && v.length > 0) v.position %= v.length;
        }
        std::erase_if(voices, [](const Voice& v) { return v.position >= v.length; });
    }
};

Mixer::Mixer() : impl_(std::make_unique<Impl>()) {}
Mixer::~Mixer() = default;

void Mixer::add_clip(std::string name, Clip clip) {
    impl_->clips.insert_or_assign(std::move(name), std::make_shared<Clip>(std::move(clip)));
}

bool Mixer::has_clip(std::string_view name) const {
    return impl_->clips.contains(name);
}

void Mixer::set_length(std::string_view name, int64_t samples) {
    const int64_t length = std::max<int64_t>(samples, 0);
    impl_->lengths.insert_or_assign(std::string(name), length);
    for (auto& v : impl_->voices)
        if (v.sound == name) v.length = length;
}

bool Mixer::play(std::string_view name, int priority, bool loop, int64_t frame) {
    const auto it = impl_->clips.find(name);
    if (it == impl_->clips.end()) return false;
    auto& voices = impl_->voices;
    if (int(voices.size()) >= impl_->limit) {
        const auto victim = impl_->victim();
        if (victim->priority > priority) return false;
        voices.erase(victim);
    }
    voices.push_back({it->first, it->second, impl_->length_of(name, *it->second), 0, priority, loop, frame});
    return true;
}

bool Mixer::playing(std::string_view name) const {
    return std::any_of(impl_->voices.begin(), impl_->voices.end(),
                       [&](const Impl::Voice& v) { return v.sound == name; });
}

void Mixer::stop(std::string_view name) {
    std::erase_if(impl_->voices, [&](const Impl::Voice& v) { return v.sound == name; });
}

void Mixer::stop_all() {
    impl_->voices.clear();
}

void Mixer::pause(std::string_view name) {
    for (auto& v : impl_->voices)
        if (v.sound == name) v.paused = true;
}

void Mixer::resume(std::string_view name) {
    for (auto& v : impl_->voices)
        if (v.sound == name) v.paused = false;
}

bool Mixer::paused(std::string_view name) const {
    return std::any_of(impl_->voices.begin(), impl_->voices.end(),
                       [&](const Impl::Voice& v) { return v.sound == name && v.paused; });
}

void Mixer::set_voice_limit(int limit) {
    impl_->limit = std::clamp(limit, kMinVoiceLimit, kMaxVoiceLimit);
    while (int(impl_->voices.size()) > impl_->limit) impl_->voices.erase(impl_->victim());
}

std::vector<VoiceInfo> Mixer::voices() const {
    std::vector<VoiceInfo> out;
    out.reserve(impl_->voices.size());
    for (const auto& v : impl_->voices)
        out.push_back({v.sound, v.priority, v.loop, v.position, v.length, v.started, v.paused});
    return out;
}

void Mixer::advance_frame() {
    if (impl_->output.load(std::memory_order_relaxed)) impl_->render(volume);
    impl_->step();
}

size_t Mixer::pull(float* out, size_t frames) {
    const uint64_t r = impl_->read.load(std::memory_order_relaxed);
    const uint64_t available = impl_->written.load(std::memory_order_acquire) - r;
    const size_t n = size_t(std::min<uint64_t>(frames, available));
    for (size_t i = 0; i < n; ++i) {
        const size_t at = size_t((r + i) % kRingFrames) * 2;
        out[2 * i] = impl_->ring[at];
        out[2 * i + 1] = impl_->ring[at + 1];
    }
    impl_->read.store(r + n, std::memory_order_release);
    return n;
}

void Mixer::set_output_enabled(bool on) {
    impl_->output.store(on, std::memory_order_relaxed);
}

}  // namespace tunas
