// The book's entry: start-up controllers, the configuration lookup, launch parameters and window fitting.
#include <algorithm>
#include <cmath>

#include "colouring/book.h"
#include "colouring/colouring.h"
#include "runtime/number_text.h"

namespace tunas::colouring {

namespace {
constexpr int64_t kLargestSetting = 1'000'000;
}

double ConfigValue::number() const {
    return text ? read_decimal(*text, -1e15, 1e15).value_or(0) : 0;
}

int64_t ConfigValue::whole() const {
    return text ? read_whole(*text, -kLargestSetting, kLargestSetting).value_or(0) : 0;
}

bool is_bucket_mode(int64_t mode) {
    return std::find(std::begin(kBucketModes), std::end(kBucketModes), mode) != std::end(kBucketModes);
}

ConfigValue config_value(Game& g, std::string_view key) {
    if (key == "printPage") {
        g.record_call("print_request");
        // The request reaches the platform's printer only where the configuration asks for printing
        // ("printPage" set to a number other than 0); by default nothing is printed.
        if (ConfigValue{g.settings().get("printPage")}.whole() != 0) g.device().print_page();
        return {};
    }
    return {g.settings().get(std::string(key))};
}

std::optional<std::string> extract_parameter(std::string_view text, std::string_view prefix) {
    const size_t at = text.find(prefix);
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(at + prefix.size()));
}

std::optional<std::string> launch_parameter(Game& g, int n, std::string_view prefix) {
    const auto& params = g.settings().launch_parameters;
    if (n < 1 || int(params.size()) < n) return std::nullopt;
    return extract_parameter(params[size_t(n - 1)], prefix);
}

void start_device(Game& g) {
    g.device().init_device();
}

WindowSize fit_by_aspect(double bw, double bh, double gw, double gh) {
    const double h1 = std::floor(bw * gh / gw);
    if (h1 < bh) return {bw, h1};
    return {std::floor(bh * gw / gh), bh};
}

void fit_window(Game& g, int mode) {
    AppState& s = state(g);
    Device& d = g.device();
    const double gw = g.screen().width, gh = g.screen().height;
    const double bw = d.page_width(), bh = d.page_height();
    auto centred = [&](WindowSize w) {
        d.set_window(std::floor((bw - w.w) / 2), std::floor((bh - w.h) / 2), w.w, w.h);
    };
    auto changed = [&] {
        if (bw == s.Gobw && bh == s.Gobh) return false;
        s.Gobw = bw, s.Gobh = bh;
        return true;
    };
    auto within_screen = [&] {
        return bw < gw || bh < gh ? fit_by_aspect(bw, bh, gw, gh) : WindowSize{gw, gh};
    };
    switch (mode) {
        case 0:
            d.set_window(0, 0, d.window_width(), d.window_height());
            break;
        case 1:
            centred(fit_by_aspect(bw, bh, gw, gh));
            break;
        case 2:
            if (changed()) d.set_window(0, 0, bw, bh);
            break;
        case 3:
            if (changed()) centred(within_screen());
            break;
        case 4:
            if (changed()) {
                const WindowSize w = within_screen();
                d.set_window(d.window_x(), d.window_y(), w.w, w.h);
            }
            break;
        default:
            break;
    }
}

// The screen mode is read and not applied: the backends fit the window themselves.
int read_screen_mode(Game& g) {
    (void)config_value(g, "screen_mode");
    return 0;
}

namespace {

// Whole numbers from the configuration; anything else reads as 0.
int whole_setting(Game& g, std::string_view key) {
    return int(config_value(g, key).whole());
}

// A bucket mode the page has, else none, said in one line.
int bucket_mode_setting(Game& g) {
    const auto text = config_value(g, "bucket_mode").text;
    if (!text) return 0;
    const auto mode = read_whole(*text, 0, kLargestSetting);
    if (mode && is_bucket_mode(*mode)) return int(*mode);
    g.report("bucket_mode: no such fill bucket, so the page has none");
    return 0;
}

// A grid spacing the fill loops can advance by; anything else (0, negative, not a number, a fraction,
// absurdly large) leaves the page without a bucket.
int bucket_size(Game& g) {
    const int v = whole_setting(g, "bucket_size");
    return v >= 1 && v <= 1000 ? v : 0;
}

class ControllerMaster : public Entity {
  public:
    void on_create(Game& g) override {
        AppState& s = state(g);
        s.Gobw = s.Gobh = 0;
        s.Gtgpage = s.Glog = s.GOP_android = s.GOP_printing = 0;
        s.GOP_html5 = s.GOP_CC = 1;
        s.GOP_rw = g.device().window_width() / g.screen().width;
        s.GOP_rh = g.device().window_height() / g.screen().height;
        s.Gfgap = bucket_size(g);
        s.Gborder_L = 40;
        s.Gborder_R = g.screen().width - 40;
        s.Gborder_U = 10;
        s.Gborder_D = 620;
        s.Gconfig_bucket = bucket_mode_setting(g);
        s.Gconfig_parameter = whole_setting(g, "parameter_mode");
        if (s.GOP_CC == 1)
            g.go_to_screen("lvlMain");
        else
            set_timer(11, kFrameRate * 7 / 2);
    }
    void on_timer(Game& g, int t) override {
        if (t == 11) g.go_to_screen("lvlMain");
    }
};

class ControllerMain : public Entity {
  public:
    void on_create(Game& g) override {
        AppState& s = state(g);
        s.Gpenc = kStartColour;
        s.Gpenwb = s.Gpenw = 14;
        s.Gpensno = int(kPens.size());
        s.Gbucket = 0;
        s.Gcanplay = 1;
        s.Geraser_color = colour_number(255, 255, 255);
        s.Gpens = kPens;
        s.Gtgdraw = 0;
        s.Gdrawno = kPictureCount;
    }
    void on_screen_start(Game& g) override { g.go_to_screen("lvlMap"); }
};

// Re-applies the window fitting twice a second, except while the page is being printed.
class ScreenFitter : public Entity {
  public:
    void on_screen_start(Game& g) override {
        state(g).Gobw = state(g).Gobh = 0;
        set_timer(5, kFrameRate / 2);
        start_device(g);
        read_screen_mode(g);
    }
    void on_timer(Game& g, int t) override {
        if (t != 5) return;
        set_timer(5, kFrameRate / 2);
        if (state(g).GOP_printing == 0) read_screen_mode(g);
    }
};

}  // namespace

void register_startup_kinds(Game& g) {
    g.kinds().add<ControllerMaster>("Controller_Master");
    g.kinds().add<ControllerMain>("Controller_Main");
    g.kinds().add<ScreenFitter>("controller_op_setscreen");
}

}  // namespace tunas::colouring
