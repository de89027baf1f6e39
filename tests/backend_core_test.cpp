// What the desktop and the browser share: fitting the screen into a window and back, pacing frames
// against a clock (a fake one here), and which of mouse and touch drives the one pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/frame_pacer.h"
#include "platform/letterbox.h"
#include "platform/pointer.h"

namespace tunas {
namespace {

TEST(Letterbox, FitsTheScreenWithBarsOnTheSpareSides) {
    struct Case {
        int dw, dh;
        Letterbox want;
    };
    const std::vector<Case> cases{
        {1280, 720, {0, 0, 1280, 720}},     // exact
        {1920, 1080, {0, 0, 1920, 1080}},   // same shape, larger
        {1920, 1200, {0, 60, 1920, 1080}},  // taller: bars above and below
        {1000, 360, {180, 0, 640, 360}},    // wider: bars left and right
        {640, 480, {0, 60, 640, 360}},
        {1, 1, {0, 0, 1, 1}},  // never an empty picture
        {0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dw << "x" << c.dh);
        const Letterbox box = fit_screen(c.dw, c.dh);
        EXPECT_EQ(box.x, c.want.x);
        EXPECT_EQ(box.y, c.want.y);
        EXPECT_EQ(box.w, c.want.w);
        EXPECT_EQ(box.h, c.want.h);
    }
}

TEST(Letterbox, WindowPointsMapBackToScreenUnits) {
    struct Case {
        const char* what;
        Vec2 window_point;
        int ww, wh, dw, dh;
        Vec2 want;
    };
    const std::vector<Case> cases{
        {"one to one", {640, 440}, 1280, 720, 1280, 720, {640, 440}},
        {"half size with bars", {320, 280}, 640, 480, 640, 480, {640, 440}},
        {"top bar lies above the screen", {0, 30}, 640, 480, 640, 480, {0, -60}},
        {"high density: drawable twice the window", {320, 280}, 640, 480, 1280, 960, {640, 440}},
        {"side bars", {180 + 320, 180}, 1000, 360, 1000, 360, {640, 360}},
        {"a window with no size yet", {10, 10}, 0, 0, 0, 0, {12800, 7200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 p = window_to_screen(c.window_point, c.ww, c.wh, c.dw, c.dh);
        EXPECT_NEAR(p.x, c.want.x, 1e-9);
        EXPECT_NEAR(p.y, c.want.y, 1e-9);
    }
}

TEST(Letterbox, PagePointsMapThroughWhereTheCanvasStands) {
    // A canvas laid out at half size, 100 px from the left and 50 px from the top of the page.
    const Vec2 p = box_to_screen({100 + 320, 50 + 180}, Rect{100, 50, 640, 360});
    EXPECT_NEAR(p.x, 640, 1e-9);
    EXPECT_NEAR(p.y, 360, 1e-9);
    for (const Rect& none : {Rect{0, 0, 0, 0}, Rect{5, 5, -640, 360}, Rect{0, 0, 640, 0}}) {
        const Vec2 q = box_to_screen({300, 200}, none);
        EXPECT_EQ(q.x, 0);
        EXPECT_EQ(q.y, 0);
    }
}

// ---- Frame pacing against a fake clock, in microseconds

struct PacedRun {
    int frames = 0;
    int most_per_wake = 0;
};

// A display waking the app every `interval_us`, jittering by +-jitter_us, for `seconds`.
PacedRun refreshes(double seconds, int64_t interval_us, int64_t jitter_us) {
    FramePacer pacer(0);
    PacedRun run;
    const auto wakes = int64_t(seconds * 1e6) / interval_us;
    for (int64_t i = 1; i <= wakes; ++i) {
        const int64_t jitter = (i % 3 == 0 ? -jitter_us : i % 3 == 1 ? jitter_us : 0);
        const int n = pacer.due(i * interval_us + jitter);
        run.frames += n;
        run.most_per_wake = std::max(run.most_per_wake, n);
    }
    return run;
}

TEST(FramePacer, SixtyFramesASecondOnEveryRefreshRate) {
    struct Case {
        const char* what;
        int64_t interval_us;
        int64_t jitter_us;
        int most_per_wake;
    };
    const std::vector<Case> cases = {
        {"60 Hz, jittery", 16667, 900, 1}, {"120 Hz", 8333, 300, 1}, {"144 Hz", 6944, 300, 1},
        {"50 Hz", 20000, 500, 2},          {"30 Hz", 33333, 500, 2}, {"woken every 7 us", 7, 0, 1},
    };
    for (const auto& c : cases) {
        const PacedRun run = refreshes(100, c.interval_us, c.jitter_us);
        EXPECT_NEAR(run.frames, 6000, 2) << c.what;
        EXPECT_LE(run.most_per_wake, c.most_per_wake) << c.what;
    }
}

// A backend that sleeps as long as the pacer says (in whole milliseconds, as a sleep call takes them),
// while each frame costs `frame_cost_us` of the clock.
PacedRun sleeping_backend(FramePacer& pacer, int64_t& now, int64_t until, int64_t frame_cost_us) {
    PacedRun run;
    while (now < until) {
        const int n = pacer.due(now);
        run.frames += n;
        run.most_per_wake = std::max(run.most_per_wake, n);
        now += n * frame_cost_us + 100;  // the frames, then events and presenting
        now += (pacer.until_next(now) + 999) / 1000 * 1000;
    }
    return run;
}

TEST(FramePacer, ABackendThatSleepsUntilTheNextFrameRunsSixtyASecond) {
    FramePacer pacer(0);
    int64_t now = 0;
    const PacedRun run = sleeping_backend(pacer, now, 10'000'000, 500);
    EXPECT_NEAR(run.frames, 600, 1);
    EXPECT_EQ(run.most_per_wake, 1);
}

TEST(FramePacer, AStallIsNotRacedThroughAndTimeKeepsOnAfterIt) {
    FramePacer pacer(0);
    EXPECT_EQ(pacer.due(10'000), 0);
    EXPECT_GT(pacer.until_next(10'000), 0);
    EXPECT_EQ(pacer.until_next(16'667), 0);
    EXPECT_EQ(pacer.due(16'667), 1);
    EXPECT_EQ(pacer.due(5'000'000), FramePacer::kMaxCatchUp);  // five seconds in a background tab
    EXPECT_EQ(pacer.due(5'000'000), 0);
    EXPECT_EQ(pacer.due(5'016'667), 1);  // then on as before
    EXPECT_EQ(pacer.due(4'000'000), 0);  // a clock that steps back runs nothing
    EXPECT_EQ(pacer.due(5'020'000), 0);  // ...and nothing twice once it comes back
    EXPECT_EQ(pacer.due(5'033'334), 1);
}

TEST(FramePacer, AMachineTooSlowForSixtyRunsWhatItCanAndCatchesUpOnceWhenItRecovers) {
    FramePacer pacer(0);
    int64_t now = 0;
    // Every frame takes 40 ms: the app runs slower, never more than a few frames in one go.
    const PacedRun slow = sleeping_backend(pacer, now, 4'000'000, 40'000);
    EXPECT_NEAR(slow.frames, 4'000'000 / 40'000, 4);
    EXPECT_LE(slow.most_per_wake, FramePacer::kMaxCatchUp);
    // Fast again: the second after holds sixty frames and at most one catch-up, not the hundreds of
    // frames the slow spell fell behind by.
    const PacedRun after = sleeping_backend(pacer, now, now + 1'000'000, 500);
    EXPECT_GE(after.frames, 59);
    EXPECT_LE(after.frames, 60 + FramePacer::kMaxCatchUp);
}

// ---- Mouse and touch as the one pointer

struct Step {
    enum What { move, down, up, middle, finger_down, finger_move, finger_up, blur } what;
    double x = 0;
    int64_t finger = 0;
    // What the frame after it sees.
    bool held = false;
    double pointer_x = 0;
};

void play(PointerArbiter& pointer, const Step& s) {
    const Vec2 p{s.x, 100};
    switch (s.what) {
        case Step::move:
            return pointer.mouse_move(p);
        case Step::down:
            return pointer.mouse_down(MouseButton::left, p);
        case Step::up:
            return pointer.mouse_up(MouseButton::left, p);
        case Step::middle:
            return pointer.mouse_down(MouseButton::middle, p);
        case Step::finger_down:
            return pointer.finger_down(s.finger, p);
        case Step::finger_move:
            return pointer.finger_move(s.finger, p);
        case Step::finger_up:
            return pointer.finger_up(s.finger, p);
        case Step::blur:
            return pointer.focus_lost();
    }
}

TEST(PointerArbiter, TheFirstPressWinsUntilItIsReleased) {
    using S = Step;
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"the mouse holds: a finger is ignored, down, moving and up",
         {{S::down, 10, 0, true, 10},
          {S::finger_down, 50, 1, true, 10},
          {S::finger_move, 60, 1, true, 10},
          {S::finger_up, 70, 1, true, 10},
          {S::move, 20, 0, true, 20},
          {S::up, 30, 0, false, 30}}},
        {"a finger holds: the mouse is ignored, moving, pressing and releasing",
         {{S::finger_down, 10, 7, true, 10},
          {S::move, 50, 0, true, 10},
          {S::down, 60, 0, true, 10},
          {S::up, 70, 0, true, 10},
          {S::finger_move, 20, 7, true, 20},
          {S::finger_up, 30, 7, false, 30}}},
        {"a second finger neither moves nor releases the pointer",
         {{S::finger_down, 10, 1, true, 10},
          {S::finger_down, 50, 2, true, 10},
          {S::finger_move, 60, 2, true, 10},
          {S::finger_up, 70, 2, true, 10},
          {S::finger_up, 30, 1, false, 30}}},
        {"after the finger lifts, the mouse is listened to again",
         {{S::finger_down, 10, 1, true, 10},
          {S::finger_up, 10, 1, false, 10},
          {S::move, 40, 0, false, 40},
          {S::down, 40, 0, true, 40}}},
        {"a release without a press changes nothing",
         {{S::move, 10, 0, false, 10}, {S::up, 90, 0, false, 10}, {S::finger_up, 90, 3, false, 10}}},
        {"losing focus releases where the pointer last was, and ends the finger's hold",
         {{S::finger_down, 10, 1, true, 10},
          {S::blur, 0, 0, false, 10},
          {S::finger_move, 80, 1, false, 10},
          {S::down, 20, 0, true, 20},
          {S::blur, 0, 0, false, 20},
          {S::up, 90, 0, false, 20}}},
        {"the middle button is no press of the pointer", {{S::middle, 30, 0, false, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InputCollector input;
        PointerArbiter pointer(input);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            play(pointer, c.steps[i]);
            const InputSnapshot frame = input.take();
            EXPECT_EQ(frame.pointer_down, c.steps[i].held);
            EXPECT_EQ(frame.pointer.x, c.steps[i].pointer_x);
        }
    }
}

TEST(PointerArbiter, TheMiddleButtonCountsOnlyWhileNoFingerHolds) {
    InputCollector input;
    PointerArbiter pointer(input);
    pointer.mouse_down(MouseButton::middle, {5, 5});
    EXPECT_TRUE(input.take().middle_pressed);
    pointer.finger_down(1, {5, 5});
    pointer.mouse_down(MouseButton::middle, {5, 5});
    EXPECT_FALSE(input.take().middle_pressed);
}

}  // namespace
}  // namespace tunas
