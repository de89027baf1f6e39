#pragma once
// Writing practice: the tracing pages' pen and its strokes, colour choosers, clear, home, undo and page
// buttons, and the page-number reset on the writing menu.

#include <array>
#include <string>
#include <string_view>

#include "runtime/runtime.h"

namespace tunas {

// The two sets of tracing pages, page 1 first; page n of a set is its screen numbered n + 1.
inline constexpr std::array<std::string_view, 9> kLetterPages = {"rm_hal_2", "rm_hal_3", "rm_hal_4",
                                                                 "rm_hal_5", "rm_hal_6", "rm_hal_7",
                                                                 "rm_hal_8", "rm_hal_9", "rm_hal_10"};
inline constexpr std::array<std::string_view, 5> kNumberPages = {
    "rm_angka_hal_2", "rm_angka_hal_3", "rm_angka_hal_4", "rm_angka_hal_5", "rm_angka_hal_6"};

// The model letters or numbers a page screen shows ("writing/huruf_1"); empty for other screens.
std::string tracing_picture(std::string_view screen);

// The colour choosers, in their order on the page.
inline constexpr std::array<std::string_view, 8> kColourChoosers = {
    "o_pilih_1", "o_pilih_2", "o_pilih_3", "o_pilih_4", "o_pilih_5", "o_pilih_6", "o_pilih_7", "o_pilih_8"};

void register_writing_kinds(Game& g);

}  // namespace tunas
