#include "headless/soak.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>

#include "app/variable_ranges.h"
#include "headless/headless_app.h"

namespace tunas {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif
#ifdef NDEBUG
constexpr bool kTimed = !kSanitized;  // frame costs mean something only in an optimised, plain build
#else
constexpr bool kTimed = false;
#endif

constexpr int64_t kDefaultRssMb = kSanitized ? 3072 : 1024;
constexpr size_t kMaxEntities = 3000;
// The median frame of every stretch, in the processor time of this thread (so other programs on a busy
// machine count little), must fit in its sixtieth of a second.
constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr int kStretchFrames = 240;
constexpr int kRecentGestures = 12;

double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int64_t resident_mb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long pages = 0, resident = 0;
    const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
    std::fclose(f);
    return ok ? resident * 4096 / (1 << 20) : 0;
}

class Soak {
  public:
    Soak(const SoakOptions& o, std::ostream& out) : o_(o), out_(out), walk_(o.seed) {
        max_rss_ = o.max_rss_mb > 0 ? o.max_rss_mb : kDefaultRssMb;
        fresh_app();
        for (const ScreenDef& s : app_->game().screens()) catalogue_.insert(s.name);
    }

    int run();

  private:
    Game& game() { return app_->game(); }
    void fresh_app();
    void next_gesture();
    void jump();
    void step();
    std::string check();
    void note(std::string what);
    int fail(const std::string& what);
    void summary();
    Vec2 random_point() { return {walk_.real(kScreenWidth + 80) - 40, walk_.real(kScreenHeight + 80) - 40}; }
    std::optional<Vec2> random_entity_point();

    SoakOptions o_;
    std::ostream& out_;
    Random walk_;
    std::unique_ptr<HeadlessApp> app_;
    std::set<std::string, std::less<>> catalogue_;
    const std::vector<VariableRange> ranges_ = variable_ranges();
    std::map<std::string, int64_t, std::less<>> frames_on_;
    int64_t frame_ = 0;
    int64_t max_rss_ = 0, peak_rss_ = 0;
    int apps_ended_ = 0;
    int messages_opened_ = 0;  // quizzes that ran out of time, their message box then open
    bool message_was_open_ = false;
    // What the pointer does over the next frames: hold still, drift, or lift at the end.
    int gesture_left_ = 0;
    bool lift_at_end_ = false;
    Vec2 drift_;
    int until_jump_ = 0;
    std::deque<std::string> recent_;
    std::vector<double> stretch_ms_;
    double worst_stretch_ms_ = 0;
    std::string worst_stretch_screen_;
};

void Soak::fresh_app() {
    app_ = std::make_unique<HeadlessApp>(o_.assets, o_.settings);
    game().random().reseed(walk_.next());
    game().ui_random().reseed(walk_.next());
    app_->start("rm_mulai");
}

void Soak::note(std::string what) {
    recent_.push_back(std::to_string(frame_) + " " + game().screen_name() + ": " + std::move(what));
    if (recent_.size() > kRecentGestures) recent_.pop_front();
}

std::optional<Vec2> Soak::random_entity_point() {
    std::vector<Rect> boxes;
    for (const Entity* e : game().entities())
        if (auto b = e->drawn_bounds(); b && b->w > 0 && b->h > 0) boxes.push_back(*b);
    if (boxes.empty()) return std::nullopt;
    const Rect& b = boxes[size_t(walk_.range(0, int(boxes.size()) - 1))];
    return Vec2{b.x + walk_.real(b.w), b.y + walk_.real(b.h)};
}

// Opens the screen that has had the fewest frames so far (one of the few least served, at random), so
// that screens deep in the app, which random taps reach rarely, get their share.
void Soak::jump() {
    // Now and then the child leaves a quiz alone for long enough that it runs out of time, and the box saying
    // so stays open for a while.
    const bool stay = walk_.range(0, 19) == 0;
    std::vector<std::pair<int64_t, std::string>> served;
    for (const std::string& s : catalogue_)
        if (!stay || s.ends_with("_tanya")) served.emplace_back(frames_on_[s], s);
    std::sort(served.begin(), served.end());
    const auto& pick = served[size_t(walk_.range(0, std::min(5, int(served.size()) - 1)))].second;
    note("opens " + pick);
    game().go_to_screen(pick);
    until_jump_ = stay ? walk_.range(3700, 4800) : walk_.range(30, 300);
    if (stay) {
        app_->release();
        gesture_left_ = until_jump_ - 60;
        lift_at_end_ = false;
        drift_ = {};
    }
}

