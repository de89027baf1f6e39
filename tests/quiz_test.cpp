// The listening quizzes, played frame by frame through the headless app: the first prompt, the answer
// buttons and the prompt lookup, the clock and the end of a quiz, the reward screens and the content.

#include "content/quiz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/categories.h"
#include "headless/headless_app.h"
#include "scratch_folder.h"
#include "test_helpers.h"

namespace tunas {
namespace {

constexpr int kTick = 60;

// Frames counted from the opening of a quiz screen at which tick t comes.
constexpr int tick_frame(int t) {
    return 1 + kTick * (t - 1);
}

const QuizContent& content(int code) {
    return *quiz_content(code);
}
const std::string& sound_of(int code, int item) {
    return content(code).items[size_t(item - 1)].sound;
}
const std::string& button_of(int code, int item) {
    return content(code).items[size_t(item - 1)].button;
}

// One quiz screen opened in a fresh app, with every prompt of its category lasting `prompt_frames`.
struct QuizRun {
    explicit QuizRun(int code, int prompt_frames = 1, uint64_t seed = 1,
                     std::string assets = default_assets_folder())
        : app(assets), code(code) {
        for (const QuizItem& i : content(code).items)
            app.game().mixer().set_length(i.sound, int64_t(prompt_frames) * kSamplesPerFrame);
        app.game().random().reseed(seed);
        app.start(category_by_code(code)->quiz_screen);
    }
    Game& g() { return app.game(); }
    AppState& vars() { return app.vars(); }
    void tap_item(int item) { ASSERT_TRUE(app.tap(button_of(code, item))); }
    // The prompts of this category started in the frame just run.
    std::vector<int> prompts_started() {
        std::vector<int> out;
        for (const VoiceInfo& v : g().mixer().voices())
            if (v.position == kSamplesPerFrame)
                for (size_t i = 0; i < content(code).items.size(); ++i)
                    if (content(code).items[i].sound == v.sound) out.push_back(int(i) + 1);
        return out;
    }
    // The item of the prompt that started last (0 when no prompt plays): a tap's prompt starts as the
    // finger goes down, a frame before the tap ends.
    int newest_prompt() {
        int item = 0;
        int64_t newest = INT64_MAX;
        for (const VoiceInfo& v : g().mixer().voices())
            for (size_t i = 0; i < content(code).items.size(); ++i)
                if (content(code).items[i].sound == v.sound && v.position < newest) {
                    newest = v.position;
                    item = int(i) + 1;
                }
        return item;
    }
    // The prompt sounds of this category now playing, as item numbers.
    std::set<int> prompts_playing() {
        std::set<int> out;
        for (size_t i = 0; i < content(code).items.size(); ++i)
            if (g().sound_playing(content(code).items[i].sound)) out.insert(int(i) + 1);
        return out;
    }
    HeadlessApp app;
    int code;
};

TEST(QuizTimeline, TheFirstPromptPlaysInFrameOneAndNeverAgain) {
    for (const QuizContent& q : quiz_contents()) {
        SCOPED_TRACE(q.controller);
        QuizRun run(q.code, 30);
        // Opened again over a count left by another screen: the controller starts it afresh.
        run.vars().time = 77;
        run.app.start(category_by_code(q.code)->quiz_screen);
        EXPECT_EQ(run.vars().time, 0);
        EXPECT_TRUE(run.prompts_playing().empty());
        run.app.frames(1);
        const std::vector<int> first = run.prompts_started();
        ASSERT_EQ(first.size(), 1u);
        const std::vector<int> listed = first_prompt_items(q);
        EXPECT_NE(std::find(listed.begin(), listed.end(), first[0]), listed.end());
        EXPECT_EQ(run.vars().nomorjawab, first[0]);
        EXPECT_EQ(run.vars().time, 1);
        for (int f = 2; f <= tick_frame(3); ++f) {
            run.app.frames(1);
            ASSERT_TRUE(run.prompts_started().empty()) << "frame " << f;
            ASSERT_EQ(run.vars().time, 1 + (f - 1) / kTick) << "frame " << f;
        }
    }
}

TEST(QuizTimeline, TheClockShows59FirstAnd0ForTheLastSixtyFrames) {
    QuizRun run(1);
    EXPECT_EQ(run.vars().waktu, 60);
    for (int f = 1; f < tick_frame(61); ++f) {
        run.app.frames(1);
        ASSERT_EQ(run.g().screen_name(), "rm_huruf_tanya") << "frame " << f;
        // The value drawn in frame f.
        ASSERT_EQ(run.vars().waktu, 60 - (1 + (f - 1) / kTick)) << "frame " << f;
        if (f >= tick_frame(61) - kTick) {
            ASSERT_EQ(run.vars().waktu, 0) << "frame " << f;
        }
    }
    EXPECT_EQ(run.g().call_count("message"), 0);
    run.app.frames(1);  // tick 61
    EXPECT_EQ(run.vars().waktu, -1);
    EXPECT_EQ(run.g().screen_name(), "rm_hadiah_huruf_5");
    EXPECT_EQ(run.g().call_count("message", "Maaf waktunya sudah habis ya..."), 1);
}

// The right answers standing at one tick, and where that tick leads. The time limit is reached by
// leaving 0 on the clock before a tick (the whole minute is played out in QuizTimeline).
TEST(QuizEnd, TheCountAtATickChoosesTheRewardScreen) {
    constexpr int kLimit = 61;
    struct Row {
        int right;
        int tick;
        const char* screen;  // nullptr: the quiz goes on
        bool message;
    };
    const Row rows[] = {
        {0, kLimit, "rm_hadiah_huruf_5", true},
        {4, kLimit, "rm_hadiah_huruf_5", true},
        {5, kLimit, "rm_hadiah_huruf_4", true},
        {9, kLimit, "rm_hadiah_huruf_4", true},
        {10, kLimit, "rm_hadiah_huruf_3", true},
        {14, kLimit, "rm_hadiah_huruf_3", true},
        {15, kLimit, "rm_hadiah_huruf_2", true},
        {19, kLimit, "rm_hadiah_huruf_2", true},
        {20, kLimit, "rm_hadiah_huruf_1", false},
        {27, kLimit, "rm_hadiah_huruf_1", false},
        {20, 2, "rm_hadiah_huruf_1", false},
        {21, 30, "rm_hadiah_huruf_1", false},
        {19, 2, nullptr, false},
        {19, 60, nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("right answers " + std::to_string(r.right) + " at tick " + std::to_string(r.tick));
        QuizRun run(4);
        run.app.frames(tick_frame(std::min(r.tick, 3)) - 1);
        ASSERT_EQ(run.g().screen_name(), "rm_bentuk_tanya");
        run.vars().waktu = 60 - (r.tick - 1);
        run.vars().jawabbenar = r.right;
        run.app.frames(1);
        EXPECT_EQ(run.vars().waktu, 60 - r.tick);
        EXPECT_EQ(run.g().screen_name(), r.screen ? r.screen : "rm_bentuk_tanya");
        EXPECT_EQ(run.g().call_count("message", "Maaf waktunya sudah habis ya..."), r.message ? 1 : 0);
        EXPECT_EQ(run.g().message_open(), r.message);
    }
}

TEST(QuizEnd, TheTwentiethRightAnswerBetweenTicksWaitsForTheNextTick) {
    QuizRun run(9);
    run.app.frames(tick_frame(3));
    run.vars().jawabbenar = 19;
    run.tap_item(run.vars().nomorjawab);  // 19 -> 20
    run.tap_item(run.vars().nomorjawab);  // 20 -> 21: still counted while the quiz goes on
    EXPECT_EQ(run.vars().jawabbenar, 21);
    while (run.g().frame_number() < tick_frame(4) - 1) {
        run.app.frames(1);
        ASSERT_EQ(run.g().screen_name(), "rm_musik_tanya");
    }
    run.app.frames(1);
    EXPECT_EQ(run.g().screen_name(), "rm_hadiah_huruf_1");
    EXPECT_EQ(run.g().call_count("message"), 0);
}

// A right answer on `k` while k's prompt still plays: the new prompt p is the one the child hears, so a
// tap on p counts and a tap on k is wrong, whether p is higher or lower than k.
TEST(QuizLookup, ARightAnswerWhileItsPromptPlaysExpectsTheNewPrompt) {
    struct Row {
        const char* name;
        int code;
        int k;
    };
    const Row rows[] = {
        {"every new prompt higher than k", 9, 1},
        {"every new prompt lower than k", 9, 12},
        {"numbers: the button of 1 with its own lookup list", 3, 1},
        {"fruit: anggur's button may ask anggur again", 6, 1},
        {"letters, in the middle", 1, 13},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QuizRun run(r.code, 100);  // every prompt outlasts the taps below
        for (uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            run.g().reseed(seed);
            run.vars().jawabbenar = 0;
            run.app.start(category_by_code(r.code)->quiz_screen);
            run.app.frames(1);
            run.g().stop_all_sounds();
            run.g().play_sound(sound_of(r.code, r.k));
            run.vars().nomorjawab = r.k;
            run.app.frames(1);
            run.tap_item(r.k);
            ASSERT_EQ(run.vars().jawabbenar, 1);
            const int p = run.newest_prompt();
            ASSERT_NE(p, 0);
            EXPECT_EQ(run.vars().nomorjawab, p);
            if (p != r.k) {
                run.tap_item(r.k);
                EXPECT_TRUE(run.g().sound_playing("salah"));
                EXPECT_EQ(run.vars().jawabbenar, 1);
                EXPECT_EQ(run.vars().nomorjawab, p);
            }
            run.tap_item(p);
            EXPECT_EQ(run.vars().jawabbenar, 2);
            EXPECT_NE(run.vars().nomorjawab, 0);
        }
    }
}

// Right answers given faster than the prompts end, again and again: only the newest prompt is heard
// from the quiz, and it is always the one expected.
TEST(QuizLookup, OnlyTheNewestPromptSoundsAfterQuickRightAnswers) {
    for (int code : {1, 2, 3, 6}) {
        SCOPED_TRACE(content(code).controller);
        QuizRun run(code, 500, uint64_t(code));
        run.app.frames(1);
        for (int i = 1; i <= 30; ++i) {
            const int expected = run.vars().nomorjawab;
            run.tap_item(expected);
            ASSERT_EQ(run.vars().jawabbenar, i);
            const int p = run.newest_prompt();
            EXPECT_EQ(run.vars().nomorjawab, p);
            std::set<int> playing = run.prompts_playing();
            // The numbers' button of 1 does not look for 1, so it leaves its own prompt to end.
            if (code == 3 && expected == 1 && p != 1) playing.erase(1);
            EXPECT_EQ(playing, std::set<int>{p});
        }
    }
}

// A quiz opened while a prompt sound still plays (the last prompt of the quiz before, or a learning
// card's voice of the same sound) expects its own first prompt.
TEST(QuizLookup, ASoundLeftFromBeforeDoesNotDecideTheFirstAnswer) {
    constexpr int kLong = 2000;
    int lower_leftovers = 0;  // runs in which the sound left over was of a lower item than the first prompt
    QuizRun run(9, kLong);
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The quiz before: one right answer, its new prompt still playing, the reward screen, play again.
        run.g().stop_all_sounds();
        run.g().reseed(seed);
        run.vars().pilihform = 9;  // as the musical instruments menu leaves it
        run.app.start("rm_musik_tanya");
        run.app.frames(1);
        run.tap_item(run.vars().nomorjawab);
        const int left = run.vars().nomorjawab;
        run.vars().jawabbenar = 20;
        run.app.frames(kTick);
        ASSERT_EQ(run.g().screen_name(), "rm_hadiah_huruf_1");
        run.app.frames(1);
        ASSERT_TRUE(run.app.tap("o_close_hadiah_huruf"));
        ASSERT_EQ(run.g().screen_name(), "rm_musik_tanya");
        const std::vector<int> first = run.prompts_started();
        ASSERT_EQ(first.size(), 1u);
        lower_leftovers += left < first[0];
        EXPECT_EQ(run.vars().nomorjawab, first[0]);
        EXPECT_EQ(run.prompts_playing(), std::set<int>{first[0]});
        run.tap_item(first[0]);
        EXPECT_EQ(run.vars().jawabbenar, 1);
    }
    EXPECT_GT(lower_leftovers, 0) << "no run had a lower item left over";

    // A letter card's voice: A is item 1, below every other letter.
    QuizRun letters(1, kLong);
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("card, seed " + std::to_string(seed));
        letters.g().stop_all_sounds();
        letters.g().reseed(seed);
        letters.app.start("rm_huruf_manual");
        letters.app.frames(1);
        ASSERT_TRUE(letters.app.tap("o_a"));
        ASSERT_TRUE(letters.g().sound_playing("A"));
        letters.app.start("rm_huruf_tanya");
        letters.app.frames(1);
        const std::vector<int> first = letters.prompts_started();
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(letters.vars().nomorjawab, first[0]);
    }
}

TEST(QuizAnswer, AWrongTapPlaysSalahAndChangesNothing) {
    QuizRun run(5, 1, 11);
    run.app.frames(2);
    const int expected = run.vars().nomorjawab;
    ASSERT_GE(expected, 1);
    const int wrong = expected == 1 ? 2 : 1;
    run.app.press(*run.app.centre_of(button_of(5, wrong)));
    run.app.frames(1);
    EXPECT_TRUE(run.g().sound_playing("salah"));
    EXPECT_TRUE(run.prompts_started().empty()) << "the prompt is not repeated";
    run.app.release();
    run.app.frames(1);
    run.tap_item(wrong);
    EXPECT_EQ(run.vars().jawabbenar, 0);
    EXPECT_EQ(run.vars().nomorjawab, expected);
    int salah = 0;
    for (const VoiceInfo& v : run.g().mixer().voices()) salah += v.sound == "salah";
    EXPECT_EQ(salah, 2) << "each wrong tap starts a voice of its own";
    run.tap_item(expected);
    EXPECT_EQ(run.vars().jawabbenar, 1);
}

TEST(QuizAnswer, WithNoPromptPlayingTheFirstQuizExpectsNothing) {
    // An assets folder without recordings: no prompt starts, as when a sound fails to.
    const std::filesystem::path empty = scratch_folder() / "no-assets";
    std::filesystem::create_directories(empty);
    HeadlessApp app(empty.string());
    app.game().set_placeholder_sounds(false);
    app.start("rm_huruf_tanya");
    app.frames(2);
    EXPECT_EQ(app.vars().nomorjawab, 0);
    for (char c : std::string("ACZ")) {
        ASSERT_TRUE(app.tap(std::string("o_") + c + "_tanya"));
        EXPECT_EQ(app.vars().jawabbenar, 0);
    }
    // The expected item of a quiz before stays expected.
    app.vars().nomorjawab = 3;
    ASSERT_TRUE(app.tap("o_C_tanya"));
    EXPECT_EQ(app.vars().jawabbenar, 1);
    EXPECT_EQ(app.vars().nomorjawab, 3);
}

// Right answers on anggur again and again: the next prompt is never alpukat and may be anggur.
TEST(QuizAnswer, AnggurNeverLeadsToAlpukat) {
    QuizRun run(6, 1, 21);
    run.app.frames(2);
    std::map<int, int> asked;
    for (int i = 0; i < 300; ++i) {
        run.vars().nomorjawab = 1;
        run.vars().jawabbenar = 0;
        run.tap_item(1);
        ASSERT_EQ(run.vars().jawabbenar, 1);
        ++asked[run.vars().nomorjawab];
    }
    EXPECT_EQ(asked.count(2), 0u);
    for (int item : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) EXPECT_GT(asked[item], 5) << item;
}

// The first prompt over many quizzes, seeded: an entry listed twice (kho, 3, jeruk) comes twice as often
// as a single one, and the vehicles' twelve come evenly.
TEST(QuizFirstPrompt, EntriesAreDrawnInProportionToTheirRepeats) {
    constexpr int kQuizzes = 1000;
    for (int code : {2, 3, 4, 6, 8}) {
        const QuizContent& q = content(code);
        SCOPED_TRACE(q.controller);
        HeadlessApp app(default_assets_folder());
        app.game().random().reseed(uint64_t(code) * 7919);
        std::map<int, int> seen;
        for (int i = 0; i < kQuizzes; ++i) {
            app.game().stop_all_sounds();
            app.start(category_by_code(code)->quiz_screen);
            app.frames(1);
            ++seen[app.vars().nomorjawab];
        }
        std::map<int, int> entries;
        for (int item : first_prompt_items(q)) ++entries[item];
        for (const auto& [item, n] : seen)
            EXPECT_TRUE(entries.count(item)) << "item " << item << " is not listed";
        for (const auto& [item, times] : entries) {
            const double expected = double(kQuizzes) * times / double(q.first_prompts.size());
            EXPECT_NEAR(seen[item], expected, expected * 0.5) << "item " << item;
        }
        if (code != 4 && code != 8) {
            const auto twice =
                std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.second == 2; });
            ASSERT_NE(twice, entries.end());
            // Against the mean of the single entries, which is far steadier than any one of them.
            double singles = 0;
            for (const auto& [item, times] : entries)
                if (times == 1) singles += seen[item];
            singles /= double(entries.size() - 1);
            EXPECT_NEAR(seen[twice->first] / singles, 2.0, 0.5);
        }
    }
}

