#include "content/quiz.h"

#include <algorithm>

namespace tunas {

namespace {

// Most items follow one naming pattern: the button o_<word>_tanya, the card o_<word>, and the card's
// recording under `prefix` + word. The rows that differ are written out in full.
QuizItem usual(std::string word, std::string_view prefix = {}) {
    return {word, "o_" + word + "_tanya", std::string(prefix) + word, "o_" + word};
}

std::vector<QuizItem> latin_letters() {
    std::vector<QuizItem> items;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string upper(1, c), lower(1, char(c - 'A' + 'a'));
        items.push_back({upper, "o_" + upper + "_tanya", upper, "o_" + lower});
    }
    return items;
}

std::vector<QuizItem> numbers() {
    std::vector<QuizItem> items;
    for (int n = 1; n <= 20; ++n) {
        const std::string s = std::to_string(n);
        items.push_back({s, "o_" + s + "_tanya", "sound" + s, "o_" + s});
    }
    return items;
}

// Arabic letter buttons are tanya_<letter>, except the first two.
QuizItem arabic(std::string letter) {
    return {letter, "tanya_" + letter, "suara_" + letter, "o_" + letter};
}

std::vector<QuizItem> arabic_letters() {
    std::vector<QuizItem> items = {{"alif", "o_tanya_alif", "suara_alif", "o_alif"},
                                   {"ba", "o_tanya_ba", "suara_ba", "o_ba"}};
    for (const char* l :
         {"ta",   "tsa", "jim", "kha", "kho",   "dal", "dzal", "ro",  "zai", "sin", "syin", "shod",
          "dlod", "tho", "dzo", "ain", "ghoin", "fa",  "qof",  "kaf", "lam", "mim", "nun",  "wau"})
        items.push_back(arabic(l));
    items.push_back({"ha", "tanya_ha", "suara_ha", "o_hha"});
    items.push_back(arabic("hamzah"));
    items.push_back(arabic("ya"));
    return items;
}

std::vector<QuizItem> shapes() {
    std::vector<QuizItem> items;
    for (const char* s : {"balingbaling", "bintang", "bintangsegibanyak", "elipse", "jajarangenjang",
                          "kotaktumpul", "lingkaran", "segidelapan", "segiempat", "segienam", "segilima",
                          "segitigasamakaki", "segitigasamasisi"})
        items.push_back(usual(s));
    items.push_back(
        {"segitigasikusiku", "o_segitigasikusiku_tanya", "segitigasikusiku", "o_segitigasamasiku"});
    items.push_back(usual("setengahlingkaran"));
    items.push_back(usual("trapesium"));
    return items;
}

std::vector<QuizItem> colours() {
    return {{"abu-abu", "o_abu_abu_tanya", "abuabu", "o_abu"},
            usual("biru"),
            {"biru laut", "o_biru_laut_tanya", "birulaut", "o_birulaut"},
            {"biru muda", "o_biru_muda_tanya", "birumuda", "o_birumuda"},
            usual("coklat"),
            usual("hijau"),
            usual("hitam"),
            usual("kuning"),
            usual("magenta"),
            usual("merah"),
            {"merah jambu", "o_merah_jambu_tanya", "merahjambu", "o_merahjambu"},
            {"merah muda", "o_merah_muda_tanya", "merahmuda", "o_merahmuda"},
            usual("nila"),
            usual("oranye"),
            usual("putih"),
            usual("ungu")};
}

std::vector<QuizItem> fruit() {
    std::vector<QuizItem> items;
    for (const char* f : {"anggur", "alpukat", "apel", "jeruk", "nanas", "pisang", "strawberry", "cherry",
                          "semangka", "mangga", "labu", "kiwi", "lemon", "pear"})
        items.push_back(usual(f, "so_"));
    items.push_back({"tomat", "o_tomat_tanya", "so_tomato", "o_tomat"});
    return items;
}

std::vector<QuizItem> animals() {
    return {usual("anjing"),
            {"ayamjago", "o_ayamjago_tanya", "ayamjago", "o_ayam"},
            usual("bebek"),
            usual("burung"),
            usual("gajah"),
            usual("harimau"),
            usual("ikan"),
            usual("kelinci"),
            usual("kucing"),
            usual("kodok"),
            {"kupukupu", "o_kupukupu_tanya", "kupukupu", "o_kupu2"},
            usual("lebah"),
            {"penguin", "o_penguin_tanya", "pinguin", "o_penguin"},
            usual("sapi"),
            usual("zebra")};
}

std::vector<QuizItem> vehicles() {
    std::vector<QuizItem> items;
    for (const char* v :
         {"bajaj", "becak", "bis", "delman", "helikopter", "kapallaut", "kapalterbang", "keretaapi"})
        items.push_back(usual(v));
    items.push_back({"sedan", "o_sedan_tanya", "mobilsedan", "o_sedan"});
    for (const char* v : {"motor", "pesawattempur", "truk"}) items.push_back(usual(v));
    return items;
}

std::vector<QuizItem> instruments() {
    return {usual("biola"),
            usual("drum"),
            {"guitar akustik", "o_guitar_akustik_tanya", "guitar_akustik", "o_guitar_akustik"},
            {"guitar elektrik", "o_guitar_elektrik_tanya", "guitar_elektrik", "o_guitar_elektrik"},
            usual("harpa"),
            usual("keyboard"),
            usual("piano"),
            usual("saxophone"),
            usual("seruling"),
            usual("tamborin"),
            usual("xylophone"),
            usual("terompet")};
}

std::vector<QuizContent> make_contents() {
    return {
        {1,
         "o_tanya_huruf",
         latin_letters(),
         {"C", "A", "Z", "D", "G", "F", "B", "N", "K", "R", "S", "U", "V", "Y", "H"}},
        {2,
         "o_tanya_huruf_new",
         arabic_letters(),
         {"ta", "jim", "alif", "tsa", "ba", "ghoin", "hamzah", "ain", "nun", "wau", "kha", "kho", "lam",
          "mim", "kho"}},
        {3,
         "o_tanya_angka",
         numbers(),
         {"3", "9", "10", "11", "20", "3", "7", "15", "18", "5", "4", "1", "13", "19", "17"},
         0,
         true},
        {4,
         "o_bentuk_tanya_1",
         shapes(),
         {"segilima", "kotaktumpul", "segiempat", "balingbaling", "lingkaran", "segitigasamakaki"}},
        {5,
         "o_tanya_warna",
         colours(),
         {"biru", "biru muda", "hijau", "kuning", "merah", "merah muda", "oranye", "ungu", "putih", "abu-abu",
          "biru laut"}},
        // Anggur's button shares alpukat's pool: anggur may follow itself, alpukat never follows it.
        {6,
         "o_tanya_buah",
         fruit(),
         {"anggur", "jeruk", "cherry", "semangka", "pisang", "apel", "lemon", "strawberry", "labu", "jeruk",
          "pear", "tomat"},
         2},
        {7,
         "o_tanya_hewan",
         animals(),
         {"kupukupu", "ayamjago", "lebah", "harimau", "kelinci", "burung", "sapi", "zebra", "kucing", "gajah",
          "kodok", "ikan", "penguin"}},
        {8,
         "o_tanya_transport",
         vehicles(),
         {"becak", "bajaj", "truk", "sedan", "kapalterbang", "pesawattempur", "helikopter", "delman",
          "kapallaut", "keretaapi", "motor", "bis"}},
        {9,
         "o_tanya_alat_musik",
         instruments(),
         {"guitar akustik", "seruling", "tamborin", "xylophone", "piano", "harpa", "guitar elektrik",
          "biola"}},
    };
}

// Items 1..n without `left_out`.
std::vector<int> items_but(int n, int left_out) {
    std::vector<int> out;
    for (int i = 1; i <= n; ++i)
        if (i != left_out) out.push_back(i);
    return out;
}

}  // namespace

const std::vector<QuizContent>& quiz_contents() {
    static const std::vector<QuizContent> contents = make_contents();
    return contents;
}

const QuizContent* quiz_content(int code) {
    const auto& all = quiz_contents();
    return code >= 1 && code <= int(all.size()) ? &all[size_t(code - 1)] : nullptr;
}

int item_number(const QuizContent& q, std::string_view name) {
    const auto it =
        std::find_if(q.items.begin(), q.items.end(), [&](const QuizItem& i) { return i.name == name; });
    return it == q.items.end() ? 0 : int(it - q.items.begin()) + 1;
}

std::vector<int> first_prompt_items(const QuizContent& q) {
    std::vector<int> out;
    for (std::string_view name : q.first_prompts) out.push_back(item_number(q, name));
    return out;
}

std::vector<int> prompt_pool(const QuizContent& q, int item) {
    const int own = item == 1 && q.item_1_pool_of ? q.item_1_pool_of : item;
    return items_but(int(q.items.size()), own);
}

std::vector<int> lookup_list(const QuizContent& q, int item) {
    return items_but(int(q.items.size()), item == 1 && q.item_1_lookup_skips_itself ? 1 : 0);
}

}  // namespace tunas
