// The learning cards through the headless app: taps in, then frame by frame the counters, the cards'
// scale and opacity, the pulse timers, the sounds and the pixels.

#include "content/cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/categories.h"
#include "headless/headless_app.h"

namespace tunas {
namespace {

std::string timer_of(std::string_view counter) {
    return "o_control_" + std::string(counter.substr(5));
}

int hundredths(double v) {
    return int(std::lround(v * 100));
}

// What a frame left behind for one card.
struct Seen {
    int counter;
    int scale;    // hundredths
    int opacity;  // hundredths
    int timers;
    bool operator==(const Seen&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Seen& s) {
    return o << "{counter " << s.counter << ", scale " << s.scale << ", opacity " << s.opacity << ", timers "
             << s.timers << "}";
}

// The runtime has one pointer, so two presses cannot come in consecutive frames from it. A second finger
// taps the card from inside the input phase of chosen frames, as a second touch would.
class SecondFinger : public Entity {
  public:
    std::vector<int64_t> at;
    std::string card;
    void on_hold_anywhere(Game& g) override {
        if (std::ranges::count(at, g.frame_number())) g.first(card)->on_tap(g);
    }
};

struct LetterA {
    HeadlessApp app{default_assets_folder()};
    LetterA() {
        app.start("rm_huruf_manual");
        app.game().mixer().set_length("A", 30 * kSamplesPerFrame);
        app.frames(2);
    }
    Entity& a() { return *app.game().first("o_a"); }
    Seen seen() {
        return {app.vars().pulse[0], hundredths(a().scale_x), hundredths(a().opacity),
                app.game().count("o_control_ba")};
    }
    // Runs frames F, F+1, ... F+n-1 with the pointer pressed on the card in the frames given (and held
    // on in the second finger's frames) and released otherwise.
    std::vector<Seen> run(int n, const std::vector<int>& taps, const std::vector<int>& second_finger = {}) {
        if (!second_finger.empty()) {
            app.game().kinds().add<SecondFinger>("test_second_finger");
            auto* f = static_cast<SecondFinger*>(app.game().create("test_second_finger", {0, 0}));
            f->card = "o_a";
            for (int k : second_finger) f->at.push_back(app.game().frame_number() + 1 + k);
        }
        const Vec2 centre = a().pos;
        std::vector<Seen> out;
        for (int k = 0; k < n; ++k) {
            if (std::ranges::count(taps, k) || std::ranges::count(second_finger, k))
                app.press(centre);
            else
                app.release();
            app.frames(1);
            out.push_back(seen());
        }
        return out;
    }
};

// The scales of the first pulse after a card is created, steps 1 to 15.
const std::vector<int> kFirstPulse = {45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100, 105, 100, 95};

std::vector<int> cat(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<int> first_steps(int n) {
    return {kFirstPulse.begin(), kFirstPulse.begin() + n};
}
std::vector<int> times(int v, int n) {
    return std::vector<int>(size_t(n), v);
}

TEST(CardPulse, OneTapFrameByFrame) {
    LetterA t;
    std::vector<Seen> want = {{0, 100, 100, 1}};  // F: the tap makes the timer; no change yet
    for (int s : kFirstPulse) want.push_back({1, s, s, 1});
    for (int k = 0; k < 4; ++k) want.push_back({2, 100, 95, 0});  // F+16: back to size, the timer gone
    EXPECT_EQ(t.run(20, {0}), want);
}

TEST(CardPulse, TheWordStartsInTheFrameOfTheTapAtLowPriority) {
    LetterA t;
    t.run(1, {0});
    EXPECT_TRUE(t.app.game().sound_playing("A"));
    const auto voices = t.app.game().mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].priority, 1);
    EXPECT_FALSE(voices[0].loop);
    t.run(29, {});
    EXPECT_FALSE(t.app.game().sound_playing("A"));  // 30 frames: F to F+29
}

// Uninterrupted pulses leave the opacity in a cycle of eight, and then start again exactly as the first.
TEST(CardPulse, EightPulsesMakeACycle) {
    LetterA t;
    const std::vector<int> cycle = {95, 70, 65, 100, 55, 80, 85, 50};
    std::vector<int> left, first, ninth;
    for (int p = 0; p < 16; ++p) {
        const auto frames = t.run(17, {0});
        left.push_back(frames.back().opacity);
        EXPECT_EQ(frames.back().scale, 100);
        std::vector<int> scales;
        for (int k = 1; k <= 15; ++k) scales.push_back(frames[size_t(k)].scale);
        if (p == 0) first = scales;
        if (p == 8) ninth = scales;
    }
    EXPECT_EQ(left, cat({cycle, cycle}));
    EXPECT_EQ(first, kFirstPulse);
    EXPECT_EQ(ninth, first);
}

struct AgainCase {
    const char* name;
    std::vector<int> taps;
    std::vector<int> second_finger;
    std::vector<int> counter;
    std::vector<int> scale;
    std::vector<int> timers;
    int opacity_at_end;
};

TEST(CardPulse, TappedAgain) {
    const AgainCase cases[] = {
        {"again in F+7: still for a frame, then on; ends in F+16 as it would have",
         {0, 7},
         {},
         cat({{0}, times(1, 6), {0}, times(1, 8), {2, 2}}),
         cat({{100}, first_steps(6), {70}, {75, 80, 85, 90, 95, 100, 105, 100}, {100, 100}}),
         cat({times(1, 7), times(2, 9), {0, 0}}),
         100},
        {"again in F+15: both timers run out in F+16 and take the counter from 0 to 2",
         {0, 15},
         {},
         cat({{0}, times(1, 14), {0}, {2, 2}}),
         cat({{100}, first_steps(14), {100}, {100, 100}}),
         cat({times(1, 15), {2}, {0, 0}}),
         100},
        {"again in F+16: no end there; one pulse of 29 steps with a pause, ending in F+31",
         {0, 16},
         {},
         cat({{0}, times(1, 15), {0}, times(1, 14), {2, 2}}),
         cat({{100},
              kFirstPulse,
              {95},
              {90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 50, 55, 60, 65},
              {100, 100}}),
         cat({times(1, 16), times(2, 15), {0, 0}}),
         65},
        // Two timers run out together in F+31 with the counter at 1: it passes 2 unseen, and the card
        // stands still while its three timers count on. A tap in F+46, after two of them ran out, lets the
        // next two take the counter from 0 to 2: the card returns to size and removes them all.
        {"F, F+15 and F+16: the counter passes 2 unseen; a later tap ends it",
         {0, 15, 46},
         {16},
         cat({{0}, times(1, 14), {0}, {0}, times(1, 14), {3}, times(4, 14), {0}, {2, 2}}),
         cat({{100},
              first_steps(14),
              {100},
              {100},
              {95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 50, 55, 60},
              times(60, 15),
              {60},
              {100, 100}}),
         cat({times(1, 15), {2}, times(3, 30), {4}, {0, 0}}),
         60},
    };
    for (const AgainCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.counter.size(), c.scale.size());
        ASSERT_EQ(c.counter.size(), c.timers.size());
        LetterA t;
        const auto frames = t.run(int(c.counter.size()), c.taps, c.second_finger);
        for (size_t k = 0; k < frames.size(); ++k) {
            SCOPED_TRACE("frame F+" + std::to_string(k));
            EXPECT_EQ(frames[k].counter, c.counter[k]);
            EXPECT_EQ(frames[k].scale, c.scale[k]);
            EXPECT_EQ(frames[k].timers, c.timers[k]);
        }
        EXPECT_EQ(frames.back().opacity, c.opacity_at_end);
    }
}

// A tap hits the card as it is drawn, at its current scale.
TEST(CardPulse, TapsHitTheCardAsDrawn) {
    LetterA t;
    const double size = t.a().drawn_bounds()->w;
    const Vec2 edge = t.a().pos + Vec2{size * 0.4, 0};
    t.run(3, {0});  // F+2: drawn at half size
    ASSERT_EQ(t.seen().scale, 50);
    t.app.press(edge);
    t.app.frames(1);
    EXPECT_EQ(t.seen(), (Seen{1, 55, 55, 1}));  // missed: no second timer
    t.app.release();
    t.app.frames(14);
    ASSERT_EQ(t.seen().scale, 100);
    t.app.press(edge);
    t.app.frames(1);
    EXPECT_EQ(t.app.game().count("o_control_ba"), 1);  // a new pulse
    EXPECT_EQ(t.seen().counter, 0);
}

// Opacity above 1 draws fully opaque: a point on the card's white tile, beside the letter.
TEST(CardPulse, TheCardFadesWithItsTileAndIsFullyOpaqueAbove1) {
    LetterA t;
    const double size = t.a().drawn_bounds()->w;
    const Vec2 p = t.a().pos + Vec2{size * 0.44, 0};
    auto pixel = [&] { return t.app.game().frame().colour_at(int(p.x), int(p.y)); };
    std::map<int, Rgba> at;  // by scale in hundredths
    t.app.press(t.a().pos);
    for (int k = 0; k <= 13; ++k) {
        t.app.frames(1);
        t.app.release();
        at[hundredths(t.a().scale_x)] = pixel();
    }
    const Rgba under = at[45];  // the point is off the card at 0.45
    const Rgba white{255, 255, 255, 255};
    EXPECT_EQ(at[100], white);
    EXPECT_EQ(at[105], white);
    EXPECT_NEAR(at[95].g, 0.95 * 255 + 0.05 * under.g, 1.5);
    EXPECT_NEAR(at[95].b, 0.95 * 255 + 0.05 * under.b, 1.5);
    EXPECT_NE(at[95], white);
}

// ---- The catalogue

// A card's sound starts at its category's priority: play_sound at 10, play_sound_loop at 1.
int card_priority(const Category& c) {
    return c.card_sound == SoundOp::play_sound ? 10 : 1;
}

// The cards whose sound is not made from their name: the seven odd ones, and grey, which says the
// colour's full name.
const std::map<std::string, std::string> kOddSounds = {
    {"o_abu", "abuabu"},       {"o_hha", "suara_ha"},   {"o_segitigasamasiku", "segitigasikusiku"},
    {"o_ayam", "ayamjago"},    {"o_kupu2", "kupukupu"}, {"o_penguin", "pinguin"},
    {"o_sedan", "mobilsedan"}, {"o_tomat", "so_tomato"}};

std::string sound_by_name(std::string_view category, std::string_view kind) {
    if (auto it = kOddSounds.find(std::string(kind)); it != kOddSounds.end()) return it->second;
    const std::string name(kind.substr(2));
    if (category == "huruf") return std::string(1, char(std::toupper(name[0])));
    if (category == "angka") return "sound" + name;
    if (category == "hijaiyah") return "suara_" + name;
    if (category == "buah") return "so_" + name;
    return name;
}

// Each learning screen holds its own category's cards, each once, and no card of another category.
TEST(CardCatalogue, EachLearningScreenShowsItsOwnCardsOnly) {
    HeadlessApp app(default_assets_folder());
    for (const Category& c : categories()) {
        SCOPED_TRACE(std::string(c.learn_screen));
        app.start(c.learn_screen);
        app.frames(1);
        for (const CardSet& set : card_sets())
            for (const CardDef& d : set.cards)
                EXPECT_EQ(app.game().count(d.kind), set.category == c.key ? 1 : 0) << d.kind;
    }
}

TEST(CardCatalogue, SoundsAndCounters) {
    std::set<std::string> kinds;
    for (const CardSet& set : card_sets()) {
        std::set<std::string_view> counters;
        for (size_t i = 0; i < set.cards.size(); ++i) {
            const CardDef& d = set.cards[i];
            EXPECT_EQ(d.sound, sound_by_name(set.category, d.kind)) << d.kind;
            EXPECT_TRUE(std::ranges::count(kPulseCounterNames, d.counter)) << d.kind;
            EXPECT_TRUE(counters.insert(d.counter).second) << d.kind << " shares " << d.counter;
            EXPECT_TRUE(kinds.insert(std::string(d.kind)).second) << d.kind << " twice";
            // Letters, numbers and Arabic letters take the counters in order.
            if (set.category == "huruf" || set.category == "angka" || set.category == "hijaiyah") {
                EXPECT_EQ(d.counter, kPulseCounterNames[i]) << d.kind;
            }
        }
    }
}

// Every card, tapped where it stands on its category's learning screen: its own sound at its category's
// priority, its own timer, and only it pulses.
TEST(CardCatalogue, EveryCardOnItsScreenPlaysItsSoundAndPulsesAlone) {
    HeadlessApp app(default_assets_folder());
    Game& g = app.game();
    for (const Category& c : categories()) {
        for (const CardDef& d : c.cards) {
            SCOPED_TRACE(std::string(d.kind));
            app.release();
            app.start(c.learn_screen);
            g.stop_all_sounds();
            ASSERT_EQ(g.count(d.kind), 1);
            const auto at = app.centre_of(d.kind);
            ASSERT_TRUE(at);
            app.press(*at);
            app.frames(1);
            std::multiset<std::pair<std::string, int>> voices;
            for (const VoiceInfo& v : g.mixer().voices()) voices.insert({v.sound, v.priority});
            std::multiset<std::pair<std::string, int>> want = {{std::string(d.sound), card_priority(c)}};
            if (c.id == CategoryId::numbers) want.insert({"sound1", 10});  // the screen starts counting aloud
            EXPECT_EQ(voices, want);
            for (std::string_view counter : kPulseCounterNames)
                EXPECT_EQ(g.count(timer_of(counter)), counter == d.counter ? 1 : 0) << counter;
            app.release();
            app.frames(1);
            for (const CardDef& other : c.cards)
                EXPECT_EQ(g.first(other.kind)->scale_x, other.kind == d.kind ? 0.45 : 1.0) << other.kind;
        }
    }
}

TEST(CardScreens, LaidOutForAChild) {
    HeadlessApp app(default_assets_folder());
    Game& g = app.game();
    for (const Category& c : categories()) {
        SCOPED_TRACE(std::string(c.learn_screen));
        app.start(c.learn_screen);
        const Rect close = *g.first(c.close_button)->drawn_bounds();
        std::vector<Rect> largest;  // each card at its largest pulse
        for (const CardDef& d : c.cards) {
            const Rect b = *g.first(d.kind)->drawn_bounds();
            EXPECT_GE(b.w, 110) << d.kind;
            EXPECT_DOUBLE_EQ(b.w, b.h) << d.kind;
            const double grow = b.w * 0.025;
            largest.push_back({b.x - grow, b.y - grow, b.w * 1.05, b.h * 1.05});
        }
        for (size_t a = 0; a < largest.size(); ++a) {
            const Rect& r = largest[a];
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, 1280);
            EXPECT_LE(r.y + r.h, 720);
            const auto apart = [](const Rect& p, const Rect& q, double gap) {
                return p.x + p.w + gap <= q.x || q.x + q.w + gap <= p.x || p.y + p.h + gap <= q.y ||
                       q.y + q.h + gap <= p.y;
            };
            EXPECT_TRUE(apart(r, close, 12)) << "card " << a << " by the close button";
            for (size_t b = a + 1; b < largest.size(); ++b)
                EXPECT_TRUE(apart(r, largest[b], 0)) << a << " " << b;
        }
    }
}

