#pragma once
// Seedable random streams with the same results on every platform (the standard distributions differ
// between standard libraries, so none is used here).

#include <cstdint>

namespace tunas {

class Random {
  public:
    explicit Random(uint64_t seed = 0x7475'6e61'7321ULL) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t next();
    // A real number in [0, bound).
    double real(double bound);
    // A whole number in [lo, hi], both included; lo when hi < lo.
    int range(int lo, int hi);

  private:
    uint64_t s_[4];
};

}  // namespace tunas
