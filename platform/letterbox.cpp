/*
 * Scales the screen by one factor, centres it in the drawable, and maps points back by undoing
 * that offset and scale.
 */
#include "platform/letterbox.h"

#include <algorithm>
#include <cmath>

namespace tunas {

Letterbox fit_screen(int drawable_w, int drawable_h) {
    // The smaller ratio wins, since the larger one would push the other side past the drawable.
    const double scale = std::min(double(drawable_w) / kScreenWidth, double(drawable_h) / kScreenHeight);
    Letterbox box;
    box.w = std::max(1, int(std::lround(kScreenWidth * scale)));
    box.h = std::max(1, int(std::lround(kScreenHeight * scale)));
    // An odd leftover pixel goes to the far side: 5 spare give x = 2.
    box.x = (drawable_w - box.w) / 2;
    box.y = (drawable_h - box.h) / 2;
    return box;
}

Vec2 box_to_screen(Vec2 p, const Rect& box) {
    // Written negated so that a NaN size is caught too.
    if (!(box.w > 0) || !(box.h > 0)) return {};
    return {(p.x - box.x) * kScreenWidth / box.w, (p.y - box.y) * kScreenHeight / box.h};
}

Vec2 window_to_screen(Vec2 p, int window_w, int window_h, int drawable_w, int drawable_h) {
    const double sx = window_w > 0 ? double(drawable_w) / window_w : 1;
    const double sy = window_h > 0 ? double(drawable_h) / window_h : 1;
    const Letterbox box = fit_screen(drawable_w, drawable_h);
    return box_to_screen({p.x * sx, p.y * sy},
                         Rect{double(box.x), double(box.y), double(box.w), double(box.h)});
}

}  // namespace tunas
