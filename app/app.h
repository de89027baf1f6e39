#pragma once
// The app as a whole: every entity kind, screen and app-wide variable, installed into a game.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace tunas {

// The screen the app opens with: a start screen holding `o_start`.
inline constexpr std::string_view kFirstScreen = "rm_mulai";

void install_app(Game& game);

// One line for each setting the app cannot read, naming the setting and its value; the app carries on
// with that setting's shipped value. The programs print these as they start.
std::vector<std::string> setting_problems(const Settings& settings);

// An advert's own link (a backend's advert was pressed): it leads out of the app, so it opens behind the
// adult check when that is on, and only a web address opens.
void open_advert_link(Game& game, const std::string& address);

}  // namespace tunas
