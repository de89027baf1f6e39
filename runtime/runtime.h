#pragma once
// The 2D runtime every screen stands on: entity kinds, screens as data, the frame, timers, screen
// changes, and the sound, input, drawing and device operations that handlers call.
//
// One call to Game::step advances exactly one frame, always in this order:
//   1. every entity's timers count down; then each that reached 0 runs its handler;
//   2. the message box takes its taps, then keys, then pointer events are delivered
//      (for one release: release-over before release-anywhere);
//   3. every entity's each-frame handler runs, then entities in motion move;
//   4. the screen is drawn: backdrop layers, then every entity in layer order, then the message box;
//   5. between this frame and the next, ad notices go to every entity that handles them.
// A screen change asked for in a phase is carried out once every handler of that phase has run (the
// last request wins), and then the frame ends: the new screen is first updated and drawn in the next
// frame. A request made while a screen opens waits until the end of that screen's first frame; one made
// in a screen-end handler is dropped, since that screen is going already. A request naming no screen does
// nothing (it is recorded as an "unknown_screen" call).

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/draw_list.h"
#include "runtime/image_file.h"
#include "runtime/input.h"
#include "runtime/mixer.h"
#include "runtime/random.h"
#include "runtime/screen.h"
#include "runtime/services.h"

namespace tunas {

class Game;
class KeepWorker;

// Starts `work` on a thread of its own; an empty future (not valid()) when no thread is to be had,
// and the caller does the work itself. Callers ask Game::helper_threads() first.
template <class F>
std::future<std::invoke_result_t<F>> on_helper_thread(F&& work) {
    try {
        return std::async(std::launch::async, std::forward<F>(work));
    } catch (const std::system_error&) {
        return {};
    }
}
class Entity;

constexpr int kTimerCount = 12;

// Entities that will never act again, kept packed by another entity on their behalf (the finished
// pieces of a drawing, kept by the page's pen): they take no part in the frame (no timers, input or
// drawing) and go with the entity that keeps them, while counting and reading still see them as
// entities of their kind, older than any of that kind on the screen.
class PackedEntities {
  public:
    virtual ~PackedEntities() = default;
    virtual std::string_view kind() const = 0;
    virtual size_t size() const = 0;
    // The i-th one (oldest first) rebuilt as an entity of its kind, off the screen, for reading.
    virtual std::unique_ptr<Entity> unpack(size_t i) const = 0;
};

// A named value a kind shows to scripts and tests beyond the common ones (a card's zoom, a pen's colour).
struct EntityField {
    std::string_view name;
    double value;
};
using EntityFields = std::vector<EntityField>;

class Entity {
  public:
    virtual ~Entity() = default;

    virtual void on_create(Game&) {}
    virtual void on_timer(Game&, int /*timer*/) {}
    virtual void on_tap(Game&) {}           // pressed on its picture in this frame
    virtual void on_hold(Game&) {}          // held on its picture
    virtual void on_release_over(Game&) {}  // released over its picture
    virtual void on_enter(Game&) {}         // the pointer came onto its picture
    virtual void on_press_anywhere(Game&) {}
    virtual void on_hold_anywhere(Game&) {}
    virtual void on_release_anywhere(Game&) {}
    virtual void on_middle_press(Game&) {}
    virtual void on_wheel(Game&, int /*direction*/) {}
    virtual void on_key_press(Game&, int /*code*/) {}
    virtual void on_key_release(Game&) {}
    virtual void on_frame(Game&) {}
    virtual void on_screen_start(Game&) {}
    virtual void on_screen_end(Game&) {}
    virtual void on_ad_notice(Game&, const AdNotice&) {}
    // The app is being hidden or closed (the window closed, the browser tab hidden): the last moment to
    // keep what the child made. Frames may not follow.
    virtual void on_hide(Game&) {}
    // Draws the entity's picture as it stands; kinds that draw more override it.
    virtual void on_draw(Game&, Canvas& canvas);
    // True for a kind that draws opaque over the whole screen: nothing beneath it is drawn.
    virtual bool hides_screen() const { return false; }
    // Each kind lists its own named fields once, here; the scenario runner and the tests read them.
    virtual void list_fields(EntityFields&) const {}
    // Entities this one keeps packed; see PackedEntities.
    virtual const PackedEntities* packed() const { return nullptr; }

