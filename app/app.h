#pragma once
// The app as a whole: every entity kind, screen and app-wide variable, installed into a game.

#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

// The screen the app opens with: a start screen holding `o_start`.
inline constexpr std::string_view kFirstScreen = "rm_mulai";

void install_app(Game& game);

}  // namespace tunas
