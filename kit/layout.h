#pragma once
// Layout helpers, so that a screen's layout reads as intent rather than as coordinates.

#include <span>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace tunas {

inline constexpr double kScreenW = kScreenWidth;
inline constexpr double kScreenH = kScreenHeight;
inline constexpr double kCornerButton = 120;  // the size of close, home and page buttons
inline constexpr double kMargin = 16;

// Centres spread evenly along a row from x0 to x1 (each kind in the middle of its share).
std::vector<Placement> row(std::span<const std::string_view> kinds, double y, double x0 = 0,
                           double x1 = kScreenW);
// Centres of a grid of `cols` columns filling `area` row by row.
std::vector<Placement> grid(std::span<const std::string_view> kinds, Rect area, int cols);
// Centres of cells for n items filling `area` with cells as close to square as fit.
std::vector<Vec2> fill_cells(int n, Rect area, int* cols_out = nullptr, double* cell_out = nullptr);

Placement top_left(std::string_view kind, double size = kCornerButton);
Placement top_right(std::string_view kind, double size = kCornerButton);
Placement bottom_left(std::string_view kind, double size = kCornerButton);
Placement bottom_right(std::string_view kind, double size = kCornerButton);

inline void add(std::vector<Placement>& to, const std::vector<Placement>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace tunas
