// Every button of the app shell, tapped where it stands on its screen, against what it must do.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/categories.h"
#include "content/songs.h"
#include "headless/headless_app.h"
#include "writing/writing.h"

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
    int pilihform_at_advert = kUnchanged;  // as the interstitial shows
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
        {"o_aplikasi", {"go rm_aplikasi"}},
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
        {"o_judul_2_hewan", {"interstitial", "go rm_hewan_tanya"}, 7, 7},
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
            SCOPED_TRACE(std::string(row.kind) +
                         (ready ? " with an interstitial ready" : " with none ready"));
            HeadlessApp app(default_assets_folder());
            const std::string where = screen_holding(app.game(), row.kind);
            ASSERT_FALSE(where.empty()) << row.kind << " stands on no screen";
            app.start(where);
            app.vars().pilihform = 42;
            app.ads().status = ready ? "Ready" : "Not ready";
            app.ads().banner_shown = true;
            app.game().play_sound_loop("A", 0);
            app.game().clear_calls();
            int at_advert = -100;
            app.ads().on_show = [&] { at_advert = app.vars().pilihform; };

            // Only the frame of the press: what the tap itself did.
            const auto at = app.centre_of(row.kind);
            ASSERT_TRUE(at);
            app.press(*at);
            app.frames(1);

            std::vector<std::string> expected = row.steps;
            if (!ready) std::erase(expected, "interstitial");
            EXPECT_EQ(steps_taken(app.game()), expected);
            const bool asks =
                std::find(row.steps.begin(), row.steps.end(), "interstitial") != row.steps.end();
            EXPECT_EQ(app.game().call_count("ads_interstitial_status"), asks ? 1 : 0);
            EXPECT_EQ(app.vars().pilihform, row.pilihform == kUnchanged ? 42 : row.pilihform);
            if (ready && asks) {
                EXPECT_EQ(at_advert, row.pilihform_at_advert == kUnchanged ? 42 : row.pilihform_at_advert);
            }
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

// The screens each screen leads to: by itself (pass-through screens), by a tap on each kind standing on it,
// by the back key, and for a quiz screen by its clock at the end of a quiz.
std::map<std::string, std::set<std::string>> screen_graph(HeadlessApp& app) {
    Game& g = app.game();
    std::map<std::string, std::set<std::string>> edges;
    auto reached = [&] {
        for (const DeviceCall& c : g.calls())
            if (c.name == "screen") return c.argument;
        return std::string();
    };
    // Each screen as a child arrives there: after a quiz of the letters, and on a writing page with the
    // page number that page has.
    auto open = [&](const std::string& screen) {
        app.release();
        app.start(screen);
        app.vars().pilihform = 1;
        for (const char* set : {"rm_hal_", "rm_angka_hal_"})
            if (screen.rfind(set, 0) == 0) app.vars().hal = std::stoi(screen.substr(std::strlen(set))) - 1;
        g.clear_calls();
    };
    for (const ScreenDef& s : g.screens()) {
        auto& to = edges[s.name];
        open(s.name);
        app.frames(2);
        if (auto r = reached(); !r.empty()) to.insert(r);
        std::set<std::string> kinds;
        for (const Placement& p : s.entities) kinds.insert(p.kind);
        for (const std::string& kind : kinds) {
            if (kind == "o_close_2" || kind == "o_close_iklanlagu") continue;  // they end the app
            open(s.name);
            if (auto at = app.centre_of(kind)) {
                app.press(*at);
                app.frames(1);
                if (auto r = reached(); !r.empty()) to.insert(r);
            }
        }
        open(s.name);
        app.key(key::back);
        app.frames(1);
        if (auto r = reached(); !r.empty()) to.insert(r);
    }
    // The clock ends a quiz on a reward screen chosen by the score.
    for (int right : {20, 15, 10, 5, 0}) {
        open("rm_huruf_tanya");
        app.frames(1);
        app.vars().jawabbenar = right;
        app.vars().waktu = right == 20 ? 30 : 0;
        app.frames(60);
        edges["rm_huruf_tanya"].insert(reached());
    }
    return edges;
}

std::set<std::string> reachable_from(const std::map<std::string, std::set<std::string>>& edges,
                                     const std::string& from) {
    std::set<std::string> seen{from};
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        const std::string s = todo.back();
        todo.pop_back();
        if (auto it = edges.find(s); it != edges.end())
            for (const std::string& t : it->second)
                if (seen.insert(t).second) todo.push_back(t);
    }
    return seen;
}

TEST(ShellScreens, EveryScreenIsReachableAndHasAWayBack) {
    HeadlessApp app(default_assets_folder());
    // Three screens per category, and the rest: the start screen, the main menu, the parents' page of
    // other apps, five rewards, the writing menu and its pages, the colouring book's four, the song list
    // and a screen for every song.
    EXPECT_EQ(app.game().screens().size(), 3 * categories().size() + 3 + 5 + 1 + kLetterPages.size() +
                                               kNumberPages.size() + 4 + 1 + kSongs.size());
    const auto edges = screen_graph(app);
    // The colouring page opens from the picture choice, which comes with the colouring book itself.
    const std::set<std::string> not_yet_reachable = {"lvl1"};
    const auto from_start = reachable_from(edges, "rm_mulai");
    for (const ScreenDef& s : app.game().screens()) {
        if (!not_yet_reachable.count(s.name)) {
            EXPECT_TRUE(from_start.count(s.name)) << s.name << " cannot be reached";
        }
        EXPECT_TRUE(reachable_from(edges, s.name).count("rm_main")) << s.name << " has no way back";
    }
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
    std::vector<std::string> steps;  // with an interstitial ready; none: nobody listens there
};

