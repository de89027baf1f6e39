#pragma once
// The device services the app uses, as interfaces each backend implements: the advertising SDK, sharing
// and web addresses, the message box, launch parameters and configuration, and the display.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen.h"

namespace tunas {

// One ad notice: key/value pairs raised by the SDK and delivered between frames.
struct AdNotice {
    std::map<std::string, std::string> values;
    std::optional<double> number(const std::string& key) const;
    std::string text(const std::string& key) const;
};

class AdsSdk {
  public:
    virtual ~AdsSdk() = default;
    virtual void init(const std::string& unit_id, const std::optional<std::string>& app_id) = 0;
    virtual void load_interstitial() = 0;
    virtual std::string interstitial_status() = 0;
    virtual void show_interstitial() = 0;
    virtual void add_banner(const std::string& unit_id, int size_type) = 0;
    virtual void add_banner_at(const std::string& unit_id, double a, double b, double c) = 0;
    virtual double banner_width() = 0;
    virtual double banner_height() = 0;
    virtual void move_banner(double x, double y) = 0;
    virtual void remove_banner() = 0;
    // Notices that arrived since the last call; the runtime delivers them between frames.
    virtual std::vector<AdNotice> take_notices() = 0;
};

// Where no advertising exists: nothing is ever "Ready" and every call does nothing.
class NullAds : public AdsSdk {
  public:
    void init(const std::string&, const std::optional<std::string>&) override {}
    void load_interstitial() override {}
    std::string interstitial_status() override { return "Not ready"; }
    void show_interstitial() override {}
    void add_banner(const std::string&, int) override {}
    void add_banner_at(const std::string&, double, double, double) override {}
    double banner_width() override { return 0; }
    double banner_height() override { return 0; }
    void move_banner(double, double) override {}
    void remove_banner() override {}
    std::vector<AdNotice> take_notices() override { return {}; }
};

enum class OsType { desktop, browser, android, ios };

// The only web addresses the app ever hands on to be opened: http or https with a host, and no spaces
// or control characters. The app's links and every backend's opener ask this one check.
bool is_web_address(std::string_view address);

// Everything else the device offers the app.
class Device {
  public:
    virtual ~Device() = default;
    virtual void share_text(const std::string& text) = 0;
    virtual void open_url(const std::string& address) = 0;
    virtual OsType os() const = 0;
    // Display and window sizes in display pixels.
    virtual double display_width() const = 0;
    virtual double display_height() const = 0;
    virtual double window_width() const = 0;
    virtual double window_height() const = 0;
    virtual double window_x() const { return 0; }
    virtual double window_y() const { return 0; }
    virtual void set_window(double x, double y, double w, double h) { (void)x, (void)y, (void)w, (void)h; }
    // The area the window may fill: the browser page's inner size, elsewhere the display.
    virtual double page_width() const { return display_width(); }
    virtual double page_height() const { return display_height(); }
    // Keeps the screen awake and turns off double-tap-as-secondary-click where the platform has them.
    virtual void init_device() {}
    // Prints what the window shows now, where the platform can.
    virtual void print_page() {}
    // An image file named from outside the app (a launch parameter): its bytes, or nothing when it is
    // missing, unreadable or larger than max_bytes. Where the app reads no files it is always nothing.
    virtual std::optional<std::vector<uint8_t>> read_named_file(const std::string& name, size_t max_bytes) {
        (void)name, (void)max_bytes;
        return std::nullopt;
    }
};

// A device that does nothing, with a display the size of the screen.
class NullDevice : public Device {
  public:
    void share_text(const std::string&) override {}
    void open_url(const std::string&) override {}
    OsType os() const override { return OsType::desktop; }
    double display_width() const override { return kScreenWidth; }
    double display_height() const override { return kScreenHeight; }
    double window_width() const override { return kScreenWidth; }
    double window_height() const override { return kScreenHeight; }
};

// Keeping the child's work: named blobs, each stored whole. A put replaces a blob as one: whatever
// happens during it (the process killed, the disk full), a later get finds the old bytes or the new,
// never a mixture. Names are short, lower-case and flat (is_storage_name). put may run on a helper
// thread while the game thread gets other names; an implementation allows that.
class Storage {
  public:
    virtual ~Storage() = default;
    // False when it could not be kept; the storage says so once, in one line, the first time.
    virtual bool put(const std::string& name, std::span<const uint8_t> bytes) = 0;
    // Nothing when there is none. One that is not a plain file, cannot be read or is larger than
    // max_bytes is set aside and read as none.
    virtual std::optional<std::vector<uint8_t>> get(const std::string& name, size_t max_bytes) = 0;
    // The names kept, in order; anything else that lies there is left alone.
    virtual std::vector<std::string> list() = 0;
    // A blob its reader found damaged: kept under another name (never deleted), named in one line.
    virtual void set_aside(const std::string& name) = 0;
};

// Where nothing is kept (the headless runner unless given a folder): every put is refused, silently.
class NullStorage : public Storage {
  public:
    bool put(const std::string&, std::span<const uint8_t>) override { return false; }
    std::optional<std::vector<uint8_t>> get(const std::string&, size_t) override { return std::nullopt; }
    std::vector<std::string> list() override { return {}; }
    void set_aside(const std::string&) override {}
};

// 1 to 64 of a-z, 0-9, '-', '_' and '.', starting with a letter or digit, and not ending as a set-aside
// or half-written one does (".bad", ".tmp").
bool is_storage_name(std::string_view name);

// Configuration lookup and launch parameters. Empty by default.
struct Settings {
    std::map<std::string, std::string> values;
    std::vector<std::string> launch_parameters;  // parameter 1 is launch_parameters[0]
    std::optional<std::string> get(const std::string& key) const;
};

// One device call the app made, as the headless runner and the tests see it.
struct DeviceCall {
    std::string name;                    // "ads_show_interstitial", "open_url", "message", "end_app", ...
    std::string argument;                // the first argument as text, or empty
    std::vector<std::string> arguments;  // every argument as text, in order
};

}  // namespace tunas
