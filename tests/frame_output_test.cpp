// What a backend sends to its display: nothing for a frame that looks as the one shown, the changed
// places for one that moved, everything after the display lost its picture; and what it holds then is
// always the frame.

#include "platform/frame_output.h"

#include <gtest/gtest.h>

#include <cstring>

#include "headless/headless_app.h"

namespace tunas {
namespace {

// Keeps its own copy of what it was sent, part by part, as a window would.
class MirrorDisplay : public Display {
  public:
    void show(const Surface& frame, const std::vector<PixelRect>& changes, bool whole) override {
        ++shows;
        if (whole || held.width() != frame.width() || held.height() != frame.height()) {
            held = frame;
            ++whole_shows;
            return;
        }
        for (const PixelRect& r : changes) {
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(&held.at(r.x, y), frame.data() + size_t(y) * size_t(frame.width()) + size_t(r.x),
                            size_t(r.w) * sizeof(Pixel));
            sent_pixels += size_t(r.w) * size_t(r.h);
        }
    }
    Surface held;
    int shows = 0;
    int whole_shows = 0;
    size_t sent_pixels = 0;
};

class FrameOutputTest : public ::testing::Test {
  protected:
    // Steps the app `steps` times, then shows once, as a backend does after one wake-up.
    bool wake(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            app_.frames(1);
            output_.stepped(app_.game());
        }
        const bool shown = output_.show(app_.game().frame());
        EXPECT_EQ(std::memcmp(display_.held.data(), app_.game().frame().data(),
                              size_t(display_.held.width()) * size_t(display_.held.height()) * sizeof(Pixel)),
                  0);
        return shown;
    }
    HeadlessApp app_{default_assets_folder()};
    MirrorDisplay display_;
    FrameOutput output_{display_};
};

TEST_F(FrameOutputTest, AStillFrameIsNotShownAgainAndAChangedOneIsShownWhereItChanged) {
    app_.start("rm_huruf_manual");
    EXPECT_TRUE(wake());
    EXPECT_EQ(display_.whole_shows, 1);
    wake(3);
    const int shows = display_.shows;
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(wake());
    EXPECT_EQ(display_.shows, shows);

    const auto card = app_.centre_of("o_a");
    ASSERT_TRUE(card);
    app_.press(*card);
    int shown = 0;
    for (int i = 0; i < 20; ++i) shown += wake() ? 1 : 0;
    app_.release();
    EXPECT_GT(shown, 5);  // the card pulses
    EXPECT_EQ(display_.whole_shows, 1);
    EXPECT_LT(display_.sent_pixels, size_t(shown) * 1280 * 720 / 4);  // a card, not the screen
}

TEST_F(FrameOutputTest, ChangesOfSeveralStepsGoInOneShowAndALostPictureIsSentWhole) {
    app_.start("rm_hijaiyah_tanya");
    wake(3);
    const int shows = display_.shows;
    EXPECT_TRUE(wake(61));  // the clock counted down once in there
    EXPECT_EQ(display_.shows, shows + 1);
    EXPECT_FALSE(wake());
    output_.lost();
    EXPECT_TRUE(wake());
    EXPECT_EQ(display_.whole_shows, 2);
}

}  // namespace
}  // namespace tunas