TEST(ShellBackKey, EachListenerDoesItsStepsInOrder) {
    const BackRow rows[] = {
        {"rm_hijaiyah_manual", {"go rm_main"}},                      // the first Arabic letter's card
        {"rm_sub_main2", {"banner", "interstitial", "go rm_main"}},  // the letter pages' button
        {"rm_hal_2", {"go rm_sub_main2"}},
        {"rm_angka_hal_4", {"go rm_sub_main2"}},
        {"lvlMap", {"banner", "go rm_main", "banner", "go rm_main"}},  // two arrows: both act on one press
        {"rm_main", {}},
        {"rm_huruf_manual", {}},
    };
    for (bool ready : {true, false}) {
        for (const BackRow& r : rows) {
            SCOPED_TRACE(std::string(r.screen) +
                         (ready ? " with an interstitial ready" : " with none ready"));
            HeadlessApp app(default_assets_folder());
            app.start(r.screen);
            app.ads().status = ready ? "Ready" : "Not ready";
            app.game().clear_calls();
            app.key(key::back);
            app.frames(1);
            std::vector<std::string> expected = r.steps;
            if (!ready) std::erase(expected, "interstitial");
            EXPECT_EQ(steps_taken(app.game()), expected);
            const std::string to = target_of(r.steps);
            EXPECT_EQ(app.game().screen_name(), to.empty() ? r.screen : to);
        }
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

namespace tunas {
namespace {

// Page turning follows the shared page number alone, clamped to the set it turns.
TEST(WritingPages, PageButtonsTurnByThePageNumber) {
    struct Row {
        const char* screen;
        int hal;
        const char* button;
        int hal_after;
        const char* opens;  // nullptr: stays
    };
    const Row rows[] = {
        {"rm_hal_2", 1, "o_next_bel_mem", 2, "rm_hal_3"},
        {"rm_hal_10", 9, "o_next_bel_mem", 9, "rm_hal_10"},  // the last page opens afresh
        {"rm_hal_2", 1, "o_prev_bel_mem", 1, "rm_hal_2"},
        {"rm_hal_5", 4, "o_prev_bel_mem", 3, "rm_hal_4"},
        {"rm_angka_hal_6", 5, "o_next_angka", 5, "rm_angka_hal_6"},
        {"rm_angka_hal_3", 8, "o_next_angka", 5, "rm_angka_hal_6"},  // left over from the letter pages
        {"rm_angka_hal_3", 8, "o_prev_angka", 7, nullptr},
        {"rm_angka_hal_3", 6, "o_prev_angka", 5, "rm_angka_hal_6"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.screen) + " " + r.button + " from " + std::to_string(r.hal));
        HeadlessApp app(default_assets_folder());
        app.start(r.screen);
        app.vars().hal = r.hal;
        app.game().clear_calls();
        ASSERT_TRUE(app.tap(r.button));
        EXPECT_EQ(app.vars().hal, r.hal_after);
        EXPECT_EQ(first_screen_reached(app.game()), r.opens ? r.opens : "");
    }
    HeadlessApp app(default_assets_folder());
    app.start("rm_sub_main2");
    EXPECT_EQ(app.vars().hal, 1);  // the writing menu starts each set from its first page
    ASSERT_TRUE(app.tap("o_sub_tulis_2"));
    EXPECT_EQ(app.game().screen_name(), "rm_angka_hal_2");
}

TEST(Songs, ListButtonsOpenTheirSongAndEveryWayOffStopsIt) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_menu1");
    ASSERT_TRUE(app.tap("o_lagu5"));
    EXPECT_EQ(app.game().screen_name(), "rm_menanamjagung");
    const auto voices = app.game().mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].sound, "menanamjagung");
    EXPECT_EQ(voices[0].priority, 1);
    struct Step {
        const char* button;
        const char* to;
        const char* song;  // the one sound playing after it; nullptr: silence
    };
    for (const Step& step :
         {Step{"o_next", "rm_disinisenang", "disinisenang"},
          Step{"o_prev", "rm_menanamjagung", "menanamjagung"}, Step{"o_close_menu1", "rm_menu1", nullptr}}) {
        ASSERT_TRUE(app.tap(step.button)) << step.button;
        EXPECT_EQ(app.game().screen_name(), step.to);
        // The old song stopped before the new one started: never two at once.
        const auto now = app.game().mixer().voices();
        ASSERT_EQ(now.size(), step.song ? 1u : 0u) << step.button;
        if (step.song) {
            EXPECT_EQ(now[0].sound, step.song);
        }
    }
}

TEST(Songs, TheFirstThreeOpenUnderAHeldPointerTheOthersOnlyOnAPress) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_menu1");
    const auto first = app.centre_of("o_lagu1"), fourth = app.centre_of("o_lagu4");
    ASSERT_TRUE(first && fourth);
    app.press({640, 710});  // below every button
    app.frames(1);
    app.move(*fourth);
    app.frames(2);
    EXPECT_EQ(app.game().screen_name(), "rm_menu1");
    app.move(*first);
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "rm_panjangumur");
}

}  // namespace
}  // namespace tunas
