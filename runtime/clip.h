#pragma once
// Clips: the mixer's decoded sounds, and the decoders of the sound files they come from.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/screen.h"

namespace tunas {

constexpr int kSampleRate = 48000;
constexpr int kSamplesPerFrame = kSampleRate / kFramesPerSecond;  // 800

class ClipStream;

// Mono 48 kHz samples, decoded once. A long recording (a song) is decoded a little ahead of where it
// plays instead of all at once as it starts: its length is known from the start, and decode_to() brings
// in its samples as they are needed. Either way its samples are the same.
struct Clip {
    std::vector<int16_t> samples;
    std::shared_ptr<ClipStream> stream;  // what is still to be decoded; null once it is all in
    int64_t total = 0;                   // a streamed recording's length

    int64_t length() const { return stream ? total : int64_t(samples.size()); }
    // Decodes on until samples holds the first n of them (or all there are).
    void decode_to(int64_t n);
};

// OGG Vorbis or WAV (8/16-bit PCM, any channel count and rate), mixed down to mono and resampled to
// 48 kHz. nullopt for data that is neither.
std::optional<Clip> decode_clip(std::span<const uint8_t> bytes);
// The same, except that an OGG recording longer than a couple of seconds keeps its bytes and is decoded
// as it plays; its first half second is decoded at once.
std::optional<Clip> open_clip(std::vector<uint8_t> bytes);
// A soft tone of the given length, for sounds that have no recording yet.
Clip make_tone(double seconds, double frequency);

}  // namespace tunas
