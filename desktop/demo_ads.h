#pragma once
// A stand-in advertising SDK for the desktop, so that a person can see and try the app's adverts without
// a real one (`--set ads=demo`). An interstitial asked for "loads" after a short delay, then shows as a
// full-screen card with a close button; a banner is a strip where the banner would stand on the display.
// It raises the notices a real SDK raises, with "id" 9817.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/canvas.h"
#include "runtime/services.h"

namespace tunas::desktop {

class DemoAds : public AdsSdk {
  public:
    static constexpr int kLoadFrames = 120;  // two seconds of frames
    static constexpr double kBannerW = 320, kBannerH = 50;

    explicit DemoAds(const Device& device) : device_(device) {}

    // Once a frame of the app: an interstitial on its way arrives when its delay is over.
    void tick();
    // While the card is up the app waits beneath it; closing it raises "interstitial_closed".
    bool covering() const { return covering_; }
    void close();
    // Whether a point in screen units lies on the card's close button.
    static bool on_close_button(Vec2 p);
    // The advert's own link, as a real advert has: a press on the banner, or on the card away from its
    // close button (which closes the card too), asks for it once. The app opens it, behind the adult
    // check when that is on.
    static constexpr const char* kAdvertiserPage = "https://example.com/iklan-percontohan";
    void click_through();
    bool take_click_through() { return std::exchange(clicked_, false); }
    // The banner's place while one is shown, with the display scaled onto an area of w x h pixels (the
    // window stands in for a phone's display).
    std::optional<Rect> banner_on(double w, double h) const;

    // The card over the whole screen, and the banner's strip, drawn once.
    const Surface& card_picture(const Font* font);
    const Surface& banner_picture(const Font* font);

    void init(const std::string&, const std::optional<std::string>&) override {}
    void load_interstitial() override;
    std::string interstitial_status() override { return loaded_ && !covering_ ? "Ready" : "Not ready"; }
    void show_interstitial() override;
    void add_banner(const std::string& unit_id, int size_type) override;
    void add_banner_at(const std::string& unit_id, double a, double b, double c) override;
    double banner_width() override { return banner_ ? kBannerW : 0; }
    double banner_height() override { return banner_ ? kBannerH : 0; }
    void move_banner(double x, double y) override;
    void remove_banner() override { banner_.reset(); }
    std::vector<AdNotice> take_notices() override;

  private:
    void raise(std::string type, std::optional<int> loaded = std::nullopt);

    const Device& device_;
    std::optional<int> loading_;  // frames until the interstitial on its way arrives
    bool loaded_ = false;
    bool covering_ = false;
    bool clicked_ = false;
    std::optional<Vec2> banner_;  // top-left corner on the display
    std::vector<AdNotice> notices_;
    Surface card_, strip_;
};

}  // namespace tunas::desktop
