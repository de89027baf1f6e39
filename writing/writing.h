#pragma once
#include "runtime/runtime.h"

namespace tunas {
// The writing pages' page buttons, home button and page-number reset.
void register_writing_kinds(Game& g);
}  // namespace tunas
