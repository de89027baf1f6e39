#pragma once
// The colouring book's constants in one table: its pens and their colours, its pictures, how the picture
// choice turns its pages and where the pens and swatches rest. The page's layout, the app's variables and
// the checks below all follow from it: adding a pen is adding its colour to kPens, adding a picture is
// raising kPictureCount and making the picture's page and thumbnail (tools/lib/colouring.py, which reads
// the count from here).

#include <algorithm>
#include <array>
#include <cstdint>

#include "runtime/geometry.h"
#include "runtime/screen.h"

namespace tunas::colouring {

// The pens, in the order of the pens on the page and of the swatches.
inline constexpr std::array kPens = {
    colour_number(221, 3, 63),    colour_number(253, 47, 47),   colour_number(187, 23, 30),
    colour_number(253, 135, 3),   colour_number(252, 181, 99),  colour_number(215, 187, 2),
    colour_number(255, 255, 0),   colour_number(70, 240, 181),  colour_number(0, 255, 1),
    colour_number(0, 205, 0),     colour_number(1, 177, 102),   colour_number(0, 255, 255),
    colour_number(3, 141, 252),   colour_number(15, 15, 252),   colour_number(0, 0, 190),
    colour_number(154, 0, 255),   colour_number(255, 0, 255),   colour_number(252, 157, 223),
    colour_number(247, 218, 174), colour_number(186, 131, 49),  colour_number(106, 80, 21),
    colour_number(240, 240, 240), colour_number(153, 153, 153), colour_number(50, 42, 41)};
inline constexpr int kPenCount = int(kPens.size());

// The drawing colour as the book opens: near the darkest pen, which is raised, but no pen carries it.
inline constexpr uint32_t kStartColour = colour_number(43, 42, 41);

// The pictures: pictures/colouring/page_NN and thumb_NN, NN from 00.
inline constexpr int kPictureCount = 16;

// The picture choice shows two rows of two pictures; each turn of its arrows moves them by a column, so
// the turns come back to the first pictures after kPageTurns of them, every picture seen on the way.
inline constexpr int kChooserRows = 2, kChooserColumns = 2;
inline constexpr int kPageTurns = (kPictureCount + kChooserRows - 1) / kChooserRows;

// Where the pens rest: side by side along the bottom of the page from kPenLeft, the eraser in the slot
// after the last pen, each slot the whole units the row leaves room for (50 with 24 pens), with no gap
// between them, so the hit areas of neighbours meet. A slot is never narrower than kPenSlotMin, the
// width a child's finger presses without catching a neighbour; the chosen pen rises by kPenRise.
inline constexpr double kPenLeft = 15, kPenTop = 610, kPenSlotMin = 50;
inline constexpr double kPenSlotW = double(int((kScreenWidth - 2 * kPenLeft) / (kPenCount + 1)));
inline constexpr int kPenRise = 50;
inline constexpr Vec2 pen_home(int slot) {
    return {kPenLeft + slot * kPenSlotW, kPenTop};
}

// Where the swatches rest in bucket mode: two rows, even colours above and odd below (twelve columns
// with 24 pens), left of the column of buttons, which begins at kSwatchRight.
inline constexpr int kSwatchColumns = (kPenCount + 1) / 2;
inline constexpr double kSwatch = 80, kSwatchLeft = 20, kSwatchTop = 560, kSwatchRight = 1186;
inline constexpr double kSwatchPitch =
    std::min(96.0, kSwatchColumns > 1 ? (kSwatchRight - kSwatchLeft - kSwatch) / (kSwatchColumns - 1) : 96.0);
inline constexpr Vec2 swatch_home(int pen) {
    return {kSwatchLeft + (pen / 2) * kSwatchPitch, kSwatchTop + (pen % 2) * kSwatch};
}

namespace book_checks {

constexpr bool pens_distinct() {
    for (size_t i = 0; i < kPens.size(); ++i)
        for (size_t j = i + 1; j < kPens.size(); ++j)
            if (kPens[i] == kPens[j]) return false;
    return true;
}
static_assert(kPenCount >= 2, "the book has pens to choose among");
static_assert(pens_distinct(), "every pen draws a colour of its own");
static_assert(std::find(kPens.begin(), kPens.end(), kStartColour) == kPens.end(),
              "the start colour is no pen's, so the first raised pen is found as the nearest");
static_assert(std::all_of(kPens.begin(), kPens.end(), [](uint32_t c) { return c <= 0xffffffu; }),
              "a pen's colour is a colour number");
static_assert(kPenSlotW >= kPenSlotMin,
              "a pen stays wide enough for a child's finger: more pens than the row "
              "holds at kPenSlotMin need the row laid out again");
static_assert(pen_home(kPenCount).x + kPenSlotW <= kScreenWidth, "the eraser stays on the page");
static_assert(kSwatchPitch >= kSwatch, "swatches never overlap");
static_assert(swatch_home(kPenCount - 1).x + kSwatch <= kSwatchRight,
              "the swatches stay clear of the buttons");
static_assert(kPictureCount >= kChooserRows * kChooserColumns, "the picture choice fills its places");
static_assert(kPictureCount <= 100, "the pictures' files are numbered with two digits");
static_assert(kChooserColumns * kChooserRows + kChooserRows * (kPageTurns - 1) >= kPictureCount,
              "the page turns reach every picture");

}  // namespace book_checks

}  // namespace tunas::colouring