// Every quiz asks for its own category's cards: each item shows one of them and says its word, no two items
// share a prompt or a button, every first prompt names an item, and the pools and lookups leave out only
// what the two odd buttons leave out.
TEST(QuizContentTable, EveryQuizAsksForItsOwnCards) {
    ASSERT_EQ(quiz_contents().size(), categories().size());
    std::set<std::string> every_button;
    for (const Category& c : categories()) {
        const QuizContent& q = content(c.code);
        SCOPED_TRACE(std::string(q.controller));
        const int n = int(q.items.size());
        ASSERT_GT(n, 1);
        std::set<std::string> sounds;
        for (const QuizItem& it : q.items) {
            const auto card = std::find_if(c.cards.begin(), c.cards.end(),
                                           [&](const CardDef& d) { return d.kind == it.card; });
            ASSERT_NE(card, c.cards.end()) << it.button << " shows " << it.card;
            EXPECT_EQ(it.sound, card->sound) << it.button;
            sounds.insert(it.sound);
            EXPECT_TRUE(every_button.insert(it.button).second) << it.button;
        }
        EXPECT_EQ(int(sounds.size()), n) << "no two items share a prompt";
        for (int item : first_prompt_items(q)) EXPECT_GE(item, 1) << "a first prompt names no item";
        for (int item = 1; item <= n; ++item) {
            std::vector<int> pool, lookup;
            const int not_in_pool = c.id == CategoryId::fruit && item == 1 ? 2 : item;
            const int not_looked_for = c.id == CategoryId::numbers && item == 1 ? 1 : 0;
            for (int i = 1; i <= n; ++i) {
                if (i != not_in_pool) pool.push_back(i);
                if (i != not_looked_for) lookup.push_back(i);
            }
            EXPECT_EQ(prompt_pool(q, item), pool) << "item " << item;
            EXPECT_EQ(lookup_list(q, item), lookup) << "item " << item;
        }
        std::vector<int> all(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) all[size_t(i)] = i + 1;
        EXPECT_EQ(lookup_list(q, 0), all) << "the controller looks for every item";
    }
}

