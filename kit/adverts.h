#pragma once
// How often a full-screen advert may come: at most one every `interstitial_gap_s` seconds of play, and
// none in the first minute after the app starts. A show the cap holds back is never asked of the ad
// SDK, so the provider hears nothing of it. A gap of 0 (the default where nothing is configured) lets
// every show through.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

inline constexpr std::string_view kInterstitialGapSetting = "interstitial_gap_s";
// The gap an unreadable value leaves standing, the one the app ships with.
inline constexpr int kShippedInterstitialGap = 180;
inline constexpr int kInterstitialGapMost = 86400;
// No full-screen advert this soon after the app starts, whatever the gap (unless it is 0).
inline constexpr int kQuietStartSeconds = 60;

// The gap in seconds: the setting's whole number from 0 to 86400; 0 when it is not given; the shipped
// gap, reported in one line, when it cannot be read.
int interstitial_gap(Game& g);

// A switch setting's value: "on" or "off", spaces and case aside; nullopt for anything else.
std::optional<bool> read_on_off(std::string_view v);
// A switch of the app's: off when not given; any value but on or off is reported in one line, naming
// the setting and its value and saying what stands (`stands`), and counts as on, as the app ships.
bool switch_setting(Game& g, std::string_view key, std::string_view stands);

// Whether an interstitial may show now. A caller that then shows one says so with interstitial_shown.
bool interstitial_allowed(Game& g);
void interstitial_shown(Game& g);

}  // namespace tunas
