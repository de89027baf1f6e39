// The browser app: the screen on the page's canvas, letterboxed; mouse and touch as the one pointer;
// the keyboard; Web Audio; exactly 60 frames a second; and the page's own ways to share a text and
// open a web address. The page script (page.js) owns everything that is not per frame.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "platform/backend.h"
#include "platform/file_assets.h"
#include "platform/frame_output.h"
#include "platform/frame_pacer.h"
#include "platform/launch_seed.h"
#include "platform/letterbox.h"
#include "platform/pointer.h"
#include "platform/shipped_settings.h"
#include "runtime/runtime.h"
#include "web/page_settings.h"

// ---- The page, through page.js

// A fresh view of the heap each time: growing memory replaces the buffer under any older view.
// Only the frame's rectangle (x, y, rw, rh) goes up; the rest of the canvas keeps what it shows.
EM_JS(void, page_blit, (const void* pixels, int w, int h, int x, int y, int rw, int rh),
      { TunasPage.blit(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h, x, y, rw, rh); });

// Writes the canvas's place on the page, in CSS pixels: left, top, width, height.
EM_JS(void, page_canvas_rect, (double* out), {
    var r = TunasPage.canvasRect();
    HEAPF64[(out >> 3) + 0] = r.left;
    HEAPF64[(out >> 3) + 1] = r.top;
    HEAPF64[(out >> 3) + 2] = r.width;
    HEAPF64[(out >> 3) + 3] = r.height;
});

// Audio may only start inside a tap or key press; every such event asks again until it runs.
EM_JS(void, page_start_audio, (), {
    TunasPage.startAudio(
        function(frames) {
            var at = _tunas_audio_pull(frames);
            return new Float32Array(HEAPF32.buffer, at, frames * 2);
        },
        function(running) { _tunas_audio_running(running ? 1 : 0); });
});

EM_JS(void, page_share_text, (const char* text), { TunasPage.shareText(UTF8ToString(text)); });
EM_JS(void, page_open_url, (const char* address), { TunasPage.openUrl(UTF8ToString(address)); });
EM_JS(double, page_size, (int which), { return TunasPage.size(which); });
EM_JS(void, page_place_canvas, (double x, double y, double w, double h),
      { TunasPage.placeCanvas(x, y, w, h); });
EM_JS(void, page_print, (), { TunasPage.printPage(); });
// A file the launch parameters named, fetched by the page before the app started: its size, or -1.
EM_JS(int, page_named_file_size, (const char* name), {
    var f = TunasPage.namedFile(UTF8ToString(name));
    return f ? f.length : -1;
});
EM_JS(void, page_named_file_copy, (const char* name, void* to), {
    var f = TunasPage.namedFile(UTF8ToString(name));
    if (f) HEAPU8.set(f, to);
});
EM_JS(void, page_ended, (), { TunasPage.ended(); });
EM_JS(void, page_waiting, (int on), { TunasPage.waiting(on); });
EM_JS(void, page_started, (), { TunasPage.started(); });
EM_JS(int, page_screen_arriving, (const char* screen),
      { return TunasPage.screenArriving(UTF8ToString(screen)); });

// The child's pictures, read from IndexedDB by the page before the app started (page.js keeps them).
EM_JS(int, page_kept_size, (const char* name), {
    var b = TunasPage.kept.get(UTF8ToString(name));
    return b ? b.length : -1;
});
EM_JS(void, page_kept_copy, (const char* name, void* to),
      { HEAPU8.set(TunasPage.kept.get(UTF8ToString(name)), to); });
EM_JS(int, page_kept_put, (const char* name, const void* from, int size),
      { return TunasPage.keptPut(UTF8ToString(name), HEAPU8.slice(from, from + size)) ? 1 : 0; });
