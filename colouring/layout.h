#pragma once
// Where the colouring page's controls stand on the 1280 x 720 page, sized for a child's finger: the pens
// side by side along the bottom, each a whole slot wide with no gap between them; the buttons in one
// column right of the picture (which none of the pictures reaches), the bucket at its foot, clear of the
// pens even when one is raised; the swatches, in bucket mode, where the pens were.

#include <array>
#include <string_view>

#include "content/colouring_book.h"
#include "runtime/runtime.h"

namespace tunas::colouring::layout {

// The pens' and swatches' places come from the book's table (content/colouring_book.h).
using colouring::kPenLeft, colouring::kPenTop, colouring::kPenSlotW, colouring::kPenRise, colouring::pen_home;
using colouring::kSwatch, colouring::kSwatchPitch, colouring::kSwatchLeft, colouring::kSwatchTop,
    colouring::swatch_home;

// Every button is shown this many units a side, whatever its picture's own size.
inline constexpr double kButton = 84;
inline constexpr double kColumnX = 1228;  // the buttons' centres
inline constexpr double kColumnPitch = 92;
inline constexpr Vec2 column(int row) {
    return {kColumnX, 46 + row * kColumnPitch};
}

// The buttons placed on the page, top to bottom. "HUDbtn_clear" (start again) has its place whether or
// not the app has that button yet.
struct Slot {
    std::string_view kind;
    Vec2 centre;
};
inline constexpr std::array<Slot, 5> kButtons{{{"HUDbtn_back", column(0)},
                                               {"HUDbtn_print", column(1)},
                                               {"HUDbtn_clear", column(2)},
                                               {"HUDbtn_undo", column(3)},
                                               {"HUD_penw", column(4)}}};
// The bucket button's top-left corner: the column's last place.
inline constexpr Vec2 kBucket{kColumnX - kButton / 2, column(5).y - kButton / 2};
// Shown only on a platform that keeps an exit button: the top-left corner.
inline constexpr Vec2 kExit{52, 46};

static_assert(colouring::kSwatchRight <= kColumnX - kButton / 2, "the swatches end where the buttons begin");
static_assert(kPenTop - kPenRise >= kBucket.y + kButton || pen_home(kPenCount).x + kPenSlotW <= kBucket.x,
              "the pens, even raised, stay clear of the bucket");

// Scales an entity so its picture shows `side` units across its larger side.
inline void fit(Entity& e, double side = kButton) {
    if (!e.picture || e.picture->frames.empty()) return;
    const double s = side / std::max(e.picture->width(), e.picture->height());
    e.scale_x = e.scale_y = s;
}

}  // namespace tunas::colouring::layout
