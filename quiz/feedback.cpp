#include "quiz/feedback.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <optional>

namespace tunas {

namespace {

enum class Choice { unset, on, off, unknown };

Choice choice(const Settings& s) {
    const std::optional<std::string> v = s.get(std::string(kQuizFeedbackSetting));
    if (!v) return Choice::unset;
    std::string low = *v;
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (low == "on") return Choice::on;
    if (low == "off") return Choice::off;
    return Choice::unknown;
}

}  // namespace

bool quiz_feedback_on(const Game& g) {
    return choice(g.settings()) == Choice::on;
}

std::string quiz_feedback_note(const Settings& s) {
    if (choice(s) != Choice::unknown) return {};
    return std::string(kQuizFeedbackSetting) + " is on or off, not \"" +
           s.get(std::string(kQuizFeedbackSetting)).value_or("") + "\": the quizzes answer without it";
}

std::vector<Vec2> star_points(Vec2 centre, double outer, double inner) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        pts.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    return pts;
}

}  // namespace tunas
