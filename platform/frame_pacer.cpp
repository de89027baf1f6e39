#include "platform/frame_pacer.h"

#include <algorithm>

#include "runtime/screen.h"

namespace tunas {

namespace {

constexpr int64_t kFrame = 1'000'000;
constexpr int64_t kEarly = 2'000 * kFramesPerSecond;
constexpr int64_t kDue = kFrame - kEarly;

}  // namespace

int64_t FramePacer::pending(int64_t now_us) const {
    return budget_ + std::max<int64_t>(0, now_us - last_) * kFramesPerSecond;
}

int FramePacer::due(int64_t now_us) {
    budget_ = pending(now_us);
    last_ = std::max(last_, now_us);
    int frames = 0;
    while (budget_ >= kDue && frames < kMaxCatchUp) {
        budget_ -= kFrame;
        ++frames;
    }
    if (budget_ >= kDue) budget_ = 0;
    return frames;
}

int64_t FramePacer::until_next(int64_t now_us) const {
    const int64_t left = kDue - pending(now_us);
    return left <= 0 ? 0 : (left + kFramesPerSecond - 1) / kFramesPerSecond;
}

}  // namespace tunas
