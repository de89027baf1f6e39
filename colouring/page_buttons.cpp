// The outline over the paint, and the page's print, back and exit buttons.
#include "colouring/book.h"
#include "colouring/layout.h"
#include "colouring/paper.h"
#include "kit/art.h"
#include "runtime/image_file.h"
#include "runtime/outside_picture.h"

namespace tunas::colouring {

namespace {

constexpr const char* kLaunchPicture = "colouring/launch_picture";
// Hidden from the print preview until the print is over; the back and print buttons go out of sight, the
// pens are hidden, and undo stands aside by itself.
constexpr std::string_view kPreviewHidden[] = {"HUD_penw", "HUDbtn_clear", "Bucket", "Bucket_Colors"};
constexpr const char* kLaunchBackdrop = "colouring/launch_backdrop";

// What the page shows while a named picture cannot be shown: a plain sheet with a soft frame.
Picture placeholder(Game& g) {
    Surface s(g.screen().width, g.screen().height);
    Canvas c(s);
    c.set_smooth_shapes(true);
    // The white sheet lies 6 pixels inside the grey one on each side, and the rim left between
    // them is the frame.
    c.fill_round_rect({40, 20, s.width() - 160.0, 520}, 30, {200, 200, 200, 255});
    c.fill_round_rect({46, 26, s.width() - 172.0, 508}, 25, {255, 255, 255, 255});
    return Picture::single(std::move(s));
}

class Outline : public Entity {
  public:
    bool has_picture = true;
    // The pictures named by the launch parameters, read off the frame's thread; the placeholder shows
    // meanwhile.
    OutsidePicture named_picture, named_backdrop;

    void on_create(Game& g) override {
        pos = {0, 0};
        frame = state(g).Gtgdraw;
        layer = 1;
        lay_on_paper(g);
    }
    void on_screen_start(Game& g) override {
        if (state(g).Gconfig_parameter == 0) return;
        if (auto file = launch_parameter(g, 1, "i=")) {
            g.define_picture(kLaunchPicture, placeholder(g));
            g.set_backdrop_picture(1, kLaunchPicture);
            named_picture = OutsidePicture(g, *file);
            has_picture = false;
            lay_on_paper(g);
        }
        if (auto file = launch_parameter(g, 2, "p=")) named_backdrop = OutsidePicture(g, *file);
        on_frame(g);
    }
    // A picture that arrives is laid on the paper at once (the paper composes its backdrops then).
    void on_frame(Game& g) override {
        bool arrived = false;
        if (named_picture.ready())
            if (auto image = named_picture.take(g)) {
                g.define_picture(kLaunchPicture, Picture::single(*image));
                arrived = true;
            }
        if (named_backdrop.ready())
            if (auto image = named_backdrop.take(g)) {
                g.define_picture(kLaunchBackdrop, Picture::single(*image));
                g.set_backdrop_picture(0, kLaunchBackdrop);
                arrived = true;
            }
        if (arrived) lay_on_paper(g);
    }
    bool pictures_on_their_way() const { return named_picture.pending() || named_backdrop.pending(); }
    void on_key_press(Game& g, int code) override {
        if (state(g).Glog != 1 || (code != 'S' && code != key::space)) return;
        visible = !visible;
        lay_on_paper(g);
    }
    // The paper shows the outline over its paint; the overlay itself draws nothing.
    void on_draw(Game&, Canvas&) override {}

  private:
    // Here frame is the number of the book picture, not an index into its frames, so the outline
    // is frame 0 of that picture. The paper gets nullptr when the outline is hidden, empty or
    // replaced by a launch picture. Without a paper nothing happens.
    void lay_on_paper(Game& g) {
        const Picture& p = art::page(g, frame);
        if (Paper* paper = find_paper(g))
            paper->paper().set_outline(g,
                                       has_picture && visible && !p.frames.empty() ? &p.frames[0] : nullptr);
    }
};

class PrintButton : public Entity {
  public:
    // 0 is idle and 1 is pressed. A tap arms the button, a release over it starts the preview, and
    // a release anywhere disarms it.
    int mode = 0;
    // The place to return to after printing, since preview moves the button off the screen.
    Vec2 home;

