#include "platform/launch_seed.h"

#include <charconv>
#include <chrono>
#include <random>

namespace tunas {

LaunchSeed launch_seed(const Settings& settings, uint64_t varying) {
    const auto text = settings.get("seed");
    if (!text) return {varying, {}};
    uint64_t n = 0;
    const char* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, n);
    if (text->empty() || error != std::errc() || at != end)
        return {varying, "ignoring seed '" + *text + "': it takes a whole number from 0 to 2^64 - 1"};
    return {n, {}};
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
