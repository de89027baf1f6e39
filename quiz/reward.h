#pragma once
#include <vector>

#include "runtime/runtime.h"

namespace tunas {
// The reward screens' close button, which starts the last quiz again.
void register_reward_kinds(Game& g);
// What stands on reward screen `rank` (1 best .. 5).
std::vector<Placement> reward_screen_entities(int rank);
}  // namespace tunas
