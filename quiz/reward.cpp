#include "quiz/reward.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "content/categories.h"
#include "kit/app_state.h"
#include "kit/art.h"

namespace tunas {

namespace {

constexpr int kRanks = 5;
constexpr double kPi = 3.14159265358979323846;
constexpr Vec2 kMedalAt{640, 205};
constexpr Vec2 kStarsAt{640, 430};
constexpr Vec2 kCloseAt{640, 605};
constexpr double kCloseScale = 1.3;  // the "play again" button stands out at 156 units
constexpr int kMedalSize = 300;

// Gold, silver, bronze, then two bright friendly colours: every child gets a medal.
constexpr std::array<Rgba, kRanks> kMedalColours = {{{255, 193, 7, 255},
                                                     {176, 190, 197, 255},
                                                     {205, 127, 50, 255},
                                                     {79, 195, 247, 255},
                                                     {129, 199, 132, 255}}};
constexpr Rgba kRibbonLeft{229, 57, 53, 255};
constexpr Rgba kRibbonRight{30, 136, 229, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

Rgba lighter(Rgba c) {
    return {uint8_t(c.r + (255 - c.r) / 2), uint8_t(c.g + (255 - c.g) / 2), uint8_t(c.b + (255 - c.b) / 2),
            255};
}
Rgba darker(Rgba c) {
    return {uint8_t(c.r * 0.75), uint8_t(c.g * 0.75), uint8_t(c.b * 0.75), 255};
}

std::vector<Vec2> star(Vec2 centre, double outer, double inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -kPi / 2 + i * kPi / 5;
        pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
}

// A round medal on two ribbons with a big white star.
Picture medal(Rgba colour) {
    const double s = kMedalSize;
    Surface surface(kMedalSize, kMedalSize);
    Canvas c(surface);
    c.set_smooth_shapes(true);
    const Vec2 left[] = {{s * 0.30, 0}, {s * 0.48, 0}, {s * 0.58, s * 0.45}, {s * 0.40, s * 0.45}};
    const Vec2 right[] = {{s * 0.52, 0}, {s * 0.70, 0}, {s * 0.60, s * 0.45}, {s * 0.42, s * 0.45}};
    c.fill_polygon(left, kRibbonLeft);
    c.fill_polygon(right, kRibbonRight);
    const Vec2 mid{s / 2, s * 0.62};
    const double r = s * 0.36;
    c.fill_disc(mid, r, darker(colour));
    c.fill_disc_shaded(mid, r * 0.9, lighter(colour), colour);
    const std::vector<Vec2> points = star(mid, r * 0.62, r * 0.27);
    c.fill_polygon(points, kWhite);
    return Picture::centred(std::move(surface));
}

class RewardClose : public Entity {
  public:
    void on_create(Game& g) override {
        picture = &ui_picture(g, "next");
        scale_x = scale_y = kCloseScale;
    }
    void on_tap(Game& g) override {
        g.ads().remove_banner();
        if (const Category* c = category_by_code(state(g).pilihform)) g.go_to_screen(c->quiz_screen);
    }
};

// The stars of the result (five for the best screen, one for the last), bobbing gently.
class RewardStars : public Entity {
  public:
    explicit RewardStars(int rank) : rank_(rank) {}
    void on_create(Game& g) override {
        picture = &g.picture("ui/stars_" + std::to_string(kRanks + 1 - rank_));
        base_ = pos;
    }
    void on_frame(Game&) override {
        frames_ = (frames_ + 1) % 90;  // one bob every 90 frames, for as long as the screen stays
        pos.y = base_.y + 10 * std::sin(frames_ * 2 * kPi / 90);
    }

  private:
    int rank_;
    Vec2 base_;
    int frames_ = 0;
};

// The medal's angle at step k (0..119) of its two-second swing; mirrored steps share their angle exactly.
double swing(int k) {
    const int half = k % 60;
    const int folded = half <= 30 ? half : 60 - half;
    const double a = 6 * std::sin(folded * 2 * kPi / 120);
    return k < 60 ? a : -a;
}

// The medal of the result, rocking slowly from side to side, its pose changing every other frame.
// Turning a picture costs several frames' worth of copying, so each of its 30 poses is turned once, the
// first time it is shown, exactly as the turned medal would be drawn there, and only laid down after.
// The poses go when the screen is left.
class RewardMedal : public Entity {
  public:
    explicit RewardMedal(int rank) : rank_(rank) {}
    void on_create(Game& g) override {
        const std::string name = "quiz/medal_" + std::to_string(rank_);
        if (g.picture(name).frames.empty()) g.define_picture(name, medal(kMedalColours[size_t(rank_ - 1)]));
        medal_ = &g.picture(name);
        picture = medal_;
    }
    void on_frame(Game& g) override {
        frames_ = (frames_ + 1) % 120;
        picture = &pose(g, frames_ | 1);
    }
    void on_screen_end(Game& g) override {
        for (const std::string& name : made_) g.forget_picture(name);
        made_.clear();
        poses_.clear();
        scratch_ = Surface();
    }

  private:
    const Picture& pose(Game& g, int k) {
        const std::array<double, 3> key{swing(k), pos.x, pos.y};
        if (auto it = poses_.find(key); it != poses_.end()) return *it->second;
        // A name of this medal's own, so that two medals never share their poses.
        std::string name = "quiz/medal@" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "#" +
                           std::to_string(poses_.size());
        g.define_picture(name, turned(*medal_, key[0], g.frame().width(), g.frame().height()));
        const Picture& made = g.picture(name);
        poses_.emplace(key, &made);
        made_.push_back(std::move(name));
        return made;
    }
    // The medal turned about pos onto a clear screen, cut down to what it painted and placed so that,
    // drawn unturned at pos, every pixel lands where the turned medal put it.
    Picture turned(const Picture& p, double angle, int w, int h) {
        // Only where a picture turned about pos can reach is cleared, drawn on and looked at; the
        // screen-sized sheet it is drawn on is made once.
        double reach = 0;
        for (const Vec2 corner : {Vec2{0, 0}, Vec2{double(p.width()), 0}, Vec2{0, double(p.height())},
                                  Vec2{double(p.width()), double(p.height())}})
            reach = std::max(reach, distance(corner, p.origin));
        reach += 3;
        const int ax = std::clamp(int(pos.x - reach), 0, w), bx = std::clamp(int(pos.x + reach) + 1, 0, w);
        const int ay = std::clamp(int(pos.y - reach), 0, h), by = std::clamp(int(pos.y + reach) + 1, 0, h);
        if (scratch_.width() != w || scratch_.height() != h) scratch_ = Surface(w, h);
        for (int y = ay; y < by; ++y) std::fill(&scratch_.at(ax, y), &scratch_.at(ax, y) + (bx - ax), Pixel{0});
        DrawOptions o;
        o.rotation = angle;
        Canvas(scratch_).draw_picture(p, 0, pos, o);
        int x0 = bx, y0 = by, x1 = ax, y1 = ay;
        for (int y = ay; y < by; ++y) {
            const Pixel* row = &scratch_.at(0, y);
            int a = ax, b = bx;
            while (a < b && !row[a]) ++a;
            if (a == b) continue;
            while (!row[b - 1]) --b;
            x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = y + 1;
        }
        if (x0 >= x1) return {};
        Surface cut(x1 - x0, y1 - y0);
        for (int y = y0; y < y1; ++y) std::copy_n(&scratch_.at(x0, y), x1 - x0, &cut.at(0, y - y0));
        return Picture::single(std::move(cut), {pos.x - x0, pos.y - y0});
    }

    int rank_;
    int frames_ = 0;
    const Picture* medal_ = nullptr;
    std::map<std::array<double, 3>, const Picture*> poses_;
    std::vector<std::string> made_;
    Surface scratch_;
};

std::string stars_kind(int rank) {
    return "o_bintang_hadiah_" + std::to_string(rank);
}
std::string medal_kind(int rank) {
    return "o_medali_hadiah_" + std::to_string(rank);
}

}  // namespace

void register_reward_kinds(Game& g) {
    g.kinds().add<RewardClose>("o_close_hadiah_huruf");
    for (int rank = 1; rank <= kRanks; ++rank) {
        g.kinds().add(stars_kind(rank), [rank] { return std::make_unique<RewardStars>(rank); });
        g.kinds().add(medal_kind(rank), [rank] { return std::make_unique<RewardMedal>(rank); });
    }
}

std::vector<Placement> reward_screen_entities(int rank) {
    return {{medal_kind(rank), kMedalAt}, {stars_kind(rank), kStarsAt}, {"o_close_hadiah_huruf", kCloseAt}};
}

std::string reward_screen(int rank) {
    return "rm_hadiah_huruf_" + std::to_string(rank);
}

}  // namespace tunas
