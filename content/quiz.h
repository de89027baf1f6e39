#pragma once
// The listening quizzes as data, one per category (its row in content/categories.cpp): the items in
// item-number order, the list its first prompt is drawn from, and the two places where a button departs
// from the common rule.

#include <string>
#include <string_view>
#include <vector>

namespace tunas {

struct QuizItem {
    std::string name;        // the item's word, as the first-prompt lists name it
    std::string button;      // answer button kind
    std::string card;        // learning card kind whose picture the button shows
    std::string sound = {};  // prompt sound: that card's recording, filled in from the card
};

struct QuizContent {
    int code;  // what `pilihform` carries for this quiz
    std::string_view controller;
    std::vector<QuizItem> items;                  // item n is items[n - 1]
    std::vector<std::string_view> first_prompts;  // item names; a name listed twice is twice as likely
    // The button of item 1 draws from this item's pool instead of its own (0: its own).
    int item_1_pool_of = 0;
    // The button of item 1 leaves item 1 out of its lookup.
    bool item_1_lookup_skips_itself = false;
};

// In the order of their codes, from 1.
const std::vector<QuizContent>& quiz_contents();
const QuizContent* quiz_content(int code);

// Item number of a name, 0 when the quiz has no such item.
int item_number(const QuizContent& q, std::string_view name);
// The first-prompt list as item numbers.
std::vector<int> first_prompt_items(const QuizContent& q);
// The items the button of `item` draws its next prompt from, each once, ascending.
std::vector<int> prompt_pool(const QuizContent& q, int item);
// The items, ascending, whose prompts the button of `item` looks for after a right answer; item 0 is the
// quiz controller, which looks for all of them.
std::vector<int> lookup_list(const QuizContent& q, int item);

}  // namespace tunas
