#pragma once
#include <vector>

#include "content/categories.h"
#include "runtime/runtime.h"

namespace tunas {
// The learning cards of the nine learning screens.
void register_card_kinds(Game& g);
// What stands on a category's learning screen besides its close button (top-left corner).
std::vector<Placement> learning_screen_entities(const Category& c);
}  // namespace tunas
