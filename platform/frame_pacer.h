#pragma once
// Paces the app at exactly 60 frames a second of wall time, whatever the display's refresh rate and
// however the backend is woken (the browser once per refresh, the desktop after a sleep).
//
// Time is counted in whole microseconds times the frame rate, so no rounding builds up and the app
// neither races on a 120 Hz screen nor drifts on a 60 Hz one. A frame may fall due up to 2 ms early,
// carried as debt into the next: a 60 Hz refresh jitters around 16.67 ms, and without that slack it
// would alternate between no frame and two frames in one refresh. Behind by more than a few frames (a
// stall, a background tab, a machine too slow to keep up) the pacer lets the rest go rather than
// racing through them; a clock that steps back runs nothing until it passes its last reading.

#include <cstdint>

namespace tunas {

class FramePacer {
  public:
    static constexpr int kMaxCatchUp = 4;

    explicit FramePacer(int64_t now_us) : last_(now_us) {}

    // How many frames are due at `now_us`; they are taken off the clock.
    int due(int64_t now_us);
    // Microseconds until the next frame falls due (0 when one is due now), for backends that sleep.
    int64_t until_next(int64_t now_us) const;

  private:
    int64_t pending(int64_t now_us) const;

    int64_t last_;
    int64_t budget_ = 0;  // microseconds times frames per second: one frame is one second's worth
};

}  // namespace tunas