// Each quiz asks for the cards of its own category: every item shows one of them and is prompted by
// that card's own recording, and every card of the category is asked for.
TEST(QuizContentTable, EveryItemIsACardOfItsCategoryPromptedByItsRecording) {
    for (const Category& c : categories()) {
        SCOPED_TRACE(std::string(c.learn_screen));
        const QuizContent& q = content(c.code);
        std::set<std::string> asked;
        for (const QuizItem& it : q.items) {
            const auto card = std::ranges::find(c.cards, it.card, &CardDef::kind);
            ASSERT_NE(card, c.cards.end())
                << it.button << " shows " << it.card << ", not a card of its category";
            EXPECT_EQ(it.sound, card->sound) << it.button;
            asked.insert(it.card);
        }
        EXPECT_EQ(asked.size(), c.cards.size()) << "a card no question asks for";
    }
}

TEST(QuizScreens, EachHoldsItsControllerClockMarkerAndOneBigButtonPerItem) {
    HeadlessApp app(default_assets_folder());
    const Rect close_corner{16, 16, 120, 120};
    for (const QuizContent& q : quiz_contents()) {
        const Category& c = *category_by_code(q.code);
        SCOPED_TRACE(std::string(c.quiz_screen));
        app.start(c.quiz_screen);
        app.frames(1);
        Game& g = app.game();
        for (const QuizContent& other : quiz_contents())
            EXPECT_EQ(g.count(other.controller), other.code == q.code ? 1 : 0) << other.controller;
        EXPECT_EQ(g.count("o_waktu"), 1);
        EXPECT_EQ(g.count("o_waktutemp"), 1);
        EXPECT_EQ(g.count("o_control_angka"), 0);
        EXPECT_EQ(g.count(c.close_button), 1);
        std::vector<Rect> seen;
        for (const QuizItem& it : q.items) {
            ASSERT_EQ(g.count(it.button), 1) << it.button;
            const auto b = g.first(it.button)->drawn_bounds();
            ASSERT_TRUE(b) << it.button;
            EXPECT_GE(std::min(b->w, b->h), 100) << it.button;
            EXPECT_TRUE(b->x >= 0 && b->y >= 0 && b->x + b->w <= 1280 && b->y + b->h <= 720) << it.button;
            EXPECT_FALSE(overlap(*b, close_corner)) << it.button;
            // Clear of the clock's strip along the top.
            EXPECT_GE(b->y, 140) << it.button;
            for (const Rect& s : seen) EXPECT_FALSE(overlap(*b, s)) << it.button;
            seen.push_back(*b);
            // What is drawn is what a tap hits: the button's centre answers for it.
            EXPECT_EQ(g.first(it.button)->scale_x, 1);
        }
    }
}