// ---- Screens

TEST(CardScreens, ComingBackStartsTheCardsAfresh) {
    LetterA t;
    t.run(17, {0});
    t.run(17, {0});
    ASSERT_EQ(t.seen().opacity, 70);
    t.run(5, {0});  // leave mid-pulse, the counter at 1
    ASSERT_EQ(t.seen().counter, 1);
    t.app.release();
    ASSERT_TRUE(t.app.tap("o_close_huruf"));
    ASSERT_EQ(t.app.game().screen_name(), "rm_sub_main_huruf");
    ASSERT_TRUE(t.app.tap("o_judul_1_huruf"));
    ASSERT_EQ(t.app.game().screen_name(), "rm_huruf_manual");
    t.app.frames(3);
    EXPECT_EQ(t.seen(), (Seen{0, 100, 100, 0}));
    const auto frames = t.run(3, {0});
    EXPECT_EQ(frames[1].scale, 45);  // the first pulse again
    EXPECT_EQ(frames[2].scale, 50);
}

TEST(CardScreens, OnlyTheFirstArabicLetterTakesTheBackKey) {
    for (const Category& c : categories()) {
        SCOPED_TRACE(std::string(c.learn_screen));
        HeadlessApp app(default_assets_folder());
        app.start(c.learn_screen);
        app.frames(1);
        app.key(key::back);
        app.frames(1);
        EXPECT_EQ(app.game().screen_name(), c.key == "hijaiyah" ? "rm_main" : std::string(c.learn_screen));
    }
}

