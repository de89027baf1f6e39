#include "platform/frame_output.h"

#include "runtime/runtime.h"

namespace tunas {

namespace {
constexpr size_t kMostRects = 16;  // past this many, one rectangle around them all
}

void FrameOutput::stepped(const Game& game) {
    const std::vector<PixelRect>& now = game.frame_changes();
    changes_.insert(changes_.end(), now.begin(), now.end());
    if (changes_.size() > kMostRects) {
        PixelRect all;
        for (const PixelRect& r : changes_) all = unite(all, r);
        changes_ = {all};
    }
}

bool FrameOutput::show(const Surface& frame) {
    if (!whole_ && changes_.empty()) return false;
    if (frame.empty()) return false;
    display_.show(frame, changes_, whole_);
    changes_.clear();
    whole_ = false;
    return true;
}

}  // namespace tunas
