// The share button, the store links and the adult check before them, tapped where they stand.

#include "content/links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "test_helpers.h"

namespace tunas {
namespace {

struct LinkRow {
    std::string kind;
    std::string screen;    // the screen the button stands on
    std::string call;      // open_url or share_text
    std::string argument;  // with no settings given
};

// The screen that places an entity of `kind`, or empty.
std::string screen_holding(const Game& g, std::string_view kind) {
    for (const ScreenDef& s : g.screens())
        for (const Placement& p : s.entities)
            if (p.kind == kind) return s.name;
    return {};
}

// Every store link of the app's table where it stands, with the address it opens by default, and the
// share button: what a child's tap must reach.
std::vector<LinkRow> link_rows() {
    HeadlessApp probe(default_assets_folder());
    std::vector<LinkRow> rows = {
        {"o_share", screen_holding(probe.game(), "o_share"), "share_text",
         std::string(kShareWords) + " " + std::string(kStoreDetailsPage) + "id.tunas.belajar"}};
    for (const StoreLink& link : kStoreLinks)
        rows.push_back({std::string(link.kind), screen_holding(probe.game(), link.kind), "open_url",
                        std::string(kStoreDetailsPage) + std::string(link.package)});
    return rows;
}

std::map<std::string, double> all_vars(HeadlessApp& app) {
    std::map<std::string, double> out;
    for (const std::string& n : app.vars().names()) out[n] = *app.vars().get(n);
    return out;
}

// Every call made, by name, but the ad SDK's status questions that entities ask every frame.
std::multiset<std::string> calls_made(const Game& g) {
    std::multiset<std::string> out;
    for (const DeviceCall& c : g.calls())
        if (c.name != "ads_interstitial_status" && c.name != "missing_sound") out.insert(c.name);
    return out;
}

// Each button makes its one call with its own address or text, again on every tap, and nothing else:
// no sound stops, the screen stays, no variable changes.
TEST(Links, EachButtonMakesItsOneCallOnEveryTapAndNothingElse) {
    std::set<std::string> addresses;
    for (const LinkRow& row : link_rows()) {
        SCOPED_TRACE(row.kind);
        ASSERT_FALSE(row.screen.empty()) << "no screen holds it";
        HeadlessApp app(default_assets_folder());
        app.start(row.screen);
        app.frames(2);
        app.vars().pilihform = 4;
        app.vars().jawabbenar = 7;
        app.game().play_sound("A");
        const auto before = all_vars(app);
        app.game().clear_calls();
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.tap(row.kind));
        EXPECT_EQ(app.game().call_count(row.call, row.argument), 3);
        EXPECT_EQ(calls_made(app.game()), (std::multiset<std::string>{row.call, row.call, row.call}));
        EXPECT_EQ(app.game().screen_name(), row.screen);
        EXPECT_TRUE(app.game().sound_playing("A"));
        EXPECT_EQ(all_vars(app), before);
        if (row.call == "open_url") addresses.insert(row.argument);
    }
    // Every link its own app: the maker's other apps and this one, which the share text names too.
    EXPECT_EQ(addresses.size(), kStoreLinks.size());
}

// Each link opens the address its own setting gives, in place of its default.
TEST(Links, EachLinkOpensTheAddressItsSettingGives) {
    for (const LinkRow& row : link_rows()) {
        if (row.call != "open_url") continue;
        SCOPED_TRACE(row.kind);
        const auto link = std::ranges::find(kStoreLinks, row.kind, &StoreLink::kind);
        ASSERT_NE(link, kStoreLinks.end());
        const std::string address = "https://store.example/" + row.kind;
        Settings s;
        s.values[std::string(link->setting)] = address;
        HeadlessApp app(default_assets_folder(), s);
        app.start(row.screen);
        app.game().clear_calls();
        ASSERT_TRUE(app.tap(row.kind));
        EXPECT_EQ(app.game().call_count("open_url", address), 1);
        EXPECT_EQ(app.game().call_count("open_url"), 1);
    }
}

TEST(Links, ConfiguredAddressesAreUsedAndOnlyWebAddressesOpen) {
    struct Case {
        std::string own;
        bool opens;
    };
    const Case cases[] = {
        {"https://store.example/store/apps/details?id=my.app", true},
        {"HTTP://store.example/store/apps/details?id=my.app", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://store.example/app", false},
        {"https://", false},
        {"https:///store/apps/details?id=x", false},
        {"https://store.example/a b", false},
        {"https://store.example/\n--option", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        Settings s;
        s.values["own_store_address"] = c.own;
        HeadlessApp app(default_assets_folder(), s);
        app.start("rm_aplikasi");
        app.game().clear_calls();
        app.tap("o_sub_2");
        app.tap("o_share");
        EXPECT_EQ(app.game().call_count("open_url"), c.opens ? 1 : 0);
        EXPECT_EQ(app.game().call_count("open_url", c.own), c.opens ? 1 : 0);
        // The text is only handed to the share facility; it is not opened.
        EXPECT_EQ(app.game().call_count("share_text", "Play this game at " + c.own), 1);
    }
}

// ---- The adult check

constexpr Vec2 kCorners[] = {{100, 100}, {1180, 100}, {1180, 620}, {100, 620}};

Vec2 lit_corner(HeadlessApp& app) {
    const Entity* gate = app.game().first("o_parental_gate");
    if (!gate) return {640, 360};
    return kCorners[size_t(field(*gate, "corner"))];
}

void hold(HeadlessApp& app, Vec2 at, int frames) {
    app.press(at);
    app.frames(frames);
    app.release();
    app.frames(1);
}

class Gate : public ::testing::Test {
  protected:
    static Settings gate_on() {
        Settings s;
        s.values["parental_gate"] = "on";
        return s;
    }
    void open_gate() {
        app.start("rm_aplikasi");
        app.game().clear_calls();
        app.tap("o_sub_5");
        ASSERT_EQ(app.game().count("o_parental_gate"), 1);
    }
    int opened() { return app.game().call_count("open_url"); }
    HeadlessApp app{default_assets_folder(), gate_on()};
};

TEST_F(Gate, HoldingTwoCornersTwoSecondsEachMakesTheCallOnce) {
    open_gate();
    EXPECT_EQ(opened(), 0);
    hold(app, lit_corner(app), 120);
    EXPECT_EQ(opened(), 0);
    EXPECT_EQ(app.game().count("o_parental_gate"), 1);
    hold(app, lit_corner(app), 120);
    EXPECT_EQ(app.game().call_count("open_url", std::string(kStoreDetailsPage) + "id.tunas.hewan"), 1);
    EXPECT_EQ(app.game().count("o_parental_gate"), 0);
    EXPECT_EQ(app.game().screen_name(), "rm_aplikasi");
    app.frames(5);
    EXPECT_EQ(opened(), 1);
}

TEST_F(Gate, TapsShortHoldsAndWrongCornersNeverPass) {
    open_gate();
    for (int i = 0; i < 40; ++i) app.tap(lit_corner(app));
    for (const Vec2& c : kCorners) app.tap(c);
    hold(app, lit_corner(app), 119);  // let go a frame too soon: start again
    hold(app, lit_corner(app), 119);
    for (const Vec2& c : kCorners)
        if (c.x != lit_corner(app).x || c.y != lit_corner(app).y) hold(app, c, 200);
    hold(app, {640, 600}, 300);
    EXPECT_EQ(opened(), 0);
    EXPECT_EQ(app.game().count("o_parental_gate"), 1);
}

// While the check is up, the buttons beneath it do nothing; leaving it by its cross or the back key
// makes no call and leaves the screen as it was.
TEST_F(Gate, LeavingMakesNoCallAndNothingBeneathReacts) {
    for (bool by_back_key : {false, true}) {
        SCOPED_TRACE(by_back_key ? "back key" : "cross");
        open_gate();
        app.tap("o_close");  // under the check: the home button must not react
        app.tap("o_sub_1");
        EXPECT_EQ(app.game().screen_name(), "rm_aplikasi");
        if (by_back_key) {
            app.key(key::back);
            app.frames(1);
        } else {
            app.tap(Vec2{640, 360});
        }
        EXPECT_EQ(app.game().count("o_parental_gate"), 0);
        app.frames(200);
        EXPECT_EQ(opened(), 0);
        EXPECT_EQ(app.game().call_count("share_text"), 0);
        EXPECT_EQ(app.game().call_count("go_to_screen"), 0);
        EXPECT_EQ(app.game().screen_name(), "rm_aplikasi");
        // Without the check the buttons work as before.
        app.tap("o_sub_1");
        EXPECT_EQ(app.game().count("o_parental_gate"), 1);
        app.key(key::back);
        app.frames(1);
    }
}

TEST(GateSetting, OnlyAClearYesTurnsItOn) {
    const std::pair<const char*, bool> values[] = {{"on", true},   {"1", true},     {"YES", true},
                                                   {"true", true}, {"off", false},  {"0", false},
                                                   {"", false},    {"maybe", false}};
    for (const auto& [value, on] : values) {
        SCOPED_TRACE(value);
        Settings s;
        s.values["parental_gate"] = value;
        HeadlessApp app(default_assets_folder(), s);
        app.start("rm_mulai");
        app.tap("o_iklanlagu");
        EXPECT_EQ(app.game().count("o_parental_gate"), on ? 1 : 0);
        EXPECT_EQ(app.game().call_count("open_url"), on ? 0 : 1);
    }
}

}  // namespace
}  // namespace tunas
