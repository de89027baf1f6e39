#include "quiz/quiz.h"

namespace tunas {

void register_quiz_kinds(Game&) {}

std::vector<Placement> quiz_screen_entities(const Category&) { return {}; }

}  // namespace tunas