    const std::string& kind() const { return kind_; }
    uint64_t id() const { return id_; }
    bool alive() const { return alive_; }

    // n is 0..11; frames <= 0 switches the timer off. A timer set to n runs out n frames later.
    void set_timer(int n, int frames);
    int timer(int n) const;

    // Moves `speed` screen units a frame toward the point, stopping on it (the colouring book's pens will
    // glide to their places with it).
    void move_towards(Vec2 target, double speed);
    void stop_motion() { motion_.reset(); }
    bool moving() const { return motion_.has_value(); }

    // Whether the point lies on the picture as drawn: position, origin, scale (negative mirrors) and
    // rotation, visible or not. An entity without a picture covers nothing.
    bool covers(Vec2 p) const;
    // The axis-aligned box of the picture as drawn.
    std::optional<Rect> drawn_bounds() const;
    void draw_picture(Canvas& canvas) const;

    Vec2 pos;
    double scale_x = 1;
    double scale_y = 1;
    double rotation = 0;
    double opacity = 1;
    bool visible = true;
    int layer = 0;  // higher layers are drawn later, on top
    const Picture* picture = nullptr;
    int frame = 0;

  private:
    friend class Game;
    std::string kind_;
    uint64_t id_ = 0;
    bool alive_ = true;
    bool was_under_pointer_ = false;
    std::array<int, kTimerCount> timers_{};  // 0: off
    uint16_t due_ = 0;                       // timers that ran out this frame, handlers not yet run
    struct Motion {
        Vec2 target;
        double speed;
    };
    std::optional<Motion> motion_;
};

// Whether a kind reacts to a press on its own picture (a tap, a hold, a release over it or the pointer
// coming onto it): read from the handlers the kind overrides, so no kind has to say it.
template <class T>
constexpr bool takes_presses_on_picture() {
    using Handler = void (Entity::*)(Game&);
    return !std::is_same_v<decltype(&T::on_tap), Handler> ||
           !std::is_same_v<decltype(&T::on_hold), Handler> ||
           !std::is_same_v<decltype(&T::on_release_over), Handler> ||
           !std::is_same_v<decltype(&T::on_enter), Handler>;
}

class KindRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Entity>()>;
    // A factory of unknown kind is taken to take no presses.
    void add(std::string name, Factory make, bool takes_presses = false);
    // A factory that makes one concrete kind: whether it takes presses is read from that kind.
    template <class F>
    requires std::derived_from<typename std::invoke_result_t<F&>::element_type, Entity>
    void add(std::string name, F make) {
        using T = typename std::invoke_result_t<F&>::element_type;
        add(std::move(name), Factory(std::move(make)), takes_presses_on_picture<T>());
    }
    template <class T>
    void add(std::string name) {
        add(std::move(name), [] { return std::make_unique<T>(); });
    }
    bool has(std::string_view name) const;
    std::unique_ptr<Entity> make(std::string_view name) const;
    std::vector<std::string> names() const;
    // Whether entities of the kind react to presses on their pictures; false for unknown kinds.
    bool takes_presses(std::string_view name) const;

  private:
    struct Kind {
        Factory make;
        bool takes_presses = false;
    };
    std::map<std::string, Kind, std::less<>> factories_;
};

struct Placement {
    std::string kind;
    Vec2 pos;
};

struct ScreenDef {
    std::string name;
    int width = kScreenWidth;
    int height = kScreenHeight;
    Rgba backdrop{255, 255, 255, 255};  // fully transparent: not painted, the entities cover every pixel
    std::array<std::string, 2> backdrop_pictures;  // drawn with their top-left at (0, 0), in order
    std::vector<Placement> entities;
};

