// Each launch draws its own questions; the "seed" setting repeats a launch's draws exactly.

#include "platform/launch_seed.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "headless/headless_app.h"

namespace tunas {
namespace {

Settings with_seed(const std::string& value) {
    Settings s;
    s.values["seed"] = value;
    return s;
}

// A launch as the desktop and the browser make it: seeded for the launch, then a letters quiz with six
// quick right answers. Returns the prompts asked, in order.
std::vector<int> prompts_of_a_launch(const Settings& settings) {
    HeadlessApp app(default_assets_folder(), settings);
    EXPECT_EQ(seed_for_launch(app.game()), "");
    app.start("rm_huruf_tanya");
    app.frames(1);
    std::vector<int> asked{app.vars().nomorjawab};
    for (int i = 0; i < 6; ++i) {
        const int item = app.vars().nomorjawab;
        EXPECT_TRUE(app.tap("o_" + std::string(1, char('A' + item - 1)) + "_tanya"));
        asked.push_back(app.vars().nomorjawab);
    }
    return asked;
}

TEST(LaunchSeed, TheSeedSettingIsAWholeNumberOrIgnored) {
    constexpr uint64_t kVarying = 991;
    struct Row {
        const char* value;
        uint64_t expected;
        bool noted;
    };
    const Row rows[] = {
        {"42", 42, false},
        {"0", 0, false},
        {"18446744073709551615", 18446744073709551615ULL, false},
        {"18446744073709551616", kVarying, true},
        {"-1", kVarying, true},
        {"", kVarying, true},
        {"12x", kVarying, true},
        {" 5", kVarying, true},
        {"lima", kVarying, true},
    };
    for (const Row& r : rows) {
        const LaunchSeed s = launch_seed(with_seed(r.value), kVarying);
        EXPECT_EQ(s.value, r.expected) << "'" << r.value << "'";
        EXPECT_EQ(!s.note.empty(), r.noted) << "'" << r.value << "'";
    }
    EXPECT_EQ(launch_seed({}, kVarying).value, kVarying);
    EXPECT_EQ(launch_seed({}, kVarying).note, "");
}

TEST(LaunchSeed, LaunchesDrawDifferentQuestionsUnlessTheSeedIsFixed) {
    std::set<int> first_prompts;
    std::set<std::vector<int>> runs;
    for (int launch = 0; launch < 6; ++launch) {
        const std::vector<int> asked = prompts_of_a_launch({});
        first_prompts.insert(asked[0]);
        runs.insert(asked);
    }
    EXPECT_GT(first_prompts.size(), 1u) << "every launch opened on the same question";
    EXPECT_EQ(runs.size(), 6u);

    const std::vector<int> fixed = prompts_of_a_launch(with_seed("42"));
    EXPECT_EQ(prompts_of_a_launch(with_seed("42")), fixed);
    EXPECT_NE(prompts_of_a_launch(with_seed("43")), fixed);
}

}  // namespace
}  // namespace tunas
