// The share button, the store links and the adult check before them, tapped where they stand.

#include "ads/links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/links.h"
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

// The app ships its share text in Indonesian through this setting; without it the words are as before.
TEST(Links, TheShareWordsAreASetting) {
    Settings s;
    s.values["share_words"] = "Mainkan permainan ini di";
    HeadlessApp app(default_assets_folder(), s);
    app.start("rm_aplikasi");
    app.game().clear_calls();
    app.tap("o_share");
    EXPECT_EQ(app.game().call_count("share_text", std::string("Mainkan permainan ini di ") +
                                                      std::string(kStoreDetailsPage) + "id.tunas.belajar"),
              1);
}

// ---- The adult check

const Entity* gate(HeadlessApp& app) {
    return app.game().first("o_parental_gate");
}

// Where the check shows the number, or the middle of the screen when it is gone.
Vec2 button_of(HeadlessApp& app, int digit) {
    const Entity* g = gate(app);
    if (!g) return {640, 360};
    return gate_slot_centre(int(field(*g, "slot_" + std::to_string(digit))));
}

int asked(HeadlessApp& app, int i) {
    static constexpr const char* kNames[] = {"first", "second", "third"};
    return int(field(*gate(app), kNames[i]));
}

Settings gate_setting(const char* value) {
    Settings s;
    s.values["parental_gate"] = value;
    return s;
}

class Gate : public ::testing::Test {
  protected:
    void open_gate() {
        app.start("rm_aplikasi");
        app.game().clear_calls();
        app.tap("o_sub_5");
        ASSERT_EQ(app.game().count("o_parental_gate"), 1);
    }
    int opened() { return app.game().call_count("open_url"); }
    HeadlessApp app{default_assets_folder(), gate_setting("on")};
};

// The words name three different numbers; the nine buttons are each at least 96 units across, inside
// the screen, apart from each other, and hold each number once. Nothing is spoken.
TEST_F(Gate, WrittenWordsAskForThreeNumbersAmongNineShuffledButtons) {
    std::set<std::vector<int>> orders;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        open_gate();
        app.frames(1);
        const std::string words = "Untuk orang tua: ketuk " + std::to_string(asked(app, 0)) + ", lalu " +
                                  std::to_string(asked(app, 1)) + ", lalu " + std::to_string(asked(app, 2));
        const auto& texts = app.game().texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const DrawnText& t) {
            return t.text == words;
        })) << words;
        EXPECT_EQ(std::set<int>({asked(app, 0), asked(app, 1), asked(app, 2)}).size(), 3u);
        std::vector<int> order(9);
        for (int d = 1; d <= 9; ++d) order[size_t(field(*gate(app), "slot_" + std::to_string(d)))] = d;
        orders.insert(order);
        EXPECT_TRUE(app.game().mixer().voices().empty());
        app.key(key::back);
        app.frames(1);
    }
    EXPECT_GE(orders.size(), 5u) << "the buttons' order is drawn afresh each time";
    EXPECT_GE(kGateButtonSize, 96);
    for (int a = 0; a < 9; ++a) {
        const Vec2 c = gate_slot_centre(a);
        EXPECT_EQ(gate_slot_at(c), a);
        EXPECT_GE(c.x - kGateButtonSize / 2, 0);
        EXPECT_LE(c.y + kGateButtonSize / 2, 720);
    }
}

TEST_F(Gate, TheThreeNumbersInTurnMakeTheCallOnce) {
    open_gate();
    const int digits[] = {asked(app, 0), asked(app, 1), asked(app, 2)};
    app.tap(button_of(app, digits[0]));
    app.tap(button_of(app, digits[1]));
    EXPECT_EQ(opened(), 0);
    EXPECT_EQ(field(*gate(app), "done"), 2);
    app.tap(button_of(app, digits[2]));
    EXPECT_EQ(app.game().call_count("open_url", std::string(kStoreDetailsPage) + "id.tunas.hewan"), 1);
    EXPECT_EQ(app.game().count("o_parental_gate"), 0);
    EXPECT_EQ(app.game().screen_name(), "rm_aplikasi");
    app.frames(5);
    EXPECT_EQ(opened(), 1);
}

