#pragma once
// What reaches the display after the frames of one wake-up. The game steps 60 times a second whether or
// not anything moves; a frame that looks as the one shown is not shown again, and one that changed in a
// few places is shown in those places where the display can take parts.

#include <vector>

#include "runtime/canvas.h"

namespace tunas {

class Game;

// The backend's way of putting pixels on the display.
class Display {
  public:
    virtual ~Display() = default;
    // Shows the frame; only the rectangles listed differ from what the display holds, unless `whole`.
    virtual void show(const Surface& frame, const std::vector<PixelRect>& changes, bool whole) = 0;
};

class FrameOutput {
  public:
    explicit FrameOutput(Display& display) : display_(display) {}

    // After each step: what that frame changed.
    void stepped(const Game& game);
    // The display lost what it showed (exposed, resized, a lost device): the next show is whole.
    void lost() { whole_ = true; }
    // Shows what changed since the last show; false when nothing had to go.
    bool show(const Surface& frame);

  private:
    Display& display_;
    std::vector<PixelRect> changes_;
    bool whole_ = true;
};

}  // namespace tunas
