#include <algorithm>
#include <cmath>

#include "runtime/runtime.h"

namespace tunas {

namespace {
constexpr double kPi = 3.14159265358979323846;

// Screen offset of a picture point, for a picture turned anticlockwise on screen (y points down).
Vec2 to_screen(Vec2 local, double sx, double sy, double degrees) {
    const double a = degrees * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const Vec2 v{local.x * sx, local.y * sy};
    return {c * v.x + s * v.y, -s * v.x + c * v.y};
}
}  // namespace

void Entity::set_timer(int n, int frames) {
    if (n < 0 || n >= kTimerCount) return;
    timers_[size_t(n)] = std::max(frames, 0);
    due_ &= uint16_t(~(1u << n));  // set again before its handler ran: it counts anew
}

int Entity::timer(int n) const {
    return n < 0 || n >= kTimerCount ? 0 : timers_[size_t(n)];
}

void Entity::move_towards(Vec2 target, double speed) {
    if (!(speed > 0) || !std::isfinite(speed)) return;
    motion_ = Motion{target, speed};
}

bool Entity::covers(Vec2 p) const {
    if (!picture || picture->frames.empty() || scale_x == 0 || scale_y == 0) return false;
    const double a = rotation * kPi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const Vec2 d = p - pos;
    // Undo the turn, then the scale (a negative scale mirrors).
    const double ux = (c * d.x - s * d.y) / scale_x + picture->origin.x;
    const double uy = (s * d.x + c * d.y) / scale_y + picture->origin.y;
    return ux >= 0 && uy >= 0 && ux < picture->width() && uy < picture->height();
}

std::optional<Rect> Entity::drawn_bounds() const {
    if (!picture || picture->frames.empty()) return std::nullopt;
    const Vec2 o = picture->origin;
    const double w = picture->width(), h = picture->height();
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Vec2 corner : {Vec2{0, 0}, Vec2{w, 0}, Vec2{0, h}, Vec2{w, h}}) {
        const Vec2 q = pos + to_screen(corner - o, scale_x, scale_y, rotation);
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

void Entity::draw_picture(Canvas& canvas) const {
    if (!picture || picture->frames.empty()) return;
    const int n = picture->frame_count();
    const int f = ((frame % n) + n) % n;
    canvas.draw_picture(*picture, f, pos, {scale_x, scale_y, rotation, {255, 255, 255, 255}, opacity});
}

void Entity::on_draw(Game&, Canvas& canvas) {
    draw_picture(canvas);
}

void KindRegistry::add(std::string name, Factory make, bool takes_presses) {
    factories_[std::move(name)] = Kind{std::move(make), takes_presses};
}

bool KindRegistry::has(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

std::unique_ptr<Entity> KindRegistry::make(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second.make();
}

bool KindRegistry::takes_presses(std::string_view name) const {
    auto it = factories_.find(name);
    return it != factories_.end() && it->second.takes_presses;
}

std::vector<std::string> KindRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : factories_) out.push_back(name);
    return out;
}

}  // namespace tunas
