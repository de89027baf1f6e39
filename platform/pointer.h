#pragma once
// The one pointer the app sees, made from the platform's mouse and touches. The mouse's left button and
// the first finger down are the pointer; whichever is pressed first wins until it is released, and other
// fingers are ignored. The middle button only counts as a press of its own. A release the platform never
// delivered (the window or page lost focus) releases the pointer where it last was.

#include <cstdint>
#include <optional>

#include "runtime/geometry.h"
#include "runtime/input.h"

namespace tunas {

enum class MouseButton { left, middle, other };

class PointerArbiter {
  public:
    explicit PointerArbiter(InputCollector& input) : input_(input) {}

    void mouse_move(Vec2 p);
    void mouse_down(MouseButton b, Vec2 p);
    void mouse_up(MouseButton b, Vec2 p);
    void finger_down(int64_t finger, Vec2 p);
    void finger_move(int64_t finger, Vec2 p);
    void finger_up(int64_t finger, Vec2 p);
    void focus_lost();

  private:
    InputCollector& input_;
    Vec2 last_;
    std::optional<int64_t> finger_;
    bool mouse_down_ = false;
};

}  // namespace tunas
