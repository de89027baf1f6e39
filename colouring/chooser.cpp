// The picture choice: picture buttons laid out by the paged or the random chooser, and the page arrows.
#include <algorithm>
#include <cstdio>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "colouring/book.h"
#include "colouring/colouring.h"
#include "colouring/keep.h"
#include "runtime/number_text.h"

namespace tunas::colouring {

int paged_picture(int place, int page) {
    int n = place + kChooserRows * page;
    if (n < 0) n += kPictureCount;
    if (n > kPictureCount - 1) n -= kPictureCount;
    return n;
}

namespace {

class PictureButton : public Entity {
  public:
    int picture_no = -1;
    int place = 0;

    void on_create(Game& g) override { picture = &art::level_button(g); }
    // The kept paintings of every button are read on helper threads at once, and each is taken before its
    // button is first drawn.
    void on_screen_start(Game& g) override { start_all(g); }
    void on_frame(Game& g) override {
        start_all(g);
        if (making_.valid()) take(g, making_.get());
    }
    void on_screen_end(Game& g) override {
        if (making_.valid()) making_.wait();
        if (!card_.empty()) g.forget_picture(card_);
    }
    void on_tap(Game& g) override {
        for (Entity* e : g.all("HUD_btnLevel")) e->scale_x = e->scale_y = 1;
        scale_x = scale_y = 0.975;
    }
    // Only a press that began on this button opens its picture.
    void on_release_over(Game& g) override {
        if (scale_x >= 1) return;
        state(g).Gtgdraw = picture_no;
        g.go_to_screen("lvl1");
    }
    void on_release_anywhere(Game& g) override {
        for (Entity* e : g.all("HUD_btnLevel")) e->scale_x = e->scale_y = 1;
    }
    void on_draw(Game& g, Canvas& c) override {
        const DrawOptions look{scale_x, scale_y, 0, {255, 255, 255, 255}, 1};
        if (!card_.empty() && picture_no == shown_) return c.draw_picture(g.picture(card_), 0, pos, look);
        const Picture& thumbs = art::thumbnails(g);
        if (picture_no < 0 || picture_no >= thumbs.frame_count()) return;
        c.draw_picture(thumbs, picture_no, pos, look);
    }
    void list_fields(EntityFields& f) const override {
        f.push_back({"picture_no", double(picture_no)});
        f.push_back({"place", double(place)});
        f.push_back({"painted", card_.empty() ? 0.0 : 1.0});
    }

  private:
    struct Made {
        bool unusable = false;
        std::optional<Picture> card;
    };
    static void start_all(Game& g) {
        for (Entity* e : g.all("HUD_btnLevel")) {
            auto* b = static_cast<PictureButton*>(e);
            if (b->picture_no != b->shown_) b->start(g);
        }
    }
    // A picture coloured before shows its painting under the outline, so a child finds the one she was
    // colouring; one never painted (or started again) shows its plain card.
    void start(Game& g) {
        if (making_.valid()) making_.wait();
        shown_ = picture_no;
        if (!card_.empty()) g.forget_picture(std::exchange(card_, {}));
        g.finish_keeping();  // a painting saved as its page was left is read as it now is
        auto bytes = kept_bytes(g, picture_no);
        if (!bytes) return;
        const Picture* outline = &art::page(g, picture_no);
        auto make = [bytes = std::move(*bytes), outline] {
            Made m;
            const auto painting = decode_kept(bytes);
            m.unusable = !painting;
            if (painting && any_paint(*painting)) m.card = art::painted_card(*outline, *painting);
            return m;
        };
        if (g.helper_threads() > 0) making_ = on_helper_thread(make);
        if (!making_.valid()) take(g, make());
    }
    void take(Game& g, Made m) {
        if (m.unusable) set_aside_painting(g, shown_);
        if (!m.card) return;
        char name[40];
        std::snprintf(name, sizeof name, "colouring/painted_card_%llu",
                      static_cast<unsigned long long>(id()));
        card_ = name;
        g.define_picture(card_, std::move(*m.card));
    }
    static bool any_paint(const Surface& s) {
        const Pixel* p = s.data();
        return std::any_of(p, p + size_t(s.width()) * size_t(s.height()), [](Pixel px) { return px >> 24; });
    }

