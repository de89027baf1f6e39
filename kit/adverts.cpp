#include "kit/adverts.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "kit/app_state.h"

namespace tunas {

namespace {

std::optional<int> read_gap(const std::string& v) {
    int n = -1;
    const auto [end, err] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (err != std::errc{} || end != v.data() + v.size() || v.empty() || v[0] == '-') return std::nullopt;
    if (n < 0 || n > kInterstitialGapMost) return std::nullopt;
    return n;
}

}  // namespace

std::optional<bool> read_on_off(std::string_view v) {
    const auto first = v.find_first_not_of(" \t"), last = v.find_last_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    std::string word(v.substr(first, last - first + 1));
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (word == "on") return true;
    if (word == "off") return false;
    return std::nullopt;
}

int interstitial_gap(const Settings& s) {
    const auto v = s.get(std::string(kInterstitialGapSetting));
    if (!v) return 0;
    return read_gap(*v).value_or(kShippedInterstitialGap);
}

std::optional<std::string> interstitial_gap_problem(const Settings& s) {
    const auto v = s.get(std::string(kInterstitialGapSetting));
    if (!v || read_gap(*v)) return std::nullopt;
    return std::string(kInterstitialGapSetting) + " = \"" + *v + "\" is not a whole number of seconds from 0 to " +
           std::to_string(kInterstitialGapMost) + "; " + std::to_string(kShippedInterstitialGap) + " stands";
}

bool interstitial_allowed(Game& g) {
    const int gap = interstitial_gap(g.settings());
    if (gap == 0) return true;
    const int64_t now = g.frame_number();
    if (now < int64_t(kQuietStartSeconds) * kFramesPerSecond) return false;
    const int64_t last = state(g).interstitial_shown_frame;
    return last < 0 || now - last >= int64_t(gap) * kFramesPerSecond;
}

void interstitial_shown(Game& g) { state(g).interstitial_shown_frame = g.frame_number(); }

}  // namespace tunas
