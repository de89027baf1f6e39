#include "content/navigation.h"

#include "content/categories.h"

namespace tunas {

namespace {

using S = NavStep;
constexpr S remove_banner{S::remove_banner};
constexpr S interstitial{S::interstitial};
constexpr S stop_sounds{S::stop_sounds};
constexpr S end_app{S::end_app};
constexpr S go(std::string_view screen) { return {S::go_to, screen}; }
constexpr S pilihform(int v) { return {S::set_pilihform, {}, v}; }

std::vector<NavButton> build() {
    std::vector<NavButton> rows = {
        {"o_start", "start", {go("rm_main")}, {}},
        // Back from the main menu to the start screen.
        {"o_close_utama1", "back", {go("rm_mulai")}, {}},
        {"o_tulis", "o_tulis", {go("rm_sub_main2")}, {}},
        {"o_menu_lagu", "o_menu_lagu", {go("rm_menu1")}, {}},
        {"object489", "object489", {remove_banner, go("lvlMaster")}, {}},

        // Quiz buttons: five of the nine show an interstitial, each in its own place among the steps.
        {"o_judul_2_huruf", "quiz", {pilihform(1), go("rm_huruf_tanya")}, {}},
        {"o_judul_2_hijaiyah", "quiz", {interstitial, pilihform(2), go("rm_hijaiyah_tanya")}, {}},
        {"o_judul_2_angka", "quiz", {pilihform(3), go("rm_angka_tanya")}, {}},
        {"o_judul_2_bentuk", "quiz", {interstitial, pilihform(4), go("rm_bentuk_tanya")}, {}},
        {"o_judul_2_warna", "quiz", {pilihform(5), go("rm_warna_tanya")}, {}},
        {"o_judul_2_buah", "quiz", {interstitial, pilihform(6), go("rm_buah_tanya")}, {}},
        {"o_judul_2_hewan", "quiz", {pilihform(7), interstitial, go("rm_hewan_tanya")}, {}},
        {"o_judul_2_kendaraan", "quiz", {pilihform(8), go("rm_transport_tanya")}, {}},
        {"o_judul_2_musik", "quiz", {interstitial, pilihform(9), go("rm_musik_tanya")}, {}},

        {"o_close", "home", {remove_banner, interstitial, stop_sounds, go("rm_main")}, {}},
        // Asks for the main menu and then clears pilihform; the change waits for the handler's end.
        {"o_close_1", "home", {interstitial, remove_banner, stop_sounds, go("rm_main"), pilihform(0)}, {}},
        {"o_close_2", "exit", {end_app}, {}},
        {"o_close_iklanlagu", "exit", {end_app}, {}},

        // Back-key listeners that are buttons too.
        {"o_sub_tulis_1", "tulis_huruf", {go("rm_hal_2")}, {remove_banner, interstitial, go("rm_main")}},
        {"o_sub_tulis_2", "tulis_angka", {go("rm_angka_hal_2")}, {}},
    };
    for (const Category& c : kCategories) {
        rows.push_back({c.button, c.button, {go(c.menu)}, {}});
        rows.push_back({c.learn_button, "learn", {go(c.learn_screen)}, {}});
        // The numbers and fruit close buttons also cut off a word still being spoken.
        const bool stops = c.key == "angka" || c.key == "buah";
        rows.push_back({c.close_button, "close",
                        stops ? std::vector<NavStep>{remove_banner, stop_sounds, go(c.menu)}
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

const NavButton* find_nav_button(std::string_view kind) {
    for (const NavButton& b : nav_buttons())
        if (b.kind == kind) return &b;
    return nullptr;
}

}  // namespace tunas
