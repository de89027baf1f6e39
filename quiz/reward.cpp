#include "quiz/reward.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "content/categories.h"
#include "kit/app_state.h"
#include "kit/art.h"
#include "quiz/feedback.h"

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
    const std::vector<Vec2> points = star_points(mid, r * 0.62, r * 0.27);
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
    void on_frame(Game& g) override {
        frames_ = (frames_ + 1) % 90;  // one bob every 90 frames, for as long as the screen stays
        pos.y = base_.y + 10 * std::sin(frames_ * 2 * kPi / 90);
        cheer(g);
    }

  private:
    // The cheer as the screen opens; after the time-out's spoken message, not over it.
    void cheer(Game& g) {
        if (cheered_ || !quiz_feedback_on(g) || g.sound_playing(kTimeOutSound)) return;
        cheered_ = true;
        g.play_sound(kCheerSound);
    }

    int rank_;
    Vec2 base_;
    int frames_ = 0;
    bool cheered_ = false;
};

// The medal's angle at step k (0..119) of its two-second swing; mirrored steps share their angle exactly.
double swing(int k) {
    const int half = k % 60;
    const int folded = half <= 30 ? half : 60 - half;
    const double a = 6 * std::sin(folded * 2 * kPi / 120);
    return k < 60 ? a : -a;
}

// The medal turned by `angle` about pos onto a clear screen-sized sheet, cut down to what it painted and
// placed so that, drawn unturned at pos, every pixel lands where the turned medal put it. Only where a
// picture turned about pos can reach is cleared, drawn on and looked at; the sheet is made once.
Picture turned_about(const Picture& p, double angle, Vec2 pos, int w, int h, Surface& sheet) {
    double reach = 0;
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{double(p.width()), 0}, Vec2{0, double(p.height())},
                              Vec2{double(p.width()), double(p.height())}})
        reach = std::max(reach, distance(corner, p.origin));
    reach += 3;
    const int ax = std::clamp(int(pos.x - reach), 0, w), bx = std::clamp(int(pos.x + reach) + 1, 0, w);
    const int ay = std::clamp(int(pos.y - reach), 0, h), by = std::clamp(int(pos.y + reach) + 1, 0, h);
    if (sheet.width() != w || sheet.height() != h) sheet = Surface(w, h);
    for (int y = ay; y < by; ++y) std::fill(&sheet.at(ax, y), &sheet.at(ax, y) + (bx - ax), Pixel{0});
    DrawOptions o;
    o.rotation = angle;
    Canvas(sheet).draw_picture(p, 0, pos, o);
    int x0 = bx, y0 = by, x1 = ax, y1 = ay;
    for (int y = ay; y < by; ++y) {
        const Pixel* row = &sheet.at(0, y);
        int a = ax, b = bx;
        while (a < b && !row[a]) ++a;
        if (a == b) continue;
        while (!row[b - 1]) --b;
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x0 >= x1) return {};
    Surface cut(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y) std::copy_n(&sheet.at(x0, y), x1 - x0, &cut.at(0, y - y0));
    return Picture::single(std::move(cut), {pos.x - x0, pos.y - y0});
}

// The medal's poses turned ahead, in the order the swing first shows them, by a few threads that start
// as the medal appears. Turning one costs several frames' worth of copying; on other threads the
// frames stay light, and at 60 frames a second every pose is ready long before it is due. A pose the
// swing reaches first is turned by the frame that needs it (or waited for, if a thread is on it), so the
// pixels are the same whoever turns it.
class PosesAhead {
  public:
    PosesAhead(const Picture& medal, Vec2 pos, int w, int h, std::vector<double> angles)
        : medal_(medal),
          pos_(pos),
          w_(w),
          h_(h),
          angles_(std::move(angles)),
          made_(angles_.size()),
          once_(angles_.size()) {}
    ~PosesAhead() { stop(); }