    std::future<Made> making_;
    int shown_ = -2;
    std::string card_;
};

PictureButton* make_button(Game& g, Vec2 at) {
    return static_cast<PictureButton*>(g.create("HUD_btnLevel", at));
}

class PagedChooser : public Entity {
  public:
    void on_create(Game& g) override {
        AppState& s = state(g);
        if (s.Gconfig_parameter != 0) {
            s.Gconfig_bucket = 0;
            g.go_to_screen("lvl1");
        }
        const Picture& b = art::level_button(g);
        const double w = b.width(), h = b.height();
        for (int i = 0; i < kChooserRows; ++i)
            for (int j = 0; j < kChooserColumns; ++j)
                if (PictureButton* p = make_button(g, {237 + j * w, 310 + i * (h + 16)})) {
                    p->place = kChooserRows * j + i;
                    p->picture_no = paged_picture(p->place, s.Gtgpage);
                }
    }
};

class RandomChooser : public Entity {
  public:
    void on_create(Game& g) override {
        const Picture& b = art::level_button(g);
        const double w = b.width(), h = b.height();
        g.random().reseed(g.ui_random().next());
        const int count = state(g).Gdrawno;
        std::vector<bool> taken(size_t(std::max(count, 0)), false);
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                int k = g.random().range(0, count - 1);
                if (k >= 0 && k < count && taken[size_t(k)]) {
                    k = -1;
                    for (int f = 0; f < count && k < 0; ++f)
                        if (!taken[size_t(f)]) k = f;
                }
                if (k < 0 || k >= count) continue;
                taken[size_t(k)] = true;
                if (PictureButton* p = make_button(g, {248 + j * (w + 16), 310 + i * (h + 16)}))
                    p->picture_no = k;
            }
    }
    // "mde=N" in the first launch parameter sets the bucket mode; anything but a bucket mode is ignored.
    void on_screen_start(Game& g) override {
        const auto text = launch_parameter(g, 1, "mde=");
        if (!text) return;
        const auto mode = read_whole(*text, 0, 1'000'000);
        if (mode && is_bucket_mode(*mode))
            state(g).Gconfig_bucket = int(*mode);
        else
            g.report("mde=: no such fill bucket, so the bucket stays as it was");
    }
};

class PageArrow : public Entity {
  public:
    int side = 1;

    void on_create(Game& g) override {
        picture = &art::arrow(g);
        side = pos.x < g.screen().width / 2.0 ? -1 : 1;
        scale_x = side;
    }
    void on_frame(Game& g) override {
        if (!g.back_pressed()) return;
        g.ads().remove_banner();
        g.go_to_screen("rm_main");
    }
    void on_tap(Game& g) override { turn(g); }
    void on_key_press(Game& g, int code) override {
        if ((code == key::right && side == 1) || (code == key::left && side == -1)) turn(g);
    }
    void on_release_anywhere(Game&) override { frame = 0; }
    void on_key_release(Game&) override { frame = 0; }
    void list_fields(EntityFields& f) const override { f.push_back({"side", double(side)}); }

  private:
    void turn(Game& g) {
        for (Entity* e : g.all("HUD_btnMapNext")) e->frame = 0;
        frame = 1;
        int& page = state(g).Gtgpage;
        page += side;
        if (page % kPageTurns == 0) page = 0;
        for (Entity* e : g.all("HUD_btnLevel")) {
            auto* b = static_cast<PictureButton*>(e);
            b->picture_no = paged_picture(b->place, page);
        }
    }
};

}  // namespace

void register_chooser_kinds(Game& g) {
    g.kinds().add<PagedChooser>("Controller_Map");
    g.kinds().add<RandomChooser>("Controller_Map_Random");
    g.kinds().add<PictureButton>("HUD_btnLevel");
    g.kinds().add<PageArrow>("HUD_btnMapNext");
}

}  // namespace tunas::colouring
