// The browser build's pure parts, checked on the build machine: the page's settings and the pacing of
// frames against the display's refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "web/frame_pacer.h"
#include "web/page_settings.h"

namespace tunas::web {
namespace {

using Entries = std::vector<PageEntry>;
using Parameters = std::vector<std::string>;

// n parameters, all empty but the last.
Parameters last_of(size_t n, std::string last) {
    Parameters p(n - 1);
    p.push_back(std::move(last));
    return p;
}

TEST(PageSettings, LaunchParametersComeByPositionOrInOrder) {
    struct Case {
        const char* what;
        Entries query;
        Parameters expected;
    };
    const std::vector<Case> cases = {
        {"none", {}, {}},
        {"by position, in any order", {{"p2", "p=back.png"}, {"p1", "mde=2"}}, {"mde=2", "p=back.png"}},
        {"a gap is an empty parameter", {{"p3", "c"}, {"p1", "a"}}, {"a", "", "c"}},
        {"repeated param, in order", {{"param", "i=x.png"}, {"param", "p=y.png"}}, {"i=x.png", "p=y.png"}},
        {"positions win over param", {{"param", "ignored"}, {"p1", "kept"}}, {"kept"}},
        {"the last of one position wins", {{"p1", "first"}, {"p1", "second"}}, {"second"}},
        {"not positions: p0, p01, p17, px, P1", {{"p0", "a"}, {"p01", "b"}, {"p17", "c"}, {"px", "d"}, {"P1", "e"}}, {}},
        {"p16 is the last position", {{"p16", "z"}}, last_of(16, "z")},
    };
    for (const auto& c : cases) EXPECT_EQ(settings_from_page(c.query, {}).launch_parameters, c.expected) << c.what;
}

TEST(PageSettings, ConfigurationFromThePageAndTheAddress) {
    const Entries page = {{"bucket_mode", "1"}, {"bucket_size", "8"}, {"bad key!", "x"}};
    const Entries query = {{"cfg.bucket_mode", "2"}, {"cfg.", "empty key"}, {"bucket_size", "not cfg"},
                           {"cfg.parameter_back_button", "yes"}, {"cfg.x", std::string(2049, 'v')}};
    const Settings s = settings_from_page(query, page);
    const std::map<std::string, std::string> expected = {
        {"bucket_mode", "2"}, {"bucket_size", "8"}, {"parameter_back_button", "yes"}};
    EXPECT_EQ(s.values, expected);
}

TEST(PageSettings, EntriesAreBounded) {
    Entries many;
    for (int i = 0; i < 100; ++i) many.push_back({"cfg.k" + std::to_string(i), "v"});
    for (int i = 0; i < 40; ++i) many.push_back({"param", std::to_string(i)});
    const Settings s = settings_from_page(many, {});
    EXPECT_EQ(s.values.size(), 64u);
    EXPECT_EQ(s.launch_parameters.size(), 16u);
    EXPECT_EQ(settings_from_page({{"p1", std::string(2049, 'x')}}, {}).launch_parameters, Parameters{});
}

// Frames run for `seconds` of refreshes every `interval_us`, with the refresh jittering by +-jitter_us.
int frames_run(double seconds, int64_t interval_us, int64_t jitter_us, int* worst_refresh = nullptr) {
    FramePacer pacer(0);
    int frames = 0, worst = 0;
    const auto refreshes = int64_t(seconds * 1e6) / interval_us;
    for (int64_t i = 1; i <= refreshes; ++i) {
        const int64_t jitter = (i % 3 == 0 ? -jitter_us : i % 3 == 1 ? jitter_us : 0);
        const int n = pacer.due(i * interval_us + jitter);
        frames += n;
        worst = std::max(worst, n);
    }
    if (worst_refresh) *worst_refresh = worst;
    return frames;
}

TEST(FramePacer, SixtyFramesASecondOnEveryRefreshRate) {
    struct Case {
        const char* what;
        int64_t interval_us;
        int64_t jitter_us;
        int most_per_refresh;
    };
    const std::vector<Case> cases = {
        {"60 Hz, jittery", 16667, 900, 1}, {"120 Hz", 8333, 300, 1}, {"144 Hz", 6944, 300, 1},
        {"50 Hz", 20000, 500, 2},          {"30 Hz", 33333, 500, 2},
    };
    for (const auto& c : cases) {
        int worst = 0;
        const int frames = frames_run(100, c.interval_us, c.jitter_us, &worst);
        EXPECT_NEAR(frames, 6000, 2) << c.what;
        EXPECT_LE(worst, c.most_per_refresh) << c.what;
    }
}

TEST(FramePacer, AStallIsNotRacedThrough) {
    FramePacer pacer(0);
    EXPECT_EQ(pacer.due(16667), 1);
    EXPECT_EQ(pacer.due(5'000'000), FramePacer::kMaxCatchUp);  // five seconds in a background tab
    EXPECT_EQ(pacer.due(5'016'667), 1);                        // then on as before
    EXPECT_EQ(pacer.due(4'000'000), 0);                        // a clock that steps back runs nothing
}

}  // namespace
}  // namespace tunas::web