TEST(QuizScreens, TheClockTextsAreDrawnOnTheirPlates) {
    QuizRun run(2);
    run.app.frames(1);
    const Entity* marker = run.g().first("o_waktutemp");
    const Entity* clock = run.g().first("o_waktu");
    ASSERT_TRUE(marker && clock);
    // Dark text on the light plate: some pixels around each anchor are dark, the plate's are light.
    for (Vec2 at : {marker->pos, clock->pos}) {
        int dark = 0, light = 0;
        for (int dx = -150; dx <= 150; ++dx) {
            const Rgba px = run.g().frame().colour_at(int(at.x) + dx, int(at.y));
            const int sum = px.r + px.g + px.b;
            dark += sum < 300;
            light += sum > 700;
        }
        EXPECT_GT(dark, 10);
        EXPECT_GT(light, 100);
    }
}

TEST(RewardScreens, StarsFromBestToWorstAndABigPlayAgainButton) {
    HeadlessApp app(default_assets_folder());
    for (int rank = 1; rank <= 5; ++rank) {
        const std::string screen = "rm_hadiah_huruf_" + std::to_string(rank);
        SCOPED_TRACE(screen);
        app.start(screen);
        app.frames(2);
        const Entity* stars = app.game().first("o_bintang_hadiah_" + std::to_string(rank));
        ASSERT_NE(stars, nullptr);
        EXPECT_EQ(stars->picture, &app.game().picture("ui/stars_" + std::to_string(6 - rank)));
        const Entity* close = app.game().first("o_close_hadiah_huruf");
        ASSERT_NE(close, nullptr);
        const auto b = close->drawn_bounds();
        ASSERT_TRUE(b);
        EXPECT_GE(std::min(b->w, b->h), 120);
        EXPECT_FALSE(overlap(*b, *stars->drawn_bounds()));
    }
}

