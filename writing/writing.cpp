#include "writing/writing.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "kit/app_state.h"
#include "kit/art.h"
#include "writing/pen.h"

namespace tunas {

namespace {

// The colour number each chooser gives new strokes, in the order of kColourChoosers.
constexpr std::array<uint32_t, kColourChoosers.size()> kChooserColours = {
    colour_number(255, 0, 0),   colour_number(0, 0, 255),    colour_number(0, 128, 0),
    colour_number(255, 255, 0), colour_number(255, 160, 64), colour_number(255, 0, 255),
    colour_number(0, 0, 0),     colour_number(0, 255, 0)};
static_assert(kChooserColours[1] == 16711680 && kChooserColours[4] == 4235519);

// How far the chosen crayon stands out of the row.
constexpr double kChosenLift = 14;

// Turns the page by `step` within one set of pages. The target comes from `hal` alone: both sets share
// it, so a page number left over from the other set is clamped first and opens nothing until it fits.
class PageButton : public Entity {
  public:
    PageButton(std::span<const std::string_view> pages, int step, std::string_view art)
        : pages_(pages), step_(step), art_(art) {}
    void on_create(Game& g) override { picture = &ui_picture(g, art_); }
    void on_tap(Game& g) override {
        int& hal = state(g).hal;
        const int last = int(pages_.size());
        hal = step_ > 0 ? std::min(hal + 1, last) : std::max(hal - 1, 1);
        const int lowest = step_ > 0 ? 2 : 1;
        if (hal >= lowest && hal <= last) g.go_to_screen(pages_[size_t(hal - 1)]);
    }
    // The next-page button also carries the back key: back to the writing menu.
    void on_frame(Game& g) override {
        if (step_ > 0 && g.back_pressed()) g.go_to_screen("rm_sub_main2");
    }

  private:
    std::span<const std::string_view> pages_;
    int step_;
    std::string_view art_;
};

class HomeButton : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "home"); }
    void on_tap(Game& g) override { g.go_to_screen("rm_sub_main2"); }
};

// The white crayon tinted once per colour: a tinted draw every frame would cost more than the page.
const Picture& crayon(Game& g, uint32_t colour) {
    const std::string name = "writing/crayon_" + std::to_string(colour);
    if (g.has_picture(name)) return g.picture(name);
    const Picture& white = ui_picture(g, "pen_colour");
    if (white.frames.empty()) return white;
    Surface tinted(white.width(), white.height());
    Canvas c(tinted);
    c.draw_picture(white, 0, white.origin, {.tint = from_colour_number(colour)});
    g.define_picture(name, Picture::single(std::move(tinted), white.origin));
    return g.picture(name);
}

// A crayon of its colour; the one whose colour new strokes take stands out of the row.
class ColourChooser : public Entity {
  public:
    explicit ColourChooser(uint32_t colour) : colour_(colour) {}
    void on_create(Game& g) override { picture = &crayon(g, colour_); }
    void on_tap(Game& g) override { state(g).colour = colour_; }
    void on_draw(Game& g, Canvas& c) override {
        const double lift = state(g).colour == colour_ ? kChosenLift : 0;
        c.draw_picture(*picture, 0, {pos.x, pos.y - lift});
    }

  private:
    uint32_t colour_;
};

// Wipes the page, and the pen starts it again in black. With "tracing_clear_undo = 1" the strokes wiped
// come back with one undo; without it the page opens afresh and nothing wiped comes back.
class ClearButton : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "clear"); }
    void on_tap(Game& g) override {
        if (g.settings().get("tracing_clear_undo") != "1") return g.restart_screen();
        clear_tracing(g);
        state(g).colour = 0;
        state(g).width = 6;
    }
};

class ResetPage : public Entity {
  public:
    void on_create(Game& g) override { state(g).hal = 1; }
};

}  // namespace

std::string tracing_picture(std::string_view screen) {
    for (size_t i = 0; i < kLetterPages.size(); ++i)
        if (kLetterPages[i] == screen) return "writing/huruf_" + std::to_string(i + 1);
    for (size_t i = 0; i < kNumberPages.size(); ++i)
        if (kNumberPages[i] == screen) return "writing/angka_" + std::to_string(i + 1);
    return {};
}

void register_writing_kinds(Game& g) {
    auto& k = g.kinds();
    k.add("o_next_bel_mem", [] { return std::make_unique<PageButton>(kLetterPages, +1, "next"); });
    k.add("o_prev_bel_mem", [] { return std::make_unique<PageButton>(kLetterPages, -1, "prev"); });
    k.add("o_next_angka", [] { return std::make_unique<PageButton>(kNumberPages, +1, "next"); });
    k.add("o_prev_angka", [] { return std::make_unique<PageButton>(kNumberPages, -1, "prev"); });
    k.add<HomeButton>("o_home_tulis");
    k.add<ClearButton>("o_hapus");
    for (size_t i = 0; i < kColourChoosers.size(); ++i) {
        const uint32_t colour = kChooserColours[i];
        k.add(std::string(kColourChoosers[i]), [colour] { return std::make_unique<ColourChooser>(colour); });
    }
    register_pen_kinds(g);
    k.add<ResetPage>("o_control_1");
}

}  // namespace tunas
