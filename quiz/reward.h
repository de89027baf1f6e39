#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The reward screens' close button, which starts the last quiz again.
void register_reward_kinds(Game& g);
}  // namespace tunas
