#pragma once
// The device services on SDL: the display and the window, sharing through the clipboard, web
// addresses through the desktop's opener, and printing through the system's `lp`.

#include <SDL.h>

#include <future>
#include <memory>
#include <optional>

#include "desktop/web_address.h"
#include "platform/printing.h"
#include "runtime/runtime.h"

namespace tunas::desktop {

// Shown when a text was "shared": the desktop has no share facility, so the text goes to the clipboard.
inline constexpr const char* kCopiedNote = "Teks sudah disalin. Tempel di mana saja untuk berbagi.";

class SdlDevice : public Device {
  public:
    explicit SdlDevice(SDL_Window* window) : window_(window) {}
    // The game shows the note about a shared text; it is made after the device, so it comes later.
    void attach(Game& game) { game_ = &game; }
    // Openers that finished are let go; a print that finished says where the page went.
    void reap_openers();

    void share_text(const std::string& text) override;
    void open_url(const std::string& address) override { opener_.open(address); }
    OsType os() const override;
    double display_width() const override { return display_mode().w; }
    double display_height() const override { return display_mode().h; }
    double window_width() const override;
    double window_height() const override;
    double window_x() const override;
    double window_y() const override;
    std::optional<std::vector<uint8_t>> read_named_file(const std::string& name, size_t max_bytes) override;
    void set_window(double x, double y, double w, double h) override;
    void init_device() override { SDL_DisableScreenSaver(); }
    // The frame as it stands, to the printer or, with none, into the pictures folder; off the frame.
    void print_page() override;

  private:
    SDL_DisplayMode display_mode() const;

    SDL_Window* window_;
    Game* game_ = nullptr;
    WebOpener opener_;
    std::future<PrintOutcome> printing_;
    std::shared_ptr<const Surface> printed_page_;  // the page being printed, for the note of where it went
};

}  // namespace tunas::desktop
