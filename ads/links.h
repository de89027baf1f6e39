#pragma once
// Sharing and store links: the share button, the link buttons of the maker's apps and the song advert,
// and the adult check that can stand before all of them.

#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

// "on" (or 1, yes, true) puts the adult check before every share, link and advert button; off by default.
inline constexpr std::string_view kParentalGateSetting = "parental_gate";

void register_link_kinds(Game& g);

}  // namespace tunas