// ---- Counting aloud on the numbers' screen

std::vector<std::string> started_in_frame(Game& g, std::map<std::string, int>& voices_before) {
    std::map<std::string, int> now;
    for (const VoiceInfo& v : g.mixer().voices()) ++now[v.sound];
    std::vector<std::string> out;
    for (const auto& [s, n] : now)
        if (n > voices_before[s]) out.push_back(s);
    voices_before = now;
    return out;
}

TEST(CountingAloud, OneNumberEverySixtyFramesFromTheFrameAfterTheScreenOpens) {
    HeadlessApp app(default_assets_folder());
    Game& g = app.game();
    for (int n = 1; n <= 20; ++n) g.mixer().set_length("sound" + std::to_string(n), 20 * kSamplesPerFrame);
    app.start("rm_sub_main_angka");
    app.frames(1);
    // The first visit hears all twenty and what follows; the second, that it starts again from 1.
    for (const int length : {60 * 19 + 200, 130}) {
        SCOPED_TRACE("a visit of " + std::to_string(length) + " frames");
        app.press(*app.centre_of("o_judul_1_angka"));
        app.frames(1);
        app.release();
        ASSERT_EQ(g.screen_name(), "rm_angka_manual");
        const int64_t c = g.frame_number();  // the screen's entities were made at the end of this frame
        std::map<int64_t, std::vector<std::string>> heard;
        std::map<std::string, int> voices;
        for (int k = 1; k <= length; ++k) {
            app.frames(1);
            if (auto s = started_in_frame(g, voices); !s.empty()) heard[g.frame_number() - c] = s;
        }
        std::map<int64_t, std::vector<std::string>> want;
        for (int n = 1; n <= 20 && 1 + 60 * (n - 1) <= length; ++n)
            want[1 + 60 * (n - 1)] = {"sound" + std::to_string(n)};
        EXPECT_EQ(heard, want);
        EXPECT_EQ(app.vars().time, 1 + (length - 1) / 30);  // on past 39 without effect
        ASSERT_TRUE(app.tap("o_close_angka"));
    }
}

TEST(CountingAloud, ATappedNumberAndTheSequencePlayTogether) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_angka_manual");
    app.press(*app.centre_of("o_5"));
    app.frames(1);  // the sequence's first number comes in this frame too
    std::map<std::string, int> priority;
    for (const VoiceInfo& v : app.game().mixer().voices()) priority[v.sound] = v.priority;
    EXPECT_EQ(priority, (std::map<std::string, int>{{"sound1", 10}, {"sound5", 1}}));
    EXPECT_EQ(app.vars().time, 1);
}

TEST(CountingAloud, StandsOnlyOnTheNumbersScreen) {
    HeadlessApp app(default_assets_folder());
    for (const ScreenDef& s : app.game().screens()) {
        const bool has = std::ranges::count(s.entities, std::string("o_control_angka"), &Placement::kind) > 0;
        EXPECT_EQ(has, s.name == "rm_angka_manual") << s.name;
    }
}

}  // namespace
}  // namespace tunas
