// The exact fill: a scanline flood of the region under the press, pixel by pixel, judged by the picture
// (the paint on the page and the outline over it), then carried on under the outline's soft edge.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "colouring/paper.h"

namespace tunas::colouring {

namespace {

// How far a pixel's colour may stray from the pressed one and still belong to its region: the soft
// edges of strokes and of the page's own pictures blend a little.
constexpr int kTolerance = 40;
// An outline pixel at least this opaque is line: the region stops there.
constexpr uint32_t kLineAlpha = 128;
// Steps the fill climbs into the outline's soft edge, toward the middle of the line and never down its
// far side.
constexpr int kEdgeSteps = 4;

uint32_t alpha(Pixel p) {
    return p >> 24;
}

// The paint over the page beneath it, as one opaque colour.
inline Pixel under(Pixel paint, Pixel page) {
    const uint32_t a = alpha(paint);
    if (a == 255) return paint;
    if (a == 0) return page;
    auto ch = [&](int shift) {
        const uint32_t p = paint >> shift & 0xff, b = page >> shift & 0xff;
        return (p + (b * (255 - a) + 127) / 255) << shift;
    };
    return ch(0) | ch(8) | ch(16) | 0xff000000u;
}

inline bool near_colour(Pixel a, Pixel b) {
    if (a == b) return true;
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > kTolerance) return false;
    return true;
}

// Whether a pixel belongs to the pressed region: not line, and of about the pressed colour.
struct Judge {
    const Pixel* paint;
    const Pixel* page;
    const uint8_t* line;
    Pixel pressed;
    [[gnu::always_inline]] bool operator()(size_t i) const {
        if (line && line[i] >= kLineAlpha) return false;
        const Pixel p = paint[i];
        return near_colour(p >> 24 == 0 ? page[i] : under(p, page[i]), pressed);
    }
};

}  // namespace

bool PaperLayer::flood(Game& g, Vec2 seed, Rgba colour) {
    const int w = keep_.width(), h = keep_.height();
    const int sx = int(std::floor(seed.x)), sy = int(std::floor(seed.y));
    if (sx < 0 || sy < 0 || sx >= w || sy >= h || base_.width() != w || base_.height() != h) return false;
    const Pixel* paint = keep_.data();
    const Pixel* page = base_.data();
    const uint8_t* line = outline_alpha_.size() == size_t(w) * size_t(h) ? outline_alpha_.data() : nullptr;
    const size_t at = size_t(sy) * size_t(w) + size_t(sx);
    if (line && line[at] >= kLineAlpha) return false;  // a tap on a line
    const Pixel pressed = under(paint[at], page[at]);
    if ((pressed & 0xffffffu) == (premultiply(colour) & 0xffffffu)) return false;  // already this colour
    const Judge inside{paint, page, line, pressed};
    std::vector<uint8_t>& mask = fill_mask_;
    mask.assign(size_t(w) * size_t(h), 0);
    std::vector<Run> runs;  // each row's stretches, filled as they are found and painted at the end
    std::vector<Run> stack;
    // A stretch found at x on row y, grown both ways as far as the region goes, filled and kept to look
    // at the rows beside it.
    auto take = [&](int y, int x) {
        uint8_t* row = &mask[size_t(y) * size_t(w)];
        const size_t at = size_t(y) * size_t(w);
        int a = x, e = x + 1;
        while (a > 0 && !row[a - 1] && inside(at + size_t(a - 1))) --a;
        while (e < w && !row[e] && inside(at + size_t(e))) ++e;
        std::memset(row + a, 1, size_t(e - a));
        runs.push_back({y, a, e});
        stack.push_back({y, a, e});
        return e;
    };
    take(sy, sx);
    while (!stack.empty()) {
        const Run r = stack.back();
        stack.pop_back();
        for (const int ny : {r.y - 1, r.y + 1}) {
            if (ny < 0 || ny >= h) continue;
            const uint8_t* next = &mask[size_t(ny) * size_t(w)];
            const size_t at = size_t(ny) * size_t(w);
            for (int i = r.first; i < r.past;) {
                if (next[i]) {  // filled already: skip the stretch at once
                    const void* gap = std::memchr(next + i, 0, size_t(r.past - i));
                    if (!gap) break;
                    i = int(static_cast<const uint8_t*>(gap) - next);
                    continue;
                }
                i = inside(at + size_t(i)) ? take(ny, i) : i + 1;
            }
        }
    }
    if (line) under_soft_edge(runs);
    paint_runs(g, runs, colour);
    return !runs.empty();
}

// Under the soft edge: each step takes the outline pixels beside what is filled that are no fainter than
// the one they are reached from, so the paint climbs to the line's middle and stops there.
void PaperLayer::under_soft_edge(std::vector<Run>& runs) {
    const int w = keep_.width(), h = keep_.height();
    const uint8_t* line = outline_alpha_.data();
    std::vector<uint8_t>& mask = fill_mask_;
    for (int step = 1; step <= kEdgeSteps; ++step)
        for (const uint32_t i : outline_edge_) {
            if (mask[i]) continue;
            const int x = int(i % uint32_t(w)), y = int(i / uint32_t(w));
            const uint32_t here = line[i];
            auto from = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h) return false;
                const size_t n = size_t(ny) * size_t(w) + size_t(nx);
                return mask[n] != 0 && mask[n] <= step && (mask[n] == 1 || line[n] <= here);
            };
            if (from(x - 1, y) || from(x + 1, y) || from(x, y - 1) || from(x, y + 1)) {
                mask[i] = uint8_t(step + 1);
                runs.push_back({y, x, x + 1});
            }
        }
}

}  // namespace tunas::colouring
