#include "cards/cards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/cards.h"
#include "kit/app_state.h"
#include "kit/layout.h"

namespace tunas {

namespace {

// ---- Layout

// A card takes this share of its grid cell, so that even at its largest pulse it keeps clear of its
// neighbours.
constexpr double kCardShare = 0.88;
constexpr double kLargestPulse = 1.05;
// Nothing may come nearer the close button (top-left corner) than this.
constexpr double kCloseReach = kMargin + kCornerButton + kMargin;

struct CardGrid {
    int cols = 1;
    int rows = 1;
    double cell = 0;
    int card_size = 0;  // the card's side at scale 1, in screen units
};

// The largest cell for `cols` columns of a grid centred on the screen whose top-left card, at its
// largest pulse, stays clear of the close button either to its right or below it.
double cell_for(int n, int cols) {
    const int rows = (n + cols - 1) / cols;
    const double fit = std::min((kScreenW - 2 * kMargin) / cols, (kScreenH - 2 * kMargin) / rows);
    // The gap between a cell's edge and its card at the largest pulse, as a share of the cell.
    const double gap = (1 - kCardShare * kLargestPulse) / 2;
    // The centred grid's margin is (screen - cells * cell) / 2; with the gap it must reach kCloseReach.
    const double clear_x = (kScreenW / 2 - kCloseReach) / (cols / 2.0 - gap);
    const double clear_y = (kScreenH / 2 - kCloseReach) / (rows / 2.0 - gap);
    return std::min(fit, std::max(clear_x, clear_y));
}

// The grid with the biggest cards for n cards.
CardGrid card_grid(int n) {
    CardGrid best;
    for (int cols = 1; cols <= std::max(n, 1); ++cols) {
        const double cell = cell_for(n, cols);
        if (cell > best.cell) best = {cols, (n + cols - 1) / cols, cell, 0};
    }
    // An even size and whole-unit centres put a resting card on whole pixels: crisp, and the cheap way
    // to draw it.
    best.card_size = int(best.cell * kCardShare) / 2 * 2;
    return best;
}

// Centres row by row, the grid centred on the screen and a last row that is not full centred too.
std::vector<Vec2> card_centres(int n, const CardGrid& g) {
    const double x0 = (kScreenW - g.cell * g.cols) / 2, y0 = (kScreenH - g.cell * g.rows) / 2;
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) {
        const int r = i / g.cols, c = i % g.cols;
        const int in_row = std::min(g.cols, n - r * g.cols);
        const double shift = (g.cols - in_row) * g.cell / 2;
        out.push_back({std::round(x0 + shift + g.cell * (c + 0.5)), std::round(y0 + g.cell * (r + 0.5))});
    }
    return out;
}

// ---- Card pictures

constexpr Rgba kTile{255, 255, 255, 255};
constexpr Rgba kShadow{60, 60, 90, 255};
constexpr double kShadowOpacity = 0.18;
constexpr double kPictureShare = 0.8;  // of the tile's side

// The card as it is drawn at scale 1 on its screen: a soft white tile with the picture on it, made once
// per size from the 256-pixel picture. Scale 1 is then the card's normal size, and the pulse scales the
// tile and the picture together about the centre; taps hit the whole tile.
Picture draw_card(const Picture& art, int size) {
    Surface s(size, size);
    Canvas c(s);
    c.set_smooth_shapes(true);
    const double side = size - 4, radius = size * 0.16;
    c.fill_round_rect({2, 4, side, side}, radius, kShadow, kShadowOpacity);
    c.fill_round_rect({2, 1, side, side}, radius, kTile);
    if (art.width() > 0) {
        const double scale = side * kPictureShare / std::max(art.width(), art.height());
        c.draw_picture(art, 0, {2 + side / 2, 1 + side / 2}, {.scale_x = scale, .scale_y = scale});
    }
    return Picture::centred(std::move(s));
}

const Picture& card_picture(Game& g, std::string_view kind, int size) {
    const std::string art = "cards/" + std::string(kind);
    const std::string sized = art + "@" + std::to_string(size);
    if (!g.has_picture(sized)) g.define_picture(sized, draw_card(g.picture(art), size));
    return g.picture(sized);
}

// ---- Pulse counters and timers

size_t counter_index(std::string_view name) {
    const auto it = std::find(kPulseCounterNames.begin(), kPulseCounterNames.end(), name);
    return size_t(it - kPulseCounterNames.begin());
}

std::string timer_kind(size_t counter) {
    return "o_control_" + std::string(kPulseCounterNames[counter].substr(5));
}

// Counts its card's pulse: 0 on creation, then one more in the next frame and every 15 frames after,
// until the card removes it.
class PulseTimer : public Entity {
  public:
    explicit PulseTimer(size_t counter) : counter_(counter) {}
    void on_create(Game& g) override {
        set_timer(0, 1);
        state(g).pulse[counter_] = 0;
    }
    void on_timer(Game& g, int) override {
        ++state(g).pulse[counter_];
        set_timer(0, 15);
    }

