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
        EXPECT_EQ(r.shown, c.shown);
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

}  // namespace
}  // namespace tunas
