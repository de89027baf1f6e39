// The desktop app: one window showing the screen letterboxed, mouse and touch as the one pointer, the
// keyboard, the audio device, and exactly 60 frames a second.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "desktop/audio_output.h"
#include "desktop/demo_ads.h"
#include "desktop/demo_ads_view.h"
#include "desktop/fullscreen.h"
#include "desktop/polite_stop.h"
#include "desktop/sdl_device.h"
#include "desktop/window_display.h"
#include "desktop/window_icon.h"
#include "kit/art.h"
#include "platform/backend.h"
#include "platform/command_line.h"
#include "platform/file_assets.h"
#include "platform/folder_storage.h"
#include "platform/frame_output.h"
#include "platform/frame_pacer.h"
#include "platform/launch_seed.h"
#include "platform/letterbox.h"
#include "platform/outside_input.h"
#include "platform/pointer.h"
#include "platform/shipped_settings.h"
#include "runtime/runtime.h"

namespace tunas::desktop {

namespace {

constexpr int kUsageError = 2;
constexpr int kNoDisplay = 3;
constexpr const char* kTitle = "Tunas";

// With no display SDL would fall back to drawing off screen, where the app runs unseen and for ever.
// A video driver asked for by name (SDL_VIDEODRIVER=offscreen, say) is taken as meant.
bool driver_asked_for() {
    return SDL_getenv("SDL_VIDEODRIVER") != nullptr;
}

bool display_named() {
#if defined(__linux__) && !defined(__ANDROID__)
    return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
#else
    return true;
#endif
}

bool drawing_for_no_one() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Where the program lies, from whatever folder it was started: a desktop menu starts it by bare name.
std::string program_path(const char* argv0) {
    char* base = SDL_GetBasePath();
    if (!base) return argv0;
    std::string path = std::string(base) + "tunas";
    SDL_free(base);
    return path;
}

int no_display() {
    std::fputs("tunas: no display: set DISPLAY or run tunas-headless\n", stderr);
    return kNoDisplay;
}

struct SdlDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

// The app reads keys, never composed text, yet when SDL opens X's input method it reads the locale's
// whole table of compose sequences: thousands of lines, more than half of SDL's start. It is given an
// empty table instead, and whatever the user had set is put back at once, so the programs the app
// starts (the web browser) see it unchanged.
bool init_sdl() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* had = std::getenv("XCOMPOSEFILE");
    const std::optional<std::string> kept = had ? std::optional<std::string>(had) : std::nullopt;
    setenv("XCOMPOSEFILE", "/dev/null", 1);
    const bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    kept ? setenv("XCOMPOSEFILE", kept->c_str(), 1) : unsetenv("XCOMPOSEFILE");
    return ok;
#else
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
#endif
}

struct SdlSession {
    bool ok = init_sdl();
    ~SdlSession() { SDL_Quit(); }
};

// The key codes the app knows; letters follow the keyboard layout, the rest its positions.
int app_key(const SDL_Keysym& k) {
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return 'A' + (k.sym - SDLK_a);
    struct Mapping {
        SDL_Scancode scancode;
        int code;
    };
    static constexpr Mapping kKeys[] = {
        {SDL_SCANCODE_SPACE, key::space},    {SDL_SCANCODE_LEFT, key::left},
        {SDL_SCANCODE_UP, key::up},          {SDL_SCANCODE_RIGHT, key::right},
        {SDL_SCANCODE_DOWN, key::down},      {SDL_SCANCODE_ESCAPE, key::back},
        {SDL_SCANCODE_BACKSPACE, key::back}, {SDL_SCANCODE_AC_BACK, key::back},
    };
    for (const auto& m : kKeys)
        if (m.scancode == k.scancode) return m.code;
    return 0;
}

// The window's first size and place: as asked, else the screen's size, shrunk to fit the display.
SDL_Rect initial_window(const std::optional<WindowPlacement>& asked) {
    if (asked)
        return {asked->x.value_or(int(SDL_WINDOWPOS_CENTERED)),
                asked->y.value_or(int(SDL_WINDOWPOS_CENTERED)), asked->width, asked->height};
    SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Letterbox fit =
        usable.w < kScreenWidth || usable.h < kScreenHeight ? fit_screen(usable.w, usable.h) : Letterbox{};
    return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), fit.w, fit.h};
}

