// The browser build's pure parts, checked on the build machine: the page's settings.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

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
        {"not positions: p0, p01, p17, px, P1",
         {{"p0", "a"}, {"p01", "b"}, {"p17", "c"}, {"px", "d"}, {"P1", "e"}},
         {}},
        {"p16 is the last position", {{"p16", "z"}}, last_of(16, "z")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings_from_page(c.query, {}).launch_parameters, c.expected) << c.what;
}

TEST(PageSettings, ConfigurationFromThePageAndTheAddress) {
    const Entries page = {{"bucket_mode", "1"}, {"bucket_size", "8"}, {"bad key!", "x"}};
    const Entries query = {{"cfg.bucket_mode", "2"},          {"cfg.", "empty key"},
                           {"bucket_size", "not cfg"},        {"cfg.parameter_back_button", "yes"},
                           {"cfg.x", std::string(2049, 'v')}, {"seed", "7"}};
    const Settings s = settings_from_page(query, page);
    const std::map<std::string, std::string> expected = {
        {"bucket_mode", "2"}, {"bucket_size", "8"}, {"parameter_back_button", "yes"}, {"seed", "7"}};
    EXPECT_EQ(s.values, expected);
}

TEST(PageSettings, BareOneLeavesTheShippedSettingsOut) {
    EXPECT_FALSE(page_is_bare({}));
    EXPECT_TRUE(page_is_bare({{"bare", "1"}}));
    EXPECT_FALSE(page_is_bare({{"bare", "yes"}}));
    EXPECT_FALSE(page_is_bare({{"bare", "1"}, {"bare", "0"}})) << "the last one wins";
    EXPECT_FALSE(settings_from_page({{"bare", "1"}}, {}).values.count("bare")) << "not a setting";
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

}  // namespace
}  // namespace tunas::web
