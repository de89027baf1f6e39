#include "runtime/random.h"

namespace tunas {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

double Random::real(double bound) {
    return double(next() >> 11) * 0x1.0p-53 * bound;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo)) + 1;
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do r = next();
    while (r >= limit);
    return int(int64_t(lo) + int64_t(r % span));
}

}  // namespace tunas
