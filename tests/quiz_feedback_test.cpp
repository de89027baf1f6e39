// What the quizzes show and say beside the listening, played frame by frame through the headless app:
// the hear-again button, praise after a right answer, the shake after a wrong one, the spoken time-out
// and the reward's cheer, and the same quiz with quiz_feedback off answering exactly as without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "content/categories.h"
#include "content/quiz.h"
#include "headless/headless_app.h"
#include "quiz/feedback.h"

namespace tunas {
namespace {

constexpr int kCode = 9;            // musical instruments: 12 items
constexpr int kPromptFrames = 200;  // every prompt outlasts what a row looks at
constexpr int kPraiseFrames = 40;
constexpr int kWatchFrames = 90;

const QuizContent& quiz() {
    return *quiz_content(kCode);
}

Settings feedback(const char* value) {
    Settings s;
    if (value) s.values[std::string(kQuizFeedbackSetting)] = value;
    return s;
}

struct FeedbackRun {
    explicit FeedbackRun(const char* setting) : app(default_assets_folder(), feedback(setting)) {
        for (const QuizItem& i : quiz().items)
            app.game().mixer().set_length(i.sound, int64_t(kPromptFrames) * kSamplesPerFrame);
        for (std::string_view w : kPraiseSounds)
            app.game().mixer().set_length(w, int64_t(kPraiseFrames) * kSamplesPerFrame);
        app.game().reseed(5);
        app.start(category_by_code(kCode)->quiz_screen);
        app.frames(3);
    }
    Game& g() { return app.game(); }
    AppState& vars() { return app.vars(); }
    Entity* tile(int item) { return g().first(quiz().items[size_t(item - 1)].button); }
    // Voices of the quiz's prompts, and the newest one's item (0 none).
    int prompt_voices() {
        int n = 0;
        for (const VoiceInfo& v : g().mixer().voices())
            for (const QuizItem& i : quiz().items) n += v.sound == i.sound;
        return n;
    }
    bool prompt_started() {
        for (const VoiceInfo& v : g().mixer().voices())
            if (v.position == kSamplesPerFrame)
                for (const QuizItem& i : quiz().items)
                    if (i.sound == v.sound) return true;
        return false;
    }
    bool praise_playing() {
        return std::any_of(kPraiseSounds.begin(), kPraiseSounds.end(),
                           [&](std::string_view w) { return g().sound_playing(w); });
    }
    HeadlessApp app;
};

enum class Act { right, wrong, hear_again, hear_again_in_praise, hear_again_at_time_out };

// What the frames after an action showed, counted from the frame of the press.
struct Seen {
    int score = 0;               // right answers added
    bool expected_kept = false;  // nomorjawab as before
    int next_prompt = -1;        // frame a prompt started, -1 none
    bool praise = false;
    int star_frames = 0;    // frames the stars were drawn
    int shake_frames = 0;   // frames the tile stood off its place
    bool tile_home = true;  // back on its place at the end
    bool salah = false;
    int most_prompt_voices = 0;
    bool taps_after_praise_ignored = true;
};

Seen act(FeedbackRun& r, Act a) {
    Seen s;
    const int expected = r.vars().nomorjawab;
    const int wrong = expected == 1 ? 2 : 1;
    Entity* tile = r.tile(a == Act::wrong ? wrong : expected);
    const Vec2 home = tile->pos;
    if (a == Act::hear_again_in_praise) {
        r.app.press(*r.app.centre_of(quiz().items[size_t(expected - 1)].button));
        r.app.frames(1);
        r.app.release();
        r.app.frames(1);
        if (!r.praise_playing()) return s;  // feedback off: no praise to hear it again in
    }
    if (a == Act::hear_again_at_time_out) {
        r.vars().waktu = 0;
        while (!r.g().message_open()) r.app.frames(1);
    }
    const std::string target = a == Act::right   ? quiz().items[size_t(expected - 1)].button
                               : a == Act::wrong ? quiz().items[size_t(wrong - 1)].button
                                                 : "o_ulang";
    const std::optional<Vec2> at =
        a == Act::hear_again_at_time_out ? std::optional<Vec2>{{218, 76}} : r.app.centre_of(target);
    const int expected_now = r.vars().nomorjawab;
    const int score = r.vars().jawabbenar;
    r.app.press(*at);
    for (int f = 0; f < kWatchFrames; ++f) {
        r.app.frames(1);
        if (f == 0) r.app.release();
        if (f == 1 && a == Act::right) {
            // A second tap on the same tile while the praise plays counts nothing.
            const int before = r.vars().jawabbenar;
            if (r.praise_playing()) {
                r.app.tap(home);
                s.taps_after_praise_ignored = r.vars().jawabbenar == before;
                f += 2;
            }
        }
        if (r.prompt_started() && s.next_prompt < 0) s.next_prompt = f;
        s.praise |= r.praise_playing();
        s.salah |= r.g().sound_playing("salah");
        if (const Entity* p = r.g().first("o_pujian"))
            for (const EntityField& field : [&] {
                     EntityFields fs;
                     p->list_fields(fs);
                     return fs;
                 }())
                if (field.name == "age" && field.value < 30) ++s.star_frames;
        if (r.g().screen_name() == category_by_code(kCode)->quiz_screen) {
            if (r.tile(a == Act::wrong ? wrong : expected)->pos.x != home.x) ++s.shake_frames;
        }
        s.most_prompt_voices = std::max(s.most_prompt_voices, r.prompt_voices());
    }
    if (r.g().screen_name() == category_by_code(kCode)->quiz_screen)
        s.tile_home = r.tile(a == Act::wrong ? wrong : expected)->pos.x == home.x;
    s.score = r.vars().jawabbenar - score;
    s.expected_kept = r.vars().nomorjawab == expected_now;
    if (a != Act::hear_again_at_time_out) {
        EXPECT_EQ(r.vars().waktu, 60 - (1 + int(r.g().frame_number() - 1) / 60))
            << "the clock goes on as ever";
    }
    return s;
}

TEST(QuizFeedback, EachTapAnswersAsTheSettingSays) {
    struct Row {
        const char* what;
        const char* setting;
        Act act;
        int score;
        int next_prompt;  // frame after the press at which a prompt starts, -1 none
        bool praise;
        bool stars;
        bool shake;
        bool salah;
    };
    const Row rows[] = {
        // The quiz without feedback: the next word at once, salah alone.
        {"right, off", "off", Act::right, 1, 0, false, false, false, false},
        {"right, not set", nullptr, Act::right, 1, 0, false, false, false, false},
        {"right, bad value", "loud", Act::right, 1, 0, false, false, false, false},
        {"wrong, off", "off", Act::wrong, 0, -1, false, false, false, true},
        {"hear again, off", "off", Act::hear_again, 0, 0, false, false, false, false},
        // With it: praise and stars first, the next word once the praise word has ended.
        {"right, on", "on", Act::right, 1, kPraiseFrames, true, true, false, false},
        {"wrong, on", "on", Act::wrong, 0, -1, false, false, true, true},
        {"hear again during a prompt", "on", Act::hear_again, 0, 0, false, false, false, false},
        // During the praise the next word is on its way: hear-again waits for it.
        {"hear again during praise", "on", Act::hear_again_in_praise, 0, kPraiseFrames - 2, true, true, false,
         false},
        {"hear again at the time-out", "on", Act::hear_again_at_time_out, 0, -1, false, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FeedbackRun r(row.setting);
        const Seen s = act(r, row.act);
        EXPECT_EQ(s.score, row.score);
        EXPECT_EQ(s.next_prompt, row.next_prompt);
        EXPECT_EQ(s.praise, row.praise);
        EXPECT_EQ(s.star_frames > 0, row.stars);
        EXPECT_LE(s.star_frames, 30) << "the stars last half a second at most";
        EXPECT_EQ(s.shake_frames > 0, row.shake);
        EXPECT_LE(s.shake_frames, 24) << "the shake lasts 0.4 s at most";
        EXPECT_TRUE(s.tile_home);
        EXPECT_EQ(s.salah, row.salah);
        EXPECT_LE(s.most_prompt_voices, 1) << "one word at a time";
        EXPECT_TRUE(s.taps_after_praise_ignored);
        if (row.act != Act::right && row.act != Act::hear_again_in_praise) {
            EXPECT_TRUE(s.expected_kept);
        }
    }
}

// Taps on hear-again as fast as frames allow (a press every other frame): one voice of the word, the
// score, the expected word and the clock untouched.
TEST(QuizFeedback, HearAgainAsFastAsFramesAllowStacksNothing) {
    for (const char* setting : {"on", "off"}) {
        SCOPED_TRACE(setting);
        FeedbackRun r(setting);
        const int expected = r.vars().nomorjawab;
        const Vec2 at = *r.app.centre_of("o_ulang");
        for (int i = 0; i < 60; ++i) {
            r.app.click(at);
            r.app.frames(1);
            ASSERT_LE(r.prompt_voices(), 1);
            ASSERT_TRUE(r.g().sound_playing(quiz().items[size_t(expected - 1)].sound));
        }
        EXPECT_EQ(r.vars().jawabbenar, 0);
        EXPECT_EQ(r.vars().nomorjawab, expected);
        EXPECT_EQ(r.vars().waktu, 60 - (1 + int(r.g().frame_number() - 1) / 60));
        EXPECT_EQ(r.g().count("o_pujian"), 0);
    }
}

// The button stands clear of every answer tile, at least 120 px across, on all nine quiz screens.
TEST(QuizFeedback, HearAgainIsLargeAndClearOfTheTiles) {
    for (const QuizContent& q : quiz_contents()) {
        SCOPED_TRACE(q.controller);
        HeadlessApp app(default_assets_folder());
        app.start(category_by_code(q.code)->quiz_screen);
        app.frames(1);
        ASSERT_EQ(app.game().count("o_ulang"), 1);
        const Rect b = *app.game().first("o_ulang")->drawn_bounds();
        EXPECT_GE(std::min(b.w, b.h), 120);
        for (const QuizItem& i : q.items) {
            const Rect t = *app.game().first(i.button)->drawn_bounds();
            EXPECT_TRUE(b.x + b.w <= t.x || t.x + t.w <= b.x || b.y + b.h <= t.y || t.y + t.h <= b.y)
                << i.button;
        }
    }
}

// The time-out is spoken as its message opens, the prompt stopped; the reward's cheer follows once it
// has been said. Off, the time-out is silent and so is the reward screen.
TEST(QuizFeedback, TheTimeOutIsSpokenAndTheRewardCheers) {
    for (const char* setting : {"on", "off"}) {
        SCOPED_TRACE(setting);
        const bool on = std::string(setting) == "on";
        FeedbackRun r(setting);
        r.g().mixer().set_length(kTimeOutSound, 50 * kSamplesPerFrame);
        r.vars().waktu = 0;
        while (!r.g().message_open()) r.app.frames(1);
        EXPECT_EQ(r.g().call_count("message", "Maaf waktunya sudah habis ya..."), 1);
        EXPECT_EQ(r.g().sound_playing(kTimeOutSound), on);
        EXPECT_EQ(r.prompt_voices(), on ? 0 : 1);
        int cheer_at = -1;
        for (int f = 1; f <= 80 && cheer_at < 0; ++f) {
            r.app.frames(1);
            if (r.g().sound_playing(kCheerSound)) cheer_at = f;
        }
        EXPECT_EQ(r.g().screen_name(), "rm_hadiah_huruf_5");
        if (on) {
            EXPECT_GE(cheer_at, 49) << "after the spoken message";
            EXPECT_LE(cheer_at, 51);
        } else {
            EXPECT_EQ(cheer_at, -1);
        }
    }
    // Twenty right answers: the cheer at once.
    FeedbackRun r("on");
    r.vars().jawabbenar = 20;
    r.app.frames(60);
    ASSERT_EQ(r.g().screen_name(), "rm_hadiah_huruf_1");
    r.app.frames(1);
    EXPECT_TRUE(r.g().sound_playing(kCheerSound));
}

// A value neither on nor off is named in one line as the app starts, and the quiz answers as if unset.
TEST(QuizFeedback, AValueNeitherOnNorOffIsNamedInOneLine) {
    const auto lines_about_it = [](const char* value) {
        HeadlessApp app(default_assets_folder(), feedback(value));
        int n = 0;
        for (const std::string& line : app.reports())
            n += line.find(kQuizFeedbackSetting) != std::string::npos;
        return n;
    };
    EXPECT_EQ(lines_about_it(nullptr), 0);
    EXPECT_EQ(lines_about_it("on"), 0);
    EXPECT_EQ(lines_about_it("OFF"), 0);
    for (const char* bad : {"", "yes", "onn", "1"}) EXPECT_EQ(lines_about_it(bad), 1) << bad;
}

}  // namespace
}  // namespace tunas
