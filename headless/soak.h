#pragma once
// The soak: a seeded random walk of everything a child can do, over every screen, for many frames,
// checking after each frame that the app is still sound. Any failure names its seed and frame, so that
//   tunas-headless --soak FRAME --seed SEED
// replays the same walk up to it.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "runtime/services.h"

namespace tunas {

struct SoakOptions {
    int64_t frames = 0;
    uint64_t seed = 1;
    std::string assets;
    Settings settings;  // the configuration and launch parameters the app runs with
    // Resident memory the run may reach; more is a failure (sanitizer builds need more room).
    int64_t max_rss_mb = 0;  // 0: the build's default
};

// Prints a summary (frames per screen, peak memory, slowest stretch) and returns the process's exit
// status: 0 when every check held.
int run_soak(const SoakOptions& options, std::ostream& out);

}  // namespace tunas