    // Without threads (the browser build has none), the frames turn what they need.
    void start(int threads) {
        for (int t = 0; t < threads; ++t) {
            auto worker = on_helper_thread([this] { work(); });
            if (!worker.valid()) break;
            workers_.push_back(std::move(worker));
        }
    }
    // Lets the threads finish the pose each is on and waits for them.
    void stop() {
        stopping_ = true;
        for (auto& w : workers_) w.wait();
        workers_.clear();
    }
    // The pose at this angle about pos, taken out once; nullopt if it is none of these.
    std::optional<Picture> take(double angle, Vec2 pos, Surface& sheet) {
        if (pos.x != pos_.x || pos.y != pos_.y) return std::nullopt;
        const auto it = std::find(angles_.begin(), angles_.end(), angle);
        if (it == angles_.end()) return std::nullopt;
        const size_t i = size_t(it - angles_.begin());
        make(i, sheet);
        return std::move(made_[i]);
    }

  private:
    void make(size_t i, Surface& sheet) {
        std::call_once(once_[i], [&] { made_[i] = turned_about(medal_, angles_[i], pos_, w_, h_, sheet); });
    }
    void work() {
        try {
            Surface sheet;
            for (size_t i; !stopping_ && (i = next_++) < angles_.size();) make(i, sheet);
        } catch (...) {
            // Out of memory, say: the frames turn the rest themselves.
        }
    }

    const Picture medal_;  // a copy: the threads never reach into the game's pictures
    const Vec2 pos_;
    const int w_, h_;
    const std::vector<double> angles_;
    std::vector<Picture> made_;
    std::vector<std::once_flag> once_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::vector<std::future<void>> workers_;
};

// The medal of the result, rocking slowly from side to side, its pose changing every other frame.
// Each of its 30 poses is turned once, exactly as the turned medal would be drawn there, and only laid
// down after. The poses go when the screen is left.
class RewardMedal : public Entity {
  public:
    explicit RewardMedal(int rank) : rank_(rank) {}
    ~RewardMedal() override { stop_ahead(); }
    void on_create(Game& g) override {
        const std::string name = "quiz/medal_" + std::to_string(rank_);
        if (g.picture(name).frames.empty()) g.define_picture(name, medal(kMedalColours[size_t(rank_ - 1)]));
        medal_ = &g.picture(name);
        picture = medal_;
        std::vector<double> angles;
        for (int k = 1; k < 120; k += 2)
            if (std::find(angles.begin(), angles.end(), swing(k)) == angles.end()) angles.push_back(swing(k));
        ahead_ = std::make_unique<PosesAhead>(*medal_, pos, g.frame().width(), g.frame().height(),
                                              std::move(angles));
        ahead_->start(g.helper_threads());
    }
    void on_frame(Game& g) override {
        frames_ = (frames_ + 1) % 120;
        picture = &pose(g, frames_ | 1);
    }
    void on_screen_end(Game& g) override {
        stop_ahead();
        for (const std::string& name : made_) g.forget_picture(name);
        made_.clear();
        poses_.clear();
        scratch_ = Surface();
    }

  private:
    void stop_ahead() {
        if (ahead_) ahead_->stop();
        ahead_.reset();
    }
    const Picture& pose(Game& g, int k) {
        const std::array<double, 3> key{swing(k), pos.x, pos.y};
        if (auto it = poses_.find(key); it != poses_.end()) return *it->second;
        // A name of this medal's own, so that two medals never share their poses.
        std::string name = "quiz/medal@" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "#" +
                           std::to_string(poses_.size());
        std::optional<Picture> ahead = ahead_ ? ahead_->take(key[0], pos, scratch_) : std::nullopt;
        g.define_picture(name, ahead ? std::move(*ahead)
                                     : turned_about(*medal_, key[0], pos, g.frame().width(),
                                                    g.frame().height(), scratch_));
        const Picture& made = g.picture(name);
        poses_.emplace(key, &made);
        made_.push_back(std::move(name));
        return made;
    }

    int rank_;
    int frames_ = 0;
    const Picture* medal_ = nullptr;
    std::map<std::array<double, 3>, const Picture*> poses_;
    std::vector<std::string> made_;
    Surface scratch_;
    std::unique_ptr<PosesAhead> ahead_;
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
