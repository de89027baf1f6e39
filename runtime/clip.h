#pragma once
// Clips: the mixer's decoded sounds, and the decoders of the sound files they come from.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "runtime/screen.h"

namespace tunas {

constexpr int kSampleRate = 48000;
constexpr int kSamplesPerFrame = kSampleRate / kFramesPerSecond;  // 800

// Mono 48 kHz samples; decoded once.
struct Clip {
    std::vector<int16_t> samples;
    int64_t length() const { return int64_t(samples.size()); }
};

// OGG Vorbis or WAV (8/16-bit PCM, any channel count and rate), mixed down to mono and resampled to
// 48 kHz. nullopt for data that is neither.
std::optional<Clip> decode_clip(std::span<const uint8_t> bytes);
// A soft tone of the given length, for sounds that have no recording yet.
Clip make_tone(double seconds, double frequency);

}  // namespace tunas
