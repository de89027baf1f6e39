#pragma once
#include <vector>

#include "content/categories.h"
#include "runtime/runtime.h"

namespace tunas {
// The listening quizzes: controllers, answer buttons, the clock and its marker.
void register_quiz_kinds(Game& g);
// What stands on a category's quiz screen besides its close button (top-left corner).
std::vector<Placement> quiz_screen_entities(const Category& c);
}  // namespace tunas
