#pragma once
// The mixer: decoded clips, voices with a priority, and a voice limit with priority-based stealing.
// Voice state advances one frame at a time on the game thread, whether or not an audio device exists,
// so the app behaves the same with sound on, off or missing. The device side only pulls the samples
// the frames have already mixed, through a small single-producer single-consumer ring.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/clip.h"

namespace tunas {

struct VoiceInfo {
    std::string sound;
    int priority = 0;
    bool loop = false;
    int64_t position = 0;  // samples played
    int64_t length = 0;    // samples in all
    int64_t started = 0;   // the frame number the player gave when it started
    bool paused = false;
};

class Mixer {
  public:
    static constexpr int kDefaultVoiceLimit = 16;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    void add_clip(std::string name, Clip clip);
    bool has_clip(std::string_view name) const;
    // Overrides how long a sound plays (in samples), keeping its recording; for tests and scenarios.
    void set_length(std::string_view name, int64_t samples);

    // Starts a further voice of the sound. When all voices are busy the new one takes the place of the
    // oldest voice of the lowest priority, if that priority is not above its own; otherwise it does not
    // start. Unknown sounds do not start. Returns whether it started. `frame` is kept with the voice.
    bool play(std::string_view name, int priority, bool loop, int64_t frame = 0);
    bool playing(std::string_view name) const;
    void stop(std::string_view name);
    void stop_all();
    // A paused voice keeps its place: it is neither mixed nor moved on until it is resumed, so it goes
    // on from the very sample it stopped at. It still counts as playing and still holds its voice.
    void pause(std::string_view name);
    void resume(std::string_view name);
    bool paused(std::string_view name) const;
    void set_voice_limit(int limit);
    std::vector<VoiceInfo> voices() const;

    // Game thread, once per frame: mixes kSamplesPerFrame stereo samples into the ring (dropping them
    // when the device has not kept up) and advances every voice; voices that reach their end go.
    void advance_frame();

    // Device thread: copies up to `frames` interleaved stereo float samples and returns how many it had;
    // the caller pads the rest with silence.
    size_t pull(float* out, size_t frames);
    // Whether a device is pulling; without one, advance_frame skips the mixing work.
    void set_output_enabled(bool on);
    float volume = 1.0f;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tunas
