#include "desktop/demo_ads.h"

#include <cmath>
#include <utility>

namespace tunas::desktop {

namespace {

constexpr Vec2 kCloseButton{1180, 100};
constexpr double kCloseRadius = 56;
constexpr Rgba kWhite{255, 255, 255, 255};

void label(Canvas& c, const Font* font, std::string_view text, Vec2 at, double size, Rgba colour) {
    if (!font) return;
    TextStyle st;
    st.size = size;
    st.halign = HAlign::centre;
    st.valign = VAlign::middle;
    st.colour = colour;
    c.draw_text(*font, text, at, st);
}

}  // namespace

void DemoAds::tick() {
    if (!loading_ || --*loading_ > 0) return;
    loading_.reset();
    loaded_ = true;
    raise("interstitial_load", 1);
}

void DemoAds::load_interstitial() {
    if (!loaded_ && !loading_) loading_ = kLoadFrames;
}

void DemoAds::show_interstitial() {
    if (!loaded_ || covering_) return;
    loaded_ = false;
    covering_ = true;
}

void DemoAds::close() {
    if (!covering_) return;
    covering_ = false;
    raise("interstitial_closed");
}

void DemoAds::click_through() {
    if (covering_) close();
    clicked_ = true;
}

bool DemoAds::on_close_button(Vec2 p) {
    return distance(p, kCloseButton) <= kCloseRadius;
}

// A new banner stands at the display's top-left corner until it is moved, as an SDK's would.
void DemoAds::add_banner(const std::string&, int) {
    banner_ = Vec2{0, 0};
}

// The place the three numbers name is the SDK's to say; this one takes them for the top, centred.
void DemoAds::add_banner_at(const std::string&, double, double, double) {
    banner_ = Vec2{std::round((device_.display_width() - kBannerW) / 2), 0};
}

void DemoAds::move_banner(double x, double y) {
    if (banner_ && std::isfinite(x) && std::isfinite(y)) banner_ = Vec2{x, y};
}

std::optional<Rect> DemoAds::banner_on(double w, double h) const {
    const double dw = device_.display_width(), dh = device_.display_height();
    if (!banner_ || !(dw > 0) || !(dh > 0)) return std::nullopt;
    const double sx = w / dw, sy = h / dh;
    return Rect{banner_->x * sx, banner_->y * sy, kBannerW * sx, kBannerH * sy};
}

std::vector<AdNotice> DemoAds::take_notices() {
    return std::exchange(notices_, {});
}

void DemoAds::raise(std::string type, std::optional<int> loaded) {
    AdNotice n;
    n.values["id"] = "9817";
    n.values["type"] = std::move(type);
    if (loaded) n.values["loaded"] = std::to_string(*loaded);
    notices_.push_back(std::move(n));
}

const Surface& DemoAds::card_picture(const Font* font) {
    if (!card_.empty()) return card_;
    card_ = Surface(kScreenWidth, kScreenHeight);
    Canvas c(card_);
    c.clear({38, 50, 56, 255});
    c.set_smooth_shapes(true);
    c.fill_round_rect({140, 90, 1000, 540}, 48, {255, 248, 225, 255});
    // Something bright to look at, as an advert would have.
    c.fill_disc({420, 330}, 120, {255, 193, 7, 255});
    c.fill_disc({640, 300}, 90, {3, 169, 244, 255});
    c.fill_disc({850, 340}, 110, {233, 30, 99, 255});
    label(c, font, "Iklan percontohan", {640, 500}, 64, {60, 52, 110, 255});
    label(c, font, "Tutup dengan tombol X", {640, 570}, 34, {120, 110, 150, 255});
    c.fill_disc(kCloseButton, kCloseRadius, kWhite);
    c.draw_line({kCloseButton.x - 22, kCloseButton.y - 22}, {kCloseButton.x + 22, kCloseButton.y + 22}, 12,
                {38, 50, 56, 255});
    c.draw_line({kCloseButton.x + 22, kCloseButton.y - 22}, {kCloseButton.x - 22, kCloseButton.y + 22}, 12,
                {38, 50, 56, 255});
    return card_;
}

const Surface& DemoAds::banner_picture(const Font* font) {
    if (!strip_.empty()) return strip_;
    strip_ = Surface(int(kBannerW * 2), int(kBannerH * 2));
    Canvas c(strip_);
    c.clear({0, 121, 107, 255});
    c.fill_rect({0, 0, 92, kBannerH * 2}, {255, 193, 7, 255});
    label(c, font, "Iklan", {46, kBannerH}, 30, {38, 50, 56, 255});
    label(c, font, "Banner percontohan", {92 + (kBannerW * 2 - 92) / 2, kBannerH}, 38, kWhite);
    return strip_;
}

}  // namespace tunas::desktop
