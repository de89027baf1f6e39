#pragma once
// Fitting the fixed-size screen into a window of any size, keeping its proportions, with black bars
// on the two sides that are left over; and the way back from window pixels to screen units.

#include <algorithm>
#include <cmath>

#include "runtime/geometry.h"

namespace tunas::desktop {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

// Where the screen stands in a drawable area of the given size, in drawable pixels.
struct Letterbox {
    int x = 0;
    int y = 0;
    int w = kScreenWidth;
    int h = kScreenHeight;
};

inline Letterbox fit_screen(int drawable_w, int drawable_h) {
    const double scale = std::min(double(drawable_w) / kScreenWidth, double(drawable_h) / kScreenHeight);
    Letterbox box;
    box.w = std::max(1, int(std::lround(kScreenWidth * scale)));
    box.h = std::max(1, int(std::lround(kScreenHeight * scale)));
    box.x = (drawable_w - box.w) / 2;
    box.y = (drawable_h - box.h) / 2;
    return box;
}

// A point in window coordinates (as mouse events give them) to screen units. On high-density displays
// the drawable has more pixels than the window has coordinates, so the point is scaled up first.
inline Vec2 window_to_screen(Vec2 p, int window_w, int window_h, int drawable_w, int drawable_h) {
    const double sx = window_w > 0 ? double(drawable_w) / window_w : 1;
    const double sy = window_h > 0 ? double(drawable_h) / window_h : 1;
    const Letterbox box = fit_screen(drawable_w, drawable_h);
    return {(p.x * sx - box.x) * kScreenWidth / box.w, (p.y * sy - box.y) * kScreenHeight / box.h};
}

}  // namespace tunas::desktop
