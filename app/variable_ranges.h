#pragma once
// The values each app-wide variable may hold while the app runs, worked out from the tables the
// variables count (categories, tracing pages, pens, pictures): a soak checks every frame against them,
// and a category, page, pen or picture added to its table moves its range with it.

#include <string_view>
#include <vector>

namespace tunas {

struct VariableRange {
    std::string_view name;
    double lowest, highest;
};

std::vector<VariableRange> variable_ranges();

}  // namespace tunas
