#pragma once
#include <string>
#include <vector>

#include "runtime/runtime.h"

namespace tunas {
// The reward screens' close button, which starts the last quiz again, and what cheers on each screen.
void register_reward_kinds(Game& g);
// What stands on reward screen `rank` (1 best .. 5).
std::vector<Placement> reward_screen_entities(int rank);
// The name of reward screen `rank`.
std::string reward_screen(int rank);
}  // namespace tunas