  private:
    size_t counter_;
};

// ---- Cards

constexpr Vec2 kPulseTimerPos{30, 30};

// Tapped, a card says its word and pulses: while its counter is 1 it steps `zoom_factor` by 0.05 a frame
// between 0.45 and 1.05 and is drawn at that scale and opacity; at 2 it returns to scale 1 (the opacity
// stays) and removes its timers. Any other value leaves it still. The factor is held in whole hundredths
// so that the turns come exactly at 1.05 and 0.45.
class Card : public Entity {
  public:
    Card(const CardDef& def, const CardSet& set)
        : def_(def),
          op_(set.op),
          size_(card_grid(int(set.cards.size())).card_size),
          counter_(counter_index(def.counter)),
          timer_kind_(timer_kind(counter_)) {}

    void on_create(Game& g) override {
        state(g).pulse[counter_] = 0;
        zoom_ = 50;
        step_ = 5;
        picture = &card_picture(g, def_.kind, size_);
    }
    void on_tap(Game& g) override {
        g.create(timer_kind_, kPulseTimerPos);
        if (op_ == SoundOp::play_sound)
            g.play_sound(def_.sound);
        else
            g.play_sound_loop(def_.sound, 0);
    }
    void on_frame(Game& g) override {
        const int count = state(g).pulse[counter_];
        if (count == 1) pulse_step();
        if (count == 2) {
            scale_x = scale_y = 1;
            g.destroy_all(timer_kind_);
        }
    }
    void list_fields(EntityFields& f) const override {
        f.push_back({"zoom_factor", zoom_ / 100.0});
        f.push_back({"zoom_increment", step_ / 100.0});
    }

  private:
    void pulse_step() {
        zoom_ -= step_;
        if (zoom_ > 100 || zoom_ < 50) step_ = -step_;
        scale_x = scale_y = opacity = zoom_ / 100.0;
    }

    const CardDef& def_;
    SoundOp op_;
    int size_;
    size_t counter_;
    std::string timer_kind_;
    int zoom_ = 50;  // zoom_factor in hundredths
    int step_ = 5;   // zoom_increment in hundredths
};

// The first Arabic letter's card also takes the back key, straight to the main menu.
class AlifCard : public Card {
  public:
    using Card::Card;
    void on_frame(Game& g) override {
        Card::on_frame(g);
        if (g.back_pressed()) g.go_to_screen("rm_main");
    }
};

// ---- Counting aloud

constexpr int kCountingTicks = 30;

// Speaks the numbers 1 to 20 with the number cards' sounds, one every 60 frames from the frame after it
// is created: `time` counts every 30 frames, and number n comes at count 2n - 1.
class CountingSequence : public Entity {
  public:
    void on_create(Game& g) override {
        state(g).time = 0;
        set_timer(0, 1);
    }
    void on_timer(Game& g, int) override {
        const int t = ++state(g).time;
        set_timer(0, kCountingTicks);
        const auto numbers = category(CategoryId::numbers).cards;
        const int n = (t + 1) / 2;
        if (t % 2 == 1 && n >= 1 && n <= int(numbers.size())) g.play_sound(numbers[size_t(n - 1)].sound);
    }
};

constexpr std::string_view kCountingKind = "o_control_angka";

}  // namespace

void register_card_kinds(Game& g) {
    for (const CardSet& set : card_sets())
        for (const CardDef& def : set.cards) {
            if (def.kind == "o_alif")
                g.kinds().add(std::string(def.kind),
                              [d = &def, s = &set] { return std::make_unique<AlifCard>(*d, *s); });
            else
                g.kinds().add(std::string(def.kind),
                              [d = &def, s = &set] { return std::make_unique<Card>(*d, *s); });
        }
    for (size_t i = 0; i < kPulseCounterNames.size(); ++i)
        g.kinds().add(timer_kind(i), [i] { return std::make_unique<PulseTimer>(i); });
    g.kinds().add<CountingSequence>(std::string(kCountingKind));
}

std::vector<Placement> learning_screen_entities(const Category& c) {
    const int n = int(c.cards.size());
    std::vector<Vec2> centres = card_centres(n, card_grid(n));
    // Read from the right (Arabic: alif stands top right). The grid is centred, so mirroring keeps it
    // clear of the close button.
    if (c.right_to_left)
        for (Vec2& p : centres) p.x = kScreenW - p.x;
    std::vector<Placement> out;
    for (int i = 0; i < n; ++i) out.push_back({std::string(c.cards[size_t(i)].kind), centres[size_t(i)]});
    // The numbers' screen also counts aloud from 1 to 20; no quiz stands there to share `time`.
    if (c.id == CategoryId::numbers) out.push_back({std::string(kCountingKind), {0, 0}});
    return out;
}

}  // namespace tunas
