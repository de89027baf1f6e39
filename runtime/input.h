#pragma once
// What one frame's input carries, and the collector that backends feed with platform events.

#include <cstdint>
#include <vector>

#include "runtime/geometry.h"

namespace tunas {

// Key codes: letters 'A'..'Z', space 32, arrows 37..40 (left, up, right, down), and the back key 8
// (Escape, Backspace and the platform's back button all arrive as 8).
namespace key {
constexpr int back = 8;
constexpr int space = 32;
constexpr int left = 37;
constexpr int up = 38;
constexpr int right = 39;
constexpr int down = 40;
}  // namespace key

struct InputSnapshot {
    Vec2 pointer;               // screen units
    bool pointer_down = false;  // primary button or touch held in this frame
    bool middle_pressed = false;
    int wheel = 0;  // > 0 up, < 0 down
    std::vector<int> keys_pressed;
    bool key_released = false;
};

// Turns a stream of events into one snapshot per frame, so that a press and release between two frames
// still gives a press in one frame and a release in the next.
class InputCollector {
  public:
    void pointer_move(Vec2 p);
    void pointer_down(Vec2 p);
    void pointer_up(Vec2 p);
    void middle_press();
    void wheel(int steps);
    // A key held down repeats on most platforms; only its first press counts.
    void key_down(int code, bool repeat = false);
    void key_up();
    InputSnapshot take();

  private:
    Vec2 pointer_;
    bool down_ = false;           // as the platform has it now
    bool reported_down_ = false;  // as the last snapshot had it
    bool release_pending_ = false;
    bool press_pending_ = false;
    bool middle_ = false;
    int wheel_ = 0;
    std::vector<int> keys_;
    bool key_released_ = false;
};

}  // namespace tunas
