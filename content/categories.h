#pragma once
// The nine learning categories and the names that tie each one's menu, learning screen and quiz together.

#include <array>
#include <string_view>

namespace tunas {

struct Category {
    int code;  // what `pilihform` carries for its quiz
    std::string_view key;  // the word the category's pictures and backdrop are filed under
    std::string_view button;
    std::string_view menu;
    std::string_view learn_button;
    std::string_view learn_screen;
    std::string_view quiz_button;
    std::string_view quiz_screen;
    std::string_view close_button;
};

// In the order of their codes, 1 to 9.
inline constexpr std::array<Category, 9> kCategories = {{
    {1, "huruf", "o_huruf", "rm_sub_main_huruf", "o_judul_1_huruf", "rm_huruf_manual", "o_judul_2_huruf",
     "rm_huruf_tanya", "o_close_huruf"},
    {2, "hijaiyah", "o_hijaiyah", "rm_sub_main_hijaiyah", "o_judul_1_hijaiyah", "rm_hijaiyah_manual",
     "o_judul_2_hijaiyah", "rm_hijaiyah_tanya", "o_close_hijaiyah"},
    {3, "angka", "o_angka", "rm_sub_main_angka", "o_judul_1_angka", "rm_angka_manual", "o_judul_2_angka",
     "rm_angka_tanya", "o_close_angka"},
    {4, "bentuk", "o_bentuk", "rm_sub_main_bentuk", "o_judul_1_bentuk", "rm_bentuk_manual",
     "o_judul_2_bentuk", "rm_bentuk_tanya", "o_close_bentuk"},
    {5, "warna", "o_warna", "rm_sub_main_warna", "o_judul_1_warna", "rm_warna_manual", "o_judul_2_warna",
     "rm_warna_tanya", "o_close_warna"},
    {6, "buah", "o_buah", "rm_sub_main_buah", "o_judul_1_buah", "rm_buah_manual", "o_judul_2_buah",
     "rm_buah_tanya", "o_close_buah"},
    {7, "hewan", "o_hewan", "rm_sub_main_hewan", "o_judul_1_hewan", "rm_hewan_manual", "o_judul_2_hewan",
     "rm_hewan_tanya", "o_close_hewan"},
    {8, "kendaraan", "o_kendaraan", "rm_sub_main_transport", "o_judul_1_kendaraan", "rm_transport_manual",
     "o_judul_2_kendaraan", "rm_transport_tanya", "o_close_transport"},
    {9, "musik", "o_musik", "rm_sub_main_musik", "o_judul_1_musik", "rm_musik_manual", "o_judul_2_musik",
     "rm_musik_tanya", "o_close_musik"},
}};

// The category of a `pilihform` code, or nullptr.
constexpr const Category* category_by_code(int code) {
    return code >= 1 && code <= 9 ? &kCategories[size_t(code - 1)] : nullptr;
}

}  // namespace tunas
