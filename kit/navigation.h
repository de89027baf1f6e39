#pragma once
// Navigation helpers every feature may use: the interstitial call and the steps a button runs.

#include <span>

#include "content/navigation.h"
#include "runtime/runtime.h"

namespace tunas {

// Shows a full-screen advert when one is ready and the cap lets one through (kit/adverts.h); never
// loads one and never waits.
void show_interstitial(Game& g);

void run_steps(Game& g, std::span<const NavStep> steps);

}  // namespace tunas
