/*
 * Holds the fixed table of the nine learning categories and the lookups into it. Each row ties a
 * category's code and key to the names of its screens and buttons, its cards and its quiz
 * settings. The cards are constexpr arrays the row points at; the quiz items come from a function
 * the row names, because their names are joined from strings at run time. Checks at compile time
 * fix every row's place, so a lookup is plain indexing, by id or by code minus one. Cards and quiz
 * items are separate lists: renaming a card kind means changing its quiz item as well.
 */
#include "content/categories.h"

#include <algorithm>
#include <array>
#include <string>

namespace tunas {

namespace {

// ---- Cards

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

// Sorted by kind, so a card's place says nothing about its counter: the 16 cards use time_ba to
// time_fe and time_fo, in mixed order. The recording cannot be derived from the kind either, as
// o_segitigasamasiku says segitigasikusiku.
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

// Of the counters from time_ba to time_fu, only time_ci and time_do are free here, so a new colour
// takes one of those or a later one. o_abu says abuabu, the one recording that is not simply the
// kind without its o_.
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

// The recordings carry the prefix so_, and o_tomat says so_tomato, with an o at the end. The order
// here is not the quiz's: fruit_items() puts anggur before alpukat.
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

// Three recordings differ from their kinds: o_ayam says ayamjago, o_kupu2 says kupukupu and
// o_penguin says pinguin. The quiz takes over the first two words but keeps penguin, so a quiz
// word is not always the recording's name.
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

// o_sedan says mobilsedan, while its quiz word stays sedan; the other recordings are the kind
// without its o_.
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

// Each recording is the kind without its o_, underscores included. The quiz words for the two
// guitars have a space instead, which is why instrument_items() writes those rows out.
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

// ---- Quizzes

// Most items are named after their card's word: the button o_<word>_tanya shows the card o_<word> and
// says its recording. The rows that differ are written out in full.
QuizItem usual(std::string word) {
    // For example, "biru" gives the word biru, the button o_biru_tanya and the card o_biru. The
    // word goes into both names unchanged, so it must be spelled exactly as in the card's kind,
    // with no space or hyphen.
    return {word, "o_" + word + "_tanya", "o_" + word};
}

// The button keeps the capital but the card kind is lower case: C gives C, o_C_tanya and o_c.
// usual("C") would name the card o_C, which kLatin does not have.
std::vector<QuizItem> latin_letter_items() {
    std::vector<QuizItem> items;
    for (char c = 'A'; c <= 'Z'; ++c) {
        // The lower-case letter lies as far from 'a' as the capital does from 'A': for C that is
        // 2, giving c. Both this and the loop count on the letters standing in one unbroken run,
        // as in ASCII.
        const std::string upper(1, c), lower(1, char(c - 'A' + 'a'));
        items.push_back({upper, "o_" + upper + "_tanya", "o_" + lower});
    }
    return items;
}

// Gives the words "1" to "20" in counting order, so item 1 is the number 1. The numbers row has a
// setting for item 1 (item_1_lookup_skips_itself), which would fall on another number if the order
// changed.
std::vector<QuizItem> number_items() {
    std::vector<QuizItem> items;
    // The upper bound matches the last card in kNumbers, o_20. Raising it alone would produce
    // items whose cards do not exist.
    for (int n = 1; n <= 20; ++n) {
        const std::string s = std::to_string(n);
        items.push_back({s, "o_" + s + "_tanya", "o_" + s});
    }
    return items;
}

// Arabic letter buttons are tanya_<letter>, except the first two.
QuizItem arabic(std::string letter) {
    // For example, "jim" gives the word jim, the button tanya_jim and the card o_jim. Unlike in
    // usual(), tanya stands in front and the button has no o_.
    return {letter, "tanya_" + letter, "o_" + letter};
}

// Builds 29 items in the order of kArabic: two written out, 24 from the loop, then ha, hamzah and
// ya. A letter added to one list needs its place in the other.
std::vector<QuizItem> arabic_letter_items() {
    // These two buttons begin with o_tanya_, a form arabic() cannot produce.
    std::vector<QuizItem> items = {{"alif", "o_tanya_alif", "o_alif"}, {"ba", "o_tanya_ba", "o_ba"}};
    for (const char* l :
         {"ta",   "tsa", "jim", "kha", "kho",   "dal", "dzal", "ro",  "zai", "sin", "syin", "shod",
          "dlod", "tho", "dzo", "ain", "ghoin", "fa",  "qof",  "kaf", "lam", "mim", "nun",  "wau"})
        items.push_back(arabic(l));
    // arabic("ha") would name the card o_ha, but this letter's card is o_hha; only the word and
    // the button use the plain ha. It is added apart from the loop so that it keeps its place
    // between wau and hamzah.
    items.push_back({"ha", "tanya_ha", "o_hha"});
    items.push_back(arabic("hamzah"));
    items.push_back(arabic("ya"));
    return items;
}

// Gives 16 items in the order of kShapes. One shape has a card named differently from its word, so
// the list is built in three parts around it.
std::vector<QuizItem> shape_items() {
    std::vector<QuizItem> items;
    for (const char* s : {"balingbaling", "bintang", "bintangsegibanyak", "elipse", "jajarangenjang",
                          "kotaktumpul", "lingkaran", "segidelapan", "segiempat", "segienam", "segilima",
                          "segitigasamakaki", "segitigasamasisi"})
        items.push_back(usual(s));
    // The word and the button follow the recording, segitigasikusiku, but the card's kind is
    // o_segitigasamasiku. usual() would point at o_segitigasikusiku, which is no card in kShapes.
    items.push_back({"segitigasikusiku", "o_segitigasikusiku_tanya", "o_segitigasamasiku"});
    items.push_back(usual("setengahlingkaran"));
    items.push_back(usual("trapesium"));
    return items;
}

// The five names of two parts are written out because each has three spellings: biru laut is the
// word, o_biru_laut_tanya the button and o_birulaut the card. For grey the word has a hyphen,
// abu-abu, while the card is just o_abu. usual() can only repeat one spelling.
std::vector<QuizItem> colour_items() {
    return {{"abu-abu", "o_abu_abu_tanya", "o_abu"},
            usual("biru"),
            {"biru laut", "o_biru_laut_tanya", "o_birulaut"},
            {"biru muda", "o_biru_muda_tanya", "o_birumuda"},
            usual("coklat"),
            usual("hijau"),
            usual("hitam"),
            usual("kuning"),
            usual("magenta"),
            usual("merah"),
            {"merah jambu", "o_merah_jambu_tanya", "o_merahjambu"},
            {"merah muda", "o_merah_muda_tanya", "o_merahmuda"},
            usual("nila"),
            usual("oranye"),
            usual("putih"),
            usual("ungu")};
}

// The order of the first two matters: the fruit row's item_1_pool_of = 2 counts from one and means
// anggur as item 1 and alpukat as item 2. Sorting this list like kFruit would swap them and turn
// that rule round.
std::vector<QuizItem> fruit_items() {
    std::vector<QuizItem> items;
    for (const char* f : {"anggur", "alpukat", "apel", "jeruk", "nanas", "pisang", "strawberry", "cherry",
                          "semangka", "mangga", "labu", "kiwi", "lemon", "pear", "tomat"})
        items.push_back(usual(f));
    return items;
}

// ayamjago and kupukupu are written out because their cards have shorter kinds, o_ayam and
// o_kupu2. The rest go through usual(), so their words must stay equal to the card kinds.
std::vector<QuizItem> animal_items() {
    return {usual("anjing"),
            {"ayamjago", "o_ayamjago_tanya", "o_ayam"},
            usual("bebek"),
            usual("burung"),
            usual("gajah"),
            usual("harimau"),
            usual("ikan"),
            usual("kelinci"),
            usual("kucing"),
            usual("kodok"),
            {"kupukupu", "o_kupukupu_tanya", "o_kupu2"},
            usual("lebah"),
            usual("penguin"),
            usual("sapi"),
            usual("zebra")};
}

// All twelve words equal their card kinds without the o_, so usual() serves for the whole list.
// That is also why the word is sedan and not mobilsedan, the name of its recording.
std::vector<QuizItem> vehicle_items() {
    std::vector<QuizItem> items;
    for (const char* v : {"bajaj", "becak", "bis", "delman", "helikopter", "kapallaut", "kapalterbang",
                          "keretaapi", "sedan", "motor", "pesawattempur", "truk"})
        items.push_back(usual(v));
    return items;
}

// The two guitars have a space in the word but underscores in the button and the card, so usual()
// would give names with a space in them. The other ten words are single and need no such care.
std::vector<QuizItem> instrument_items() {
    return {usual("biola"),
            usual("drum"),
            {"guitar akustik", "o_guitar_akustik_tanya", "o_guitar_akustik"},
            {"guitar elektrik", "o_guitar_elektrik_tanya", "o_guitar_elektrik"},
            usual("harpa"),
            usual("keyboard"),
            usual("piano"),
            usual("saxophone"),
            usual("seruling"),
            usual("tamborin"),
            usual("xylophone"),
            usual("terompet")};
}

// The lists each quiz's first prompt is drawn from.
constexpr std::string_view kLatinFirst[] = {"C", "A", "Z", "D", "G", "F", "B", "N",
                                            "K", "R", "S", "U", "V", "Y", "H"};
// Each entry must be spelled like the word of an item from arabic_letter_items(), not like a card
// kind. kho stands here twice, so the 15 places hold 14 different letters.
constexpr std::string_view kArabicFirst[] = {"ta",  "jim", "alif", "tsa", "ba",  "ghoin", "hamzah", "ain",
                                             "nun", "wau", "kha",  "kho", "lam", "mim",   "kho"};
// The numbers are text, as in number_items(). 3 stands here twice, so 14 of the 20 numbers can
// come first.
constexpr std::string_view kNumbersFirst[] = {"3",  "9", "10", "11", "20", "3",  "7", "15",
                                              "18", "5", "4",  "1",  "13", "19", "17"};
// Six of the 16 shapes; the other ten are never drawn as the first prompt.
constexpr std::string_view kShapesFirst[] = {"segilima",     "kotaktumpul", "segiempat",
                                             "balingbaling", "lingkaran",   "segitigasamakaki"};
// Spelled as the words in colour_items(), with the space or hyphen: biru laut and abu-abu, not
// birulaut or abuabu as the recordings are.
constexpr std::string_view kColoursFirst[] = {"biru",  "biru muda",  "hijau",    "kuning",
                                              "merah", "merah muda", "oranye",   "ungu",
                                              "putih", "abu-abu",    "biru laut"};
// jeruk stands here twice, so the 12 places hold 11 different fruit; alpukat, kiwi, mangga and
// nanas are left out.
constexpr std::string_view kFruitFirst[] = {"anggur", "jeruk",      "cherry", "semangka", "pisang", "apel",
                                            "lemon",  "strawberry", "labu",   "jeruk",    "pear",   "tomat"};
// Holds every animal but anjing and bebek. Chicken and butterfly appear under their quiz words,
// ayamjago and kupukupu, not under their card kinds.
constexpr std::string_view kAnimalsFirst[] = {"kupukupu", "ayamjago", "lebah",  "harimau", "kelinci",
                                              "burung",   "sapi",     "zebra",  "kucing",  "gajah",
                                              "kodok",    "ikan",     "penguin"};
// Holds each of the twelve vehicles once, so a vehicle added to vehicle_items() has to be added
// here too if it may come first.
constexpr std::string_view kVehiclesFirst[] = {"becak",        "bajaj",         "truk",       "sedan",
                                               "kapalterbang", "pesawattempur", "helikopter", "delman",
                                               "kapallaut",    "keretaapi",     "motor",      "bis"};
// Eight of the twelve instruments, the guitars with a space as in instrument_items(); drum,
// keyboard, saxophone and terompet are left out.
constexpr std::string_view kInstrumentsFirst[] = {
    "guitar akustik", "seruling", "tamborin", "xylophone", "piano", "harpa", "guitar elektrik", "biola"};

// ---- The rows

using enum CategoryId;
using enum QuizAdvert;
using enum SoundOp;

// Names are written out in full because they follow no single pattern: the key kendaraan goes with
// rm_sub_main_transport, and musik with o_tanya_alat_musik. Designated fields must stand in the
// order Category declares them, and a field left out takes its default. A new category needs a
// name in CategoryId, a larger kCategoryCount and a row at the matching place, with the next code.
constexpr std::array<Category, kCategoryCount> kRows = {{
    {.id = letters,
     .code = 1,
     .key = "huruf",
     .button = "o_huruf",
     .menu = "rm_sub_main_huruf",
     .learn_button = "o_judul_1_huruf",
     .learn_screen = "rm_huruf_manual",
     .quiz_button = "o_judul_2_huruf",
     .quiz_screen = "rm_huruf_tanya",
     .close_button = "o_close_huruf",
     .backdrop = {255, 235, 238, 255},
     .art = {{244, 67, 54, 255}, "ABC"},
     .card_sound = play_sound_loop,
     .cards = kLatin,
     .quiz = {.controller = "o_tanya_huruf", .items = latin_letter_items, .first_prompts = kLatinFirst}},
    {.id = arabic_letters,
     .code = 2,
     .key = "hijaiyah",
     .button = "o_hijaiyah",
     .menu = "rm_sub_main_hijaiyah",
     .learn_button = "o_judul_1_hijaiyah",
     .learn_screen = "rm_hijaiyah_manual",
     .quiz_button = "o_judul_2_hijaiyah",
     .quiz_screen = "rm_hijaiyah_tanya",
     .close_button = "o_close_hijaiyah",
     .backdrop = {224, 242, 241, 255},
     .art = {{0, 150, 136, 255}, "\xd8\xa7 \xd8\xa8", true},
     .card_sound = play_sound,
     .cards = kArabic,
     .right_to_left = true,
     .quiz = {.controller = "o_tanya_huruf_new",
              .items = arabic_letter_items,
              .first_prompts = kArabicFirst,
              .advert = before_pilihform}},
    {.id = numbers,
     .code = 3,
     .key = "angka",
     .button = "o_angka",
     .menu = "rm_sub_main_angka",
     .learn_button = "o_judul_1_angka",
     .learn_screen = "rm_angka_manual",
     .quiz_button = "o_judul_2_angka",
     .quiz_screen = "rm_angka_tanya",
     .close_button = "o_close_angka",
     .backdrop = {232, 234, 246, 255},
     .art = {{63, 81, 181, 255}, "123"},
     .card_sound = play_sound_loop,
     .cards = kNumbers,
     .close_stops_sounds = true,
     .quiz = {.controller = "o_tanya_angka",
              .items = number_items,
              .first_prompts = kNumbersFirst,
              .item_1_lookup_skips_itself = true}},
    {.id = shapes,
     .code = 4,
     .key = "bentuk",
     .button = "o_bentuk",
     .menu = "rm_sub_main_bentuk",
     .learn_button = "o_judul_1_bentuk",
     .learn_screen = "rm_bentuk_manual",
     .quiz_button = "o_judul_2_bentuk",
     .quiz_screen = "rm_bentuk_tanya",
     .close_button = "o_close_bentuk",
     .backdrop = {255, 243, 224, 255},
     .art = {{255, 152, 0, 255}, "\xe2\x96\xb2\xe2\x97\x8f"},
     .card_sound = play_sound,
     .cards = kShapes,
     .quiz = {.controller = "o_bentuk_tanya_1",
              .items = shape_items,
              .first_prompts = kShapesFirst,
              .advert = before_pilihform}},
    {.id = colours,
     .code = 5,
     .key = "warna",
     .button = "o_warna",
     .menu = "rm_sub_main_warna",
     .learn_button = "o_judul_1_warna",
     .learn_screen = "rm_warna_manual",
     .quiz_button = "o_judul_2_warna",
     .quiz_screen = "rm_warna_tanya",
     .close_button = "o_close_warna",
     .backdrop = {243, 229, 245, 255},
     .art = {{156, 39, 176, 255}, "\xe2\x97\x8f\xe2\x97\x8f"},
     .card_sound = play_sound_loop,
     .cards = kColours,
     .quiz = {.controller = "o_tanya_warna", .items = colour_items, .first_prompts = kColoursFirst}},
    // Anggur's quiz button shares alpukat's pool: anggur may follow itself, alpukat never follows it.
    {.id = fruit,
     .code = 6,
     .key = "buah",
     .button = "o_buah",
     .menu = "rm_sub_main_buah",
     .learn_button = "o_judul_1_buah",
     .learn_screen = "rm_buah_manual",
     .quiz_button = "o_judul_2_buah",
     .quiz_screen = "rm_buah_tanya",
     .close_button = "o_close_buah",
     .backdrop = {241, 248, 233, 255},
     .art = {{139, 195, 74, 255}, "\xe2\x97\x8f"},
     .card_sound = play_sound_loop,
     .cards = kFruit,
     .close_stops_sounds = true,
     .quiz = {.controller = "o_tanya_buah",
              .items = fruit_items,
              .first_prompts = kFruitFirst,
              .item_1_pool_of = 2,
              .advert = before_pilihform}},
    {.id = animals,
     .code = 7,
     .key = "hewan",
     .button = "o_hewan",
     .menu = "rm_sub_main_hewan",
     .learn_button = "o_judul_1_hewan",
     .learn_screen = "rm_hewan_manual",
     .quiz_button = "o_judul_2_hewan",
     .quiz_screen = "rm_hewan_tanya",
     .close_button = "o_close_hewan",
     .backdrop = {239, 235, 233, 255},
     .art = {{121, 85, 72, 255}, "\xe2\x97\x86"},
     .card_sound = play_sound_loop,
     .cards = kAnimals,
     .quiz = {.controller = "o_tanya_hewan",
              .items = animal_items,
              .first_prompts = kAnimalsFirst,
              .advert = after_pilihform}},
    {.id = vehicles,
     .code = 8,
     .key = "kendaraan",
     .button = "o_kendaraan",
     .menu = "rm_sub_main_transport",
     .learn_button = "o_judul_1_kendaraan",
     .learn_screen = "rm_transport_manual",
     .quiz_button = "o_judul_2_kendaraan",
     .quiz_screen = "rm_transport_tanya",
     .close_button = "o_close_transport",
     .backdrop = {225, 245, 254, 255},
     .art = {{3, 169, 244, 255}, "\xe2\x96\xa0"},
     .card_sound = play_sound_loop,
     .cards = kVehicles,
     .quiz = {.controller = "o_tanya_transport", .items = vehicle_items, .first_prompts = kVehiclesFirst}},
    {.id = instruments,
     .code = 9,
     .key = "musik",
     .button = "o_musik",
     .menu = "rm_sub_main_musik",
     .learn_button = "o_judul_1_musik",
     .learn_screen = "rm_musik_manual",
     .quiz_button = "o_judul_2_musik",
     .quiz_screen = "rm_musik_tanya",
     .close_button = "o_close_musik",
     .backdrop = {252, 228, 236, 255},
     .art = {{233, 30, 99, 255}, ""},
     .card_sound = play_sound,
     .cards = kInstruments,
     .quiz = {.controller = "o_tanya_alat_musik",
              .items = instrument_items,
              .first_prompts = kInstrumentsFirst,
              .advert = before_pilihform}},
}};

// A missing, doubled or misplaced row does not build: each stands at its name's place, with its code.
constexpr bool rows_in_order() {
    // Ids count from 0 and codes from 1, so vehicles stands at index 7 with code 8. If the numbers
    // row were removed, shapes would move to index 2, where code 3 is expected but 4 is found, and
    // the build would stop.
    for (size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].id != CategoryId(i) || kRows[i].code != int(i) + 1) return false;
    return true;
}
// category() and category_by_code() index straight into the table without comparing ids, so they
// return the right row only because this holds. make_sets() in content/cards.cpp likewise uses the
// id as an index.
static_assert(rows_in_order(), "one row per category, in the order of CategoryId");

// Checks that the names, the cards, the item function and the first prompts are there, not that
// they agree with each other. Flags and adverts are not tested, since a row may leave them at
// their defaults. A new field that every category must fill in belongs in this list.
constexpr bool complete(const Category& c) {
    return !c.key.empty() && !c.button.empty() && !c.menu.empty() && !c.learn_button.empty() &&
           !c.learn_screen.empty() && !c.quiz_button.empty() && !c.quiz_screen.empty() &&
           !c.close_button.empty() && !c.cards.empty() && !c.quiz.controller.empty() && c.quiz.items &&
           !c.quiz.first_prompts.empty();
}
static_assert(std::all_of(kRows.begin(), kRows.end(), complete), "every row names all its parts");

// Two categories never share a screen or a button.
constexpr bool names_unique() {
    // j starts after i, so each pair is compared once and no row is compared with itself: nine
    // rows make 36 pairs.
    for (size_t i = 0; i < kRows.size(); ++i)
        for (size_t j = i + 1; j < kRows.size(); ++j) {
            const Category &a = kRows[i], &b = kRows[j];
            // One equal name is enough to fail. Only like fields are compared, a menu with a menu
            // and a quiz screen with a quiz screen, never a menu with a quiz screen.
            if (a.key == b.key || a.button == b.button || a.menu == b.menu ||
                a.learn_screen == b.learn_screen || a.quiz_screen == b.quiz_screen ||
                a.close_button == b.close_button || a.quiz.controller == b.quiz.controller)
                return false;
        }
    return true;
}
static_assert(names_unique(), "every category has screens and buttons of its own");

}  // namespace

// The rows come in code order, the first having code 1. They are constants that last as long as
// the program, so the span and pointers into it may be kept.
std::span<const Category> categories() {
    return kRows;
}

// Does no range check: id must be one of the named categories, as a number cast to CategoryId
// could index past the table. For a plain number use category_by_code(), which can answer that
// there is none.
const Category& category(CategoryId id) {
    return kRows[size_t(id)];
}

// Gives null for a code outside 1 to 9, so the caller has to test the result: 9 gives the
// instruments row at index 8, while 0 and 10 give null. The range is tested before the
// subtraction, because 0 - 1 turned into size_t would be a huge index.
const Category* category_by_code(int code) {
    return code >= 1 && code <= int(kRows.size()) ? &kRows[size_t(code - 1)] : nullptr;
}

}  // namespace tunas
