#pragma once
// Paces the page at exactly 60 frames a second of wall time, whatever the screen's refresh rate.
//
// The page is woken by the browser once per display refresh. Time is counted in whole microseconds
// times the frame rate, so no rounding builds up and the app neither races on a 120 Hz screen nor
// drifts on a 60 Hz one. A frame may fall due up to 2 ms early, carried as debt into the next: on a
// 60 Hz screen the refresh jitters around 16.67 ms, and without that slack it would alternate between
// no frame and two frames in one refresh.

#include <algorithm>
#include <cstdint>

namespace tunas::web {

class FramePacer {
public:
    static constexpr int64_t kFramesPerSecond = 60;
    // Behind by more than this many frames (a background tab, a stall) the pacer lets the rest go
    // rather than racing through them.
    static constexpr int kMaxCatchUp = 4;

    explicit FramePacer(int64_t now_us) : last_(now_us) {}

    // How many frames are due at `now_us`; they are taken off the clock.
    int due(int64_t now_us) {
        budget_ += std::max<int64_t>(0, now_us - last_) * kFramesPerSecond;
        last_ = std::max(last_, now_us);
        int frames = 0;
        while (budget_ >= kFrame - kEarly && frames < kMaxCatchUp) {
            budget_ -= kFrame;
            ++frames;
        }
        if (budget_ >= kFrame - kEarly) budget_ = 0;
        return frames;
    }

private:
    // Budget units: microseconds times frames per second, so one frame is exactly one second's worth.
    static constexpr int64_t kFrame = 1'000'000;
    static constexpr int64_t kEarly = 2'000 * kFramesPerSecond;

    int64_t last_;
    int64_t budget_ = 0;
};

}  // namespace tunas::web
