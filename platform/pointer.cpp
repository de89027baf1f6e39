/*
 * Passes mouse and touch events on as one pointer. `finger_` and `mouse_down_` are never both set,
 * because each press is refused while the other holds.
 */
#include "platform/pointer.h"

namespace tunas {

void PointerArbiter::mouse_move(Vec2 p) {
    if (!finger_) input_.pointer_move(last_ = p);
}

void PointerArbiter::mouse_down(MouseButton b, Vec2 p) {
    if (finger_) return;
    last_ = p;
    // Sent without taking the pointer, so a finger may still press while the middle button is
    // held.
    if (b == MouseButton::middle) input_.middle_press();
    if (b != MouseButton::left) return;
    mouse_down_ = true;
    input_.pointer_down(p);
}

void PointerArbiter::mouse_up(MouseButton b, Vec2 p) {
    // Drops the release of a press that was ignored because a finger held the pointer.
    if (b != MouseButton::left || !mouse_down_) return;
    mouse_down_ = false;
    input_.pointer_up(last_ = p);
}

void PointerArbiter::finger_down(int64_t finger, Vec2 p) {
    if (finger_ || mouse_down_) return;
    finger_ = finger;
    input_.pointer_down(last_ = p);
}

void PointerArbiter::finger_move(int64_t finger, Vec2 p) {
    if (finger_ == finger) input_.pointer_move(last_ = p);
}

void PointerArbiter::finger_up(int64_t finger, Vec2 p) {
    if (finger_ != finger) return;
    finger_.reset();
    input_.pointer_up(last_ = p);
}

void PointerArbiter::focus_lost() {
    if (mouse_down_ || finger_) input_.pointer_up(last_);
    mouse_down_ = false;
    finger_.reset();
}

}  // namespace tunas