// A wrong number or a tap beside the buttons is a wrong try and starts the numbers again; the third
// closes the check with no call.
TEST_F(Gate, ThreeWrongTriesCloseItWithNoCall) {
    struct Case {
        const char* what;
        std::function<Vec2(HeadlessApp&)> wrong;
    };
    const Case cases[] = {
        {"the second number first", [](HeadlessApp& a) { return button_of(a, asked(a, 1)); }},
        {"beside the buttons",
         [](HeadlessApp&) {
             return Vec2{100, 650};
         }},
        {"the first number twice", [](HeadlessApp& a) { return button_of(a, asked(a, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_gate();
        for (int wrong = 1; wrong <= 3; ++wrong) {
            ASSERT_EQ(app.game().count("o_parental_gate"), 1);
            if (std::string(c.what) == "the first number twice") app.tap(button_of(app, asked(app, 0)));
            app.click(c.wrong(app));  // pressed and let go within one frame
            app.frames(2);
            if (wrong < 3) {
                EXPECT_EQ(field(*gate(app), "wrong"), wrong);
            }
        }
        EXPECT_EQ(app.game().count("o_parental_gate"), 0);
        app.frames(30);
        EXPECT_EQ(opened(), 0);
    }
}

// While the check is up, the buttons beneath it do nothing; leaving it by its cross or the back key
// makes no call and leaves the screen as it was.
TEST_F(Gate, LeavingMakesNoCallAndNothingBeneathReacts) {
    for (bool by_back_key : {false, true}) {
        SCOPED_TRACE(by_back_key ? "back key" : "cross");
        open_gate();
        app.tap("o_close");  // under the check: the home button must not react
        EXPECT_EQ(app.game().screen_name(), "rm_aplikasi");
        if (by_back_key) {
            app.key(key::back);
            app.frames(1);
        } else {
            app.tap(kGateCross);
        }
        EXPECT_EQ(app.game().count("o_parental_gate"), 0);
        app.frames(200);
        EXPECT_EQ(opened(), 0);
        EXPECT_EQ(app.game().call_count("share_text"), 0);
        EXPECT_EQ(app.game().call_count("go_to_screen"), 0);
        EXPECT_EQ(app.game().screen_name(), "rm_aplikasi");
    }
}

// Every way out waits for the check: each link, the share button and an advert's own link.
TEST(GateSetting, EveryWayOutWaitsForTheCheck) {
    for (const LinkRow& row : link_rows()) {
        SCOPED_TRACE(row.kind);
        HeadlessApp app(default_assets_folder(), gate_setting("on"));
        app.start(row.screen);
        app.game().clear_calls();
        for (int i = 0; i < 5; ++i) app.tap(row.kind);
        EXPECT_EQ(app.game().count("o_parental_gate"), 1);
        EXPECT_EQ(app.game().call_count(row.call), 0);
    }
    HeadlessApp app(default_assets_folder(), gate_setting("on"));
    app.start("rm_main");
    app.game().clear_calls();
    open_outside(app.game(), "https://advertiser.example/page");
    open_outside(app.game(), "https://advertiser.example/other");  // pressed again beside the check
    EXPECT_EQ(app.game().count("o_parental_gate"), 1);
    EXPECT_EQ(app.game().call_count("open_url"), 0);
}

// "on" and "off" only; anything else is named and the check stays on, as the app ships.
TEST(GateSetting, OnOffAndAnythingElseKeepsItOn) {
    struct Case {
        const char* value;  // nullptr: not given
        bool on;
        bool named;
    };
    const Case cases[] = {{"on", true, false},   {" ON ", true, false},   {"off", false, false},
                          {"Off", false, false}, {nullptr, false, false}, {"1", true, true},
                          {"yes", true, true},   {"", true, true},        {"maybe", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not given)");
        Settings s = c.value ? gate_setting(c.value) : Settings{};
        HeadlessApp app(default_assets_folder(), s);
        app.start("rm_mulai");
        app.tap("o_iklanlagu");
        app.tap("o_iklanlagu");
        const std::vector<std::string> named =
            c.named ? std::vector<std::string>{"parental_gate = \"" + std::string(c.value) +
                                               "\" is neither on nor off; the check stays on"}
                    : std::vector<std::string>{};
        EXPECT_EQ(app.reports(), named);
        EXPECT_EQ(app.game().count("o_parental_gate"), c.on ? 1 : 0);
        EXPECT_EQ(app.game().call_count("open_url"), c.on ? 0 : 2);
    }
}

// A pre-reader tapping at random: 10,000 tries of up to 20 taps anywhere on the screen, each try on a
// check opened afresh. The taps come from the app's own random stream, seeded, so the run is the same
// every time.
TEST(GateSimulation, RandomTappingAlmostNeverGetsThrough) {
    HeadlessApp app(default_assets_folder(), gate_setting("on"));
    app.game().reseed(2027);
    app.start("rm_aplikasi");
    Random taps(7);
#if defined(__SANITIZE_ADDRESS__)
    const int kTries = 300;  // the plain and portable builds count the figure; here it would only be slow
#else
    const int kTries = 10'000;
#endif
    int tries = 0;
    for (; tries < kTries; ++tries) {
        app.tap("o_sub_5");
        ASSERT_EQ(app.game().count("o_parental_gate"), 1);
        for (int t = 0; t < 20 && app.game().count("o_parental_gate") == 1; ++t)
            app.tap(Vec2{double(taps.range(0, 1279)), double(taps.range(0, 719))});
        if (app.game().count("o_parental_gate") == 1) {
            app.key(key::back);
            app.frames(1);
        }
    }
    const int through = app.game().call_count("open_url");
    RecordProperty("through", through);
    std::printf("random tapping: %d of %d tries got through\n", through, tries);
    EXPECT_LT(through * 1000, tries) << through << " of " << tries << " tries got through";
}

}  // namespace
}  // namespace tunas