// The app's app-wide variables, one struct owned by the app; named access is for scripts and tests.
class AppVars {
  public:
    virtual ~AppVars() = default;
    virtual std::optional<double> get(std::string_view name) const = 0;
    virtual bool set(std::string_view name, double value) = 0;
    virtual std::vector<std::string> names() const = 0;
    // Variables that hold a text (an ad unit id) rather than a number.
    virtual std::optional<std::string> get_text(std::string_view) const { return std::nullopt; }
    virtual bool set_text(std::string_view, std::string) { return false; }
};

// Where pictures, sounds and fonts come from; paths are relative, like "pictures/ui/close.png".
class AssetSource {
  public:
    virtual ~AssetSource() = default;
    virtual std::optional<std::vector<uint8_t>> read(const std::string& path) = 0;
    // Whether files may still be on their way (the browser fetches most of them after the first frame).
    // Meanwhile a file not found is asked for again when next used, and screen changes wait.
    virtual bool arriving() const { return false; }
    // Whether what the screen shows may still be on its way (the browser fetches it screen by screen).
    // A source may take the question as a wish for that screen's files to come first.
    virtual bool arriving_for(std::string_view screen) const {
        (void)screen;
        return arriving();
    }
};

class NoAssets : public AssetSource {
  public:
    std::optional<std::vector<uint8_t>> read(const std::string&) override { return std::nullopt; }
};

struct Platform {
    AssetSource* assets = nullptr;  // nullptr: no assets
    AdsSdk* ads = nullptr;          // nullptr: no advertising
    Device* device = nullptr;       // nullptr: a device that does nothing
    Settings settings;
    // Where a line for the person who installed or launched the app goes (a setting refused, say);
    // unset: standard error.
    std::function<void(const std::string& line)> report;
    Storage* storage = nullptr;  // nullptr: nothing is kept
};

// Pointer and key state of the current frame.
struct FrameInput {
    Vec2 pointer;
    bool held = false;
    bool pressed = false;
    bool released = false;
    bool middle_pressed = false;
    int wheel = 0;
    std::vector<int> keys_pressed;
    bool key_released = false;
    bool back_pressed = false;  // the back key (8) went down in this frame
};

class Game {
  public:
    explicit Game(Platform platform);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // ---- Setting up
    KindRegistry& kinds() { return kinds_; }
    // Screens are added in the screen order that next_screen and previous_screen follow.
    void add_screen(ScreenDef s);
    const ScreenDef* find_screen(std::string_view name) const;
    const std::vector<ScreenDef>& screens() const { return screens_; }
    void set_vars(std::unique_ptr<AppVars> v) { vars_ = std::move(v); }
    AppVars& app_vars() { return *vars_; }
    template <class T>
    T& vars() {
        return static_cast<T&>(*vars_);
    }
    // Opens the first screen; its creation handlers run now, its first frame is the next step.
    void start(std::string_view screen);

    // ---- Running
    void step(const InputSnapshot& in);
    bool ended() const { return ended_; }
    // A screen change waits for the assets still arriving.
    bool waiting_for_assets() const {
        const auto& r = request_ ? request_ : opening_request_;
        return r && platform_.assets->arriving_for(*r);
    }
    int64_t frame_number() const { return frame_; }
    // The last frame drawn.
    const Surface& frame() const { return frame_surface(); }
    // The texts drawn on the screen in the last frame drawn, in drawing order.
    const std::vector<DrawnText>& texts() const { return texts_; }
    // Where the last step changed the frame, in pixels; empty when it looks as before, so a backend need
    // not show it again. A frame is drawn only when its drawing calls differ from the frame before.
    const std::vector<PixelRect>& frame_changes() const { return changes_; }
    // Draws the next frame whole even if nothing changed (to measure the drawing itself).
    void redraw_all() { redraw_all_ = true; }

    // ---- Screen operations for handlers
    void go_to_screen(std::string_view name);
    void restart_screen();
    void next_screen();
    void previous_screen();
    void end_app();
    const ScreenDef& screen() const { return screens_[current_]; }
    const std::string& screen_name() const { return screen().name; }

