/*
 * Copies each category's key, way of starting sounds and cards once into a table indexed by
 * category id, then hands that table out read-only.
 */
#include "content/cards.h"

#include <array>

#include "content/categories.h"

namespace tunas {

namespace {

std::array<CardSet, kCategoryCount> make_sets() {
    std::array<CardSet, kCategoryCount> sets{};
    for (const Category& c : categories()) sets[size_t(c.id)] = {c.key, c.card_sound, c.cards};
    return sets;
}

const std::array<CardSet, kCategoryCount> kSets = make_sets();

}  // namespace

std::span<const CardSet> card_sets() {
    return kSets;
}

}  // namespace tunas
