#include "quiz/quiz.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/quiz.h"
#include "quiz/reward.h"
#include "kit/app_state.h"
#include "kit/art.h"
#include "kit/layout.h"

namespace tunas {

namespace {

// The clock's strip along the top, right of the close button; the answer buttons fill the rest.
constexpr double kStripY = 76;
constexpr Vec2 kTimeAt{450, kStripY};   // the marker: remaining time
constexpr Vec2 kScoreAt{950, kStripY};  // the clock itself: right answers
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
    }
    void on_tap(Game& g) override {
        AppState& s = state(g);
        if (s.nomorjawab != item_) {
            g.play_sound("salah");
            return;
        }
        ++s.jawabbenar;
        ask(g, q_, pool_, lookup_);
    }

  private:
    const QuizContent& q_;
    int item_;
    std::vector<int> pool_;
    std::vector<int> lookup_;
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
// plate wide enough for two-digit numbers, so the plate keeps its size as the numbers change.
void draw_plate_text(Game& g, Canvas& c, const Font& f, const std::string& label, int value, Vec2 at) {
    const std::string text = label + std::to_string(value) + " ";
    const double seen = f.measure(label + std::to_string(value), kTextSize).x;
    const double widest = std::max(seen, f.measure(label + "00", kTextSize).x);
    c.draw_picture(plate(g, int(widest + 68), int(f.line_height(kTextSize) + 28)), 0, at);
    TextStyle st;
    st.size = kTextSize;
    st.valign = VAlign::middle;
    st.colour = kTextColour;
    c.draw_text(f, text, {at.x - seen / 2, at.y}, st);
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
            g.go_to_screen(reward_screen(time_out_rank(s.jawabbenar)));
        }
    }
    void on_draw(Game& g, Canvas& c) override {
        const Font* f = g.font(kLatinFont);
        if (!f) return;
        const AppState& s = state(g);
        if (const Entity* marker = g.first("o_waktutemp"))
            draw_plate_text(g, c, *f, "Sisa waktu: ", s.waktu, marker->pos);
        draw_plate_text(g, c, *f, "Total Nilai Benar: ", s.jawabbenar, pos);
    }
};

// Stands where the remaining time is written; the clock draws it.
class ClockMarker : public Entity {};

}  // namespace

void register_quiz_kinds(Game& g) {
    for (const QuizContent& q : quiz_contents()) {
        g.kinds().add(std::string(q.controller), [&q] { return std::make_unique<QuizController>(q); });
        for (size_t i = 0; i < q.items.size(); ++i)
            g.kinds().add(q.items[i].button,
                          [&q, i] { return std::make_unique<AnswerButton>(q, int(i) + 1); });
    }
    g.kinds().add<Clock>("o_waktu");
    g.kinds().add<ClockMarker>("o_waktutemp");
}

std::vector<Placement> quiz_screen_entities(const Category& c) {
    const QuizContent* q = quiz_content(c.code);
    if (!q) return {};
    std::vector<Placement> p = {
        {std::string(q->controller), {0, 0}}, {"o_waktu", kScoreAt}, {"o_waktutemp", kTimeAt}};
    const AnswerLayout l = answer_layout(*q);
    for (size_t i = 0; i < q->items.size(); ++i) p.push_back({q->items[i].button, l.centres[i]});
    return p;
}

}  // namespace tunas