    // ---- Entities
    // Creates an entity now (its creation handler runs before this returns); nullptr for unknown kinds.
    Entity* create(std::string_view kind, Vec2 pos);
    void destroy(Entity& e);
    void destroy_all(std::string_view kind);
    std::vector<Entity*> all(std::string_view kind) const;
    // all() and first() give the entities on the screen, which handlers may change.
    Entity* first(std::string_view kind) const;
    // Counting and reading for scripts and tests, packed entities included: the n-th of a kind, oldest
    // first. A packed one is a copy, valid until the next call.
    int count(std::string_view kind) const;
    const Entity* find(std::string_view kind, size_t n = 0) const;
    std::vector<Entity*> entities() const;
    // While it lives, the entity alone takes keys and pointer events, the back key included: an adult
    // check over the screen must not let taps through to the buttons beneath. nullptr lets go.
    void set_modal(Entity* e) { modal_ = e ? e->id() : 0; }
    Entity* modal_entity() const;

    // ---- Sound
    void play_sound(std::string_view s);                 // priority 10
    void play_sound_loop(std::string_view s, int loop);  // priority 1
    // Starts a voice at any priority; false when it did not start (missing, or every voice busy).
    bool play_voice(std::string_view s, int priority, bool loop);
    bool sound_playing(std::string_view s) const;
    void stop_sound(std::string_view s);
    // Holds the sound where it is, and lets it go on from there; see Mixer::pause.
    void pause_sound(std::string_view s) { mixer_.pause(s); }
    void resume_sound(std::string_view s) { mixer_.resume(s); }
    bool sound_paused(std::string_view s) const { return mixer_.paused(s); }
    // How far the sound's first voice has played and how long it is, in milliseconds; nullopt when
    // the sound is not playing.
    struct SoundProgress {
        int64_t at_ms = 0;
        int64_t length_ms = 0;
    };
    std::optional<SoundProgress> sound_progress(std::string_view s) const;
    void stop_all_sounds();
    Mixer& mixer() { return mixer_; }
    // Sounds without a recording play as a short soft tone, so timing behaves as with real clips.
    void set_placeholder_sounds(bool on) { placeholder_sounds_ = on; }
    // From now on the sound never starts, as when its recording is missing or cannot be read.
    void set_sound_missing(std::string_view s);

    // ---- Input
    const FrameInput& input() const { return input_; }
    bool back_pressed() const { return input_.back_pressed; }

    // ---- Random streams: gameplay, and everything else, so that one never shifts the other.
    Random& random() { return random_; }
    Random& ui_random() { return ui_random_; }
    // Both streams from one number: the same number gives the same run, input for input.
    void reseed(uint64_t seed) {
        random_.reseed(seed);
        ui_random_.reseed(seed ^ kUiSeed);
    }

    // ---- Device services; every call is recorded for the headless runner and the tests.
    AdsSdk& ads() { return *ads_; }
    Device& device() { return *device_; }
    const Settings& settings() const { return settings_; }
    // How many threads may work ahead of the frames (pictures decoded, the reward medal's poses turned):
    // the "helper_threads" setting, a whole number from 0 to 16, else half the cores up to four; none in
    // a build without threads. With none, the frames do that work as they need it.
    int helper_threads() const;
    // Keeping the child's work. get() straight from the storage sees every keep() finished so far.
    Storage& storage() { return *platform_.storage; }
    // Stores what make() returns under `name` off the frame: on a thread of its own, or with no helper
    // threads when the backend calls keep_between_frames(). Keeps run one after another in the order
    // asked for. Recorded as "keep".
    void keep(std::string name, std::function<std::vector<uint8_t>()> make);
    // With no helper threads, the keeps waiting are done now; backends call it once a frame is shown.
    void keep_between_frames();
    bool keeps_waiting() const { return !keeps_waiting_.empty(); }
    // Waits for every keep asked for so far.
    void finish_keeping();
    // The app is being hidden or closed: every entity's on_hide, then every keep is finished.
    void hide();
    // For set-up before the app starts, such as the headless runner's launch parameters.
    Settings& settings_before_start() { return settings_; }
    void show_message(std::string text);
    // Says something to the person who installed or launched the app, each line once.
    void report(const std::string& line);
    // A message with a small picture above its words (where a printed page went, say).
    void show_message(std::string text, Surface picture);
    bool message_open() const { return !messages_.empty(); }
    // The latest calls since clear_calls; the oldest are forgotten once there are thousands.
    const std::vector<DeviceCall>& calls() const { return calls_; }
    size_t calls_forgotten() const { return calls_forgotten_; }
    int call_count(std::string_view name) const;
    int call_count(std::string_view name, std::string_view argument) const;
    // Calls whose arguments begin with these.
    int call_count(std::string_view name, const std::vector<std::string>& leading) const;
    void clear_calls();
    void record_call(std::string name, std::string argument);
    void record_call(std::string name, std::vector<std::string> arguments = {});

