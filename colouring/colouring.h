#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The colouring book: its start-up screens, the picture choice and the colouring page.
void register_colouring_kinds(Game& g);
}  // namespace tunas