EM_JS(void, page_kept_set_aside, (const char* name), { TunasPage.keptSetAside(UTF8ToString(name)); });
EM_JS(char*, page_kept_names, (), {
    var s = Array.from(TunasPage.kept.keys()).join('\n');
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// The page's settings entries: [source, key, value] with source "query" or "page".
EM_JS(int, page_entry_count, (), { return TunasPage.settingsEntries().length; });
EM_JS(char*, page_entry_part, (int i, int part), {
    var s = String(TunasPage.settingsEntries()[i][part]);
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

namespace tunas::web {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kCopiedMessage = "Teks sudah disalin. Tempelkan di mana saja untuk membagikannya.";

enum PageSize {
    kDisplayWidth,
    kDisplayHeight,
    kWindowWidth,
    kWindowHeight,
    kPageWidth,
    kPageHeight,
    kWindowX,
    kWindowY
};

class PageDevice : public Device {
  public:
    void share_text(const std::string& text) override { page_share_text(text.c_str()); }
    void open_url(const std::string& address) override {
        if (is_web_address(address)) page_open_url(address.c_str());
    }
    OsType os() const override { return OsType::browser; }
    double display_width() const override { return page_size(kDisplayWidth); }
    double display_height() const override { return page_size(kDisplayHeight); }
    double window_width() const override { return page_size(kWindowWidth); }
    double window_height() const override { return page_size(kWindowHeight); }
    double window_x() const override { return page_size(kWindowX); }
    double window_y() const override { return page_size(kWindowY); }
    double page_width() const override { return page_size(kPageWidth); }
    double page_height() const override { return page_size(kPageHeight); }
    void set_window(double x, double y, double w, double h) override { page_place_canvas(x, y, w, h); }
    void print_page() override { page_print(); }
    std::optional<std::vector<uint8_t>> read_named_file(const std::string& name, size_t max_bytes) override {
        const int n = page_named_file_size(name.c_str());
        if (n < 0 || size_t(n) > max_bytes) return std::nullopt;
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        if (n > 0) page_named_file_copy(name.c_str(), bytes.data());
        return bytes;
    }
};

std::string take_page_string(char* p) {
    std::string s = p ? p : "";
    std::free(p);
    return s;
}

// The app's storage in the browser: IndexedDB through the page, which says once when it is refused.
class PageStorage : public Storage {
  public:
    bool put(const std::string& name, std::span<const uint8_t> bytes) override {
        return is_storage_name(name) && page_kept_put(name.c_str(), bytes.data(), int(bytes.size())) != 0;
    }
    std::optional<std::vector<uint8_t>> get(const std::string& name, size_t max_bytes) override {
        const int n = is_storage_name(name) ? page_kept_size(name.c_str()) : -1;
        if (n < 0) return std::nullopt;
        if (size_t(n) > max_bytes) {
            set_aside(name);
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(n));
        if (n > 0) page_kept_copy(name.c_str(), bytes.data());
        return bytes;
    }
    std::vector<std::string> list() override {
        std::vector<std::string> names;
        std::string all = take_page_string(page_kept_names());
        for (size_t at = 0; at < all.size();) {
            const size_t end = std::min(all.find('\n', at), all.size());
            if (std::string name = all.substr(at, end - at); is_storage_name(name)) names.push_back(name);
            at = end + 1;
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void set_aside(const std::string& name) override {
        if (is_storage_name(name)) page_kept_set_aside(name.c_str());
    }
};

// The page's settings entries, by where they come from: the page address's query, and the page's own.
struct PageEntries {
    std::vector<PageEntry> query, page;
};

PageEntries page_entries() {
    PageEntries out;
    const int n = page_entry_count();
    for (int i = 0; i < n; ++i) {
        const std::string source = take_page_string(page_entry_part(i, 0));
        PageEntry e{take_page_string(page_entry_part(i, 1)), take_page_string(page_entry_part(i, 2))};
        (source == "query" ? out.query : out.page).push_back(std::move(e));
    }
    return out;
}

// The app's settings: the page's over the shipped ones, or the page's alone with ?bare=1.
Settings page_settings(const PageEntries& entries, AssetSource& assets) {
    Settings settings = settings_from_page(entries.query, entries.page);
    if (page_is_bare(entries.query)) return settings;
    return under_shipped(std::move(settings), shipped_settings(assets, [](const std::string& problem) {
                             std::fprintf(stderr, "tunas: %s\n", problem.c_str());
                         }));
}

struct FrameTiming {
    long frames = 0;
    double step_ms = 0;
    double blit_ms = 0;
};

// Only what changed goes to the page: a still screen costs no blit at all.
class PageDisplay : public Display {
  public:
    void show(const Surface& f, const std::vector<PixelRect>& changes, bool whole) override {
        if (whole) return page_blit(f.data(), f.width(), f.height(), 0, 0, f.width(), f.height());
        for (const PixelRect& r : changes) page_blit(f.data(), f.width(), f.height(), r.x, r.y, r.w, r.h);
    }
};

// The page writes the start screen's files under /assets before the app starts and every other file
// after its first frame; until then a file not found is not yet missing.
class PageAssets : public AssetSource {
  public:
    std::optional<std::vector<uint8_t>> read(const std::string& path) override { return folder_.read(path); }
    bool arriving() const override { return arriving_; }
    // The page knows which packages a screen waits for, and fetches them first when asked; the colouring
    // page also waits for the pictures its launch parameters name, which may come after every package.
    bool arriving_for(std::string_view screen) const override {
        return page_screen_arriving(std::string(screen).c_str()) != 0;
    }
    void arrived() { arriving_ = false; }

  private:
    FolderAssets folder_{"/assets"};
    bool arriving_ = true;
};

// The browser's services, held to the backend contract (platform/backend.h).
static_assert(BackendServices<PageAssets, NullAds, PageDevice>);
static_assert(FrameDisplay<PageDisplay>);
static_assert(ChildsWorkStore<PageStorage>);

struct WebApp {
    PageAssets assets;
    NullAds ads;
    PageDevice device;
    PageStorage storage;
    PageEntries entries = page_entries();
    // With ?bare=1 the app keeps nothing, as it was first written.
    Game game{Platform{&assets,
                       &ads,
                       &device,
                       page_settings(entries, assets),
                       {},
                       page_is_bare(entries.query) ? nullptr : &storage}};
    PageDisplay display;
    FrameOutput output{display};
    InputCollector input;
    PointerArbiter pointer{input};
    FramePacer pacer{int64_t(emscripten_get_now() * 1000)};
    std::vector<float> audio;
    FrameTiming timing;
    std::string hook_text;  // the last text a test hook returned
    bool paused = false;    // the page covers the app (a phone held upright)
    bool waiting = false;   // a screen change waits for the assets
};

std::unique_ptr<WebApp> g_app;

// The page lays the canvas out letterboxed; a point on the page maps through where the canvas stands.
Vec2 to_screen(double client_x, double client_y) {
    double r[4];
    page_canvas_rect(r);
    return box_to_screen({client_x, client_y}, Rect{r[0], r[1], r[2], r[3]});
}

// ---- The frame

void step(WebApp& a) {
    const double t0 = emscripten_get_now();
    a.game.step(a.input.take());
    a.output.stepped(a.game);
    a.timing.step_ms += emscripten_get_now() - t0;
    ++a.timing.frames;
}

void show(WebApp& a) {
    const double t0 = emscripten_get_now();
    a.output.show(a.game.frame());
    a.timing.blit_ms += emscripten_get_now() - t0;
    if (a.game.waiting_for_assets() != a.waiting) page_waiting(a.waiting = !a.waiting);
}

// The first frame goes up as soon as the app has started rather than at the next display refresh, and
// the pacer counts from it.
void first_frame() {
    WebApp& a = *g_app;
    if (a.paused) return;
    step(a);
    show(a);
    a.pacer = FramePacer{int64_t(emscripten_get_now() * 1000)};
}

void run_frames() {
    WebApp& a = *g_app;
    // Paused, the clock still reads the time, so that the app goes on from where it stood, with no
    // burst of frames to catch up.
    const int due = a.pacer.due(int64_t(emscripten_get_now() * 1000));
    if (due == 0 || a.paused) return;
    for (int i = 0; i < due && !a.game.ended(); ++i) step(a);
    show(a);
    // A save (the browser build has no threads) is made once the frame is up, before the next one.
    if (a.game.keeps_waiting())
        emscripten_async_call([](void*) { g_app->game.keep_between_frames(); }, nullptr, 0);
    if (a.game.ended()) {
        emscripten_cancel_main_loop();
        a.game.mixer().stop_all();
        page_ended();
    }
}

// ---- Pointer: the mouse's left button and the first finger are the one pointer

MouseButton mouse_button(const EmscriptenMouseEvent& e) {
    return e.button == 0 ? MouseButton::left : e.button == 1 ? MouseButton::middle : MouseButton::other;
}

EM_BOOL on_mouse_down(int, const EmscriptenMouseEvent* e, void*) {
    page_start_audio();
    g_app->pointer.mouse_down(mouse_button(*e), to_screen(double(e->clientX), double(e->clientY)));
    return EM_TRUE;
}

EM_BOOL on_mouse_up(int, const EmscriptenMouseEvent* e, void*) {
    page_start_audio();
    g_app->pointer.mouse_up(mouse_button(*e), to_screen(double(e->clientX), double(e->clientY)));
    return EM_FALSE;
}

EM_BOOL on_mouse_move(int, const EmscriptenMouseEvent* e, void*) {
    g_app->pointer.mouse_move(to_screen(double(e->clientX), double(e->clientY)));
    return EM_FALSE;
}

EM_BOOL on_wheel(int, const EmscriptenWheelEvent* e, void*) {
    if (e->deltaY != 0) g_app->input.wheel(e->deltaY < 0 ? 1 : -1);
    return EM_TRUE;
}

// Each finger that changed in this event, in order.
template <class F>
void each_changed_touch(const EmscriptenTouchEvent& e, F f) {
    for (int i = 0; i < e.numTouches; ++i) {
        const auto& t = e.touches[i];
        if (t.isChanged) f(int64_t(t.identifier), to_screen(double(t.clientX), double(t.clientY)));
    }
}

// Every touch callback returns true: that keeps the browser from scrolling, zooming and sending the
// same tap again as mouse events.
EM_BOOL on_touch_start(int, const EmscriptenTouchEvent* e, void*) {
    page_start_audio();
    each_changed_touch(*e, [](int64_t id, Vec2 p) { g_app->pointer.finger_down(id, p); });
    return EM_TRUE;
}

EM_BOOL on_touch_move(int, const EmscriptenTouchEvent* e, void*) {
    each_changed_touch(*e, [](int64_t id, Vec2 p) { g_app->pointer.finger_move(id, p); });
    return EM_TRUE;
}

EM_BOOL on_touch_end(int, const EmscriptenTouchEvent* e, void*) {
    page_start_audio();  // the end of a touch counts as the user's gesture where its start does not
    each_changed_touch(*e, [](int64_t id, Vec2 p) { g_app->pointer.finger_up(id, p); });
    return EM_TRUE;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*) {
    g_app->pointer.focus_lost();
    return EM_FALSE;
}

// ---- Keys

// Letters follow the keyboard layout (the key's text), everything else the key's position.
int app_key(const EmscriptenKeyboardEvent& e) {
    if (std::strlen(e.key) == 1) {
        const char c = e.key[0];
        if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
        if (c >= 'A' && c <= 'Z') return c;
    }
    struct Mapping {
        std::string_view code;
        int key;
    };
    static constexpr Mapping kKeys[] = {
        {"Escape", key::back},    {"Backspace", key::back},   {"Space", key::space},
        {"ArrowLeft", key::left}, {"ArrowUp", key::up},       {"ArrowRight", key::right},
        {"ArrowDown", key::down}, {"BrowserBack", key::back},
    };
    for (const auto& m : kKeys)
        if (m.code == e.code) return m.key;
    return 0;
}

// Keys the app knows do nothing else on the page (Backspace would leave it, space and arrows scroll);
// browser shortcuts with Ctrl, Alt or Meta are left alone.
EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
    page_start_audio();
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    const int code = app_key(*e);
    if (code == 0) return EM_FALSE;
    g_app->input.key_down(code, e->repeat);
    return EM_TRUE;
}

EM_BOOL on_key_up(int, const EmscriptenKeyboardEvent*, void*) {
    g_app->input.key_up();
    return EM_FALSE;
}

void listen() {
    const auto* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, on_mouse_down);
    emscripten_set_mouseup_callback(window, nullptr, EM_FALSE, on_mouse_up);
    emscripten_set_mousemove_callback(window, nullptr, EM_FALSE, on_mouse_move);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, on_wheel);
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, on_touch_start);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, on_touch_move);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, on_touch_end);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, on_touch_end);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, on_blur);
    emscripten_set_keydown_callback(window, nullptr, EM_FALSE, on_key_down);
    emscripten_set_keyup_callback(window, nullptr, EM_FALSE, on_key_up);
}

