// The exact fill: a scanline flood of the region under the press, pixel by pixel, judged by the picture
// (the paint on the page and the outline over it), then carried on under the outline's soft edge.
#include <algorithm>
#include <cstdlib>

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
Pixel under(Pixel paint, Pixel page) {
    const uint32_t a = alpha(paint);
    if (a == 255) return paint;
    if (a == 0) return page;
    auto ch = [&](int shift) {
        const uint32_t p = paint >> shift & 0xff, b = page >> shift & 0xff;
        return (p + (b * (255 - a) + 127) / 255) << shift;
    };
    return ch(0) | ch(8) | ch(16) | 0xff000000u;
}

bool near_colour(Pixel a, Pixel b) {
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)) > kTolerance) return false;
    return true;
}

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
    auto inside = [&](size_t i) {
        return (!line || line[i] < kLineAlpha) && near_colour(under(paint[i], page[i]), pressed);
    };
    std::vector<uint8_t>& mask = fill_mask_;
    mask.assign(size_t(w) * size_t(h), 0);
    int y0 = sy, y1 = sy;
    // Spans: each popped point grows into its whole row, and offers the rows above and below one point
    // per stretch of fillable pixels under it.
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        const size_t row = size_t(y) * size_t(w);
        if (mask[row + size_t(x)] || !inside(row + size_t(x))) continue;
        int a = x, e = x + 1;
        while (a > 0 && !mask[row + size_t(a - 1)] && inside(row + size_t(a - 1))) --a;
        while (e < w && !mask[row + size_t(e)] && inside(row + size_t(e))) ++e;
        std::fill(mask.begin() + std::ptrdiff_t(row) + a, mask.begin() + std::ptrdiff_t(row) + e, uint8_t(1));
        y0 = std::min(y0, y), y1 = std::max(y1, y);
        for (const int ny : {y - 1, y + 1}) {
            if (ny < 0 || ny >= h) continue;
            const size_t nrow = size_t(ny) * size_t(w);
            for (int i = a; i < e; ++i) {
                if (mask[nrow + size_t(i)] || !inside(nrow + size_t(i))) continue;
                stack.emplace_back(i, ny);
                while (i + 1 < e && !mask[nrow + size_t(i + 1)] && inside(nrow + size_t(i + 1))) ++i;
            }
        }
    }
    // Under the soft edge: each step takes the outline pixels beside what is filled that are no fainter
    // than the one they are reached from, so the paint climbs to the line's middle and stops there.
    if (line)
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
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
    std::vector<Run> runs;
    for (int y = y0; y <= y1; ++y) {
        const uint8_t* row = &mask[size_t(y) * size_t(w)];
        for (int x = 0; x < w;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int e = x;
            while (e < w && row[e]) ++e;
            runs.push_back({y, x, e});
            x = e;
        }
    }
    paint_runs(g, runs, colour);
    return !runs.empty();
}

}  // namespace tunas::colouring
