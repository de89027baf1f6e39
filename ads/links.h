#pragma once
// Sharing and store links: the share button, the link buttons of the maker's apps and the song advert,
// and the adult check that can stand before all of them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace tunas {

// "on" puts the adult check before every way out of the app (the share button, the store links, an
// advert's own link); "off", or no value, leaves each button its one call on a tap. Any other value is
// reported in one line and the check stays on, as the app ships.
inline constexpr std::string_view kParentalGateSetting = "parental_gate";
bool gate_on(Game& g);

// The words before the app's store address in the share text; "Play this game at" when not given.
inline constexpr std::string_view kShareWordsSetting = "share_words";

// The adult check's layout in screen units: nine numbered buttons in a 3 x 3 grid, a cross to leave.
inline constexpr int kGateDigits = 3;  // numbers asked for in turn
inline constexpr int kGateTries = 3;   // wrong tries before the check closes
inline constexpr double kGateButtonSize = 128;
inline constexpr Vec2 kGateCross{980, 84};
inline constexpr double kGateCrossRadius = 40;
Vec2 gate_slot_centre(int slot);  // slot 0 top-left .. 8 bottom-right
int gate_slot_at(Vec2 p);         // the slot under a point, or -1

// Opens a web address that leads out of the app (an advert's own link, say), behind the adult check
// when it is on; anything but a web address opens nothing.
void open_outside(Game& g, const std::string& address);

void register_link_kinds(Game& g);

}  // namespace tunas
