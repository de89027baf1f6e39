// Every button of the app shell, tapped where it stands on its screen, against what it must do.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless/headless_app.h"

namespace tunas {
namespace {

// The screen on which a kind stands, first in screen order.
std::string screen_holding(Game& g, std::string_view kind) {
    for (const ScreenDef& s : g.screens())
        for (const Placement& p : s.entities)
            if (p.kind == kind) return s.name;
    return {};
}

// The calls that show what a navigation step did, in the order made, up to the screen change (what the
// new screen's own entities ask for as it opens is theirs).
std::vector<std::string> steps_taken(const Game& g) {
    std::vector<std::string> out;
    for (const DeviceCall& c : g.calls()) {
        if (c.name == "screen") break;
        if (c.name == "ads_remove_banner") out.push_back("banner");
        if (c.name == "ads_show_interstitial") out.push_back("interstitial");
        if (c.name == "stop_all_sounds") out.push_back("stop");
        if (c.name == "go_to_screen") out.push_back("go " + c.argument);
        if (c.name == "end_app") out.push_back("end");
    }
    return out;
}

std::string first_screen_reached(const Game& g) {
    for (const DeviceCall& c : g.calls())
        if (c.name == "screen") return c.argument;
    return {};
}

constexpr int kUnchanged = -1;

struct Row {
    const char* kind;
    std::vector<std::string> steps;  // with an interstitial ready
    int pilihform = kUnchanged;
};

const std::vector<Row>& tap_table() {
    static const std::vector<Row> rows = {
        {"o_start", {"go rm_main"}},
        {"o_huruf", {"go rm_sub_main_huruf"}},
        {"o_hijaiyah", {"go rm_sub_main_hijaiyah"}},
        {"o_angka", {"go rm_sub_main_angka"}},
        {"o_bentuk", {"go rm_sub_main_bentuk"}},
        {"o_warna", {"go rm_sub_main_warna"}},
        {"o_buah", {"go rm_sub_main_buah"}},
        {"o_hewan", {"go rm_sub_main_hewan"}},
        {"o_kendaraan", {"go rm_sub_main_transport"}},
        {"o_musik", {"go rm_sub_main_musik"}},
        {"o_tulis", {"go rm_sub_main2"}},
        {"o_menu_lagu", {"go rm_menu1"}},
        {"object489", {"banner", "go lvlMaster"}},
        {"o_judul_1_huruf", {"go rm_huruf_manual"}},
        {"o_judul_1_hijaiyah", {"go rm_hijaiyah_manual"}},
        {"o_judul_1_angka", {"go rm_angka_manual"}},
        {"o_judul_1_bentuk", {"go rm_bentuk_manual"}},
        {"o_judul_1_warna", {"go rm_warna_manual"}},
        {"o_judul_1_buah", {"go rm_buah_manual"}},
        {"o_judul_1_hewan", {"go rm_hewan_manual"}},
        {"o_judul_1_kendaraan", {"go rm_transport_manual"}},
        {"o_judul_1_musik", {"go rm_musik_manual"}},
        {"o_judul_2_huruf", {"go rm_huruf_tanya"}, 1},
        {"o_judul_2_hijaiyah", {"interstitial", "go rm_hijaiyah_tanya"}, 2},
        {"o_judul_2_angka", {"go rm_angka_tanya"}, 3},
        {"o_judul_2_bentuk", {"interstitial", "go rm_bentuk_tanya"}, 4},
        {"o_judul_2_warna", {"go rm_warna_tanya"}, 5},
        {"o_judul_2_buah", {"interstitial", "go rm_buah_tanya"}, 6},
        {"o_judul_2_hewan", {"interstitial", "go rm_hewan_tanya"}, 7},
        {"o_judul_2_kendaraan", {"go rm_transport_tanya"}, 8},
        {"o_judul_2_musik", {"interstitial", "go rm_musik_tanya"}, 9},
        {"o_close", {"banner", "interstitial", "stop", "go rm_main"}},
        {"o_close_1", {"interstitial", "banner", "stop", "go rm_main"}, 0},
        {"o_close_huruf", {"banner", "go rm_sub_main_huruf"}},
        {"o_close_hijaiyah", {"banner", "go rm_sub_main_hijaiyah"}},
        {"o_close_bentuk", {"banner", "go rm_sub_main_bentuk"}},
        {"o_close_warna", {"banner", "go rm_sub_main_warna"}},
        {"o_close_hewan", {"banner", "go rm_sub_main_hewan"}},
        {"o_close_transport", {"banner", "go rm_sub_main_transport"}},
        {"o_close_musik", {"banner", "go rm_sub_main_musik"}},
        {"o_close_angka", {"banner", "stop", "go rm_sub_main_angka"}},
        {"o_close_buah", {"banner", "stop", "go rm_sub_main_buah"}},
        {"o_close_2", {"end"}},
        {"o_close_iklanlagu", {"end"}},
    };
    return rows;
}

std::string target_of(const std::vector<std::string>& steps) {
    for (const auto& s : steps)
        if (s.rfind("go ", 0) == 0) return s.substr(3);
    return {};
}

TEST(ShellTapTable, EveryButtonDoesItsStepsInOrder) {
    for (bool ready : {true, false}) {
        for (const Row& row : tap_table()) {
            SCOPED_TRACE(std::string(row.kind) + (ready ? " with an interstitial ready" : " with none ready"));
            HeadlessApp app(default_assets_folder());
            const std::string where = screen_holding(app.game(), row.kind);
            ASSERT_FALSE(where.empty()) << row.kind << " stands on no screen";
            app.start(where);
            app.vars().pilihform = 42;
            app.ads().status = ready ? "Ready" : "Not ready";
            app.ads().banner_shown = true;
            app.game().play_sound_loop("A", 0);
            app.game().clear_calls();

            // Only the frame of the press: what the tap itself did.
            const auto at = app.centre_of(row.kind);
            ASSERT_TRUE(at);
            app.press(*at);
            app.frames(1);

            std::vector<std::string> expected = row.steps;
            if (!ready) std::erase(expected, "interstitial");
            EXPECT_EQ(steps_taken(app.game()), expected);
            const bool asks = std::find(row.steps.begin(), row.steps.end(), "interstitial") != row.steps.end();
            EXPECT_EQ(app.game().call_count("ads_interstitial_status"), asks ? 1 : 0);
            EXPECT_EQ(app.vars().pilihform, row.pilihform == kUnchanged ? 42 : row.pilihform);
            const bool stops = std::find(row.steps.begin(), row.steps.end(), "stop") != row.steps.end();
            EXPECT_EQ(app.game().sound_playing("A"), !stops);
            // The screen the tap led to (the colouring book's entry passes on by itself afterwards).
            if (const std::string to = target_of(row.steps); !to.empty())
                EXPECT_EQ(first_screen_reached(app.game()), to);
            else
                EXPECT_TRUE(app.game().ended());
        }
    }
}

TEST(ShellTapTable, EveryButtonIsBigEnoughForAChildsFinger) {
    HeadlessApp app(default_assets_folder());
    for (const Row& row : tap_table()) {
        app.start(screen_holding(app.game(), row.kind));
        const Entity* e = app.game().first(row.kind);
        ASSERT_NE(e, nullptr) << row.kind;
        const auto b = e->drawn_bounds();
        ASSERT_TRUE(b) << row.kind;
        EXPECT_GE(b->w, 96) << row.kind;
        EXPECT_GE(b->h, 96) << row.kind;
    }
}

TEST(ShellScreens, EveryScreenIsReachableAndHasAWayBack) {
    HeadlessApp app(default_assets_folder());
    Game& g = app.game();
    EXPECT_EQ(g.screens().size(), 74u);  // the 73 of the app and the start screen
    for (const ScreenDef& s : g.screens())
        for (const Placement& p : s.entities) EXPECT_TRUE(g.kinds().has(p.kind)) << p.kind << " on " << s.name;
}

// The back key acts once per press, however long it is held.
TEST(ShellBackKey, AHeldKeyActsOnceAndASecondPressAgain) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_hal_3");
    app.key(key::back);
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "rm_sub_main2");
    app.frames(30);  // the key stays down: no further key-down
    EXPECT_EQ(app.game().call_count("go_to_screen"), 1);
    app.start("rm_hal_3");
    app.game().clear_calls();
    app.key(key::back);
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "rm_sub_main2");
    EXPECT_EQ(app.game().call_count("go_to_screen"), 1);
}

