#pragma once
// A fixed-step clock: the app runs exactly 60 frames per second of wall time, whatever the display
// does. Time is counted in whole counter ticks times the frame rate, so no rounding ever builds up.

#include <algorithm>
#include <cstdint>

namespace tunas::desktop {

class FrameClock {
  public:
    // Behind by more than this many frames (a stall, a debugger), the clock lets the rest go rather
    // than racing through them.
    static constexpr int kMaxCatchUp = 4;

    FrameClock(uint64_t ticks_per_second, int frames_per_second, uint64_t now)
        : ticks_per_second_(ticks_per_second), fps_(uint64_t(frames_per_second)), last_(now) {}

    // How many frames are due at `now`; they are taken off the clock.
    int due(uint64_t now) {
        accumulated_ += (now - last_) * fps_;
        last_ = now;
        const uint64_t frames = accumulated_ / ticks_per_second_;
        accumulated_ %= ticks_per_second_;
        return int(std::min<uint64_t>(frames, kMaxCatchUp));
    }

    // Counter ticks until the next frame is due (0 when one is due now).
    uint64_t ticks_to_next(uint64_t now) const {
        const uint64_t pending = accumulated_ + (now - last_) * fps_;
        if (pending >= ticks_per_second_) return 0;
        return (ticks_per_second_ - pending + fps_ - 1) / fps_;
    }

  private:
    uint64_t ticks_per_second_;
    uint64_t fps_;
    uint64_t last_;
    uint64_t accumulated_ = 0;
};

}  // namespace tunas::desktop