    void on_create(Game& g) override {
        picture = &ui_picture(g, "print");
        layout::fit(*this);
        mode = 0;
        home = pos;
        layer = 3;
    }
    void on_tap(Game&) override {
        if (visible && mode == 0) mode = 1;
    }
    void on_release_over(Game& g) override {
        if (!visible || mode != 1) return;
        mode = 0;
        if (state(g).GOP_html5 == 1) {
            g.play_sound(kPrintSound);
            preview(g);
        }
    }
    void on_release_anywhere(Game&) override {
        if (mode == 1) mode = 0;
    }
    void on_timer(Game& g, int t) override {
        if (t == 5) {
            state(g).GOP_printing = 1;
            fit_window(g, 0);
            show_page_controls(g, 0);
            set_timer(6, kFrameRate / 10);
        } else if (t == 6) {
            config_value(g, "printPage");
            back_from_print(g);
        }
    }
    void on_press_anywhere(Game& g) override {
        if (state(g).GOP_printing == 1) back_from_print(g);
    }
    void list_fields(EntityFields& f) const override { f.push_back({"mode", double(mode)}); }

  private:
    // A second of the page as it will print: no pens, the strip at the bottom, the buttons out of sight,
    // every other control hidden.
    void preview(Game& g) {
        show_tools(g, "PEN", 0);
        for (std::string_view kind : kPreviewHidden)
            for (Entity* e : g.all(kind)) e->visible = false;
        g.create("HUD_logo_underline", {0, 628});
        const double away = g.screen().height + 500;
        for (Entity* back : g.all("HUDbtn_back")) {
            const double w = back->picture ? back->picture->width() : 0;
            back->pos = {pos.x - w, away};
        }
        pos.y = away;
        set_timer(5, kFrameRate);
    }
};

class BackButton : public Entity {
  public:
    Vec2 home;
    // Only tested for being empty: on_tap leads to rm_main when it holds text and to lvlMain
    // otherwise.
    std::string url;

    void on_create(Game& g) override {
        picture = &ui_picture(g, "back");
        layout::fit(*this);
        home = pos;
        layer = 3;
        if (config_value(g, "parameter_mode").whole() == 0) return;
        url = config_value(g, "parameter_back_button").str();
        if (url.empty()) g.destroy(*this);
    }
    void on_tap(Game& g) override {
        if (!visible) return;
        g.go_to_screen(url.empty() ? "lvlMain" : "rm_main");
    }
};

class ExitButton : public Entity {
  public:
    void on_create(Game& g) override {
        picture = &ui_picture(g, "exit");
        layout::fit(*this);
        layer = 3;
        if (state(g).GOP_android != 1) g.destroy(*this);
    }
    void on_tap(Game& g) override { g.end_app(); }
};

// Lives only for a print: preview creates it and PRINT_back destroys it.
class Underline : public Entity {
  public:
    void on_create(Game& g) override {
        picture = &art::underline(g);
        layer = 2;
    }
};

// A place for a page decoration that the pre-scan must not read; the page carries none.
class PapaButton : public Entity {};

class LogText : public Entity {
  public:
    std::string message = "log";
    void on_draw(Game& g, Canvas& c) override {
        if (const Font* f = art::font(g)) c.draw_text(*f, message, pos, TextStyle{});
    }
};

}  // namespace

void back_from_print(Game& g) {
    for (Entity* e : g.all("HUDbtn_print")) {
        auto* print = static_cast<PrintButton*>(e);
        AppState& s = state(g);
        s.GOP_printing = 0;
        show_page_controls(g, 1);
        for (std::string_view kind : {"HUD_penw", "HUDbtn_clear"})
            for (Entity* e : g.all(kind)) e->visible = true;
        raise_pen_of(g, s.Gpenc);
        s.Gobw = s.Gobh = 0;
        g.destroy_all("HUD_logo_underline");
        for (Entity* b : g.all("HUDbtn_back")) b->pos = static_cast<BackButton*>(b)->home;
        print->pos.y = print->home.y;
    }
}

bool launch_pictures_on_their_way(Game& g) {
    const auto* outline = dynamic_cast<const Outline*>(g.first("DrawFull"));
    return outline && outline->pictures_on_their_way();
}

// The casts in PRINT_back rely on HUDbtn_print and HUDbtn_back being registered with these
// classes.
void register_page_button_kinds(Game& g) {
    g.kinds().add<Outline>("DrawFull");
    g.kinds().add<PrintButton>("HUDbtn_print");
    g.kinds().add<BackButton>("HUDbtn_back");
    g.kinds().add<ExitButton>("HUDbtn_exit");
    g.kinds().add<Underline>("HUD_logo_underline");
    g.kinds().add<PapaButton>("HUDbtn_PAPA");
    g.kinds().add<LogText>("Controller_Log");
}

}  // namespace tunas::colouring
