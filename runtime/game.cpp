#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "runtime/number_text.h"
#include "runtime/recorded_services.h"
#include "runtime/runtime.h"

namespace tunas {

namespace {

constexpr size_t kCallLogLimit = 4096;
constexpr size_t kCallCountLimit = 4096;
constexpr Rect kMessagePanel{240, 190, 800, 340};
constexpr Vec2 kMessageButton{640, 455};
constexpr double kMessageButtonRadius = 52;

NullAds g_null_ads;
NullDevice g_null_device;
NullStorage g_null_storage;
NoAssets g_no_assets;

}  // namespace

// One thread of its own writes what is kept, in the order asked for, so the newest bytes of a name are
// the ones that stay; starting a save costs the frame a hand-over, not a new thread.
class KeepWorker {
  public:
    KeepWorker() : thread_([this] { run(); }) {}
    ~KeepWorker() {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    void add(std::function<void()> job) {
        {
            std::lock_guard lock(m_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }
    void finish() {
        std::unique_lock lock(m_);
        done_.wait(lock, [&] { return jobs_.empty() && !busy_; });
    }

  private:
    void run() {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, and nothing left to write
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            job();
            job = nullptr;  // what it held (a copy of a painting) goes now
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, done_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;  // last: it starts once everything it uses is made
};

Game::Game(Platform platform) : platform_(std::move(platform)), settings_(platform_.settings) {
    if (!platform_.assets) platform_.assets = &g_no_assets;
    ads_ = recorded_ads(*this, platform_.ads ? *platform_.ads : g_null_ads);
    device_ = recorded_device(*this, platform_.device ? *platform_.device : g_null_device);
    if (!platform_.storage) platform_.storage = &g_null_storage;
}

// The entities go first, while everything they may let go of on their way is still here; what they
// asked to keep is finished before the app goes.
Game::~Game() {
    entities_.clear();
    finish_keeping();
}

void Game::keep(std::string name, std::function<std::vector<uint8_t>()> make) {
    record_call("keep", name);
    auto job = [&store = *platform_.storage, name = std::move(name), make = std::move(make)]() mutable {
        const std::vector<uint8_t> bytes = std::exchange(make, nullptr)();
        store.put(name, bytes);
    };
    if (!keeper_ && helper_threads() > 0) {
        try {
            keeper_ = std::make_unique<KeepWorker>();
        } catch (const std::system_error&) {
        }
    }
    if (keeper_)
        keeper_->add(std::move(job));
    else
        keeps_waiting_.push_back(std::move(job));
}

void Game::finish_keeping() {
    if (keeper_) keeper_->finish();
    keep_between_frames();
}

void Game::hide() {
    record_call("hide");
    each([&](Entity& e) { e.on_hide(*this); });
    finish_keeping();
}

void Game::add_screen(ScreenDef s) {
    screens_.push_back(std::move(s));
}

const ScreenDef* Game::find_screen(std::string_view name) const {
    for (const auto& s : screens_)
        if (s.name == name) return &s;
    return nullptr;
}

void Game::start(std::string_view screen) {
    if (current_ != kNoScreen || screens_.empty()) return;  // the app starts once
    const ScreenDef* s = find_screen(screen);
    if (!s) s = &screens_.front();
    const int w = s->width, h = s->height;
    const Pixel fill = premultiply(s->backdrop);
    if (helper_threads() > 0) frame_ahead_ = on_helper_thread([=] { return Surface(w, h, fill); });
    if (!frame_ahead_.valid()) screen_surface_ = Surface(w, h, fill);
    record_call("screen", s->name);
    open_screen(size_t(s - screens_.data()));
}

// ---- The frame

Surface& Game::frame_surface() const {
    if (frame_ahead_.valid()) screen_surface_ = frame_ahead_.get();
    return screen_surface_;
}

template <class F>
void Game::each(F f) {
    const auto list = entities();
    for (Entity* e : list)
        if (e->alive_) f(*e);
}

std::vector<Entity*> Game::entities() const {
    std::vector<Entity*> out;
    out.reserve(entities_.size());
    for (const auto& e : entities_)
        if (e->alive_) out.push_back(e.get());
    return out;
}

void Game::step(const InputSnapshot& in) {
    if (ended_ || current_ == kNoScreen) return;
    std::erase_if(awaited_work_, [](const auto& work) {
        return work.first.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    ++frame_;
    changes_.clear();
    input_.pointer = in.pointer;
    input_.held = in.pointer_down;
    input_.pressed = in.pointer_down && !was_held_;
    input_.released = !in.pointer_down && was_held_;
    was_held_ = in.pointer_down;
    input_.middle_pressed = in.middle_pressed;
    input_.wheel = in.wheel;
    input_.keys_pressed = in.keys_pressed;
    input_.key_released = in.key_released;
    input_.back_pressed =
        std::find(in.keys_pressed.begin(), in.keys_pressed.end(), key::back) != in.keys_pressed.end();

    run_frame();
    // Voices advance with every frame, however the frame ended.
    mixer_.advance_frame();
}

void Game::keep_between_frames() {
    for (auto& job : std::exchange(keeps_waiting_, {})) job();
}

void Game::run_frame() {
    // Every timer counts down first, then the handlers of those that ran out run, in entity order: a
    // timer that a handler sets is never counted in the frame it was set, whichever timer or entity it is.
    const auto counted = entities();
    for (Entity* e : counted)
        for (int t = 0; t < kTimerCount; ++t) {
            int& left = e->timers_[size_t(t)];
            if (left > 0 && --left == 0) e->due_ |= uint16_t(1u << t);
        }
    for (Entity* e : counted)
        for (int t = 0; t < kTimerCount && e->alive_; ++t)
            if (e->due_ & (1u << t)) {
                e->due_ &= uint16_t(~(1u << t));
                e->on_timer(*this, t);
            }
    if (end_phase()) return;

    if (!message_takes_input()) {
        const bool modal = modal_entity() != nullptr;
        for (int code : input_.keys_pressed) each_input([&](Entity& e) { e.on_key_press(*this, code); });
        if (input_.key_released) each_input([&](Entity& e) { e.on_key_release(*this); });
        if (input_.middle_pressed) each_input([&](Entity& e) { e.on_middle_press(*this); });
        if (input_.wheel != 0) each_input([&](Entity& e) { e.on_wheel(*this, input_.wheel > 0 ? 1 : -1); });
        // The back key was the modal entity's, even when it closed it: the screen's listeners must not
        // see it too.
        if (modal) input_.back_pressed = false;
        // The rest of the press that closed a message belongs to the message, up to its release.
        if (!swallow_gesture_)
            deliver_pointer();
        else if (!input_.held)
            swallow_gesture_ = false;
    }
    if (end_phase()) return;

    each([&](Entity& e) { e.on_frame(*this); });
    each([&](Entity& e) {
        if (!e.motion_) return;
        const Vec2 d = e.motion_->target - e.pos;
        const double len = std::hypot(d.x, d.y);
        if (len <= e.motion_->speed) {
            e.pos = e.motion_->target;
            e.motion_.reset();
        } else {
            e.pos = e.pos + d * (e.motion_->speed / len);
        }
    });
    if (end_phase()) return;

    draw();
    if (end_phase()) return;

    // Ad notices arrive between frames: after this one is drawn, before the next begins.
    for (const AdNotice& n : ads_->take_notices()) each([&](Entity& e) { e.on_ad_notice(*this, n); });
    if (end_phase()) return;

    if (opening_request_ && !ended_ && !platform_.assets->arriving_for(*opening_request_))
        carry_out(*std::exchange(opening_request_, std::nullopt));
}

template <class F>
void Game::each_input(F f) {
    if (Entity* m = modal_entity())
        f(*m);
    else
        each(f);
}

Entity* Game::modal_entity() const {
    if (!modal_) return nullptr;
    for (const auto& e : entities_)
        if (e->alive_ && e->id_ == modal_) return e.get();
    return nullptr;
}

void Game::deliver_pointer() {
    const Vec2 p = input_.pointer;
    auto on_each_under = [&](auto handler) {
        each_input([&](Entity& e) {
            if (e.covers(p)) (e.*handler)(*this);
        });
    };
    if (input_.pressed) {
        on_each_under(&Entity::on_tap);
        each_input([&](Entity& e) { e.on_press_anywhere(*this); });
    }
    if (input_.held) {
        on_each_under(&Entity::on_hold);
        each_input([&](Entity& e) { e.on_hold_anywhere(*this); });
    }
    if (input_.released) {
        on_each_under(&Entity::on_release_over);
        each_input([&](Entity& e) { e.on_release_anywhere(*this); });
    }
    each_input([&](Entity& e) {
        const bool under = e.covers(p);
        if (under && !e.was_under_pointer_) e.on_enter(*this);
        e.was_under_pointer_ = under;
    });
}

void Game::compact() {
    std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return !e->alive_; });
}

bool Game::end_phase() {
    compact();
    if (ended_) return true;
    // The next screen's pictures and sounds may not be here yet: the request waits until they are.
    if (!request_ || platform_.assets->arriving_for(*request_)) return false;
    return carry_out(*std::exchange(request_, std::nullopt));
}

bool Game::carry_out(const std::string& name) {
    const ScreenDef* target = find_screen(name);
    if (!target) {
        record_call("unknown_screen", name);
        return false;
    }
    opening_request_.reset();
    each([&](Entity& e) { e.on_screen_end(*this); });
    request_.reset();  // the screen is going already
    record_call("screen", name);
    for (auto& e : entities_) e->alive_ = false;
    entities_.clear();
    open_screen(size_t(target - screens_.data()));
    return true;
}

void Game::open_screen(size_t index) {
    current_ = index;
    backdrop_pictures_ = screens_[index].backdrop_pictures;
    for (const std::string& name : backdrop_pictures_) decode_ahead(name);
    opening_ = true;
    // By index: a creation handler may look at the screen list while the placements are read.
    for (size_t i = 0; i < screens_[index].entities.size(); ++i) {
        const Placement p = screens_[index].entities[i];
        create(p.kind, p.pos);
    }
    each([&](Entity& e) { e.on_screen_start(*this); });
    opening_ = false;
    compact();
}

void Game::request(std::string name) {
    if (opening_)
        opening_request_ = std::move(name);
    else
        request_ = std::move(name);
}

void Game::go_to_screen(std::string_view name) {
    record_call("go_to_screen", std::string(name));
    request(std::string(name));
}

void Game::restart_screen() {
    if (current_ != kNoScreen) go_to_screen(screen_name());
}

void Game::next_screen() {
    if (current_ != kNoScreen && current_ + 1 < screens_.size()) go_to_screen(screens_[current_ + 1].name);
}

void Game::previous_screen() {
    if (current_ != kNoScreen && current_ > 0) go_to_screen(screens_[current_ - 1].name);
}

void Game::end_app() {
    record_call("end_app");
    ended_ = true;
}

// ---- Entities

Entity* Game::create(std::string_view kind, Vec2 pos) {
    auto e = kinds_.make(kind);
    if (!e) {
        record_call("unknown_kind", std::string(kind));
        return nullptr;
    }
    e->kind_ = std::string(kind);
    e->id_ = next_id_++;
    e->pos = pos;
    Entity* raw = e.get();
    entities_.push_back(std::move(e));
    raw->on_create(*this);
    return raw->alive_ ? raw : nullptr;
}

void Game::destroy(Entity& e) {
    e.alive_ = false;
}

void Game::destroy_all(std::string_view kind) {
    for (auto& e : entities_)
        if (e->kind_ == kind) e->alive_ = false;
}

std::vector<Entity*> Game::all(std::string_view kind) const {
    std::vector<Entity*> out;
    for (const auto& e : entities_)
        if (e->alive_ && e->kind_ == kind) out.push_back(e.get());
    return out;
}

Entity* Game::first(std::string_view kind) const {
    for (const auto& e : entities_)
        if (e->alive_ && e->kind_ == kind) return e.get();
    return nullptr;
}

int Game::count(std::string_view kind) const {
    size_t n = 0;
    for (const auto& e : entities_) {
        if (!e->alive_) continue;
        if (e->kind_ == kind) ++n;
        if (const PackedEntities* p = e->packed(); p && p->kind() == kind) n += p->size();
    }
    return int(n);
}

const Entity* Game::find(std::string_view kind, size_t n) const {
    for (const auto& e : entities_)
        if (const PackedEntities* p = e->alive_ ? e->packed() : nullptr; p && p->kind() == kind) {
            if (n < p->size()) {
                unpacked_ = p->unpack(n);
                if (unpacked_) unpacked_->kind_ = std::string(kind);
                return unpacked_.get();
            }
            n -= p->size();
        }
    for (const auto& e : entities_)
        if (e->alive_ && e->kind_ == kind && n-- == 0) return e.get();
    return nullptr;
}

// ---- Sound

void Game::ensure_clip(std::string_view s) {
    if (mixer_.has_clip(s) || missing_sounds_.count(s)) return;
    for (const char* ext : {".ogg", ".wav"}) {
        if (auto bytes = platform_.assets->read("sounds/" + std::string(s) + ext)) {
            if (auto clip = open_clip(std::move(*bytes))) {
                mixer_.add_clip(std::string(s), std::move(*clip));
                return;
            }
        }
    }
    if (platform_.assets->arriving()) return;  // not here yet: asked for again when next played
    record_call("missing_sound", std::string(s));
    if (placeholder_sounds_) {
        // A pitch of its own for each sound, so placeholders can be told apart by ear.
        size_t h = std::hash<std::string_view>{}(s);
        mixer_.add_clip(std::string(s), make_tone(0.6, 330.0 + double(h % 24) * 20.0));
        return;
    }
    missing_sounds_.emplace(s);
}

void Game::play_sound(std::string_view s) {
    play_voice(s, 10, false);
}

void Game::play_sound_loop(std::string_view s, int loop) {
    play_voice(s, 1, loop == 1);
}

bool Game::play_voice(std::string_view s, int priority, bool loop) {
    ensure_clip(s);
    if (missing_sounds_.count(s)) return false;
    return mixer_.play(s, priority, loop, frame_);
}

void Game::set_sound_missing(std::string_view s) {
    if (!missing_sounds_.count(s)) record_call("missing_sound", std::string(s));
    missing_sounds_.emplace(s);
}

bool Game::sound_playing(std::string_view s) const {
    return mixer_.playing(s);
}
void Game::stop_sound(std::string_view s) {
    mixer_.stop(s);
}

std::optional<Game::SoundProgress> Game::sound_progress(std::string_view s) const {
    for (const VoiceInfo& v : mixer_.voices())
        if (v.sound == s)
            return SoundProgress{v.position * 1000 / kSampleRate, v.length * 1000 / kSampleRate};
    return std::nullopt;
}

void Game::stop_all_sounds() {
    record_call("stop_all_sounds");
    mixer_.stop_all();
}

// ---- Device calls and the message box

void Game::record_call(std::string name, std::string argument) {
    record_call(std::move(name), std::vector{std::move(argument)});
}

void Game::record_call(std::string name, std::vector<std::string> arguments) {
    // Counted by name always, and by arguments too while the distinct argument lists stay few.
    CallCounts& counts = call_counts_[name];
    ++counts.total;
    if (auto it = counts.by_arguments.find(arguments); it != counts.by_arguments.end())
        ++it->second;
    else if (distinct_calls_ < kCallCountLimit)
        ++distinct_calls_, counts.by_arguments.emplace(arguments, 1);
    if (calls_.size() >= kCallLogLimit) {
        calls_.erase(calls_.begin(), calls_.begin() + kCallLogLimit / 2);
        calls_forgotten_ += kCallLogLimit / 2;
    }
    std::string first = arguments.empty() ? std::string() : arguments.front();
    calls_.push_back({std::move(name), std::move(first), std::move(arguments)});
}

int Game::call_count(std::string_view name) const {
    auto it = call_counts_.find(name);
    return it == call_counts_.end() ? 0 : it->second.total;
}

int Game::call_count(std::string_view name, std::string_view argument) const {
    return call_count(name, std::vector{std::string(argument)});
}

int Game::call_count(std::string_view name, const std::vector<std::string>& leading) const {
    auto it = call_counts_.find(name);
    if (it == call_counts_.end()) return 0;
    int n = 0;
    for (const auto& [arguments, count] : it->second.by_arguments)
        if (arguments.size() >= leading.size() &&
            std::equal(leading.begin(), leading.end(), arguments.begin()))
            n += count;
    return n;
}

void Game::clear_calls() {
    calls_.clear();
    call_counts_.clear();
    distinct_calls_ = 0;
    calls_forgotten_ = 0;
}

void Game::wait_for_helper_work() {
    for (const auto& work : std::exchange(awaited_work_, {})) work.first.wait();
}

void Game::report(const std::string& line) {
    if (!reported_.insert(line).second) return;
    if (platform_.report)
        platform_.report(line);
    else
        std::fprintf(stderr, "tunas: %s\n", line.c_str());
}

void Game::show_message(std::string text) {
    record_call("message", text);
    messages_.push_back({std::move(text), std::nullopt, ++messages_shown_});
}

void Game::show_message(std::string text, Surface picture) {
    record_call("message", text);
    messages_.push_back({std::move(text), std::move(picture), ++messages_shown_});
}

// While a message is open it takes the pointer: a tap on its button (or the back key) closes it.
bool Game::message_takes_input() {
    if (messages_.empty()) return false;
    const bool on_button = distance(input_.pointer, kMessageButton) <= kMessageButtonRadius;
    if ((input_.pressed && on_button) || input_.back_pressed) {
        messages_.erase(messages_.begin());
        swallow_gesture_ = input_.held;
        input_.back_pressed = false;
    }
    return true;
}

// The message box is drawn once into a picture of its own and only laid over the screen each frame: its
// rounded, smoothed shapes cost many frames' worth of copying, and it may stay open for as long as the
// child leaves it.
const Picture& Game::message_picture() {
    const Message& m = messages_.front();
    if (!message_picture_.frames.empty() && message_picture_id_ == m.id) return message_picture_;
    constexpr Vec2 kAt{kMessagePanel.x, kMessagePanel.y};
    constexpr Vec2 kShadow{8, 10};
    Surface s(int(kMessagePanel.w + kShadow.x), int(kMessagePanel.h + kShadow.y));
    Canvas c(s);
    c.set_smooth_shapes(true);
    const auto local = [&](Vec2 p) { return Vec2{p.x - kAt.x, p.y - kAt.y}; };
    c.fill_round_rect({kShadow.x, kShadow.y, kMessagePanel.w, kMessagePanel.h}, 40, {0, 0, 0, 255}, 0.25);
    c.fill_round_rect({0, 0, kMessagePanel.w, kMessagePanel.h}, 40, {255, 251, 235, 255});
    if (const Font* f = message_font_.empty() ? nullptr : font(message_font_)) {
        TextStyle st;
        st.size = 44;
        st.halign = HAlign::centre;
        st.valign = VAlign::middle;
        st.colour = {60, 52, 110, 255};
        // With a picture, smaller words beneath it: a folder's path is long.
        if (m.picture) st.size = 26;
        c.draw_text(*f, m.text, local({640, m.picture ? 350.0 : 290.0}), st);
    }
    if (m.picture && !m.picture->empty()) {
        constexpr Rect kPicture{560, 205, 160, 90};
        const double k = std::min(kPicture.w / m.picture->width(), kPicture.h / m.picture->height());
        const Vec2 at = local({640 - m.picture->width() * k / 2, kPicture.y});
        c.fill_rect({at.x - 3, at.y - 3, m.picture->width() * k + 6, m.picture->height() * k + 6},
                    {60, 52, 110, 255});
        DrawOptions o;
        o.scale_x = o.scale_y = k;
        c.draw_picture(Picture::single(*m.picture), 0, at, o);
    }
    // The close button: a green disc with a white tick.
    c.fill_disc(local(kMessageButton), kMessageButtonRadius, {76, 175, 80, 255});
    c.draw_line(local({612, 457}), local({634, 478}), 14, {255, 255, 255, 255});
    c.draw_line(local({630, 480}), local({670, 434}), 14, {255, 255, 255, 255});
    c.fill_disc(local({632, 479}), 7, {255, 255, 255, 255});
    message_picture_ = Picture::single(std::move(s));
    message_picture_id_ = m.id;
    opaque_cores_.clear();
    redraw_all_ = true;  // the box kept its address but not its pixels
    return message_picture_;
}

void Game::draw_messages(Canvas& c) {
    if (messages_.empty()) return;
    c.fill_rect({0, 0, double(frame_surface().width()), double(frame_surface().height())}, {0, 0, 0, 255},
                0.35);
    c.draw_picture(message_picture(), 0, {kMessagePanel.x, kMessagePanel.y});
}

namespace {

bool all_opaque(const Surface& s) {
    // A row at a time, each row's alphas gathered without a branch (the loop vectorises).
    for (int y = 0; y < s.height(); ++y) {
        const Pixel* px = s.data() + size_t(y) * size_t(s.width());
        Pixel all = 0xffffffffu;
        for (int x = 0; x < s.width(); ++x) all &= px[x];
        if (all >> 24 != 255) return false;
    }
    return true;
}

}  // namespace

// Whether a backdrop covers the whole screen with opaque pixels, so the frame need not be cleared first.
// (A backdrop decoded ahead was looked at on the thread that decoded it.)
bool Game::covers_screen(const Picture& p) {
    if (p.frames.empty()) return false;
    const Surface& s = p.frames[0];
    if (s.width() < frame_surface().width() || s.height() < frame_surface().height()) return false;
    auto [it, fresh] = opaque_backdrops_.try_emplace(&s, true);
    if (fresh) it->second = all_opaque(s);
    return it->second;
}

// Worked out once per picture: pictures keep their pixels until they are defined again.
PixelRect Game::opaque_core(const Surface& s) {
    auto [it, fresh] = opaque_cores_.try_emplace(&s);
    if (fresh) it->second = largest_opaque_rect(s);
    return it->second;
}

void Game::draw() {
    next_.clear();
    Canvas c(frame_surface(), next_);
    texts_.clear();
    c.record_texts(&texts_);
    auto list = entities();
    std::stable_sort(list.begin(), list.end(), [](Entity* a, Entity* b) { return a->layer < b->layer; });
    // What an opaque full-screen entity hides is not drawn at all.
    const auto top =
        std::find_if(list.rbegin(), list.rend(), [](Entity* e) { return e->visible && e->hides_screen(); });
    if (top == list.rend()) draw_backdrop(c);
    for (auto it = top == list.rend() ? list.begin() : std::prev(top.base()); it != list.end(); ++it)
        if ((*it)->alive_ && (*it)->visible) (*it)->on_draw(*this, c);
    draw_messages(c);
    show_drawing();
}

void Game::draw_backdrop(Canvas& c) {
    const ScreenDef& here = screen();
    const auto& layers = backdrop_pictures_;
    const Picture& base = picture(layers[0]);
    const bool covered = here.backdrop.a == 0 || (!layers[0].empty() && covers_screen(base));
    if (!covered) c.clear(here.backdrop);
    for (const std::string& name : layers) {
        if (name.empty()) continue;
        const Picture& p = picture(name);
        if (!p.frames.empty()) c.draw_surface(p.frames[0], {0, 0});
    }
}

// Draws the listed calls unless they are the ones that drew the frame as it stands, and notes where
// the frame changed.
void Game::show_drawing() {
    const bool whole = redraw_all_ || next_.ended();
    redraw_all_ = false;
    DrawList::Painted painted;
    std::swap(painted, painted_);
    if (!whole && painted.empty() && next_.same_calls(shown_)) return;
    if (whole) {
        if (!next_.ended()) next_.draw(frame_surface());  // an ended list is on the frame already
        changes_ = {{0, 0, frame_surface().width(), frame_surface().height()}};
    } else {
        changes_ = next_.draw_changes(frame_surface(), shown_, painted);
    }
    std::swap(shown_, next_);
}

bool Game::lasts(const void* source) {
    if (source == &message_picture_) return true;  // redrawn whole whenever the box is made again
    if (held_.count(source)) return true;
    if (lasting_stale_) {
        lasting_.clear();
        for (const auto& [name, p] : pictures_) {
            lasting_.insert(&p);
            for (const Surface& f : p.frames) lasting_.insert(&f);
        }
        for (const auto& [name, f] : fonts_) lasting_.insert(f.get());
        for (const auto& [id, s] : surfaces_) lasting_.insert(&s);
        lasting_stale_ = false;
    }
    return lasting_.contains(source);
}

// ---- Pictures, fonts, surfaces

namespace {

// Whether a file not found is to be asked for again: only while the assets are still arriving.
bool await_again(std::set<std::string, std::less<>>& awaited, std::string_view name, bool found,
                 bool arriving) {
    if (!found && arriving) return awaited.emplace(name), true;
    if (auto it = awaited.find(name); it != awaited.end()) awaited.erase(it);
    return false;
}

std::string picture_file(std::string_view name) {
    return "pictures/" + std::string(name) + ".png";
}

}  // namespace

int Game::helper_threads() const {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (const auto v = settings_.get("helper_threads"))
        if (const auto n = read_whole(*v, 0, 16)) return int(*n);
    return int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
#else
    return 0;
#endif
}

// A screen's backdrop, say, is its largest picture and the last it needs, as its entities are made
// first. (The browser build has no threads: its pictures are decoded when asked for.)
void Game::decode_ahead(const std::string& name) {
    if (helper_threads() == 0 || name.empty() || pictures_.contains(name) || decoding_.contains(name)) return;
    auto bytes = platform_.assets->read(picture_file(name));
    if (!bytes) return;
    auto decoded = on_helper_thread([b = std::move(*bytes)] {
        DecodedAhead d{decode_image(b)};
        d.opaque = d.surface && all_opaque(*d.surface);
        return d;
    });
    // Without a thread, the picture is decoded when first asked for.
    if (decoded.valid()) decoding_.emplace(name, std::move(decoded));
}

const Picture& Game::picture(std::string_view name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end() && !awaited_pictures_.contains(name)) return it->second;
    const bool first = it == pictures_.end();
    if (first) it = pictures_.emplace(std::string(name), Picture{}).first;
    lasting_stale_ = true;
    std::optional<Surface> decoded;
    std::optional<bool> opaque;
    if (auto ahead = decoding_.find(name); ahead != decoding_.end()) {
        DecodedAhead d = ahead->second.get();
        decoded = std::move(d.surface);
        if (decoded) opaque = d.opaque;
        decoding_.erase(ahead);
    } else if (auto bytes = platform_.assets->read(picture_file(name))) {
        decoded = decode_image(*bytes);
    }
    Picture p;
    if (decoded) p = Picture::centred(std::move(*decoded));
    if (await_again(awaited_pictures_, name, !p.frames.empty(), platform_.assets->arriving()))
        return it->second;
    if (!first) pictures_changed();  // it arrived late: what was drawn without it is drawn again
    it->second = std::move(p);
    if (opaque && !it->second.frames.empty()) opaque_backdrops_[&it->second.frames[0]] = *opaque;
    return it->second;
}

bool Game::has_picture(std::string_view name) {
    return !picture(name).frames.empty();
}

// A new picture cannot be in the frame shown, so only a picture drawn over, or one dropped (whose place
// a later one may take), makes the next frame draw whole.
void Game::define_picture(std::string name, Picture p) {
    awaited_pictures_.erase(name);
    if (auto ahead = decoding_.find(name); ahead != decoding_.end()) decoding_.erase(ahead);
    auto [it, fresh] = pictures_.try_emplace(std::move(name));
    it->second = std::move(p);
    lasting_stale_ = true;
    if (!fresh) pictures_changed();
}

void Game::forget_picture(std::string_view name) {
    if (auto ahead = decoding_.find(name); ahead != decoding_.end()) decoding_.erase(ahead);
    auto it = pictures_.find(name);
    if (it == pictures_.end()) return;
    pictures_.erase(it);
    lasting_stale_ = true;
    pictures_changed();
}

void Game::pictures_changed() {
    opaque_backdrops_.clear();
    opaque_cores_.clear();
    redraw_all_ = true;
}

const Font* Game::font(std::string_view file) {
    auto it = fonts_.find(file);
    if (it != fonts_.end() && !awaited_fonts_.contains(file)) return it->second.get();
    const bool first = it == fonts_.end();
    if (first) it = fonts_.emplace(std::string(file), nullptr).first;
    lasting_stale_ = true;
    std::shared_ptr<Font> f;
    if (auto bytes = platform_.assets->read("fonts/" + std::string(file))) f = Font::load(std::move(*bytes));
    if (await_again(awaited_fonts_, file, f != nullptr, platform_.assets->arriving())) return nullptr;
    redraw_all_ = redraw_all_ || (!first && f);  // it arrived late: texts drawn without it are drawn again
    it->second = std::move(f);
    return it->second.get();
}

int Game::create_surface(int width, int height) {
    width = std::clamp(width, 1, 8192);
    height = std::clamp(height, 1, 8192);
    surfaces_.emplace(next_surface_, Surface(width, height));
    lasting_stale_ = true;
    return next_surface_++;
}

// Whoever holds a surface may paint on it, so the next frame is drawn whole.
Surface* Game::surface(int id) {
    auto it = surfaces_.find(id);
    redraw_all_ = true;
    return it == surfaces_.end() ? nullptr : &it->second;
}

Surface* Game::paint_on(int id, PixelRect where) {
    auto it = surfaces_.find(id);
    if (it == surfaces_.end()) return nullptr;
    painted_[&it->second].push_back(where);
    return &it->second;
}

void Game::hold(const Surface& s) {
    held_.insert(&s);
    redraw_all_ = true;  // its address may be one a frame drew before with other pixels
}

void Game::let_go(const Surface& s) {
    held_.erase(&s);
    painted_.erase(&s);
    redraw_all_ = true;
}

void Game::painted(const Surface& s, PixelRect where) {
    if (held_.count(&s) && !where.empty()) painted_[&s].push_back(where);
}

void Game::lose_surfaces() {
    surfaces_.clear();
    lasting_stale_ = redraw_all_ = true;
}

void Game::set_backdrop_picture(int layer, std::string name) {
    if (layer < 0 || layer >= int(backdrop_pictures_.size())) return;
    backdrop_pictures_[size_t(layer)] = std::move(name);
}

}  // namespace tunas
