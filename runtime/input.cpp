#include "runtime/input.h"

#include <utility>

namespace tunas {

void InputCollector::pointer_move(Vec2 p) {
    pointer_ = p;
}

void InputCollector::pointer_down(Vec2 p) {
    pointer_ = p;
    if (!down_) press_pending_ = true;
    down_ = true;
}

void InputCollector::pointer_up(Vec2 p) {
    pointer_ = p;
    if (down_) release_pending_ = true;
    down_ = false;
}

void InputCollector::middle_press() {
    middle_ = true;
}
void InputCollector::wheel(int steps) {
    wheel_ += steps;
}
void InputCollector::key_down(int code, bool repeat) {
    if (!repeat) keys_.push_back(code);
}
void InputCollector::key_up() {
    key_released_ = true;
}

InputSnapshot InputCollector::take() {
    InputSnapshot s;
    s.pointer = pointer_;
    // A press that came and went between two frames is reported held for one frame, released the next.
    if (press_pending_ && !reported_down_) {
        s.pointer_down = true;
        press_pending_ = false;
        if (!down_) release_pending_ = true;
    } else if (release_pending_ && reported_down_) {
        s.pointer_down = false;
        release_pending_ = false;
        // A new press after that release waits for the next frame.
        if (down_) press_pending_ = true;
    } else {
        s.pointer_down = down_;
        press_pending_ = false;
        release_pending_ = false;
    }
    reported_down_ = s.pointer_down;
    s.middle_pressed = std::exchange(middle_, false);
    s.wheel = std::exchange(wheel_, 0);
    s.keys_pressed = std::exchange(keys_, {});
    s.key_released = std::exchange(key_released_, false);
    return s;
}

}  // namespace tunas
