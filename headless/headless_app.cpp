#include "headless/headless_app.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "app/app.h"
#include "platform/backend.h"
#include "platform/folder_storage.h"
#include "platform/letterbox.h"

namespace tunas {

namespace {

struct StderrReports {
    std::mutex lock;
    std::optional<std::string> program;  // unset: nothing goes to standard error
    std::set<std::string> said;
};

StderrReports& stderr_reports() {
    static StderrReports r;
    return r;
}

}  // namespace

void HeadlessApp::report_on_stderr(std::string program) {
    StderrReports& r = stderr_reports();
    const std::lock_guard hold(r.lock);
    r.program = std::move(program);
}

void HeadlessApp::report(const std::string& line) {
    reports_.push_back(line);
    StderrReports& r = stderr_reports();
    const std::lock_guard hold(r.lock);
    if (r.program && r.said.insert(line).second)
        std::fprintf(stderr, "%s: %s\n", r.program->c_str(), line.c_str());
}

std::string default_assets_folder() {
    return find_assets_folder(nullptr);
}

// The headless runner's services, held to the backend contract (platform/backend.h); it shows no
// frames, the runner reads them.
static_assert(BackendServices<FolderAssets, FakeAds, FakeDevice>);
static_assert(ChildsWorkStore<FolderStorage>);

HeadlessApp::HeadlessApp(const std::string& assets_folder, Settings settings, Storage* storage)
    : assets_(assets_folder, [this](const std::string& problem) {
          asset_problems_.push_back(problem);
          report(problem);
      }) {
    device_.named_files = read_file_limited;
    Platform p;
    p.assets = &assets_;
    p.ads = &ads_;
    p.device = &device_;
    p.storage = storage;
    p.settings = std::move(settings);
    p.report = [this](const std::string& line) { report(line); };
    game_ = std::make_unique<Game>(std::move(p));
    game_->set_placeholder_sounds(true);
    install_app(*game_);
}

HeadlessApp::~HeadlessApp() {
    if (started_ && !game_->ended()) game_->hide();
}

void HeadlessApp::start(std::string_view screen) {
    if (!started_) {
        started_ = true;
        game_->start(screen);
        return;
    }
    // Later in a run, a start is a screen change carried out by one frame with no input.
    game_->go_to_screen(screen);
    frames(1);
}

std::optional<Rect> HeadlessApp::banner_on_screen() const {
    if (!ads_.banner_shown || !ads_.banner_left || !ads_.banner_top) return std::nullopt;
    const double dw = device_.display_w, dh = device_.display_h;
    const double left = ads_.banner_top_centre ? std::round((dw - ads_.banner_w) / 2) : *ads_.banner_left;
    const Letterbox box = fit_screen(int(std::lround(dw)), int(std::lround(dh)));
    const Rect fitted{double(box.x), double(box.y), double(box.w), double(box.h)};
    const Vec2 a = box_to_screen({left, *ads_.banner_top}, fitted);
    const Vec2 b = box_to_screen({left + ads_.banner_w, *ads_.banner_top + ads_.banner_h}, fitted);
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

void HeadlessApp::frames(int n) {
    if (!started_) start(kFirstScreen);
    for (int i = 0; i < n && !game_->ended(); ++i) {
        InputSnapshot s;
        s.pointer = pointer_;
        s.pointer_down = down_;
        s.keys_pressed = std::exchange(keys_, {});
        s.key_released = std::exchange(key_released_, false);
        s.middle_pressed = std::exchange(middle_, false);
        s.wheel = std::exchange(wheel_, 0);
        game_->wait_for_helper_work();
        game_->step(s);
        game_->keep_between_frames();
        if (std::exchange(release_after_frame_, false)) down_ = false;
    }
}

void HeadlessApp::press(Vec2 p) {
    pointer_ = p;
    down_ = true;
    release_after_frame_ = false;
}

void HeadlessApp::move(Vec2 p) {
    pointer_ = p;
}
void HeadlessApp::release() {
    down_ = false, release_after_frame_ = false;
}

void HeadlessApp::click(Vec2 p) {
    press(p);
    release_after_frame_ = true;
}

void HeadlessApp::middle() {
    middle_ = true;
}
void HeadlessApp::wheel(int steps) {
    wheel_ += steps;
}
void HeadlessApp::key(int code) {
    keys_.push_back(code);
}
void HeadlessApp::key_release() {
    key_released_ = true;
}

void HeadlessApp::tap(Vec2 p) {
    // A tap starts from a lifted finger.
    if (down_) {
        release();
        frames(1);
    }
    press(p);
    frames(1);
    release();
    frames(1);
}

std::optional<Vec2> HeadlessApp::centre_of(std::string_view kind, size_t n) const {
    const auto all = game_->all(kind);
    if (n >= all.size()) return std::nullopt;
    const Entity* e = all[n];
    if (auto b = e->drawn_bounds()) return b->centre();
    return std::nullopt;
}

bool HeadlessApp::tap(std::string_view kind) {
    auto c = centre_of(kind);
    if (!c) return false;
    tap(*c);
    return true;
}

}  // namespace tunas
