// Pens, the eraser and the width button, and the operations that show and hide the page's tools.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "colouring/book.h"
#include "colouring/layout.h"

namespace tunas::colouring {

namespace {

class Pen : public Entity {
  public:
    int is_chosen = 0;
    Vec2 home, target, hover, raised;
    double speed = 4;

    void on_create(Game& g) override {
        picture = pen_picture(g);
        layer = 2;
        is_chosen = 0;
        home = target = pos;
        // Each pen starts somewhere below its place and slides up into it.
        pos.y += 100 + 10 * g.random().range(0, 20);
        hover = {home.x, home.y - 20};
        raised = {home.x, home.y - layout::kPenRise};
    }
    // A pen comes to rest up to one step short of its target, on the line toward it.
    void on_frame(Game&) override {
        const double d = distance(pos, target);
        if (d > speed) pos = pos + (target - pos) * (speed / d);
    }
    void on_enter(Game& g) override {
        if (is_chosen) return;
        pens_home(g, true);
        target = hover;
    }
    void on_release_over(Game& g) override {
        if (!visible) return;
        pens_home(g, false);
        is_chosen = 1;
        target = raised;
        state(g).Gpenc = paint_colour(g);
        state(g).Gbucket = 0;
        g.play_sound(kPickSound);
    }
    uint32_t colour(Game& g) { return paint_colour(g); }
    void list_fields(EntityFields& f) const override {
        f.push_back({"is_chosen", double(is_chosen)});
        f.push_back({"sx", home.x});
        f.push_back({"sy", home.y});
        f.push_back({"tx", target.x});
        f.push_back({"ty", target.y});
    }

  protected:
    virtual const Picture* pen_picture(Game& g) { return &art::pens(g); }
    virtual uint32_t paint_colour(Game& g) {
        const auto& pens = state(g).Gpens;
        return frame >= 0 && frame < int(pens.size()) ? pens[size_t(frame)] : state(g).Gpenc;
    }
};

// Paints white: it covers what lies beneath the paper rather than making it transparent.
class Eraser : public Pen {
  protected:
    const Picture* pen_picture(Game& g) override { return &art::eraser(g); }
    uint32_t paint_colour(Game& g) override { return state(g).Geraser_color; }
};

class WidthButton : public Entity {
  public:
    double fade = 1;

    void on_create(Game& g) override {
        picture = &art::width_button(g);
        layer = 3;
        layout::fit(*this);
        fade = 1;
    }
    // 14, 26, 42, 10, 14, ... from the start; values reached with the wheel join the cycle.
    void on_tap(Game& g) override {
        AppState& s = state(g);
        if (s.Gpenw < s.Gpenwb)
            s.Gpenw = s.Gpenwb;
        else if (s.Gpenw < 26)
            s.Gpenw += 12;
        else if (s.Gpenw < 42)
            s.Gpenw = 42;
        else
            s.Gpenw = 10;
        fade = 1;
    }
    void on_draw(Game& g, Canvas& c) override {
        const AppState& s = state(g);
        DrawOptions o;
        o.scale_x = scale_x, o.scale_y = scale_y;
        c.draw_picture(*picture, 1, pos, o);
        c.fill_disc(pos, 0.5 * s.Gpenw, from_colour_number(s.Gpenc));
        if (fade <= 0.15) return;
        if (const Font* f = art::font(g)) {
            TextStyle st = number_style({128, 128, 128, 255});
            st.opacity = fade;
            c.draw_text(*f, std::to_string(s.Gpenw), {pos.x, pos.y - 25}, st);
        }
        fade *= 0.99;
    }
    void list_fields(EntityFields& f) const override { f.push_back({"fade", fade}); }
};

void set_visible(Game& g, std::string_view kind, bool on) {
    for (Entity* e : g.all(kind)) e->visible = on;
}

}  // namespace

std::vector<Entity*> all_pens(Game& g) {
    std::vector<Entity*> out = g.all("Pen");
    for (Entity* e : g.all("Eraser")) out.push_back(e);
    return out;
}

void pens_home(Game& g, bool only_unchosen) {
    for (Entity* e : all_pens(g)) {
        auto* p = static_cast<Pen*>(e);
        if (only_unchosen && p->is_chosen) continue;
        p->is_chosen = 0;
        p->target = p->home;
    }
}

void raise_pen_of(Game& g, uint32_t colour) {
    const Rgba want = from_colour_number(colour);
    auto far = [&](Pen* p) {
        const Rgba c = from_colour_number(p->colour(g));
        return std::abs(c.r - want.r) + std::abs(c.g - want.g) + std::abs(c.b - want.b);
    };
    Pen* best = nullptr;
    for (Entity* e : all_pens(g))
        if (auto* p = static_cast<Pen*>(e); !best || far(p) < far(best)) best = p;
    if (!best) return;
    pens_home(g, false);
    best->is_chosen = 1;
    best->pos = best->target = best->raised;
}

void show_width_number(Game& g) {
    for (Entity* e : g.all("HUD_penw")) static_cast<WidthButton*>(e)->fade = 1;
}

void show_tools(Game& g, std::string_view which, int show) {
    if (which == "BUCKET") set_visible(g, "Bucket_Colors", show == 1);
    if (which == "PEN") {
        for (Entity* e : all_pens(g)) e->visible = show == 1;
    }
}

void show_bucket_as_ready(Game& g);

void show_page_controls(Game& g, int flag) {
    if (flag != 0 && flag != 1) return;
    set_visible(g, "HUDbtn_back", flag == 1);
    set_visible(g, "HUDbtn_print", flag == 1);
    set_visible(g, "HUDbtn_exit", flag == 1);
    set_visible(g, "HUD_penw", flag == 1);
    for (Entity* e : all_pens(g)) e->visible = flag == 1;
    set_visible(g, "Bucket", flag == 1);
    if (flag == 1) return;
    set_visible(g, "Bucket_Colors", false);
    state(g).Gbucket = 0;
    show_bucket_as_ready(g);
}

void register_tool_kinds(Game& g) {
    g.kinds().add<Pen>("Pen");
    g.kinds().add<Eraser>("Eraser");
    g.kinds().add<WidthButton>("HUD_penw");
}

}  // namespace tunas::colouring