class Frontend {
  public:
    Frontend(SDL_Window* window, WindowDisplay& display)
        : window_(window), display_(display), fullscreen_(window) {}

    // Returns false when the app should close.
    bool handle(const SDL_Event& e);
    InputSnapshot take_input() { return input_.take(); }
    // Whether the window lost what it showed since the last call.
    bool take_redraw() { return std::exchange(redraw_, false); }
    // The window was minimised or the app sent to the background since last asked.
    bool take_hidden() { return std::exchange(hidden_, false); }

  private:
    Vec2 from_window(double x, double y) const;
    Vec2 from_touch(const SDL_TouchFingerEvent& f) const;
    void handle_button(const SDL_MouseButtonEvent& b);
    void handle_finger(const SDL_TouchFingerEvent& f);
    void handle_window(const SDL_WindowEvent& w);
    void handle_key_down(const SDL_KeyboardEvent& k);
    void toggle_fullscreen();

    SDL_Window* window_;
    WindowDisplay& display_;
    InputCollector input_;
    PointerArbiter pointer_{input_};
    FullScreen fullscreen_;
    bool redraw_ = true;
    bool hidden_ = false;
};

Vec2 Frontend::from_window(double x, double y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    display_.drawable_size(dw, dh);
    return window_to_screen({x, y}, ww, wh, dw, dh);
}

// Touch positions come as fractions of the window.
Vec2 Frontend::from_touch(const SDL_TouchFingerEvent& f) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    return from_window(f.x * ww, f.y * wh);
}

bool Frontend::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        // A phone sends the app to the background with no promise of bringing it back.
        case SDL_APP_WILLENTERBACKGROUND:
            hidden_ = true;
            break;
        case SDL_WINDOWEVENT:
            handle_window(e.window);
            break;
        case SDL_RENDER_DEVICE_RESET:
            display_.reset();
            redraw_ = true;
            break;
        case SDL_RENDER_TARGETS_RESET:
            redraw_ = true;
            break;
        case SDL_KEYDOWN:
            handle_key_down(e.key);
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_F11) input_.key_up();
            break;
        // Touches can also arrive as mouse events from SDL_TOUCH_MOUSEID (the hint above asks SDL not to
        // make them, not every platform listens); the finger events carry touches, once.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer_.mouse_move(from_window(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) handle_button(e.button);
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which != SDL_TOUCH_MOUSEID)
                input_.wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handle_finger(e.tfinger);
            break;
        default:
            break;
    }
    return true;
}

void Frontend::handle_button(const SDL_MouseButtonEvent& b) {
    const MouseButton button = b.button == SDL_BUTTON_LEFT     ? MouseButton::left
                               : b.button == SDL_BUTTON_MIDDLE ? MouseButton::middle
                                                               : MouseButton::other;
    const Vec2 p = from_window(b.x, b.y);
    b.type == SDL_MOUSEBUTTONDOWN ? pointer_.mouse_down(button, p) : pointer_.mouse_up(button, p);
}

void Frontend::handle_finger(const SDL_TouchFingerEvent& f) {
    const Vec2 p = from_touch(f);
    if (f.type == SDL_FINGERDOWN) pointer_.finger_down(f.fingerId, p);
    if (f.type == SDL_FINGERMOTION) pointer_.finger_move(f.fingerId, p);
    if (f.type == SDL_FINGERUP) pointer_.finger_up(f.fingerId, p);
}

void Frontend::handle_window(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            redraw_ = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            pointer_.focus_lost();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            hidden_ = true;
            break;
        default:
            break;
    }
}

