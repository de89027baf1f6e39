// The desktop's demonstration adverts without a window: an interstitial arrives after its delay and
// raises the notices a real SDK raises; the banner stands where the app puts it.

#include "desktop/demo_ads.h"

#include <gtest/gtest.h>

namespace tunas::desktop {
namespace {

class WideDisplay : public NullDevice {
  public:
    double display_width() const override { return 2560; }
    double display_height() const override { return 1440; }
};

std::vector<std::string> types(std::vector<AdNotice> notices) {
    std::vector<std::string> out;
    for (const AdNotice& n : notices) {
        EXPECT_EQ(n.number("id"), 9817);
        out.push_back(n.text("type") + (n.values.count("loaded") ? "=" + n.text("loaded") : ""));
    }
    return out;
}

TEST(DemoAds, AnInterstitialArrivesAfterItsDelayShowsAndCloses) {
    NullDevice device;
    DemoAds ads(device);
    ads.show_interstitial();  // nothing loaded: nothing shows
    EXPECT_FALSE(ads.covering());
    ads.load_interstitial();
    for (int i = 1; i < DemoAds::kLoadFrames; ++i) {
        ads.tick();
        ads.load_interstitial();  // asking again while one is on its way changes nothing
    }
    EXPECT_EQ(ads.interstitial_status(), "Not ready");
    EXPECT_TRUE(ads.take_notices().empty());
    ads.tick();
    EXPECT_EQ(ads.interstitial_status(), "Ready");
    EXPECT_EQ(types(ads.take_notices()), std::vector<std::string>{"interstitial_load=1"});
    ads.show_interstitial();
    EXPECT_TRUE(ads.covering());
    EXPECT_EQ(ads.interstitial_status(), "Not ready");
    ads.show_interstitial();  // a second request finds nothing
    ads.close();
    ads.close();
    EXPECT_FALSE(ads.covering());
    EXPECT_EQ(types(ads.take_notices()), std::vector<std::string>{"interstitial_closed"});
    for (int i = 0; i < 3 * DemoAds::kLoadFrames; ++i) ads.tick();
    EXPECT_EQ(ads.interstitial_status(), "Not ready");  // the next one comes only when asked for
}

TEST(DemoAds, TheBannerStandsWhereTheAppPutsItScaledOntoTheWindow) {
    WideDisplay device;
    DemoAds ads(device);
    EXPECT_FALSE(ads.banner_on(1280, 720));
    EXPECT_EQ(ads.banner_width(), 0);
    ads.add_banner("unit", 1);
    ads.move_banner(2560 - ads.banner_width(), 1440 - ads.banner_height());
    const auto r = ads.banner_on(1280, 720);  // the window is half the display
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->x, 1120);
    EXPECT_DOUBLE_EQ(r->y, 695);
    EXPECT_DOUBLE_EQ(r->w, 160);
    EXPECT_DOUBLE_EQ(r->h, 25);
    ads.add_banner_at("unit", 35, 0, 0);  // the top, centred
    EXPECT_DOUBLE_EQ(ads.banner_on(2560, 1440)->x, 1120);
    EXPECT_DOUBLE_EQ(ads.banner_on(2560, 1440)->y, 0);
    ads.remove_banner();
    ads.move_banner(10, 10);  // no banner to move
    EXPECT_FALSE(ads.banner_on(1280, 720));
}

}  // namespace
// The advert's own link: asked for once per press; a press on the card closes it too, as a real one.
TEST(DemoAds, APressOnTheAdvertAsksForItsLinkOnce) {
    NullDevice device;
    DemoAds ads(device);
    EXPECT_FALSE(ads.take_click_through());
    ads.add_banner("unit", 1);
    ads.click_through();
    EXPECT_TRUE(ads.take_click_through());
    EXPECT_FALSE(ads.take_click_through());
    ads.load_interstitial();
    for (int i = 0; i < DemoAds::kLoadFrames; ++i) ads.tick();
    ads.show_interstitial();
    ASSERT_TRUE(ads.covering());
    ads.click_through();
    EXPECT_FALSE(ads.covering());
    EXPECT_TRUE(ads.take_click_through());
}

}  // namespace tunas::desktop
