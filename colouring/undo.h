#pragma once
// Undo on the colouring page: what each action (a stroke from press to release, an eraser stroke, a
// fill) covered, as it was before, so the last ones can be taken back.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/runtime.h"

namespace tunas::colouring {

class PaperHistory {
  public:
    static constexpr size_t kMaxSteps = 20;
    static constexpr size_t kMaxBytes = 16u << 20;
    static constexpr int kTile = 32;

    // A press starts; what is painted from now on is taken back as one. A press on a pen or a button is
    // no action of its own (`on_page` false): its paint is kept silently and goes with the next undo,
    // together with the action beneath it, unless the press goes on onto the picture (reached_page()).
    // Returns the action's number, for paint_into().
    uint64_t begin(bool on_page);
    void reached_page();
    bool silent() const { return recording_ && !steps_.empty() && steps_.back().silent; }
    // Called before pixels of `paper` within `bounds` change: the tiles there that the change `touches`
    // are kept as they are now, once per action, run-length coded (most of a page is runs of one colour).
    void before_change(const Surface& paper, Rect bounds, const std::function<bool(const Rect&)>& touches);
    // Puts the tiles of the last action that changed anything, and of any silent paint over it, back into
    // `paper` and `also` (if given); returns the rectangle put back, nothing when there is no action.
    std::optional<Rect> undo(Surface& paper, Surface* also);
    // What is painted from now on belongs to action `number` (nothing: to the newest) while it is kept,
    // except in tiles a newer action already holds: a fill still painting after a press began a stroke
    // stays a step of its own.
    void paint_into(std::optional<uint64_t> number) { target_ = number; }
    void forget();

    size_t steps() const;
    size_t bytes() const { return bytes_; }

  private:
    struct Tile {
        int x, y;                    // its top-left pixel
        std::vector<uint32_t> runs;  // (length, pixel) pairs, row after row
    };
    struct Step {
        std::vector<Tile> tiles;
        std::vector<bool> kept;  // per tile of the page: already in `tiles`
        size_t bytes = 0;
        bool silent = false;
        uint64_t number = 0;
    };
    static bool counts(const Step& s) { return !s.silent && !s.kept.empty(); }
    // The oldest actions go past the limits; silent paint beneath every action is never taken back.
    void trim();
    void drop_oldest();
    std::deque<Step>::iterator painted_step();

    std::deque<Step> steps_;
    bool recording_ = false;
    uint64_t numbered_ = 0;
    std::optional<uint64_t> target_;
    size_t bytes_ = 0;
};

// Whether a press at p lands on one of the page's shown controls (a pen, a swatch, a button), and so is
// meant for it rather than for the picture.
bool on_a_control(Game& g, Vec2 p);

void register_undo_kinds(Game& g);

}  // namespace tunas::colouring
