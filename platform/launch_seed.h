#pragma once
// Where each launch's random draws come from. A child should not meet the same questions in the same
// order every time the app opens, so backends seed both streams once at start-up from a source that
// varies; the "seed" setting (`--set seed=N` on the desktop, `?seed=N` in the browser) fixes them so that
// a run can be repeated.

#include <cstdint>
#include <string>

#include "runtime/runtime.h"

namespace tunas {

struct LaunchSeed {
    uint64_t value = 0;
    std::string note;  // why a "seed" setting was not used; empty when it was, or when there is none
};

// The "seed" setting when it is a whole number from 0 to 2^64 - 1, else `varying`.
LaunchSeed launch_seed(const Settings& settings, uint64_t varying);

// A different number on every call: the platform's random device mixed with the clock, so that a
// random device that repeats itself still gives a fresh draw.
uint64_t varying_seed();

// Seeds both streams of `game` for a launch and returns the note, if any, for the backend to show.
std::string seed_for_launch(Game& game);

}  // namespace tunas
