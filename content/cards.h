#pragma once
// The cards of the learning screens. A card kind is fully described by the word it says, the pulse
// counter it drives and its category's way of starting the sound; its picture is
// pictures/cards/<kind>.png. Each category's row (content/categories.cpp) holds its cards.

#include <span>
#include <string_view>

namespace tunas {

// How a category's cards start their sound. Neither loops; they differ in priority only:
// play_sound at 10, play_sound_loop (with loop 0) at 1.
enum class SoundOp { play_sound, play_sound_loop };

struct CardDef {
    std::string_view kind;
    std::string_view sound;    // the recording under sounds/
    std::string_view counter;  // one of kPulseCounterNames; no two cards of a category share one
};

struct CardSet {
    std::string_view category;  // Category::key
    SoundOp op;
    std::span<const CardDef> cards;  // in the order they stand on the screen
};

// Every category's cards, in the order of the category codes.
std::span<const CardSet> card_sets();

}  // namespace tunas
