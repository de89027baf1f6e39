#pragma once
// The learning categories. Each is one row (content/categories.cpp) holding everything that joins it up:
// its menu, learning and quiz screens and the buttons that lead there, its cards, its quiz, its colour
// and the look of its button on the main menu. Menus, navigation, screens, quizzes and art are all
// derived from the rows; adding a category means adding a name here, a row there, and its assets.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "content/cards.h"
#include "content/quiz.h"
#include "runtime/geometry.h"

namespace tunas {

// In menu order, which is also the order of the `pilihform` codes (letters are 1).
enum class CategoryId : uint8_t {
    letters,
    arabic_letters,
    numbers,
    shapes,
    colours,
    fruit,
    animals,
    vehicles,
    instruments,
    count
};
inline constexpr size_t kCategoryCount = size_t(CategoryId::count);

// Where the quiz button shows an interstitial among its steps.
enum class QuizAdvert : uint8_t { none, before_pilihform, after_pilihform };

// The category's button on the main menu, drawn when no artwork is there.
struct MenuButtonArt {
    Rgba colour;
    std::string_view label;  // empty: a musical note
    bool arabic = false;     // the label is in Arabic script
};

struct QuizDef {
    std::string_view controller;
    std::vector<QuizItem> (*items)();  // item n is items()[n - 1]; each names the card it shows and says
    std::span<const std::string_view> first_prompts;  // item names; a name listed twice is twice as likely
    int item_1_pool_of = 0;                   // the button of item 1 draws from this item's pool (0: its own)
    bool item_1_lookup_skips_itself = false;  // the button of item 1 leaves item 1 out of its lookup
    QuizAdvert advert = QuizAdvert::none;
};

struct Category {
    CategoryId id;
    int code;              // what `pilihform` carries for its quiz: its place in the menu, from 1
    std::string_view key;  // the word the category's backdrop is filed under
    std::string_view button;
    std::string_view menu;
    std::string_view learn_button;
    std::string_view learn_screen;
    std::string_view quiz_button;
    std::string_view quiz_screen;
    std::string_view close_button;
    Rgba backdrop;  // a soft colour under its backdrop picture
    MenuButtonArt art;
    SoundOp card_sound;
    std::span<const CardDef> cards;   // in the order they stand on the screen
    bool right_to_left = false;       // the cards are read from the right (the first stands top right)
    bool close_stops_sounds = false;  // its close button also cuts off a word still being spoken
    QuizDef quiz;
};

// Every category, in menu order.
std::span<const Category> categories();
const Category& category(CategoryId id);
// The category of a `pilihform` code, or nullptr.
const Category* category_by_code(int code);

}  // namespace tunas
