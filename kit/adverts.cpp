#include "kit/adverts.h"

#include <algorithm>
#include <cctype>

#include "kit/app_state.h"
#include "runtime/number_text.h"

namespace tunas {

std::optional<bool> read_on_off(std::string_view v) {
    const auto first = v.find_first_not_of(" \t"), last = v.find_last_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    std::string word(v.substr(first, last - first + 1));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

bool switch_setting(Game& g, std::string_view key, std::string_view stands) {
    const auto v = g.settings().get(std::string(key));
    if (!v) return false;
    if (const auto on = read_on_off(*v)) return *on;
    g.report(std::string(key) + " = \"" + *v + "\" is neither on nor off; " + std::string(stands));
    return true;
}

int interstitial_gap(Game& g) {
    const auto v = g.settings().get(std::string(kInterstitialGapSetting));
    if (!v) return 0;
    if (const auto n = read_whole(*v, 0, kInterstitialGapMost)) return int(*n);
    g.report(std::string(kInterstitialGapSetting) + " = \"" + *v +
             "\" is not a whole number of seconds from 0 to " + std::to_string(kInterstitialGapMost) + "; " +
             std::to_string(kShippedInterstitialGap) + " stands");
    return kShippedInterstitialGap;
}

bool interstitial_allowed(Game& g) {
    const int gap = interstitial_gap(g);
    if (gap == 0) return true;
    const int64_t now = g.frame_number();
    if (now < int64_t(kQuietStartSeconds) * kFramesPerSecond) return false;
    const int64_t last = state(g).interstitial_shown_frame;
    return last < 0 || now - last >= int64_t(gap) * kFramesPerSecond;
}

void interstitial_shown(Game& g) {
    state(g).interstitial_shown_frame = g.frame_number();
}

}  // namespace tunas
