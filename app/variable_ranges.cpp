#include "app/variable_ranges.h"

#include <algorithm>

#include "colouring/book.h"
#include "content/categories.h"
#include "writing/writing.h"

namespace tunas {

std::vector<VariableRange> variable_ranges() {
    const double category_count = double(categories().size());
    const double tracing_pages = double(std::max(kLetterPages.size(), kNumberPages.size()));
    const double pens = double(colouring::kPens.size());
    const double turns = double(colouring::kPageTurns - 1);
    constexpr double kAnyColour = 0xffffff;
    return {
        {"pilihform", 0, category_count},  // 0 before any quiz, then the category's place in the menu
        {"hal", 1, tracing_pages},
        {"width", 6, 6},
        {"waktu", -1, 60},  // the quiz's minute, -1 once it has run out
        {"jawabbenar", 0, 100000},
        {"colour", 0, kAnyColour},
        {"Gpenw", 10, 50},
        {"Gpenwb", 14, 14},
        {"Gpenc", 0, kAnyColour},
        {"Gbucket", 0, 1},
        {"Gcanplay", 0, 1},
        {"Gtgpage", -turns, turns},  // the picture choice's page turns, back to 0 at the last
        {"Gpensno", pens, pens},
        {"Glog", 0, 0},
        {"GOP_printing", 0, 1},
        {"Gtgdraw", 0, double(colouring::kPictureCount - 1)},  // the picture chosen, from 0
        {"Geraser_color", kAnyColour, kAnyColour},
    };
}

}  // namespace tunas
