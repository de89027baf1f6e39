// The advertising entities frame by frame: when interstitials are asked for, noted and shown, which
// notices count, and where banners go.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "headless/headless_app.h"

namespace tunas {
namespace {

// The nine category menus hold `o_inter1`, the reward screens `o_inter`.
constexpr const char* kMenu = "rm_sub_main_huruf";
constexpr const char* kReward = "rm_hadiah_huruf_1";

AdNotice notice(std::string id, std::string type, std::string loaded = {}) {
    AdNotice n;
    n.values["id"] = std::move(id);
    n.values["type"] = std::move(type);
    if (!loaded.empty()) n.values["loaded"] = std::move(loaded);
    return n;
}

struct Rig {
    HeadlessApp app{default_assets_folder()};
    int shown = 0;
    Rig() {
        app.ads().on_show = [this] { ++shown; };
    }
    void open(const char* screen) {
        app.start(screen);
        app.game().clear_calls();
    }
    void ready() { app.ads().status = "Ready"; }
    void hear(AdNotice n) { app.ads().queued.push_back(std::move(n)); }
    void leave() { app.start("rm_main"); }
    int calls(const char* name) { return app.game().call_count(name); }
};

struct AdCase {
    const char* what;
    std::function<void(Rig&)> run;
    int show_requests;  // ads_show_interstitial calls
    int shown;          // adverts the SDK really put up
    int loads;          // ads_load_interstitial calls after the screen opened
};

TEST(AdPlacement, InterstitialEntitiesAskNoteAndShowAsTheScreenEnds) {
    const AdCase cases[] = {
        {"ready by status, shown once as the screen ends",
         [](Rig& r) {
             r.open(kReward);
             r.ready();
             r.app.frames(3);
             r.hear(notice("9817", "interstitial_load", "1"));
             r.app.frames(3);
             r.leave();
         },
         1, 1, 0},
        {"each visit shows its own",
         [](Rig& r) {
             r.open(kReward);
             r.ready();
             r.app.frames(2);
             r.leave();
             r.app.start(kReward);
             r.ready();
             r.app.frames(2);
             r.leave();
         },
         2, 2, 1},
        {"left before any frame saw it ready or a notice came: nothing",
         [](Rig& r) {
             r.open(kReward);
             r.app.frames(5);
             r.ready();
             r.leave();
         },
         0, 0, 0},
        {"a load notice alone marks it ready",
         [](Rig& r) {
             r.open(kReward);
             r.hear(notice("9817", "interstitial_load", "1"));
             r.app.frames(1);
             r.leave();
         },
         1, 0, 0},
        {"a failed load marks nothing",
         [](Rig& r) {
             r.open(kReward);
             r.hear(notice("9817", "interstitial_load", "0"));
             r.hear(notice("9817", "interstitial_load"));
             r.app.frames(2);
             r.leave();
         },
         0, 0, 0},
        {"notices from another source, of another type or unreadable are ignored",
         [](Rig& r) {
             r.open(kReward);
             r.hear(notice("1234", "interstitial_load", "1"));
             r.hear(notice("9817.5", "interstitial_load", "1"));
             r.hear(notice("abc", "interstitial_load", "1"));
             r.hear(notice("", "interstitial_load", "1"));
             r.hear(notice("9817", "banner_load", "1"));
             r.hear(notice("1234", "interstitial_closed"));
             r.app.frames(2);
             r.leave();
         },
         0, 0, 0},
        {"o_inter asks for the next one once the child closed an advert",
         [](Rig& r) {
             r.open(kReward);
             r.hear(notice("9817", "interstitial_closed"));
             r.app.frames(2);
         },
         0, 0, 1},
        {"o_inter1 does not ask again after a close",
         [](Rig& r) {
             r.open(kMenu);
             r.hear(notice("9817", "interstitial_closed"));
             r.app.frames(2);
         },
         0, 0, 0},
        {"o_inter1 shows as its menu ends",
         [](Rig& r) {
             r.open(kMenu);
             r.ready();
             r.app.frames(1);
             r.app.tap("o_judul_1_huruf");
         },
         1, 1, 0},
        {"a quiz button's interstitial and the menu's entity ask twice, one advert shows",
         [](Rig& r) {
             r.open("rm_sub_main_hijaiyah");
             r.ready();
             r.app.frames(1);
             r.app.tap("o_judul_2_hijaiyah");
         },
         2, 1, 0},
    };
    for (const AdCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        c.run(r);
        EXPECT_EQ(r.calls("ads_show_interstitial"), c.show_requests);
        EXPECT_EQ(r.app.ads().shown, c.shown);
        EXPECT_EQ(r.calls("ads_load_interstitial"), c.loads);
    }
}

// Opening a screen with an interstitial entity sets the SDK up with the configured ids and asks once.
TEST(AdPlacement, InterstitialEntitiesUseTheConfiguredIds) {
    for (const char* screen : {kMenu, kReward}) {  // o_inter1, o_inter
        SCOPED_TRACE(screen);
        Settings s;
        s.values = {
            {"interstitial_ad_unit_id", "unit-7"}, {"ad_app_id", "app-3"}, {"banner_ad_unit_id", "b-1"}};
        HeadlessApp app(default_assets_folder(), s);
        app.start("rm_main");
        app.game().clear_calls();
        app.start(screen);
        EXPECT_EQ(app.game().call_count("ads_init", "unit-7"), 1);
        EXPECT_EQ(app.game().call_count("ads_load_interstitial"), 1);
        EXPECT_EQ(app.game().call_count("ads_add_banner"), 0);  // no banner from it off a phone
    }
}

// Unconfigured, every id is empty: nothing of the app's own stands in for them.
TEST(AdPlacement, IdsAreEmptyUnlessConfigured) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_main");
    app.start(kMenu);
    EXPECT_EQ(app.vars().BANNER_ID, "");
    EXPECT_EQ(app.game().call_count("ads_init", ""), 2);  // the main menu's banner, the menu's interstitial
    EXPECT_EQ(app.game().call_count("ads_add_banner", ""), 1);
}

using Args = std::vector<std::string>;

// `o_inter1` brings its parent's banner only on a phone, and its parent's timer three frames later puts
// the banner in its corner again; on every OS it sets the SDK up for interstitials and asks for one.
TEST(AdPlacement, InterstitialWithBannerOnEachOs) {
    struct Case {
        OsType os;
        int inits, loads, banners;
    };
    const Case cases[] = {{OsType::android, 2, 2, 1},
                          {OsType::ios, 2, 2, 1},
                          {OsType::desktop, 1, 1, 0},
                          {OsType::browser, 1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.os));
        HeadlessApp app(default_assets_folder());
        app.device().os_type = c.os;
        app.device().display_w = 2400;
        app.device().display_h = 1080;
        app.start("rm_mulai");
        app.game().clear_calls();
        app.start(kMenu);
        EXPECT_EQ(app.game().call_count("ads_init"), c.inits);
        EXPECT_EQ(app.game().call_count("ads_init", Args{"", ""}), 1);  // the interstitial ids
        EXPECT_EQ(app.game().call_count("ads_load_interstitial"), c.loads);
        EXPECT_EQ(app.game().call_count("ads_add_banner", Args{"", "1"}), c.banners);
        EXPECT_EQ(app.game().call_count("ads_move_banner", Args{"2080", "1030"}), c.banners);
        app.ads().banner_w = 728;  // the SDK settled on its size after loading
        app.ads().banner_h = 90;
        app.frames(2);
        EXPECT_EQ(app.game().call_count("ads_move_banner"), c.banners);
        app.frames(1);
        EXPECT_EQ(app.game().call_count("ads_move_banner", Args{"1672", "990"}), c.banners);
        app.frames(10);
        EXPECT_EQ(app.game().call_count("ads_move_banner"), 2 * c.banners);
    }
}

