#pragma once
// Fitting the fixed-size screen into a window of any size, keeping its proportions, with black bars on
// the two sides that are left over; and the way back from window points to screen units. The desktop
// fits the screen itself; the page lays its canvas out and tells where it stands.

#include "runtime/geometry.h"
#include "runtime/screen.h"

namespace tunas {

// Where the screen stands in a drawable area, in drawable pixels.
struct Letterbox {
    int x = 0;
    int y = 0;
    int w = kScreenWidth;
    int h = kScreenHeight;
};

// Never an empty picture, however small the area.
Letterbox fit_screen(int drawable_w, int drawable_h);

// A point to screen units, given where the screen stands (in the point's own coordinates). A box with no
// area maps every point to the screen's corner.
Vec2 box_to_screen(Vec2 p, const Rect& box);

// A point in window coordinates (as mouse events give them) to screen units. On high-density displays
// the drawable has more pixels than the window has coordinates, so the point is scaled up first.
Vec2 window_to_screen(Vec2 p, int window_w, int window_h, int drawable_w, int drawable_h);

}  // namespace tunas