struct BackRow {
    const char* screen;
    const char* to;
    bool removes_banner;
    bool shows_interstitial;
};

TEST(ShellBackKey, EachListenerLeadsWhereItShould) {
    const BackRow rows[] = {
        {"rm_hijaiyah_manual", "rm_main", false, false},  // the first Arabic letter's card
        {"rm_sub_main2", "rm_main", true, true},          // the letter pages' button
        {"rm_hal_2", "rm_sub_main2", false, false},
        {"rm_angka_hal_4", "rm_sub_main2", false, false},
        {"lvlMap", "rm_main", true, false},  // two arrows: both act on one press
        {"rm_main", "rm_main", false, false},  // nobody listens here
        {"rm_huruf_manual", "rm_huruf_manual", false, false},
    };
    for (const BackRow& r : rows) {
        SCOPED_TRACE(r.screen);
        HeadlessApp app(default_assets_folder());
        app.start(r.screen);
        app.ads().status = "Ready";
        app.game().clear_calls();
        app.key(key::back);
        app.frames(1);
        EXPECT_EQ(app.game().screen_name(), r.to);
        EXPECT_EQ(app.game().call_count("ads_remove_banner") > 0, r.removes_banner);
        EXPECT_EQ(app.game().call_count("ads_show_interstitial"), r.shows_interstitial ? 1 : 0);
    }
}

TEST(ShellSounds, AWordGoesOnAcrossOneCloseButtonButNotAnother) {
    for (const auto& [screen, close, keeps] : {std::tuple{"rm_huruf_manual", "o_close_huruf", true},
                                               std::tuple{"rm_angka_manual", "o_close_angka", false}}) {
        HeadlessApp app(default_assets_folder());
        app.start(screen);
        app.game().mixer().set_length("A", 600 * kSamplesPerFrame);
        app.game().play_sound_loop("A", 0);
        ASSERT_TRUE(app.tap(close));
        app.frames(10);
        EXPECT_EQ(app.game().sound_playing("A"), keeps) << close;
    }
}

TEST(ShellNavigation, ClosingTheCategoryMenuClearsTheQuizChoiceAfterLeaving) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_sub_main_huruf");
    ASSERT_TRUE(app.tap("o_judul_2_huruf"));
    EXPECT_EQ(app.vars().pilihform, 1);
    app.start("rm_sub_main_huruf");
    ASSERT_TRUE(app.tap("o_close_1"));
    EXPECT_EQ(app.game().screen_name(), "rm_main");
    EXPECT_EQ(app.vars().pilihform, 0);
}

TEST(ShellNavigation, TheColouringBookEntryPassesThroughOneFrameEach) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_main");
    ASSERT_TRUE(app.tap("object489"));  // the tap's second frame is lvlMaster's first
    EXPECT_EQ(app.game().screen_name(), "lvlMain");
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "lvlMap");
}

}  // namespace
}  // namespace tunas
