#include "writing/writing.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "kit/app_state.h"
#include "kit/art.h"

namespace tunas {

namespace {

constexpr std::array<std::string_view, 9> kLetterPages = {"rm_hal_2", "rm_hal_3", "rm_hal_4",
                                                          "rm_hal_5", "rm_hal_6", "rm_hal_7",
                                                          "rm_hal_8", "rm_hal_9", "rm_hal_10"};
constexpr std::array<std::string_view, 5> kNumberPages = {"rm_angka_hal_2", "rm_angka_hal_3",
                                                          "rm_angka_hal_4", "rm_angka_hal_5",
                                                          "rm_angka_hal_6"};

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

class ResetPage : public Entity {
public:
    void on_create(Game& g) override { state(g).hal = 1; }
};

}  // namespace

void register_writing_kinds(Game& g) {
    auto& k = g.kinds();
    k.add("o_next_bel_mem", [] { return std::make_unique<PageButton>(kLetterPages, +1, "next"); });
    k.add("o_prev_bel_mem", [] { return std::make_unique<PageButton>(kLetterPages, -1, "prev"); });
    k.add("o_next_angka", [] { return std::make_unique<PageButton>(kNumberPages, +1, "next"); });
    k.add("o_prev_angka", [] { return std::make_unique<PageButton>(kNumberPages, -1, "prev"); });
    k.add<HomeButton>("o_home_tulis");
    k.add<ResetPage>("o_control_1");
}

}  // namespace tunas