void Frontend::handle_key_down(const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_F11) {
        if (!k.repeat) toggle_fullscreen();
        return;
    }
    if (const int code = app_key(k.keysym)) input_.key_down(code, k.repeat != 0);
}

void Frontend::toggle_fullscreen() {
    fullscreen_.toggle();
    redraw_ = true;
}

// The performance counter in microseconds, without overflowing on counters that tick in nanoseconds.
int64_t now_us() {
    const uint64_t ticks = SDL_GetPerformanceCounter();
    const uint64_t per_second = std::max<uint64_t>(1, SDL_GetPerformanceFrequency());
    return int64_t(ticks / per_second * 1'000'000 + ticks % per_second * 1'000'000 / per_second);
}

// The advertising SDK the settings choose: the demonstration adverts with `ads=demo`, else none.
struct Adverts {
    NullAds none;
    std::unique_ptr<DemoAds> demo;
    std::unique_ptr<DemoAdsView> view;
    AdsSdk* sdk = &none;

    Adverts(const Settings& settings, const Device& device, SDL_Window* window, SDL_Renderer* renderer) {
        const auto chosen = settings.get("ads");
        if (chosen == "demo" && renderer) {
            demo = std::make_unique<DemoAds>(device);
            view = std::make_unique<DemoAdsView>(*demo, window, renderer);
            sdk = demo.get();
        } else if (chosen && !chosen->empty()) {
            std::fprintf(stderr, "tunas: no advert provider %s here; the app runs without adverts\n",
                         in_quotes(*chosen).c_str());
        }
    }
    bool covering() const { return demo && demo->covering(); }
};

// Runs frames until the app ends, the window closes, or `frame_limit` frames have run. While an advert
// covers the app, the app waits beneath it, as it does on a phone. A frame that looks as the one shown is
// not shown again, so a still screen costs next to nothing; the demonstration adverts draw over the
// frame, so with them each frame is shown whole. What the first frame does not need waits until it is on
// the screen (`once_shown`).
void run_loop(Game& game, Frontend& frontend, FrameOutput& output, WindowDisplay& display, SdlDevice& device,
              Adverts& ads, SDL_Window* window, std::optional<long> frame_limit,
              const std::function<void()>& once_shown) {
    long frames = 0;
    bool running = !frame_limit || *frame_limit > 0;
    auto step = [&] {
        game.step(frontend.take_input());
        output.stepped(game);
        if (ads.demo) ads.demo->tick();
        running = !game.ended() && !(frame_limit && ++frames >= *frame_limit);
    };
    // The first frame comes at once, and the window appears only when it has that frame to show.
    if (running) step();
    output.show(game.frame());
    SDL_ShowWindow(window);
    display.show_again();
    once_shown();
    FramePacer pacer(now_us());
    while (running && !stop_asked()) {
        for (SDL_Event e; running && SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT || !ads.view || !ads.view->take(e)) running = frontend.handle(e);
        // An advert's own link leads out of the app: the app opens it, behind the adult check.
        if (ads.demo && ads.demo->take_click_through()) open_advert_link(game, DemoAds::kAdvertiserPage);
        if (frontend.take_redraw() || ads.view) output.lost();
        if (frontend.take_hidden()) game.hide();
        const int due = running ? pacer.due(now_us()) : 0;
        for (int i = 0; i < due && running; ++i)
            if (!ads.covering()) step();
        output.show(game.frame());
        game.keep_between_frames();
        device.reap_openers();
        if (!running || stop_asked()) break;
        const auto ms = Uint32((pacer.until_next(now_us()) + 999) / 1000);
        if (ms > 0) SDL_Delay(ms);
    }
}

// The desktop's services, held to the backend contract (platform/backend.h).
static_assert(BackendServices<FolderAssets, DemoAds, SdlDevice> &&
              BackendServices<FolderAssets, NullAds, SdlDevice>);