    // ---- Other asset files (a song's words): the file's bytes; nullopt when there is none, or while
    // it may still be arriving (assets_arriving).
    std::optional<std::vector<uint8_t>> read_asset(const std::string& path) {
        return platform_.assets->read(path);
    }
    bool assets_arriving() const { return platform_.assets->arriving(); }

    // ---- Pictures, fonts and off-screen surfaces
    // A picture by name ("ui/close" loads pictures/ui/close.png, origin at its centre); pictures the app
    // defines come first. A missing picture is an empty one (read again while assets are arriving).
    const Picture& picture(std::string_view name);
    // Work on a helper thread whose end the frames look for (a picture from outside, say). A headless run
    // waits for it before each frame, so that what it brings lands in the same frame every time. `keep` is
    // held until the work has finished: what waits for the work as it goes away (a std::async future of
    // an entity leaving), so that the frame does not.
    void await_helper_work(std::shared_future<void> finished, std::shared_ptr<void> keep = {}) {
        awaited_work_.push_back({std::move(finished), std::move(keep)});
    }
    void wait_for_helper_work();
    // Reads a picture's file now and decodes it on another thread, for a caller with other work to do
    // before it asks for the picture.
    void decode_ahead(const std::string& picture_name);
    bool has_picture(std::string_view name);
    void define_picture(std::string name, Picture p);
    // Drops a picture the app defined, when nothing will draw it again.
    void forget_picture(std::string_view name);
    // A font by file name under fonts/; nullptr when missing (read again while assets are arriving).
    const Font* font(std::string_view file);
    // The font the message box writes in, chosen by the app; without one a message shows no text.
    void set_message_font(std::string file) { message_font_ = std::move(file); }
    // Off-screen surfaces can be lost (the platform discards them); surface() then returns nullptr.
    // The picture a backdrop layer (0 or 1) of the current screen shows, until the screen is left.
    void set_backdrop_picture(int layer, std::string name);
    const std::array<std::string, 2>& backdrop_pictures() const { return backdrop_pictures_; }
    int create_surface(int width, int height);
    Surface* surface(int id);
    bool has_surface(int id) const { return surfaces_.count(id) > 0; }
    // A surface to paint on only within `where` (its own pixels): the next frame is redrawn only there
    // where it shows, instead of whole. nullptr when it is lost.
    Surface* paint_on(int id, PixelRect where);
    // A surface the app keeps and shows itself (a page's paper, say). Held, it lasts for the frame's
    // drawing; the app says where it paints on it with painted(), or redraws all when it changes it
    // otherwise. It must be let go before it goes away.
    void hold(const Surface& s);
    void let_go(const Surface& s);
    void painted(const Surface& s, PixelRect where);
    void lose_surfaces();

  private:
    void run_frame();
    void deliver_pointer();
    void compact();
    bool end_phase();  // carries out a request; true when the frame must end
    bool carry_out(const std::string& name);
    void open_screen(size_t index);
    void request(std::string name);
    void draw();
    void draw_backdrop(Canvas& c);
    void show_drawing();
    bool lasts(const void* source);
    void draw_messages(Canvas& c);
    const Picture& message_picture();
    bool covers_screen(const Picture& p);
    PixelRect opaque_core(const Surface& s);
    // A picture's pixels changed or went: what was worked out from them goes, and the frame is drawn whole.
    void pictures_changed();
    bool message_takes_input();
    template <class F>
    void each(F f);
    template <class F>
    void each_input(F f);  // every entity, or only the modal one while it lives
    void ensure_clip(std::string_view s);

