#pragma once
// The store links: one row per link button, each with the setting that holds its store address and the
// app whose store page it opens when that setting is not given. `o_sub_2` opens the app's own page,
// which the share button's text carries too.

#include <array>
#include <string>
#include <string_view>

#include "runtime/canvas.h"
#include "runtime/services.h"

namespace tunas {

struct StoreLink {
    std::string_view kind;     // the button
    std::string_view setting;  // the configuration key of its address
    std::string_view package;  // the app's package id, in the default address
    std::string_view icon;     // the picture on its tile, under pictures/
    Rgba colour;               // the tile's colour
    std::string_view title;    // the app's name, written under its tile
};

inline constexpr std::string_view kOwnStoreSetting = "own_store_address";
inline constexpr std::string_view kShareWords = "Play this game at";
// A default store address is this page with the app's package id after it.
inline constexpr std::string_view kStoreDetailsPage = "https://play.google.com/store/apps/details?id=";

inline constexpr std::array<StoreLink, 14> kStoreLinks = {{
    {"o_lagu",
     "store_address_lagu",
     "id.tunas.lagu",
     "songs/balonkuadalima",
     {233, 30, 99, 255},
     "Lagu Anak"},
    {"o_iklanlagu",
     "store_address_iklanlagu",
     "id.tunas.lagu.nusantara",
     "songs/burungkakatua",
     {255, 152, 0, 255},
     ""},
    {"o_sub_1",
     "store_address_sub_1",
     "id.tunas.mewarnai",
     "cards/o_bintang",
     {156, 39, 176, 255},
     "Mewarnai"},
    {"o_sub_2", kOwnStoreSetting, "id.tunas.belajar", "cards/o_a", {244, 67, 54, 255}, "Tunas Belajar"},
    {"o_sub_3", "store_address_sub_3", "id.tunas.hijaiyah", "cards/o_alif", {0, 150, 136, 255}, "Hijaiyah"},
    {"o_sub_4", "store_address_sub_4", "id.tunas.angka", "cards/o_5", {63, 81, 181, 255}, "Angka"},
    {"o_sub_5", "store_address_sub_5", "id.tunas.hewan", "cards/o_gajah", {121, 85, 72, 255}, "Hewan"},
    {"o_sub_6", "store_address_sub_6", "id.tunas.buah", "cards/o_semangka", {139, 195, 74, 255}, "Buah"},
    {"o_sub_7",
     "store_address_sub_7",
     "id.tunas.kendaraan",
     "cards/o_keretaapi",
     {3, 169, 244, 255},
     "Kendaraan"},
    {"o_sub_8", "store_address_sub_8", "id.tunas.ikan", "cards/o_ikan", {0, 188, 212, 255}, "Ikan"},
    {"o_sub_9", "store_address_sub_9", "id.tunas.menulis", "cards/o_m", {255, 193, 7, 255}, "Menulis"},
    {"o_sub_10",
     "store_address_sub_10",
     "id.tunas.bentuk",
     "cards/o_segilima",
     {255, 112, 67, 255},
     "Bentuk"},
    {"o_sub_11",
     "store_address_sub_11",
     "id.tunas.warna",
     "cards/o_merahjambu",
     {240, 98, 146, 255},
     "Warna"},
    {"o_sub_12", "store_address_sub_12", "id.tunas.musik", "cards/o_drum", {103, 58, 183, 255}, "Musik"},
}};

// The link's address as configured, else its default.
std::string store_address(const Settings& settings, const StoreLink& link);
// The app's own store address as configured, else its default.
std::string own_store_address(const Settings& settings);
}  // namespace tunas
