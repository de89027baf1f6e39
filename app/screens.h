#pragma once
#include "runtime/runtime.h"

namespace tunas {
// Every screen of the app in screen order, with what stands on it.
void add_screens(Game& g);
}  // namespace tunas
