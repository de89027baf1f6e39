#include "content/cards.h"

#include <algorithm>
#include <array>

namespace tunas {

namespace {

// The n-th letter says its capital and drives the n-th counter.
constexpr CardDef kLatin[] = {
    {"o_a", "A", "time_ba"}, {"o_b", "B", "time_bo"}, {"o_c", "C", "time_bu"}, {"o_d", "D", "time_ca"},
    {"o_e", "E", "time_ce"}, {"o_f", "F", "time_ci"}, {"o_g", "G", "time_co"}, {"o_h", "H", "time_cu"},
    {"o_i", "I", "time_da"}, {"o_j", "J", "time_de"}, {"o_k", "K", "time_di"}, {"o_l", "L", "time_do"},
    {"o_m", "M", "time_du"}, {"o_n", "N", "time_fa"}, {"o_o", "O", "time_fe"}, {"o_p", "P", "time_fi"},
    {"o_q", "Q", "time_fo"}, {"o_r", "R", "time_fu"}, {"o_s", "S", "time_ga"}, {"o_t", "T", "time_ge"},
    {"o_u", "U", "time_gi"}, {"o_v", "V", "time_go"}, {"o_w", "W", "time_gu"}, {"o_x", "X", "time_ha"},
    {"o_y", "Y", "time_he"}, {"o_z", "Z", "time_hi"},
};

// In alphabet order; the k-th letter drives the k-th counter. The letter ha (o_hha) says suara_ha.
constexpr CardDef kArabic[] = {
    {"o_alif", "suara_alif", "time_ba"},   {"o_ba", "suara_ba", "time_bo"},
    {"o_ta", "suara_ta", "time_bu"},       {"o_tsa", "suara_tsa", "time_ca"},
    {"o_jim", "suara_jim", "time_ce"},     {"o_kha", "suara_kha", "time_ci"},
    {"o_kho", "suara_kho", "time_co"},     {"o_dal", "suara_dal", "time_cu"},
    {"o_dzal", "suara_dzal", "time_da"},   {"o_ro", "suara_ro", "time_de"},
    {"o_zai", "suara_zai", "time_di"},     {"o_sin", "suara_sin", "time_do"},
    {"o_syin", "suara_syin", "time_du"},   {"o_shod", "suara_shod", "time_fa"},
    {"o_dlod", "suara_dlod", "time_fe"},   {"o_tho", "suara_tho", "time_fi"},
    {"o_dzo", "suara_dzo", "time_fo"},     {"o_ain", "suara_ain", "time_fu"},
    {"o_ghoin", "suara_ghoin", "time_ga"}, {"o_fa", "suara_fa", "time_ge"},
    {"o_qof", "suara_qof", "time_gi"},     {"o_kaf", "suara_kaf", "time_go"},
    {"o_lam", "suara_lam", "time_gu"},     {"o_mim", "suara_mim", "time_ha"},
    {"o_nun", "suara_nun", "time_he"},     {"o_wau", "suara_wau", "time_hi"},
    {"o_hha", "suara_ha", "time_ho"},      {"o_hamzah", "suara_hamzah", "time_hu"},
    {"o_ya", "suara_ya", "time_ja"},
};

// Number n says sound<n> and drives the n-th counter.
constexpr CardDef kNumbers[] = {
    {"o_1", "sound1", "time_ba"},   {"o_2", "sound2", "time_bo"},   {"o_3", "sound3", "time_bu"},
    {"o_4", "sound4", "time_ca"},   {"o_5", "sound5", "time_ce"},   {"o_6", "sound6", "time_ci"},
    {"o_7", "sound7", "time_co"},   {"o_8", "sound8", "time_cu"},   {"o_9", "sound9", "time_da"},
    {"o_10", "sound10", "time_de"}, {"o_11", "sound11", "time_di"}, {"o_12", "sound12", "time_do"},
    {"o_13", "sound13", "time_du"}, {"o_14", "sound14", "time_fa"}, {"o_15", "sound15", "time_fe"},
    {"o_16", "sound16", "time_fi"}, {"o_17", "sound17", "time_fo"}, {"o_18", "sound18", "time_fu"},
    {"o_19", "sound19", "time_ga"}, {"o_20", "sound20", "time_ge"},
};

constexpr CardDef kShapes[] = {
    {"o_balingbaling", "balingbaling", "time_fe"},
    {"o_bintang", "bintang", "time_co"},
    {"o_bintangsegibanyak", "bintangsegibanyak", "time_fa"},
    {"o_elipse", "elipse", "time_di"},
    {"o_jajarangenjang", "jajarangenjang", "time_do"},
    {"o_kotaktumpul", "kotaktumpul", "time_ci"},
    {"o_lingkaran", "lingkaran", "time_cu"},
    {"o_segidelapan", "segidelapan", "time_du"},
    {"o_segiempat", "segiempat", "time_da"},
    {"o_segienam", "segienam", "time_fo"},
    {"o_segilima", "segilima", "time_ca"},
    {"o_segitigasamakaki", "segitigasamakaki", "time_de"},
    {"o_segitigasamasiku", "segitigasikusiku", "time_bu"},
    {"o_segitigasamasisi", "segitigasamasisi", "time_ba"},
    {"o_setengahlingkaran", "setengahlingkaran", "time_bo"},
    {"o_trapesium", "trapesium", "time_ce"},
};

constexpr CardDef kColours[] = {
    {"o_abu", "abuabu", "time_bo"},
    {"o_biru", "biru", "time_co"},
    {"o_birulaut", "birulaut", "time_fa"},
    {"o_birumuda", "birumuda", "time_ba"},
    {"o_coklat", "coklat", "time_fe"},
    {"o_hijau", "hijau", "time_bu"},
    {"o_hitam", "hitam", "time_ce"},
    {"o_kuning", "kuning", "time_de"},
    {"o_magenta", "magenta", "time_cu"},
    {"o_merah", "merah", "time_di"},
    {"o_merahjambu", "merahjambu", "time_fu"},
    {"o_merahmuda", "merahmuda", "time_du"},
    {"o_nila", "nila", "time_ca"},
    {"o_oranye", "oranye", "time_da"},
    {"o_putih", "putih", "time_fo"},
    {"o_ungu", "ungu", "time_fi"},
};

constexpr CardDef kFruit[] = {
    {"o_alpukat", "so_alpukat", "time_ba"},   {"o_anggur", "so_anggur", "time_bo"},
    {"o_apel", "so_apel", "time_bu"},         {"o_cherry", "so_cherry", "time_da"},
    {"o_jeruk", "so_jeruk", "time_ce"},       {"o_kiwi", "so_kiwi", "time_co"},
    {"o_labu", "so_labu", "time_cu"},         {"o_lemon", "so_lemon", "time_ca"},
    {"o_mangga", "so_mangga", "time_de"},     {"o_nanas", "so_nanas", "time_di"},
    {"o_pear", "so_pear", "time_du"},         {"o_pisang", "so_pisang", "time_fa"},
    {"o_semangka", "so_semangka", "time_fe"}, {"o_strawberry", "so_strawberry", "time_fi"},
    {"o_tomat", "so_tomato", "time_fo"},
};

constexpr CardDef kAnimals[] = {
    {"o_anjing", "anjing", "time_ba"},   {"o_ayam", "ayamjago", "time_bo"},
    {"o_bebek", "bebek", "time_bu"},     {"o_burung", "burung", "time_ca"},
    {"o_gajah", "gajah", "time_ce"},     {"o_harimau", "harimau", "time_fo"},
    {"o_ikan", "ikan", "time_cu"},       {"o_kelinci", "kelinci", "time_da"},
    {"o_kodok", "kodok", "time_de"},     {"o_kucing", "kucing", "time_co"},
    {"o_kupu2", "kupukupu", "time_du"},  {"o_lebah", "lebah", "time_fa"},
    {"o_penguin", "pinguin", "time_fe"}, {"o_sapi", "sapi", "time_fi"},
    {"o_zebra", "zebra", "time_di"},
};

constexpr CardDef kVehicles[] = {
    {"o_bajaj", "bajaj", "time_ce"},
    {"o_becak", "becak", "time_ba"},
    {"o_bis", "bis", "time_co"},
    {"o_delman", "delman", "time_de"},
    {"o_helikopter", "helikopter", "time_di"},
    {"o_kapallaut", "kapallaut", "time_cu"},
    {"o_kapalterbang", "kapalterbang", "time_bu"},
    {"o_keretaapi", "keretaapi", "time_bo"},
    {"o_motor", "motor", "time_ca"},
    {"o_pesawattempur", "pesawattempur", "time_da"},
    {"o_sedan", "mobilsedan", "time_du"},
    {"o_truk", "truk", "time_fi"},
};

constexpr CardDef kInstruments[] = {
    {"o_biola", "biola", "time_ba"},
    {"o_drum", "drum", "time_bo"},
    {"o_guitar_akustik", "guitar_akustik", "time_ca"},
    {"o_guitar_elektrik", "guitar_elektrik", "time_bu"},
    {"o_harpa", "harpa", "time_co"},
    {"o_keyboard", "keyboard", "time_ce"},
    {"o_piano", "piano", "time_da"},
    {"o_saxophone", "saxophone", "time_cu"},
    {"o_seruling", "seruling", "time_di"},
    {"o_tamborin", "tamborin", "time_de"},
    {"o_terompet", "terompet", "time_du"},
    {"o_xylophone", "xylophone", "time_fi"},
};

constexpr std::array<CardSet, 9> kSets = {{
    {"huruf", SoundOp::play_sound_loop, kLatin},
    {"hijaiyah", SoundOp::play_sound, kArabic},
    {"angka", SoundOp::play_sound_loop, kNumbers},
    {"bentuk", SoundOp::play_sound, kShapes},
    {"warna", SoundOp::play_sound_loop, kColours},
    {"buah", SoundOp::play_sound_loop, kFruit},
    {"hewan", SoundOp::play_sound_loop, kAnimals},
    {"kendaraan", SoundOp::play_sound_loop, kVehicles},
    {"musik", SoundOp::play_sound, kInstruments},
}};

}  // namespace

std::span<const CardSet> card_sets() {
    return kSets;
}

const CardSet* card_set(std::string_view category) {
    const auto it =
        std::find_if(kSets.begin(), kSets.end(), [&](const CardSet& s) { return s.category == category; });
    return it == kSets.end() ? nullptr : &*it;
}

}  // namespace tunas
