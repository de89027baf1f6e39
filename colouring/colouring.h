#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The colouring book's entry chain (start-up controllers) and the picture choice's page arrows.
void register_colouring_kinds(Game& g);
}  // namespace tunas
