#include "platform/launch_seed.h"

#include <chrono>
#include <random>

#include "platform/outside_input.h"
#include "runtime/number_text.h"

namespace tunas {

LaunchSeed launch_seed(const Settings& settings, uint64_t varying) {
    const auto text = settings.get("seed");
    if (!text) return {varying, {}};
    const auto n = read_unsigned(*text);
    if (!n)
        return {varying,
                "ignoring seed " + in_quotes(*text) + ": it takes a whole number from 0 to 2^64 - 1"};
    return {*n, {}};
}

uint64_t varying_seed() {
    std::random_device device;
    const uint64_t drawn = (uint64_t(device()) << 32) ^ device();
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    static uint64_t calls = 0;  // two calls within one clock tick still differ
    return drawn ^ uint64_t(now) * 0x9e3779b97f4a7c15ULL ^ ++calls;
}

std::string seed_for_launch(Game& game) {
    const LaunchSeed seed = launch_seed(game.settings(), varying_seed());
    game.reseed(seed.value);
    return seed.note;
}

}  // namespace tunas
