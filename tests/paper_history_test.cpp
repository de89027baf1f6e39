// The colouring page's undo history on its own: what a step costs, and the cap that bounds it.

#include <gtest/gtest.h>

#include "colouring/undo.h"
#include "runtime/random.h"

namespace tunas::colouring {
namespace {

// Paints the whole page in one action: a plain colour, or noise that no run-length code can shrink.
void paint_all(PaperHistory& h, Surface& page, Random* noise, Pixel plain) {
    h.begin(true);
    h.before_change(page, {0, 0, 1280, 720}, [](const Rect&) { return true; });
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            page.at(x, y) = noise ? Pixel(noise->next()) | 0xff000000u : plain;
}

TEST(PaperHistory, FullPageStepsStayWithinTheCapAndTheOldestGoFirst) {
    Surface page(1280, 720, 0xffffffffu);
    PaperHistory h;
    Random noise(3);
    for (int i = 0; i < 6; ++i) paint_all(h, page, &noise, 0);
    EXPECT_LE(h.bytes(), PaperHistory::kMaxBytes);
    EXPECT_LT(h.steps(), 6u);
    const Surface last = page;
    paint_all(h, page, nullptr, 0xff0000ffu);
    EXPECT_EQ(h.undo(page, nullptr), (Rect{0, 0, 1280, 720}));
    EXPECT_TRUE(std::equal(last.data(), last.data() + 1280 * 720, page.data()));
    while (h.undo(page, nullptr)) {
    }
    EXPECT_EQ(h.bytes(), 0u);
}

TEST(PaperHistory, TwentyPlainFullPageFillsCostLittleAndAllComeBack) {
    Surface page(1280, 720, 0xffffffffu);
    PaperHistory h;
    for (uint32_t i = 0; i < 25; ++i) paint_all(h, page, nullptr, 0xff000000u | (i * 0x0a0b0c));
    EXPECT_EQ(h.steps(), PaperHistory::kMaxSteps);
    EXPECT_LT(h.bytes(), 2u << 20);
    for (size_t i = 0; i < PaperHistory::kMaxSteps; ++i) ASSERT_TRUE(h.undo(page, nullptr));
    EXPECT_FALSE(h.undo(page, nullptr));
    EXPECT_EQ(page.at(640, 360), 0xff000000u | (4 * 0x0a0b0c)) << "the fifth fill is as far back as it goes";
}

// Paint at (x, 0) as one press: on the page, or silently on a pen.
void dab(PaperHistory& h, Surface& page, int x, bool on_page) {
    h.begin(on_page);
    h.before_change(page, {double(x), 0, 1, 1}, [](const Rect&) { return true; });
    page.at(x, 0) = 0xff0000ffu;
}

TEST(PaperHistory, PaintOnPensGoesWithTheActionBeneathItAndTakesNoPlaceAmongTheTwenty) {
    Surface page(1280, 64, 0xffffffffu);
    PaperHistory h;
    for (int i = 0; i < 20; ++i) {
        dab(h, page, 40 * i, true);
        for (int k = 0; k < 3; ++k) dab(h, page, 40 * i + 1 + k, false);
    }
    EXPECT_EQ(h.steps(), 20u);
    for (int i = 19; i >= 0; --i) {
        ASSERT_TRUE(h.undo(page, nullptr)) << i;
        for (int x = 40 * i; x < 40 * i + 4; ++x) EXPECT_EQ(page.at(x, 0), 0xffffffffu) << x;
        if (i > 0) {
            EXPECT_EQ(page.at(40 * (i - 1), 0), 0xff0000ffu) << i;
        }
    }
    dab(h, page, 5, false);
    EXPECT_FALSE(h.undo(page, nullptr)) << "silent paint alone is nothing to take back";
    EXPECT_EQ(page.at(5, 0), 0xff0000ffu);
    EXPECT_EQ(h.bytes(), 0u);
}

// A fill still painting after a stroke began: its paint in tiles of its own stays its own; where the
// stroke already painted, it goes back with the stroke. Either way the fresh page comes back in the end.
TEST(PaperHistory, PaintIntoAnOlderActionKeepsEveryTileConsistent) {
    const Surface fresh(1280, 64, 0xffffffffu);
    Surface page = fresh;
    PaperHistory h;
    auto put = [&](int x, Pixel p) {
        h.before_change(page, {double(x), 0, 1, 1}, [](const Rect&) { return true; });
        page.at(x, 0) = p;
    };
    constexpr Pixel kFill = 0xff00ff00u, kStroke = 0xff0000ffu;
    const uint64_t fill = h.begin(true);
    put(0, kFill);
    h.begin(true);
    put(10, kStroke);  // tile 0, where the fill painted before
    h.paint_into(fill);
    put(11, kFill);   // tile 0 again: the stroke holds it
    put(100, kFill);  // tile 3: the fill's own
    h.paint_into(std::nullopt);
    put(101, kStroke);  // over the fill's last paint
    ASSERT_TRUE(h.undo(page, nullptr));
    EXPECT_EQ(page.at(0, 0), kFill);
    EXPECT_EQ(page.at(11, 0), 0xffffffffu);
    EXPECT_EQ(page.at(100, 0), kFill);
    EXPECT_EQ(page.at(101, 0), 0xffffffffu);
    ASSERT_TRUE(h.undo(page, nullptr));
    EXPECT_TRUE(std::equal(fresh.data(), fresh.data() + 1280 * 64, page.data()));
}

}  // namespace
}  // namespace tunas::colouring
