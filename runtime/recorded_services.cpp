// The recording wrappers the game puts around the device services: every call the app makes goes through
// them into the game's call log, so the scenario runner and the tests can see what the app asked for.

#include "runtime/recorded_services.h"

#include <cstdio>

#include "runtime/runtime.h"

namespace tunas {

namespace {

// Six significant digits without trailing zeros: 320.0 gives "320", 0.5 gives "0.5", and 1234567
// gives "1.23457e+06". Only the log gets this rounded text, the wrapped service gets the full
// value, so a count by argument must look for the same form.
std::string number_text(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Each recorded call is logged before it is passed on, so the entry exists even if the inner call
// throws, and anything logged during the inner call comes after it. The wrapper owns neither the
// game nor the inner service; both must outlive its calls.
class RecordedAds : public AdsSdk {
  public:
    RecordedAds(Game& g, AdsSdk& inner) : g_(g), inner_(inner) {}
    void init(const std::string& unit, const std::optional<std::string>& app) override {
        // Without an app id the entry has one argument, not an empty second one.
        g_.record_call("ads_init", app ? std::vector{unit, *app} : std::vector{unit});
        inner_.init(unit, app);
    }
    void load_interstitial() override {
        g_.record_call("ads_load_interstitial");
        inner_.load_interstitial();
    }
    std::string interstitial_status() override {
        // The entry holds no answer, since it is made before the status is asked for; polling adds
        // one entry per poll.
        g_.record_call("ads_interstitial_status");
        return inner_.interstitial_status();
    }
    void show_interstitial() override {
        g_.record_call("ads_show_interstitial");
        inner_.show_interstitial();
    }
    void add_banner(const std::string& unit, int size) override {
        g_.record_call("ads_add_banner", std::vector<std::string>{unit, number_text(size)});
        inner_.add_banner(unit, size);
    }
    void add_banner_at(const std::string& unit, double a, double b, double c) override {
        g_.record_call("ads_add_banner_at",
                       std::vector<std::string>{unit, number_text(a), number_text(b), number_text(c)});
        inner_.add_banner_at(unit, a, b, c);
    }
    // The two size queries and take_notices() pass straight through and leave no entry.
    double banner_width() override { return inner_.banner_width(); }
    double banner_height() override { return inner_.banner_height(); }
    void move_banner(double x, double y) override {
        g_.record_call("ads_move_banner", std::vector<std::string>{number_text(x), number_text(y)});
        inner_.move_banner(x, y);
    }
    void remove_banner() override {
        g_.record_call("ads_remove_banner");
        inner_.remove_banner();
    }
    std::vector<AdNotice> take_notices() override { return inner_.take_notices(); }

  private:
    Game& g_;
    AdsSdk& inner_;
};

// Works as RecordedAds does: the const queries go straight to the inner device, while the calls
// that are not const are logged first.
class RecordedDevice : public Device {
  public:
    RecordedDevice(Game& g, Device& inner) : g_(g), inner_(inner) {}
    void share_text(const std::string& text) override {
        g_.record_call("share_text", text);
        inner_.share_text(text);
    }
    void open_url(const std::string& address) override {
        g_.record_call("open_url", address);
        inner_.open_url(address);
    }
    OsType os() const override { return inner_.os(); }
    double display_width() const override { return inner_.display_width(); }
    double display_height() const override { return inner_.display_height(); }
    double window_width() const override { return inner_.window_width(); }
    double window_height() const override { return inner_.window_height(); }
    void set_window(double x, double y, double w, double h) override {
        // Logged in parameter order, so a window of 800 by 600.5 at the origin gives "0", "0",
        // "800", "600.5".
        g_.record_call("set_window", std::vector<std::string>{number_text(x), number_text(y), number_text(w),
                                                              number_text(h)});
        inner_.set_window(x, y, w, h);
    }
    void init_device() override {
        g_.record_call("init_device");
        inner_.init_device();
    }
    double window_x() const override { return inner_.window_x(); }
    double window_y() const override { return inner_.window_y(); }
    double page_width() const override { return inner_.page_width(); }
    double page_height() const override { return inner_.page_height(); }
    void print_page() override {
        g_.record_call("print_page");
        inner_.print_page();
    }
    std::optional<std::vector<uint8_t>> read_named_file(const std::string& name, size_t max_bytes) override {
        // Only the name is logged, neither the size limit nor whether the read gave any data.
        g_.record_call("read_named_file", name);
        return inner_.read_named_file(name, max_bytes);
    }

  private:
    Game& g_;
    Device& inner_;
};

}  // namespace

// Building the wrapper only stores the two references and logs nothing, and the caller owns the
// result but must keep the inner service alive itself.
std::unique_ptr<AdsSdk> recorded_ads(Game& game, AdsSdk& inner) {
    return std::make_unique<RecordedAds>(game, inner);
}

std::unique_ptr<Device> recorded_device(Game& game, Device& inner) {
    return std::make_unique<RecordedDevice>(game, inner);
}

}  // namespace tunas
