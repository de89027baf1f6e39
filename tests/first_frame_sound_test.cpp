// Sounds are read and decoded only when first played, so the start screen shows before any of them is
// loaded; one asked for in the app's very first frame still plays from its first sample in that frame.

#include <gtest/gtest.h>

#include "headless/headless_app.h"

namespace tunas {
namespace {

TEST(FirstFrameSound, ACardTappedInTheFirstFrameSpeaksFromItsFirstSampleThen) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_huruf_manual");
    EXPECT_FALSE(app.game().mixer().has_clip("A"));  // nothing decoded before it is asked for
    const auto card = app.centre_of("o_a");
    ASSERT_TRUE(card);
    app.press(*card);
    app.frames(1);  // the app's first frame
    ASSERT_EQ(app.game().frame_number(), 1);
    const auto voices = app.game().mixer().voices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].sound, "A");
    EXPECT_EQ(voices[0].started, 1);
    EXPECT_EQ(voices[0].position, kSamplesPerFrame);     // the first frame's samples, from sample 0
    EXPECT_GT(voices[0].length, 10 * kSamplesPerFrame);  // the recording, not a placeholder
    app.release();
    app.frames(1);
    EXPECT_EQ(app.game().mixer().voices()[0].position, 2 * kSamplesPerFrame);
}

}  // namespace
}  // namespace tunas
