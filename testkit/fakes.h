#pragma once
// Scriptable stand-ins for the device services, for the tests and the headless runner only: the app and
// the desktop and browser backends never link this folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/services.h"

namespace tunas {

// An ad SDK whose status text is set from outside. Whether it holds an interstitial is its own state:
// unless a test says otherwise, it holds one exactly while its status is "Ready", so that a show the app
// asked for and a show that put an advert up can be told apart. Notices are queued by hand.
class FakeAds : public AdsSdk {
  public:
    std::string status = "Not ready";
    std::optional<bool> hold;  // set: holds an interstitial or not, whatever the status says
    int shown = 0;             // interstitials that were put on screen
    bool banner_shown = false;
    double banner_w = 320;
    double banner_h = 50;
    std::vector<AdNotice> queued;
    std::function<void()> on_show;  // lets a test see the app's state at the moment the advert shows

    void init(const std::string&, const std::optional<std::string>&) override {}
    void load_interstitial() override {}
    std::string interstitial_status() override { return status; }
    bool holding() const { return hold.value_or(status == "Ready"); }
    void show_interstitial() override {
        if (!holding()) return;
        status = "Not ready";
        if (hold) hold = false;
        ++shown;
        if (on_show) on_show();
    }
    // Where the banner stands on the display: a new one at the top-left corner until it is moved, as an
    // SDK's would; one added at a place stands at the top, in the middle (the place the three numbers
    // name is the SDK's to say, and this is the one the desktop's demonstration takes).
    std::optional<double> banner_left, banner_top;  // unset: no banner
    bool banner_top_centre = false;                 // added at a place and not moved since

    void add_banner(const std::string&, int) override {
        banner_shown = true;
        banner_left = 0, banner_top = 0, banner_top_centre = false;
    }
    void add_banner_at(const std::string&, double, double, double) override {
        banner_shown = true;
        banner_left = 0, banner_top = 0, banner_top_centre = true;
    }
    double banner_width() override { return banner_w; }
    double banner_height() override { return banner_h; }
    void move_banner(double x, double y) override {
        if (!banner_shown) return;
        banner_left = x, banner_top = y, banner_top_centre = false;
    }
    void remove_banner() override {
        banner_shown = false;
        banner_left.reset(), banner_top.reset();
    }
    std::vector<AdNotice> take_notices() override { return std::exchange(queued, {}); }
};

// A device whose OS and sizes a test sets; it shares and opens nothing. Files named from outside are read
// by `named_files` when one is given (the headless app reads them from disk), else never found.
class FakeDevice : public Device {
  public:
    using FileReader = std::function<std::optional<std::vector<uint8_t>>(const std::string&, size_t)>;
    OsType os_type = OsType::desktop;
    double display_w = kScreenWidth, display_h = kScreenHeight;
    double window_left = 0, window_top = 0;
    double window_w = kScreenWidth, window_h = kScreenHeight;
    std::optional<double> page_w, page_h;  // the browser page's inner size; the display's unless set
    FileReader named_files;

    void share_text(const std::string&) override {}
    void open_url(const std::string&) override {}
    OsType os() const override { return os_type; }
    double display_width() const override { return display_w; }
    double display_height() const override { return display_h; }
    double window_width() const override { return window_w; }
    double window_height() const override { return window_h; }
    double window_x() const override { return window_left; }
    double window_y() const override { return window_top; }
    double page_width() const override { return page_w.value_or(display_w); }
    double page_height() const override { return page_h.value_or(display_h); }
    void set_window(double x, double y, double w, double h) override {
        window_left = x, window_top = y, window_w = w, window_h = h;
    }
    std::optional<std::vector<uint8_t>> read_named_file(const std::string& name, size_t max_bytes) override {
        if (!named_files) return std::nullopt;
        return named_files(name, max_bytes);
    }
};

}  // namespace tunas
