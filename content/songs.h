#pragma once
// The songs, in list order: list button, song screen, song entity and sound. A song is a row here and
// its row in tools/songs.tsv (under the same sound name: its tune, spoken title and pictures).

#include <array>
#include <string_view>

namespace tunas {

struct Song {
    std::string_view button;
    std::string_view screen;
    std::string_view entity;
    std::string_view sound;
    bool opens_while_held;  // the first three buttons also open when a held pointer slides onto them
};

inline constexpr auto kSongs = std::to_array<Song>({
    {"o_lagu1", "rm_panjangumur", "o_panjangumur", "panjangumurnya", true},
    {"o_lagu2", "rm_andaibesar", "o_andai", "andaiaku", true},
    {"o_lagu3", "rm_balonku", "o_balon", "balonkuadalima", true},
    {"o_lagu4", "rm_potongbebek", "oPotongBebekAngsa", "PotongBebekAngsa", false},
    {"o_lagu5", "rm_menanamjagung", "o_menanamjagung", "menanamjagung", false},
    {"o_lagu6", "rm_disinisenang", "o_disinisenang", "disinisenang", false},
    {"o_lagu7", "rm_sikancil", "o_kancil", "sikancil", false},
    {"o_lagu8", "rm_sukacita", "o_sukacita", "sukacita", false},
    {"o_lagu9", "rm_anakayam", "oanakayam", "anakayam", false},
    {"o_lagu10", "rm_semut", "o_semut", "semutkecil", false},
    {"o_lagu11", "rm_burungkakatua", "o_burungkakatua", "burungkakatua", false},
    {"o_lagu12", "rm_liburtlahtiba", "oliburtlahtiba", "liburtlahtiba", false},
    {"o_lagu13", "rm_namahari", "o_namahari", "Nama_Nama_Hari", false},
    {"o_lagu14", "rm_bintangkejora", "o_bintangkejora", "Bintang_Kejora", false},
    {"o_lagu15", "rm_naikgunung", "oNaik_Naik_ke_Puncak_Gunung", "Naik_Naik_ke_Puncak_Gunung", false},
    {"o_lagu16", "rm_burungkutilang", "o_burungkutilang", "burungkutilang", false},
    {"o_lagu17", "rm_gelangsipaku", "o_gelang", "gelang", false},
    {"o_lagu18", "rm_gundulpacul", "oGundul_Gundul_Pacul", "Gundul_Gundul_Pacul", false},
    {"o_lagu19", "rm_bilakuingat", "b_bilakuingat", "bilakuingat", false},
    {"o_lagu20", "rm_duamatasaya", "o_dua_mata_saya", "Duamatasaya", false},
});

}  // namespace tunas