    Platform platform_;
    Settings settings_;
    std::set<std::string, std::less<>> reported_;
    std::vector<std::pair<std::shared_future<void>, std::shared_ptr<void>>> awaited_work_;
    std::unique_ptr<AdsSdk> ads_;
    std::unique_ptr<Device> device_;
    KindRegistry kinds_;
    std::vector<ScreenDef> screens_;
    static constexpr size_t kNoScreen = size_t(-1);
    size_t current_ = kNoScreen;  // an index, so screens can be added at any time
    std::unique_ptr<AppVars> vars_;
    std::unique_ptr<KeepWorker> keeper_;                // writes what is kept, once there is something
    std::vector<std::function<void()>> keeps_waiting_;  // with no helper thread, for the step's end
    std::set<const void*> held_;  // declared before the entities, which may let go as they go
    DrawList::Painted painted_;   // since the frame shown
    std::vector<std::unique_ptr<Entity>> entities_;
    mutable std::unique_ptr<Entity> unpacked_;  // the last packed entity find() rebuilt
    uint64_t next_id_ = 1;
    uint64_t modal_ = 0;
    std::optional<std::string> request_;
    std::optional<std::string> opening_request_;
    bool opening_ = false;
    bool ended_ = false;
    int64_t frame_ = 0;
    FrameInput input_;
    bool was_held_ = false;
    bool swallow_gesture_ = false;
    Mixer mixer_;
    bool placeholder_sounds_ = false;
    std::set<std::string, std::less<>> missing_sounds_;
    Random random_;
    static constexpr uint64_t kUiSeed = 0x5eed;
    Random ui_random_{kUiSeed};
    std::vector<DeviceCall> calls_;
    struct CallCounts {
        int total = 0;
        std::map<std::vector<std::string>, int> by_arguments;
    };
    std::map<std::string, CallCounts, std::less<>> call_counts_;
    size_t distinct_calls_ = 0;
    size_t calls_forgotten_ = 0;
    struct Message {
        std::string text;
        std::optional<Surface> picture;
        uint64_t id = 0;
    };
    std::vector<Message> messages_;
    uint64_t messages_shown_ = 0;
    Picture message_picture_;          // the first message's box, drawn once
    uint64_t message_picture_id_ = 0;  // the message the box was drawn for
    // The frame, made on a helper thread while the first screen's entities are made (it is fresh
    // memory, some four megabytes that the system hands over page by page), and taken when first used.
    Surface& frame_surface() const;
    mutable Surface screen_surface_;
    mutable std::future<Surface> frame_ahead_;
    std::vector<DrawnText> texts_;
    DrawList shown_{[this](const void* p) { return lasts(p); },  // the calls that drew the frame as it stands
                    [this](const Surface& s) { return opaque_core(s); }};
    DrawList next_{[this](const void* p) { return lasts(p); },
                   [this](const Surface& s) { return opaque_core(s); }};
    std::vector<PixelRect> changes_;
    bool redraw_all_ = true;                   // a source's content changed, or nothing is drawn yet
    std::unordered_set<const void*> lasting_;  // the pictures, surfaces and fonts the game holds
    bool lasting_stale_ = true;
    std::map<std::string, Picture, std::less<>> pictures_;
    // A picture decoded ahead, and whether every one of its pixels is opaque (worked out on the same thread).
    struct DecodedAhead {
        std::optional<Surface> surface;
        bool opaque = false;
    };
    std::map<std::string, std::future<DecodedAhead>, std::less<>> decoding_;  // until asked for
    std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts_;
    std::set<std::string, std::less<>> awaited_pictures_, awaited_fonts_;  // not found while arriving
    std::string message_font_;
    std::map<int, Surface> surfaces_;
    std::array<std::string, 2> backdrop_pictures_;
    std::map<const Surface*, bool> opaque_backdrops_;
    std::map<const Surface*, PixelRect> opaque_cores_;  // of pictures, as the frame's drawing asks
    int next_surface_ = 1;
};

}  // namespace tunas