TEST(RewardScreens, TheCloseButtonStartsTheLastQuizAgain) {
    for (int pilihform = -1; pilihform <= 10; ++pilihform) {
        SCOPED_TRACE("pilihform " + std::to_string(pilihform));
        HeadlessApp app(default_assets_folder());
        app.start("rm_hadiah_huruf_3");
        app.frames(1);
        app.vars().pilihform = pilihform;
        app.vars().jawabbenar = 12;
        app.ads().banner_shown = true;
        app.ads().status = "Ready";
        app.game().play_sound("salah");
        app.game().clear_calls();
        ASSERT_TRUE(app.tap("o_close_hadiah_huruf"));
        EXPECT_EQ(app.game().call_count("ads_remove_banner"), 1);
        EXPECT_EQ(app.game().call_count("ads_show_interstitial"), 0);
        EXPECT_EQ(app.game().call_count("stop_all_sounds"), 0);
        EXPECT_EQ(app.vars().pilihform, pilihform);
        if (const Category* c = category_by_code(pilihform)) {
            EXPECT_EQ(app.game().screen_name(), c->quiz_screen);
            // A new quiz: its first tick has come.
            EXPECT_EQ(app.vars().jawabbenar, 0);
            EXPECT_EQ(app.vars().waktu, 59);
        } else {
            EXPECT_EQ(app.game().screen_name(), "rm_hadiah_huruf_3");
            EXPECT_EQ(app.game().call_count("go_to_screen"), 0);
        }
    }
}