// The banner's bottom-right corner meets the display's, whatever the display and the banner measure.
TEST(AdPlacement, BannerStandsInTheDisplaysBottomRightCorner) {
    struct Case {
        double display_w, display_h, banner_w, banner_h;
        Args at;
    };
    const Case cases[] = {{1280, 720, 320, 50, {"960", "670"}},
                          {2400, 1080, 728, 90, {"1672", "990"}},
                          {1080, 2400, 320, 50.5, {"760", "2349.5"}},
                          {300, 200, 320, 50, {"-20", "150"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at[0] + "," + c.at[1]);
        Settings s;
        s.values["banner_ad_unit_id"] = "banner-unit";
        HeadlessApp app(default_assets_folder(), s);
        app.device().display_w = c.display_w;
        app.device().display_h = c.display_h;
        app.ads().banner_w = c.banner_w;
        app.ads().banner_h = c.banner_h;
        app.start("rm_main");
        EXPECT_EQ(app.vars().BANNER_ID, "banner-unit");
        EXPECT_EQ(app.game().call_count("ads_init", Args{"banner-unit"}), 1);
        EXPECT_EQ(app.game().call_count("ads_add_banner", Args{"banner-unit", "1"}), 1);
        EXPECT_EQ(app.game().call_count("ads_move_banner", c.at), 1);
        EXPECT_EQ(app.game().call_count("ads_move_banner"), 1);
    }
}

// The song screens' banner goes to the SDK's top place; it sets nothing up itself.
TEST(AdPlacement, TopBannerOnTheSongScreens) {
    Settings s;
    s.values["banner_ad_unit_id"] = "banner-unit";
    HeadlessApp app(default_assets_folder(), s);
    app.start("rm_menu1");
    app.game().clear_calls();
    app.tap("o_lagu4");
    EXPECT_EQ(app.game().screen_name(), "rm_potongbebek");
    EXPECT_EQ(app.game().call_count("ads_add_banner_at", Args{"banner-unit", "35", "0", "0"}), 1);
    EXPECT_EQ(app.game().call_count("ads_init"), 0);
}

// The tracing pages take the banner away however they are reached; the writing menu brings it back.
TEST(AdPlacement, NoBannerOverTheTracingPages) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_sub_main2");
    EXPECT_TRUE(app.ads().banner_shown);
    app.tap("o_sub_tulis_1");
    EXPECT_EQ(app.game().screen_name(), "rm_hal_2");
    EXPECT_FALSE(app.ads().banner_shown);
    app.tap("o_home_tulis");
    EXPECT_TRUE(app.ads().banner_shown);
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// The cap on full-screen adverts, as a table: with a gap set, none in the first minute and at most one a
// gap; a show held back asks nothing of the SDK, not even its status. Each row asks for an advert (a
// ready one) at the given seconds after the start, by a home button.
TEST(InterstitialCap, AtMostOneAGapAndNoneInTheFirstMinute) {
    struct Row {
        const char* gap;  // nullptr: not configured
        std::vector<int> at;
        std::vector<bool> shows;
    };
    const Row rows[] = {
        {nullptr, {1, 5, 10}, {true, true, true}},
        {"0", {1, 5, 10}, {true, true, true}},
        {"180", {1, 59, 61, 100, 240, 242}, {false, false, true, false, false, true}},
        {"30", {10, 61, 80, 92}, {false, true, false, true}},
        {"abc", {61, 200, 242}, {true, false, true}},  // unreadable: 180 stands
        {"86401", {61, 200, 242}, {true, false, true}},
        {"86400", {61, 3600}, {true, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.gap ? r.gap : "(not given)");
        Settings s;
        if (r.gap) s.values["interstitial_gap_s"] = r.gap;
        HeadlessApp app(default_assets_folder(), s);
        app.start("rm_aplikasi");
        for (size_t i = 0; i < r.at.size(); ++i) {
            SCOPED_TRACE(r.at[i]);
            app.frames(int(r.at[i] * kFramesPerSecond - app.game().frame_number()) - 1);
            app.ads().status = "Ready";
            app.game().clear_calls();
            const int before = app.ads().shown;
            app.tap("o_close");  // home: remove banner, interstitial, stop sounds, to the main menu
            EXPECT_EQ(app.ads().shown - before, r.shows[i] ? 1 : 0);
            EXPECT_EQ(app.game().call_count("ads_interstitial_status"), r.shows[i] ? 1 : 0);
            EXPECT_EQ(app.game().call_count("ads_show_interstitial"), r.shows[i] ? 1 : 0);
            EXPECT_EQ(app.game().screen_name(), "rm_main");
            app.start("rm_aplikasi");
        }
        // An unreadable gap is said once, naming the setting and its value.
        const bool readable = !r.gap || std::string(r.gap) == "0" || std::string(r.gap) == "180" ||
                              std::string(r.gap) == "30" || std::string(r.gap) == "86400";
        EXPECT_EQ(app.reports().size(), readable ? 0u : 1u);
        if (!readable) {
            EXPECT_EQ(app.reports()[0].rfind("interstitial_gap_s = \"" + std::string(r.gap) + "\"", 0), 0u);
        }
    }
}

// A reward screen's advert that the cap holds back stays ready: no show is asked for, and it shows
// as a later screen ends once the gap is over.
TEST(InterstitialCap, AHeldBackAdvertOnAScreenEndIsNoRequest) {
    Settings s;
    s.values["interstitial_gap_s"] = "180";
    HeadlessApp app(default_assets_folder(), s);
    app.start(kReward);
    app.ads().status = "Ready";
    app.frames(2);
    app.game().clear_calls();
    app.start("rm_main");
    EXPECT_EQ(app.game().call_count("ads_show_interstitial"), 0);
    app.frames(61 * kFramesPerSecond);
    app.start(kReward);
    app.frames(2);
    app.start("rm_main");
    EXPECT_EQ(app.game().call_count("ads_show_interstitial"), 1);
    EXPECT_EQ(app.ads().shown, 1);
}

}  // namespace
}  // namespace tunas
