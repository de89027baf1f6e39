#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The learning cards of the nine learning screens.
void register_card_kinds(Game& g);
}  // namespace tunas
