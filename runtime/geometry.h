#pragma once
// Points, rectangles and colours shared by the canvas, the runtime and the app.

#include <cmath>
#include <cstdint>

namespace tunas {

struct Vec2 {
    double x = 0;
    double y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) = default;
};

inline double distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    Vec2 centre() const { return {x + w / 2, y + h / 2}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A straight (not premultiplied) colour with alpha.
struct Rgba {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
    friend bool operator==(Rgba, Rgba) = default;
};

// The app's colour number: red in the low byte, blue in the top byte of 24 bits.
constexpr uint32_t colour_number(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}
constexpr Rgba from_colour_number(uint32_t c) {
    return {uint8_t(c & 0xff), uint8_t(c >> 8 & 0xff), uint8_t(c >> 16 & 0xff), 255};
}
constexpr uint32_t colour_number(Rgba c) {
    return colour_number(c.r, c.g, c.b);
}

}  // namespace tunas
