#include "ads/ads.h"

#include <string>

#include "kit/adverts.h"
#include "kit/app_state.h"

namespace tunas {

namespace {

std::string setting(const Game& g, std::string_view key) {
    return g.settings().get(std::string(key)).value_or("");
}

bool on_phone(Game& g) {
    const OsType os = g.device().os();
    return os == OsType::android || os == OsType::ios;
}

// What both interstitial entities share: ask for one as the screen opens, note when one is ready, and
// show it once as the screen ends.
struct InterstitialRequest {
    std::string interstitial_id;
    std::string app_id;
    int interstitial_loaded = 0;

    void start(Game& g) {
        interstitial_id = setting(g, kInterstitialUnitSetting);
        app_id = setting(g, kAdAppSetting);
        g.ads().init(interstitial_id, app_id);
        g.ads().load_interstitial();
        interstitial_loaded = 0;
    }
    void check(Game& g) {
        if (g.ads().interstitial_status() == "Ready" && interstitial_loaded != 1) interstitial_loaded = 1;
    }
    // Cleared before the show, so one screen visit shows at most one.
    // A show the cap holds back leaves the flag as it is: the advert stays ready for a later screen end.
    void show(Game& g) {
        if (interstitial_loaded != 1 || !interstitial_allowed(g)) return;
        interstitial_loaded = 0;
        g.ads().show_interstitial();
        interstitial_shown(g);
    }
    void hear(Game& g, const AdNotice& n, bool asks_again_after_close) {
        if (n.number("id") != kAdNoticeSource) return;
        const std::string type = n.text("type");
        if (type == "interstitial_load" && n.number("loaded") == 1) interstitial_loaded = 1;
        if (type == "interstitial_closed" && asks_again_after_close) g.ads().load_interstitial();
    }
};

// `o_inter`: after the child closes an interstitial it asks for the next one at once.
class Interstitial : public Entity {
  public:
    void on_create(Game& g) override { request_.start(g); }
    void on_frame(Game& g) override { request_.check(g); }
    void on_screen_end(Game& g) override { request_.show(g); }
    void on_ad_notice(Game& g, const AdNotice& n) override { request_.hear(g, n, true); }
    void list_fields(EntityFields& out) const override {
        out.push_back({"interstitial_loaded", double(request_.interstitial_loaded)});
    }

  private:
    InterstitialRequest request_;
};

// `o_ads`: the banner, its bottom-right corner on the display's bottom-right corner.
class BottomBanner : public Entity {
  public:
    void on_create(Game& g) override {
        AppState& s = state(g);
        s.BANNER_ID = setting(g, kBannerUnitSetting);
        g.ads().init(s.BANNER_ID, std::nullopt);
        g.ads().add_banner(s.BANNER_ID, 1);
        place(g);
    }
    // Timer 0 puts the banner in its corner again: an SDK may give the banner its final size only once
    // it has loaded, a few frames after it was added.
    void on_timer(Game& g, int timer) override {
        if (timer == 0) place(g);
    }

  private:
    static void place(Game& g) {
        const double x = g.device().display_width() - g.ads().banner_width();
        const double y = g.device().display_height() - g.ads().banner_height();
        g.ads().move_banner(x, y);
    }
};

// `o_inter1`: an interstitial entity whose parent kind is the banner `o_ads`. On a phone it first brings
// the banner (its parent's creation) and asks for an interstitial an extra time, and three frames later
// its parent's timer puts the banner in its corner again; elsewhere there is no banner to bring. It does
// not ask again after an interstitial was closed, so a screen holding it shows one advert at most.
class InterstitialWithBanner : public BottomBanner {
  public:
    void on_create(Game& g) override {
        if (on_phone(g)) {
            BottomBanner::on_create(g);
            g.ads().load_interstitial();
            set_timer(0, 3);
        }
        request_.start(g);
    }
    void on_frame(Game& g) override { request_.check(g); }
    void on_screen_end(Game& g) override { request_.show(g); }
    void on_ad_notice(Game& g, const AdNotice& n) override { request_.hear(g, n, false); }
    void list_fields(EntityFields& out) const override {
        out.push_back({"interstitial_loaded", double(request_.interstitial_loaded)});
    }

  private:
    InterstitialRequest request_;
};

// `o_ads_atas`: the banner at the top; the SDK was set up by an entity before it.
class TopBanner : public Entity {
  public:
    void on_create(Game& g) override {
        banner_id_ = setting(g, kBannerUnitSetting);
        g.ads().add_banner_at(banner_id_, 35, 0, 0);
    }

  private:
    std::string banner_id_;
};

// `o_no_banner`: screens where the child draws with a finger (the tracing pages) take the banner away
// as they open, however they were reached, so no stroke ends on an advert.
class NoBanner : public Entity {
  public:
    void on_create(Game& g) override { g.ads().remove_banner(); }
};

// `o_banner_off_play`: screens whose cards, answers or buttons leave no corner free for the banner take
// it away as they open when `banner_off_play` is on; it comes back where a menu places it again.
class BannerOffPlay : public Entity {
  public:
    void on_create(Game& g) override {
        if (switch_setting(g, kBannerOffPlaySetting, "it stays on")) g.ads().remove_banner();
    }
};

}  // namespace

void register_ad_kinds(Game& g) {
    // Unreadable values are reported as the app starts, not first when they are used.
    switch_setting(g, kBannerOffPlaySetting, "it stays on");
    interstitial_gap(g);
    g.kinds().add<Interstitial>("o_inter");
    g.kinds().add<InterstitialWithBanner>("o_inter1");
    g.kinds().add<BottomBanner>("o_ads");
    g.kinds().add<TopBanner>("o_ads_atas");
    g.kinds().add<NoBanner>("o_no_banner");
    g.kinds().add<BannerOffPlay>("o_banner_off_play");
}

}  // namespace tunas
