#include "content/quiz.h"

#include <algorithm>

#include "content/categories.h"

namespace tunas {

namespace {

// The card of that kind among the category's, or nullptr.
const CardDef* find_card(const Category& c, std::string_view kind) {
    const auto it =
        std::find_if(c.cards.begin(), c.cards.end(), [&](const CardDef& d) { return d.kind == kind; });
    return it == c.cards.end() ? nullptr : &*it;
}

QuizContent make_content(const Category& c) {
    QuizContent q{c.code,
                  c.quiz.controller,
                  c.quiz.items(),
                  {c.quiz.first_prompts.begin(), c.quiz.first_prompts.end()},
                  c.quiz.item_1_pool_of,
                  c.quiz.item_1_lookup_skips_itself};
    // An item whose card is not among its category's stays silent rather than saying a wrong word.
    for (QuizItem& item : q.items)
        if (const CardDef* card = find_card(c, item.card)) item.sound = card->sound;
    return q;
}

std::vector<QuizContent> make_contents() {
    std::vector<QuizContent> out;
    for (const Category& c : categories()) out.push_back(make_content(c));
    return out;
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