static_assert(FrameDisplay<WindowDisplay>);
static_assert(ChildsWorkStore<FolderStorage>);

int run(const LaunchOptions& options, const char* argv0) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!driver_asked_for() && !display_named()) return no_display();
    install_polite_stop();
    // Name every file the app could not use, so whoever installed it knows which one is at fault.
    FolderAssets assets(
        options.assets_folder.value_or(find_assets_folder(program_path(argv0).c_str())),
        [](const std::string& problem) { std::fprintf(stderr, "tunas: %s\n", problem.c_str()); });
    const Settings settings = settings_for_launch(options, assets, [](const std::string& problem) {
        std::fprintf(stderr, "tunas: %s\n", problem.c_str());
    });
    SdlSession sdl;
    if (!sdl.ok) {
        std::fprintf(stderr, "tunas: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    if (!driver_asked_for() && drawing_for_no_one()) return no_display();
    const SDL_Rect place = initial_window(options.window);
    SdlPtr<SDL_Window> window(
        SDL_CreateWindow(kTitle, place.x, place.y, place.w, place.h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN));
    // The demonstration adverts draw through SDL's renderer.
    const PresentChoice choice =
        settings.get("ads") == "demo" ? PresentChoice::renderer : present_choice(settings.get("present"));
    const auto display = window ? WindowDisplay::open(window.get(), choice) : nullptr;
    if (!display) {
        std::fprintf(stderr, "tunas: cannot open a window: %s\n", SDL_GetError());
        return 1;
    }
    Frontend frontend(window.get(), *display);
    FrameOutput output(*display);

    SdlDevice device(window.get());
    Adverts ads(settings, device, window.get(), display->renderer());
    // The child's pictures, in the user's data folder unless another is named; --bare keeps nothing
    // unless a folder is named, as the app was first written.
    std::optional<FolderStorage> storage;
    if (const std::string data = options.data_folder.value_or(options.bare ? "" : default_data_folder());
        !data.empty())
        storage.emplace(data);
    Game game(Platform{&assets, ads.sdk, &device, settings,
                       [](const std::string& line) { std::fprintf(stderr, "tunas: %s\n", line.c_str()); },
                       storage ? &*storage : nullptr});
    if (const std::string note = seed_for_launch(game); !note.empty())
        std::fprintf(stderr, "tunas: %s\n", note.c_str());
    device.attach(game);
    install_app(game);
    AudioOutput audio(game.mixer());  // closed before the game goes: its callback reads the mixer
    game.start(kFirstScreen);
    const Font* font = game.font(kLatinFont);
    display->draw_over([&] {
        if (ads.view) ads.view->draw(font);
    });
    run_loop(game, frontend, output, *display, device, ads, window.get(), options.frames, [&] {
        audio.open();
        set_window_icon(window.get());
    });
    game.hide();  // the window closed or the app ended: what the child made is kept before it goes
    return 0;
}

}  // namespace

}  // namespace tunas::desktop

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const char* program = argc > 0 ? argv[0] : "tunas";
    const auto parsed = tunas::parse_command_line(args);
    if (!parsed.value) {
        std::fprintf(stderr, "tunas: %s\n\n%s", parsed.error.c_str(), tunas::usage_text("tunas").c_str());
        return tunas::desktop::kUsageError;
    }
    if (parsed.value->help) {
        std::fputs(tunas::usage_text("tunas").c_str(), stdout);
        return 0;
    }
    if (parsed.value->version) {
        std::fputs(tunas::version_text("tunas").c_str(), stdout);
        return 0;
    }
    std::error_code ec;
    if (parsed.value->assets_folder && !std::filesystem::is_directory(*parsed.value->assets_folder, ec)) {
        std::fprintf(stderr, "tunas: no assets folder at %s\n",
                     tunas::in_quotes(*parsed.value->assets_folder).c_str());
        return tunas::desktop::kUsageError;
    }
    return tunas::desktop::run(*parsed.value, program);
}
