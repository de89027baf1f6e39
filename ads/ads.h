#pragma once
// The advertising entities: interstitials loaded as a screen opens and shown as it ends, banners added
// as a screen opens, and a marker for screens that must stand clear of banners.

#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

// The configuration keys of the three ad ids; each is empty unless configured.
inline constexpr std::string_view kInterstitialUnitSetting = "interstitial_ad_unit_id";
inline constexpr std::string_view kAdAppSetting = "ad_app_id";
inline constexpr std::string_view kBannerUnitSetting = "banner_ad_unit_id";

// Ad notices the app listens to carry this "id".
inline constexpr double kAdNoticeSource = 9817;

// "on" takes the banner away on the screens whose content leaves it no free corner (the cards, the
// quizzes, the rewards); "off", or no value, leaves it where it was carried. Any other value is
// reported in one line and it stays on, as the app ships.
inline constexpr std::string_view kBannerOffPlaySetting = "banner_off_play";

void register_ad_kinds(Game& g);

}  // namespace tunas
