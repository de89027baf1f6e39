#pragma once
// The app as a whole: every entity kind, screen and app-wide variable, installed into a game.

#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

// The screen the app opens with: a start screen holding `o_start`.
inline constexpr std::string_view kFirstScreen = "rm_mulai";

void install_app(Game& game);

// An advert's own link (a backend's advert was pressed): it leads out of the app, so it opens behind the
// adult check when that is on, and only a web address opens.
void open_advert_link(Game& game, const std::string& address);

}  // namespace tunas
