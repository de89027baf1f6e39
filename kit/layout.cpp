#include "kit/layout.h"

#include <algorithm>
#include <cmath>

namespace tunas {

namespace {
// Whole screen units, so pictures at scale 1 land on whole pixels and draw crisp (and fast).
Vec2 whole(double x, double y) {
    return {std::round(x), std::round(y)};
}
}  // namespace

std::vector<Placement> row(std::span<const std::string_view> kinds, double y, double x0, double x1) {
    std::vector<Placement> out;
    const double share = (x1 - x0) / double(std::max<size_t>(kinds.size(), 1));
    for (size_t i = 0; i < kinds.size(); ++i)
        out.push_back({std::string(kinds[i]), whole(x0 + share * (double(i) + 0.5), y)});
    return out;
}

std::vector<Placement> grid(std::span<const std::string_view> kinds, Rect area, int cols) {
    cols = std::max(cols, 1);
    const int rows = int((kinds.size() + size_t(cols) - 1) / size_t(cols));
    const double cw = area.w / cols, ch = area.h / std::max(rows, 1);
    std::vector<Placement> out;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int r = int(i) / cols, c = int(i) % cols;
        out.push_back({std::string(kinds[i]), whole(area.x + cw * (c + 0.5), area.y + ch * (r + 0.5))});
    }
    return out;
}

std::vector<Vec2> fill_cells(int n, Rect area, int* cols_out, double* cell_out) {
    int best_cols = 1;
    double best = 0;
    for (int cols = 1; cols <= std::max(n, 1); ++cols) {
        const int rows = (n + cols - 1) / cols;
        const double cell = std::min(area.w / cols, area.h / rows);
        if (cell > best) best = cell, best_cols = cols;
    }
    const int rows = (n + best_cols - 1) / best_cols;
    std::vector<Vec2> out;
    const double x0 = area.x + (area.w - best * best_cols) / 2, y0 = area.y + (area.h - best * rows) / 2;
    for (int i = 0; i < n; ++i) {
        const int r = i / best_cols, c = i % best_cols;
        // The last row is centred when it is not full.
        const int in_row = std::min(best_cols, n - r * best_cols);
        const double shift = (best_cols - in_row) * best / 2;
        out.push_back(whole(x0 + shift + best * (c + 0.5), y0 + best * (r + 0.5)));
    }
    if (cols_out) *cols_out = best_cols;
    if (cell_out) *cell_out = best;
    return out;
}

namespace {
double inset(double size) {
    return kMargin + size / 2;
}
}  // namespace

Placement top_left(std::string_view kind, double size) {
    return {std::string(kind), {inset(size), inset(size)}};
}
Placement top_right(std::string_view kind, double size) {
    return {std::string(kind), {kScreenW - inset(size), inset(size)}};
}
Placement bottom_left(std::string_view kind, double size) {
    return {std::string(kind), {inset(size), kScreenH - inset(size)}};
}
Placement bottom_right(std::string_view kind, double size) {
    return {std::string(kind), {kScreenW - inset(size), kScreenH - inset(size)}};
}

}  // namespace tunas
