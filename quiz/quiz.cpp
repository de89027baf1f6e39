#include "quiz/quiz.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "content/quiz.h"
#include "kit/app_state.h"
#include "kit/art.h"
#include "kit/layout.h"
#include "quiz/feedback.h"
#include "quiz/reward.h"

namespace tunas {

namespace {

// The clock's strip along the top, right of the close button; the answer buttons fill the rest.
constexpr double kStripY = 76;
constexpr Vec2 kHearAgainAt{218, kStripY};
constexpr double kHearAgainSize = 124;
constexpr Vec2 kTimeAt{440, kStripY};   // the marker: remaining time
constexpr Vec2 kScoreAt{890, kStripY};  // the clock itself: right answers
constexpr Rect kAnswerArea{16, 152, kScreenW - 32, kScreenH - 152 - 16};
constexpr double kButtonShare = 0.9;  // of its cell; the rest is the gap between buttons
constexpr int kTickFrames = 60;
constexpr int kRightAnswersToWin = 20;
constexpr double kTextSize = 48;
constexpr Rgba kTextColour{49, 39, 92, 255};
constexpr Rgba kPlateColour{255, 253, 242, 255};
constexpr Rgba kPlateRim{255, 183, 77, 255};
constexpr Rgba kTileColour{255, 255, 255, 255};
constexpr Rgba kTileRim{255, 213, 128, 255};
constexpr Rgba kRingTrack{232, 226, 214, 255};
constexpr Rgba kRingTime{76, 175, 80, 255};
constexpr Rgba kStarGold{255, 193, 7, 255};
constexpr Rgba kStarRim{230, 126, 34, 255};
constexpr Rgba kStarSlot{226, 214, 186, 255};
constexpr Rgba kHearAgainColour{255, 152, 0, 255};
constexpr Rgba kHearAgainRim{230, 101, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
// The feedback's timing, in frames: the stars over a right tile, the longest wait for the praise word
// to end before the next word, a wrong tile's shake.
constexpr int kBurstFrames = 30;
constexpr int kPraiseFramesAtMost = 60;
constexpr int kShakeFrames = 24;
constexpr double kShakeReach = 14;
constexpr int kTallyStars = 20;  // a row of five for every five right answers, as many as a win needs
constexpr const char* kPraiseKind = "o_pujian";

// The quiz remembers no question: it expects the lowest-numbered item of `list` whose prompt is playing,
// and keeps what it expected when none is.
void prompt_lookup(Game& g, const QuizContent& q, const std::vector<int>& list) {
    for (int item : list)
        if (g.sound_playing(q.items[size_t(item - 1)].sound)) {
            state(g).nomorjawab = item;
            return;
        }
}

// Speaks the prompt of one of `items`, chosen uniformly (a repeated entry counts each time), and expects
// it. A prompt of `lookup` still playing (the one just answered, one left from the quiz before, a card's
// voice of the same sound) is stopped first: the lookup takes the lowest item, so a lower one still
// sounding would be expected instead of the prompt the child hears now.
void ask(Game& g, const QuizContent& q, const std::vector<int>& items, const std::vector<int>& lookup) {
    if (items.empty()) return;
    for (int item : lookup) g.stop_sound(q.items[size_t(item - 1)].sound);
    const int item = items[size_t(g.random().range(0, int(items.size()) - 1))];
    g.play_sound(q.items[size_t(item - 1)].sound);
    prompt_lookup(g, q, lookup);
}

class QuizController : public Entity {
  public:
    explicit QuizController(const QuizContent& q)
        : q_(q), first_(first_prompt_items(q)), lookup_(lookup_list(q, 0)) {}
    void on_create(Game& g) override {
        state(g).time = 0;
        set_timer(0, 1);
    }
    void on_timer(Game& g, int) override {
        int& time = state(g).time;
        ++time;
        set_timer(0, kTickFrames);
        if (time != 1) return;
        ask(g, q_, first_, lookup_);
    }

  private:
    const QuizContent& q_;
    std::vector<int> first_;
    std::vector<int> lookup_;
};

struct AnswerLayout {
    std::vector<Vec2> centres;
    double size = 0;  // of each button
};

AnswerLayout answer_layout(const QuizContent& q) {
    double cell = 0;
    AnswerLayout l;
    l.centres = fill_cells(int(q.items.size()), kAnswerArea, nullptr, &cell);
    l.size = std::floor(cell * kButtonShare);
    return l;
}

// A white rounded tile with the learning card's picture on it, made at the size it is shown, so that
// the whole tile is what a finger hits. Without the card's picture the tile carries the item's word.
Picture answer_tile(Game& g, const QuizItem& item, int size) {
    Surface s(size, size);
    Canvas c(s);
    c.set_smooth_shapes(true);
    const double rim = std::max(4.0, size * 0.04);
    c.fill_round_rect({0, 0, double(size), double(size)}, size * 0.2, kTileRim);
    c.fill_round_rect({rim, rim, size - 2 * rim, size - 2 * rim}, size * 0.2 - rim, kTileColour);
    const Vec2 mid{size / 2.0, size / 2.0};
    if (const Picture& card = g.picture("cards/" + item.card); card.width() > 0) {
        const double k = (size - 4 * rim) / double(std::max(card.width(), card.height()));
        c.draw_picture(card, 0, mid, {k, k});
    } else if (const Font* f = g.font(kLatinFont)) {
        TextStyle st;
        st.size = size * 0.3;
        st.halign = HAlign::centre;
        st.valign = VAlign::middle;
        st.colour = kTextColour;
        c.draw_text(*f, item.name, mid, st);
    }
    return Picture::centred(std::move(s));
}

bool praise_pending(Game& g);

class AnswerButton : public Entity {
  public:
    AnswerButton(const QuizContent& q, int item)
        : q_(q), item_(item), pool_(prompt_pool(q, item)), lookup_(lookup_list(q, item)) {}
    void on_create(Game& g) override {
        const QuizItem& it = q_.items[size_t(item_ - 1)];
        const std::string name = "quiz/" + it.button;
        if (g.picture(name).frames.empty())
            g.define_picture(name, answer_tile(g, it, int(answer_layout(q_).size)));
        picture = &g.picture(name);
        home_ = pos;
    }
    void on_tap(Game& g) override {
        if (praise_pending(g)) return;  // the next word is on its way
        AppState& s = state(g);
        const bool feedback = quiz_feedback_on(g);
        if (s.nomorjawab != item_) {
            g.play_sound("salah");
            if (feedback) shake_ = kShakeFrames;
            return;
        }
        ++s.jawabbenar;
        if (feedback)
            praise(g);
        else
            ask(g, q_, pool_, lookup_);
    }
    // A shake that dies away: a few quick swings to each side, back on its place at the end.
    void on_frame(Game&) override {
        if (shake_ == 0) return;
        --shake_;
        const double fade = shake_ / double(kShakeFrames);
        pos.x = home_.x + kShakeReach * fade * std::sin((kShakeFrames - shake_) * std::numbers::pi / 3);
    }
    void list_fields(EntityFields& f) const override { f.push_back({"shake", double(shake_)}); }

  private:
    void praise(Game& g);

    const QuizContent& q_;
    int item_;
    std::vector<int> pool_;
    std::vector<int> lookup_;
    Vec2 home_;
    int shake_ = 0;  // frames of the shake still to come
};

// Stars bursting over the tile just answered right while a praise word plays; the next word once the
// word has ended. The prompt still playing is stopped, so the praise is heard clearly.
class Praise : public Entity {
  public:
    void start(Game& g, const QuizContent& q, std::vector<int> pool, std::vector<int> lookup) {
        q_ = &q;
        pool_ = std::move(pool);
        lookup_ = std::move(lookup);
        for (int item : lookup_) g.stop_sound(q.items[size_t(item - 1)].sound);
        word_ = kPraiseSounds[size_t(g.ui_random().range(0, int(kPraiseSounds.size()) - 1))];
        g.play_sound(word_);
        layer = 10;
    }
    bool pending() const { return !asked_; }
    void on_frame(Game& g) override {
        if (!q_) {  // made without a tap to start it: nothing to praise
            g.destroy(*this);
            return;
        }
        ++age_;
        if (!asked_ && (age_ >= kPraiseFramesAtMost || !g.sound_playing(word_))) {
            asked_ = true;
            ask(g, *q_, pool_, lookup_);
        }
        if (asked_ && age_ >= kBurstFrames) g.destroy(*this);
    }
    void on_draw(Game&, Canvas& c) override {
        if (age_ >= kBurstFrames) return;
        const double t = age_ / double(kBurstFrames);
        const double reach = 30 + 90 * t;
        const double size = 26 * (1 - 0.6 * t);
        const double fade = 1 - t * t;
        for (int i = 0; i < 8; ++i) {
            const double a = i * std::numbers::pi / 4 + t * 0.6;
            const Vec2 at{pos.x + reach * std::cos(a), pos.y + reach * std::sin(a)};
            c.fill_polygon(star_points(at, size + 4, (size + 4) * 0.45), kStarRim, fade);
            c.fill_polygon(star_points(at, size, size * 0.45), kStarGold, fade);
        }
        c.fill_polygon(star_points(pos, 60 * (1 - t) + 20, (60 * (1 - t) + 20) * 0.45), kStarGold,
                       fade * 0.9);
    }
    void list_fields(EntityFields& f) const override { f.push_back({"age", double(age_)}); }

  private:
    const QuizContent* q_ = nullptr;
    std::vector<int> pool_;
    std::vector<int> lookup_;
    std::string_view word_;
    int age_ = 0;
    bool asked_ = false;
};

bool praise_pending(Game& g) {
    for (Entity* e : g.all(kPraiseKind))
        if (static_cast<Praise*>(e)->pending()) return true;
    return false;
}

void AnswerButton::praise(Game& g) {
    if (auto* p = dynamic_cast<Praise*>(g.create(kPraiseKind, home_))) p->start(g, q_, pool_, lookup_);
}

// The quiz on this screen: the one whose controller stands on it.
const QuizContent* quiz_on_screen(Game& g) {
    for (const QuizContent& q : quiz_contents())
        if (g.first(q.controller)) return &q;
    return nullptr;
}

// A big round button with a loudspeaker: says the word the quiz expects again, from its start. It is no
// answer: the clock, the score and the expected word stay as they are.
class HearAgain : public Entity {
  public:
    void on_create(Game& g) override {
        const std::string name = "quiz/o_ulang";
        if (g.picture(name).frames.empty()) g.define_picture(name, hear_again_picture(int(kHearAgainSize)));
        picture = &g.picture(name);
    }
    void on_tap(Game& g) override {
        const QuizContent* q = quiz_on_screen(g);
        const int expected = state(g).nomorjawab;
        if (!q || praise_pending(g) || expected < 1 || expected > int(q->items.size())) return;
        for (const QuizItem& item : q->items) g.stop_sound(item.sound);
        g.play_sound(q->items[size_t(expected - 1)].sound);
    }

  private:
    static Picture hear_again_picture(int size) {
        Surface s(size, size);
        Canvas c(s);
        c.set_smooth_shapes(true);
        const double h = size / 2.0;
        c.fill_disc({h, h}, h, kHearAgainRim);
        c.fill_disc_shaded({h, h}, h - 6, {255, 190, 80, 255}, kHearAgainColour);
        // The loudspeaker: a box and its cone, then three waves.
        const double u = size / 124.0;
        c.fill_rect({h - 36 * u, h - 14 * u, 18 * u, 28 * u}, kWhite);
        const Vec2 cone[] = {{h - 20 * u, h - 14 * u},
                             {h + 2 * u, h - 34 * u},
                             {h + 2 * u, h + 34 * u},
                             {h - 20 * u, h + 14 * u}};
        c.fill_polygon(cone, kWhite);
        for (int i = 0; i < 3; ++i) {
            const double r = (16 + 12 * i) * u;
            const int steps = 12;
            for (int k = 0; k < steps; ++k) {
                const double a0 = -0.8 + 1.6 * k / steps, a1 = -0.8 + 1.6 * (k + 1) / steps;
                c.draw_line({h + 8 * u + r * std::cos(a0), h + r * std::sin(a0)},
                            {h + 8 * u + r * std::cos(a1), h + r * std::sin(a1)}, 6 * u, kWhite);
            }
        }
        return Picture::centred(std::move(s));
    }
};

// Reward screens by right answers at the time limit, best first; 20 or more end a quiz at any tick.
struct Band {
    int at_least;
    int rank;
};
constexpr Band kTimeOutBands[] = {{15, 2}, {10, 3}, {5, 4}};
constexpr int kLowestRank = 5;

int time_out_rank(int right) {
    for (const Band& b : kTimeOutBands)
        if (right >= b.at_least) return b.rank;
    return kLowestRank;
}

// A soft plate with a warm rim, made once per size: the clock draws two of them every frame.
const Picture& plate(Game& g, int w, int h) {
    const std::string name = "quiz/plate_" + std::to_string(w) + "x" + std::to_string(h);
    if (g.picture(name).frames.empty()) {
        Surface s(w, h);
        Canvas c(s);
        c.set_smooth_shapes(true);
        c.fill_round_rect({0, 0, double(w), double(h)}, h / 2.0, kPlateRim);
        c.fill_round_rect({4, 4, w - 8.0, h - 8.0}, h / 2.0 - 4, kPlateColour);
        g.define_picture(name, Picture::centred(std::move(s)));
    }
    return g.picture(name);
}

// Writes one line centred on `at` (the trailing space of the line takes no part in centring) on a
// plate wide enough for two-digit numbers, so the plate keeps its size as the numbers change. Gives the
// plate's right edge.
double draw_plate_text(Game& g, Canvas& c, const Font& f, const std::string& label, int value, Vec2 at) {
    const std::string text = label + std::to_string(value) + " ";
    const double seen = f.measure(label + std::to_string(value), kTextSize).x;
    const double widest = std::max(seen, f.measure(label + "00", kTextSize).x);
    const Picture& p = plate(g, int(widest + 68), int(f.line_height(kTextSize) + 28));
    c.draw_picture(p, 0, at);
    TextStyle st;
    st.size = kTextSize;
    st.valign = VAlign::middle;
    st.colour = kTextColour;
    c.draw_text(f, text, {at.x - seen / 2, at.y}, st);
    return at.x + p.width() / 2.0;
}

constexpr double kRingRadius = 46;
constexpr double kRingWidth = 16;
constexpr double kRingGap = 12;
constexpr int kQuizSeconds = 60;

// The remaining time as a ring that empties clockwise from the top, one picture for each second.
const Picture& ring(Game& g, int seconds) {
    seconds = std::clamp(seconds, 0, kQuizSeconds);
    const std::string name = "quiz/ring_" + std::to_string(seconds);
    if (g.picture(name).frames.empty()) {
        const int size = int(2 * kRingRadius) + 4;
        Surface s(size, size);
        Canvas c(s);
        c.set_smooth_shapes(true);
        const Vec2 mid{size / 2.0, size / 2.0};
        c.fill_disc(mid, kRingRadius, kRingTrack);
        c.fill_disc(mid, kRingRadius - kRingWidth, kPlateColour);
        if (seconds > 0) {
            const double sweep = 2 * std::numbers::pi * seconds / kQuizSeconds;
            const int steps = std::max(2, seconds * 2);
            std::vector<Vec2> band;
            for (int i = 0; i <= steps; ++i) {
                const double a = -std::numbers::pi / 2 + sweep * i / steps;
                band.push_back({mid.x + kRingRadius * std::cos(a), mid.y + kRingRadius * std::sin(a)});
            }
            for (int i = steps; i >= 0; --i) {
                const double a = -std::numbers::pi / 2 + sweep * i / steps;
                const double r = kRingRadius - kRingWidth;
                band.push_back({mid.x + r * std::cos(a), mid.y + r * std::sin(a)});
            }
            c.fill_polygon(band, kRingTime);
        }
        g.define_picture(name, Picture::centred(std::move(s)));
    }
    return g.picture(name);
}

// The right answers as stars to count: rows of five, a pale place for each star still to come.
const Picture& tally(Game& g, int right) {
    right = std::clamp(right, 0, kTallyStars);
    const std::string name = "quiz/tally_" + std::to_string(right);
    if (g.picture(name).frames.empty()) {
        constexpr int kPerRow = 5;
        constexpr double kPitch = 32;
        const int rows = kTallyStars / kPerRow;
        constexpr double kPad = 8;
        const double w = kPerRow * kPitch + 2 * kPad, h = rows * kPitch + 2 * kPad;
        Surface s{int(w), int(h)};
        Canvas c(s);
        c.set_smooth_shapes(true);
        c.fill_round_rect({0, 0, w, h}, 22, kPlateRim);
        c.fill_round_rect({4, 4, w - 8, h - 8}, 18, kPlateColour);
        for (int i = 0; i < kTallyStars; ++i) {
            const Vec2 at{kPad + (i % kPerRow + 0.5) * kPitch, kPad + (i / kPerRow + 0.55) * kPitch};
            if (i < right) {
                c.fill_polygon(star_points(at, 17, 7.5), kStarRim);
                c.fill_polygon(star_points(at, 14, 6), kStarGold);
            } else {
                c.fill_polygon(star_points(at, 14, 6), kStarSlot);
            }
        }
        g.define_picture(name, Picture::centred(std::move(s)));
    }
    return g.picture(name);
}

class Clock : public Entity {
  public:
    void on_create(Game& g) override {
        AppState& s = state(g);
        s.waktu = 60;
        set_timer(0, 1);
        s.jawabbenar = 0;
    }
    void on_timer(Game& g, int) override {
        AppState& s = state(g);
        --s.waktu;
        set_timer(0, kTickFrames);
        if (s.jawabbenar >= kRightAnswersToWin) {
            g.go_to_screen(reward_screen(1));
        } else if (s.waktu == -1) {
            g.show_message("Maaf waktunya sudah habis ya...");
            if (quiz_feedback_on(g)) say_time_out(g);
            g.go_to_screen(reward_screen(time_out_rank(s.jawabbenar)));
        }
    }
    void on_draw(Game& g, Canvas& c) override {
        const Font* f = g.font(kLatinFont);
        if (!f) return;
        const AppState& s = state(g);
        if (const Entity* marker = g.first("o_waktutemp")) {
            const double right = draw_plate_text(g, c, *f, "Sisa waktu: ", s.waktu, marker->pos);
            c.draw_picture(ring(g, s.waktu), 0, {right + kRingGap + kRingRadius, marker->pos.y});
        }
        const double right = draw_plate_text(g, c, *f, "Total Nilai Benar: ", s.jawabbenar, pos);
        const Picture& t = tally(g, s.jawabbenar);
        c.draw_picture(t, 0, {right + kRingGap + t.width() / 2.0, pos.y});
    }

  private:
    // The prompts stop, so the spoken message is heard.
    static void say_time_out(Game& g) {
        if (const QuizContent* q = quiz_on_screen(g))
            for (const QuizItem& item : q->items) g.stop_sound(item.sound);
        g.play_sound(kTimeOutSound);
    }
};

// Stands where the remaining time is written; the clock draws it.
class ClockMarker : public Entity {};

}  // namespace

void register_quiz_kinds(Game& g) {
    if (const std::string note = quiz_feedback_note(g.settings()); !note.empty()) g.report(note);
    for (const QuizContent& q : quiz_contents()) {
        g.kinds().add(std::string(q.controller), [&q] { return std::make_unique<QuizController>(q); });
        for (size_t i = 0; i < q.items.size(); ++i)
            g.kinds().add(q.items[i].button,
                          [&q, i] { return std::make_unique<AnswerButton>(q, int(i) + 1); });
    }
    g.kinds().add<Clock>("o_waktu");
    g.kinds().add<HearAgain>("o_ulang");
    g.kinds().add<Praise>(kPraiseKind);
    g.kinds().add<ClockMarker>("o_waktutemp");
}

std::vector<Placement> quiz_screen_entities(const Category& c) {
    const QuizContent* q = quiz_content(c.code);
    if (!q) return {};
    std::vector<Placement> p = {{std::string(q->controller), {0, 0}},
                                {"o_waktu", kScoreAt},
                                {"o_waktutemp", kTimeAt},
                                {"o_ulang", kHearAgainAt}};
    const AnswerLayout l = answer_layout(*q);
    for (size_t i = 0; i < q->items.size(); ++i) p.push_back({q->items[i].button, l.centres[i]});
    return p;
}

}  // namespace tunas