// Chooses what the child does next: taps, drags, long holds, the wheel and middle button, keys, waiting,
// and what the world does meanwhile (advert notices, sound lengths, lost surfaces).
void Soak::next_gesture() {
    lift_at_end_ = false;
    drift_ = {};
    gesture_left_ = 0;
    const int what = walk_.range(0, 99);
    if (what < 30) {  // tap something, held a moment
        const Vec2 p = random_entity_point().value_or(random_point());
        app_->press(p);
        gesture_left_ = walk_.range(1, 4);
        lift_at_end_ = true;
        note("taps an entity");
    } else if (what < 38) {
        app_->press(random_point());
        gesture_left_ = walk_.range(1, 3);
        lift_at_end_ = true;
        note("taps anywhere");
    } else if (what < 58) {  // a stroke: press and drag about, as on the colouring and tracing pages
        app_->press(random_entity_point().value_or(random_point()));
        drift_ = {walk_.real(40) - 20, walk_.real(40) - 20};
        gesture_left_ = walk_.range(5, 120);
        lift_at_end_ = true;
        note("drags");
    } else if (what < 61) {
        app_->press(random_point());
        gesture_left_ = walk_.range(30, 240);
        lift_at_end_ = true;
        note("holds");
    } else if (what < 64) {
        app_->move(random_point());
        note("moves");
    } else if (what < 68) {
        app_->wheel(walk_.range(0, 1) ? 1 : -1);
        note("turns the wheel");
    } else if (what < 70) {
        app_->middle();
        note("presses the middle button");
    } else if (what < 80) {
        static constexpr int kKeys[] = {key::back, key::back, key::space, key::left, key::right, key::up,
                                        key::down, 'A',       'C',        'X',       'Z',        'P'};
        const int k = kKeys[walk_.range(0, int(std::size(kKeys)) - 1)];
        app_->key(k);
        note("presses key " + std::to_string(k));
    } else if (what < 83) {
        app_->key_release();
        note("releases a key");
    } else if (what < 90) {  // waits; rarely long enough for a quiz to run out of time
        gesture_left_ = walk_.range(0, 39) == 0 ? walk_.range(600, 4200) : walk_.range(5, 300);
        note("waits " + std::to_string(gesture_left_) + " frames");
    } else if (what < 95) {
        FakeAds& ads = app_->ads();
        ads.status = walk_.range(0, 2) == 0 ? "Not ready" : "Ready";
        static constexpr const char* kTypes[] = {
            "interstitial_load", "interstitial_close", "banner_load", "reward", "", "interstitial_load"};
        AdNotice n;
        n.values["type"] = kTypes[walk_.range(0, int(std::size(kTypes)) - 1)];
        n.values["id"] = std::to_string(walk_.range(-2, 10000));
        n.values["loaded"] = std::to_string(walk_.range(-1, 2));
        ads.queued.push_back(std::move(n));
        note("advert notice, status " + ads.status);
    } else if (what < 98) {
        const auto voices = game().mixer().voices();
        if (!voices.empty()) {
            const auto& v = voices[size_t(walk_.range(0, int(voices.size()) - 1))];
            game().mixer().set_length(v.sound, int64_t(walk_.range(0, 900)) * kSamplesPerFrame);
            note("sound " + v.sound + " gets a new length");
        }
    } else {
        game().lose_surfaces();
        note("loses the off-screen surfaces");
    }
}

void Soak::step() {
    if (gesture_left_ > 0 && (drift_.x != 0 || drift_.y != 0)) {
        Vec2 p = app_->pointer() + drift_;
        if (walk_.range(0, 7) == 0) drift_ = {walk_.real(40) - 20, walk_.real(40) - 20};
        p.x = std::clamp(p.x, -40.0, kScreenWidth + 40.0);
        p.y = std::clamp(p.y, -40.0, kScreenHeight + 40.0);
        app_->move(p);
    }
    const double t0 = thread_ms();
    app_->frames(1);
    const double ms = thread_ms() - t0;
    ++frame_;
    ++frames_on_[game().screen_name()];
    if (game().message_open() && !message_was_open_) ++messages_opened_;
    message_was_open_ = game().message_open();
    if (kTimed) stretch_ms_.push_back(ms);
    if (gesture_left_ > 0 && --gesture_left_ == 0 && lift_at_end_) app_->release();
}

