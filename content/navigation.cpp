#include "content/navigation.h"

#include "content/categories.h"

namespace tunas {

namespace {

using S = NavStep;
constexpr S remove_banner{S::remove_banner};
constexpr S interstitial{S::interstitial};
constexpr S stop_sounds{S::stop_sounds};
constexpr S end_app{S::end_app};
constexpr S go(std::string_view screen) {
    return {S::go_to, screen};
}
constexpr S pilihform(int v) {
    return {S::set_pilihform, {}, v};
}

// A quiz button sets `pilihform` and opens the quiz; some show an interstitial, each in its own place.
std::vector<NavStep> quiz_steps(const Category& c) {
    switch (c.quiz.advert) {
        case QuizAdvert::before_pilihform:
            return {interstitial, pilihform(c.code), go(c.quiz_screen)};
        case QuizAdvert::after_pilihform:
            return {pilihform(c.code), interstitial, go(c.quiz_screen)};
        case QuizAdvert::none:
            break;
    }
    return {pilihform(c.code), go(c.quiz_screen)};
}

std::vector<NavButton> build() {
    std::vector<NavButton> rows = {
        {"o_start", "start", {go("rm_main")}, {}},
        // Back from the main menu to the start screen.
        {"o_close_utama1", "back", {go("rm_mulai")}, {}},
        {"o_tulis", "o_tulis", {go("rm_sub_main2")}, {}},
        {"o_menu_lagu", "o_menu_lagu", {go("rm_menu1")}, {}},
        {"object489", "object489", {remove_banner, go("lvlMaster")}, {}},
        // The parents' page of the maker's other apps and the share button.
        {"o_aplikasi", "more_apps", {go("rm_aplikasi")}, {}},

        {"o_close", "home", {remove_banner, interstitial, stop_sounds, go("rm_main")}, {}},
        // Asks for the main menu and then clears pilihform; the change waits for the handler's end.
        {"o_close_1", "home", {interstitial, remove_banner, stop_sounds, go("rm_main"), pilihform(0)}, {}},
        {"o_close_2", "exit", {end_app}, {}},
        {"o_close_iklanlagu", "exit", {end_app}, {}},

        // Back-key listeners that are buttons too.
        {"o_sub_tulis_1", "tulis_huruf", {go("rm_hal_2")}, {remove_banner, interstitial, go("rm_main")}},
        {"o_sub_tulis_2", "tulis_angka", {go("rm_angka_hal_2")}, {}},
    };
    for (const Category& c : categories()) {
        rows.push_back({c.button, c.button, {go(c.menu)}, {}});
        rows.push_back({c.learn_button, "learn", {go(c.learn_screen)}, {}});
        rows.push_back({c.quiz_button, "quiz", quiz_steps(c), {}});
        rows.push_back({c.close_button,
                        "close",
                        c.close_stops_sounds ? std::vector<NavStep>{remove_banner, stop_sounds, go(c.menu)}
                                             : std::vector<NavStep>{remove_banner, go(c.menu)},
                        {}});
    }
    return rows;
}

}  // namespace

const std::vector<NavButton>& nav_buttons() {
    static const std::vector<NavButton> rows = build();
    return rows;
}

}  // namespace tunas