// The medal's poses are turned ahead on other threads, and a pose not ready when due is turned by the
// frame itself: an app with no threads to spare (its frames turn every pose, as in the browser) and one
// whose threads were given a moment to turn them all show the same pixels frame after frame, through a
// whole swing.
TEST(RewardScreens, TheRockingMedalLooksTheSameWhoeverTurnedItsPoses) {
    Settings no_threads;
    no_threads.values["helper_threads"] = "0";
    HeadlessApp at_once(default_assets_folder(), no_threads), later(default_assets_folder());
    later.start("rm_hadiah_huruf_2");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    at_once.start("rm_hadiah_huruf_2");
    for (int frame = 0; frame < 125; ++frame) {
        at_once.frames(1);
        later.frames(1);
        const Surface& a = at_once.game().frame();
        const Surface& b = later.game().frame();
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        const size_t n = size_t(a.width()) * size_t(a.height());
        if (!std::equal(a.data(), a.data() + n, b.data())) {
            const size_t at = size_t(std::mismatch(a.data(), a.data() + n, b.data()).first - a.data());
            FAIL() << "frame " << frame << " differs at " << at % size_t(a.width()) << ","
                   << at / size_t(a.width());
        }
    }
    // Left while its poses are still being turned, and opened again: the threads stop with the screen.
    for (int i = 0; i < 3; ++i) {
        later.game().go_to_screen(i % 2 ? "rm_main" : "rm_hadiah_huruf_2");
        later.frames(1);
    }
    EXPECT_EQ(later.game().screen_name(), "rm_hadiah_huruf_2");
}

}  // namespace
}  // namespace tunas
