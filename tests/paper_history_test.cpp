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

}  // namespace
}  // namespace tunas::colouring
