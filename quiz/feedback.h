#pragma once
// What the quizzes say and show to a child who cannot read yet, beside the listening itself: praise
// after a right answer, a shake after a wrong one, the time-out spoken, a cheer on the reward screens.
// All of it is the "quiz_feedback" setting's: on, or off for the quiz exactly as it answers without it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"

namespace tunas {

inline constexpr std::string_view kQuizFeedbackSetting = "quiz_feedback";

// The praise words, one drawn for each right answer; the time-out spoken; the reward screens' cheer.
inline constexpr std::array<std::string_view, 3> kPraiseSounds{"hebat", "pintar", "betul"};
inline constexpr std::string_view kTimeOutSound = "waktu_habis";
inline constexpr std::string_view kCheerSound = "sorak";

// "on" turns the feedback on; "off", no value, or any other value leaves it off.
bool quiz_feedback_on(const Game& g);
// One line about a value of the setting that is neither on nor off; empty for every other case.
std::string quiz_feedback_note(const Settings& s);

// A five-pointed star, pointing up.
std::vector<Vec2> star_points(Vec2 centre, double outer, double inner);

}  // namespace tunas