const char* hook_text(std::string s) {
    g_app->hook_text = std::move(s);
    return g_app->hook_text.c_str();
}

}  // namespace

}  // namespace tunas::web

using tunas::web::g_app;

// ---- Called by page.js

extern "C" {

// Interleaved stereo samples for the audio device, padded with silence where the frames have not
// mixed enough yet.
EMSCRIPTEN_KEEPALIVE float* tunas_audio_pull(int frames) {
    auto& buf = g_app->audio;
    const size_t n = size_t(std::max(frames, 0));
    buf.assign(n * 2, 0.0f);
    g_app->game.mixer().pull(buf.data(), n);
    return buf.data();
}

// The mixer only mixes while a device is listening.
EMSCRIPTEN_KEEPALIVE void tunas_audio_running(int on) {
    g_app->game.mixer().set_output_enabled(on != 0);
}

// Every package of assets is in the file system now.
EMSCRIPTEN_KEEPALIVE void tunas_assets_arrived() {
    if (g_app) g_app->assets.arrived();
}

// The phone's back button (the browser's back) is the app's back key.
EMSCRIPTEN_KEEPALIVE void tunas_back_key() {
    g_app->input.key_down(tunas::key::back);
    g_app->input.key_up();
}

// While the page shows something else in the app's place, no frames run: a quiz clock does not count
// down unseen.
EMSCRIPTEN_KEEPALIVE void tunas_set_paused(int paused) {
    g_app->paused = paused != 0;
}

// The page is hidden or closed: what the child made is kept now.
EMSCRIPTEN_KEEPALIVE void tunas_hide() {
    if (g_app) g_app->game.hide();
}

// The page had no share facility and put the text on the clipboard instead.
EMSCRIPTEN_KEEPALIVE void tunas_share_copied() {
    g_app->game.show_message(tunas::web::kCopiedMessage);
}

// ---- Test and benchmark hooks (window.tunasTest)

EMSCRIPTEN_KEEPALIVE const char* tunas_test_screen() {
    return g_app->game.screen_name().c_str();
}

// NaN for a variable the app does not have.
EMSCRIPTEN_KEEPALIVE double tunas_test_variable(const char* name) {
    return g_app->game.app_vars().get(name).value_or(std::nan(""));
}

EMSCRIPTEN_KEEPALIVE int tunas_test_sound_playing(const char* name) {
    return g_app->game.sound_playing(name);
}

// The sounds of the voices playing, one per line.
EMSCRIPTEN_KEEPALIVE const char* tunas_test_voices() {
    std::string out;
    for (const auto& v : g_app->game.mixer().voices()) out += v.sound + "\n";
    return tunas::web::hook_text(std::move(out));
}

// "x y w h" of the first entity of the kind as drawn, in screen units (an empty box at its position
// when it has no picture); empty when there is none.
EMSCRIPTEN_KEEPALIVE const char* tunas_test_entity_box(const char* kind) {
    const tunas::Entity* e = g_app->game.first(kind);
    if (!e) return tunas::web::hook_text("");
    const auto box = e->drawn_bounds().value_or(tunas::Rect{e->pos.x, e->pos.y, 0, 0});
    return tunas::web::hook_text(std::to_string(box.x) + " " + std::to_string(box.y) + " " +
                                 std::to_string(box.w) + " " + std::to_string(box.h));
}

// "kind x y w h" of every entity with a picture, one per line, as drawn in screen units.
EMSCRIPTEN_KEEPALIVE const char* tunas_test_entities() {
    std::string out;
    for (const tunas::Entity* e : g_app->game.entities())
        if (const auto box = e->drawn_bounds(); box && e->visible)
            out += std::string(e->kind()) + " " + std::to_string(box->x) + " " + std::to_string(box->y) +
                   " " + std::to_string(box->w) + " " + std::to_string(box->h) + "\n";
    return tunas::web::hook_text(std::move(out));
}

EMSCRIPTEN_KEEPALIVE int tunas_test_call_count(const char* name) {
    return g_app->game.call_count(name);
}

EMSCRIPTEN_KEEPALIVE void tunas_test_timing_reset() {
    g_app->timing = {};
}

// "frames step_ms blit_ms": frames run and the time spent in them since the last reset.
EMSCRIPTEN_KEEPALIVE const char* tunas_test_timing() {
    const auto& t = g_app->timing;
    return tunas::web::hook_text(std::to_string(t.frames) + " " + std::to_string(t.step_ms) + " " +
                                 std::to_string(t.blit_ms));
}

}  // extern "C"

int main() {
    EM_ASM(performance.mark('tunas-main'));  // for the benchmark's account of the start
    g_app = std::make_unique<tunas::web::WebApp>();
    if (const std::string note = tunas::seed_for_launch(g_app->game); !note.empty())
        std::fprintf(stderr, "tunas: %s\n", note.c_str());
    tunas::install_app(g_app->game);
    g_app->game.start(tunas::kFirstScreen);
    tunas::web::listen();
    page_started();
    tunas::web::first_frame();
    emscripten_set_main_loop(tunas::web::run_frames, 0, EM_TRUE);
}