std::string Soak::check() {
    Game& g = game();
    if (!catalogue_.count(g.screen_name()))
        return "the screen '" + g.screen_name() + "' is not in the catalogue";
    // A variable the app does not have (yet) is skipped.
    for (const VariableRange& r : ranges_)
        if (const auto v = g.app_vars().get(r.name); v && (*v < r.lowest || *v > r.highest))
            return std::string(r.name) + " is " + std::to_string(*v) + ", outside " +
                   std::to_string(r.lowest) + " to " + std::to_string(r.highest);
    if (g.mixer().voices().size() > size_t(Mixer::kDefaultVoiceLimit))
        return std::to_string(g.mixer().voices().size()) + " voices, above the limit";
    if (g.entities().size() > kMaxEntities) return std::to_string(g.entities().size()) + " entities";
    if (frame_ % 1024 == 0) {
        const int64_t rss = resident_mb();
        peak_rss_ = std::max(peak_rss_, rss);
        if (rss > max_rss_) return "resident memory " + std::to_string(rss) + " MB";
    }
    if (stretch_ms_.size() == size_t(kStretchFrames)) {
        std::nth_element(stretch_ms_.begin(), stretch_ms_.begin() + kStretchFrames / 2, stretch_ms_.end());
        const double median = stretch_ms_[kStretchFrames / 2];
        stretch_ms_.clear();
        if (median > worst_stretch_ms_) worst_stretch_ms_ = median, worst_stretch_screen_ = g.screen_name();
        if (median > kFrameBudgetMs)
            return "frames of the last " + std::to_string(kStretchFrames) + " took " +
                   std::to_string(median) + " ms at the median, over the budget of " +
                   std::to_string(kFrameBudgetMs) + " ms";
    }
    return {};
}

int Soak::fail(const std::string& what) {
    out_ << "soak FAILED at frame " << frame_ << " (seed " << o_.seed << ") on " << game().screen_name()
         << ": " << what << "\nthe last things done:\n";
    for (const auto& r : recent_) out_ << "  " << r << "\n";
    out_ << "replay: tunas-headless --soak " << frame_ << " --seed " << o_.seed << "\n";
    return 1;
}

void Soak::summary() {
    std::vector<int64_t> shares;
    std::string least;
    int64_t least_frames = INT64_MAX;
    for (const std::string& s : catalogue_) {
        const int64_t n = frames_on_[s];
        shares.push_back(n);
        if (n > 1 && n < least_frames) least_frames = n, least = s;  // pass-through screens last a frame
    }
    std::sort(shares.begin(), shares.end());
    const auto reached = std::count_if(shares.begin(), shares.end(), [](int64_t n) { return n > 0; });
    out_ << "soak: " << frame_ << " frames, seed " << o_.seed << ", " << reached << " of "
         << catalogue_.size() << " screens reached; frames on a screen: median " << shares[shares.size() / 2]
         << ", least " << least_frames << " (" << least << "), most " << shares.back() << "\n";
    for (const std::string s : {"lvl1", "lvlMap", "rm_hal_2", "rm_angka_hal_2"})
        if (catalogue_.count(s)) out_ << "  " << s << ": " << frames_on_[s] << " frames\n";
    out_ << "  the time-out message opened " << messages_opened_ << " times\n";
    out_ << "  the app was closed " << apps_ended_ << " times and started afresh; peak resident memory "
         << peak_rss_ << " MB";
    if (kTimed)
        out_ << "; slowest stretch " << worst_stretch_ms_ << " ms a frame at the median ("
             << worst_stretch_screen_ << ")";
    out_ << "\n";
}

int Soak::run() {
    while (frame_ < o_.frames) {
        if (game().ended()) {
            ++apps_ended_;
            note("the app ended");
            fresh_app();
            message_was_open_ = false;
        }
        if (until_jump_-- <= 0 && gesture_left_ == 0) jump();
        if (gesture_left_ == 0) next_gesture();
        step();
        if (auto problem = check(); !problem.empty()) return fail(problem);
    }
    summary();
    return 0;
}

}  // namespace

int run_soak(const SoakOptions& options, std::ostream& out) {
    Soak soak(options, out);
    return soak.run();
}

}  // namespace tunas
