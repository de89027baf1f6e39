#include "desktop/sdl_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <utility>

#include "platform/named_files.h"

namespace tunas::desktop {

namespace {

constexpr double kLargestWindow = 16384;

bool usable_coordinate(double v) {
    return std::isfinite(v) && std::abs(v) <= kLargestWindow;
}

}  // namespace

void SdlDevice::share_text(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) SDL_Log("clipboard unavailable: %s", SDL_GetError());
    if (game_) game_->show_message(kCopiedNote);
}

void SdlDevice::print_page() {
    if (!game_ || printing_.valid()) return;  // one print at a time
    printed_page_ = std::make_shared<const Surface>(game_->frame());
    printing_ = on_helper_thread([page = printed_page_] { return print_or_save(encode_png(*page)); });
    if (!printing_.valid()) {
        std::promise<PrintOutcome> now;
        now.set_value(print_or_save(encode_png(*printed_page_)));
        printing_ = now.get_future();
    }
}

void SdlDevice::reap_openers() {
    opener_.reap();
    if (!printing_.valid() || printing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    const PrintOutcome outcome = printing_.get();
    const auto page = std::exchange(printed_page_, nullptr);
    if (!game_) return;
    if (outcome.printed || outcome.saved.empty()) return game_->show_message(outcome.words());
    // Where it went, in words and with the page itself above them.
    SDL_Log("no printer: the page is saved as %s", outcome.saved.c_str());
    game_->show_message(outcome.words(), *page);
}

OsType SdlDevice::os() const {
#if defined(__ANDROID__)
    return OsType::android;
#elif defined(__IPHONEOS__)
    return OsType::ios;
#else
    return OsType::desktop;
#endif
}

SDL_DisplayMode SdlDevice::display_mode() const {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        mode.w = kScreenWidth;
        mode.h = kScreenHeight;
    }
    return mode;
}

double SdlDevice::window_width() const {
    int w = 0;
    SDL_GetWindowSize(window_, &w, nullptr);
    return w;
}

double SdlDevice::window_height() const {
    int h = 0;
    SDL_GetWindowSize(window_, nullptr, &h);
    return h;
}

double SdlDevice::window_x() const {
    int x = 0;
    SDL_GetWindowPosition(window_, &x, nullptr);
    return x;
}

double SdlDevice::window_y() const {
    int y = 0;
    SDL_GetWindowPosition(window_, nullptr, &y);
    return y;
}

std::optional<std::vector<uint8_t>> SdlDevice::read_named_file(const std::string& name, size_t max_bytes) {
    return read_file_limited(name, max_bytes);
}

// Requests the app makes of a fullscreen window, or with sizes no window can have, are let go.
void SdlDevice::set_window(double x, double y, double w, double h) {
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return;
    if (!usable_coordinate(x) || !usable_coordinate(y) || !usable_coordinate(w) || !usable_coordinate(h) ||
        w < 1 || h < 1)
        return;
    SDL_SetWindowSize(window_, int(w), int(h));
    SDL_SetWindowPosition(window_, int(x), int(y));
}

}  // namespace tunas::desktop
