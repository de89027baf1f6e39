// A frame is drawn only when its drawing differs from the frame before, and it says where it changed:
// the app must look exactly as if every frame were drawn whole, and every pixel that changes must lie
// in the places the frame reports.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/links.h"
#include "headless/headless_app.h"
#include "runtime/draw_list.h"

namespace tunas {
namespace {

// Every pixel, to compare frames with their first difference in view.
std::vector<Pixel> art(const Surface& s) {
    return {s.data(), s.data() + size_t(s.width()) * size_t(s.height())};
}

bool inside(const std::vector<PixelRect>& rects, int x, int y) {
    for (const PixelRect& r : rects)
        if (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return true;
    return false;
}

// Two copies of the app given the same inputs; `whole` draws every frame afresh.
class TwoApps {
  public:
    explicit TwoApps(const char* screen) {
        for (HeadlessApp* a : {&lazy_, &whole_}) a->start(screen);
    }
    void press(Vec2 p) {
        both([&](HeadlessApp& a) { a.press(p); });
    }
    void release() {
        both([](HeadlessApp& a) { a.release(); });
    }
    void move(Vec2 p) {
        both([&](HeadlessApp& a) { a.move(p); });
    }
    // Advances both, checking each frame; returns how many frames changed.
    int frames(int n) {
        int changed = 0;
        for (int i = 0; i < n; ++i) {
            const Surface before = lazy_.game().frame();
            whole_.game().redraw_all();
            both([](HeadlessApp& a) { a.frames(1); });
            check(before);
            changed += lazy_.game().frame_changes().empty() ? 0 : 1;
        }
        return changed;
    }
    HeadlessApp& lazy() { return lazy_; }
    void both(const std::function<void(HeadlessApp&)>& f) { f(lazy_), f(whole_); }

  private:
    // A plain loop over the pixels, and an assertion only where one fails: a frame has nearly a
    // million of them.
    void check(const Surface& before) {
        const Surface& now = lazy_.game().frame();
        const Surface& want = whole_.game().frame();
        ASSERT_EQ(now.width(), want.width());
        ASSERT_EQ(now.height(), want.height());
        const auto& changes = lazy_.game().frame_changes();
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                if (now.at(x, y) != want.at(x, y))
                    FAIL() << "frame " << lazy_.game().frame_number() << " at " << x << "," << y;
                if (now.at(x, y) != before.at(x, y) && !inside(changes, x, y))
                    FAIL() << "unreported change at " << x << "," << y;
            }
    }
    HeadlessApp lazy_{default_assets_folder()};
    HeadlessApp whole_{default_assets_folder()};
};

TEST(FrameChanges, AStillScreenIsNotDrawnAgain) {
    for (const char* screen : {"rm_main", "rm_hal_2", "rm_angka_hal_2"}) {
        SCOPED_TRACE(screen);
        TwoApps apps(screen);
        apps.frames(3);
        EXPECT_EQ(apps.frames(30), 0);
    }
}

// Timelines that move, count down, open messages and change screens.
TEST(FrameChanges, EveryFrameLooksAsIfDrawnWholeAndReportsWhereItChanged) {
    struct Case {
        const char* screen;
        const char* tapped;
        int frames_after;
    };
    const Case cases[] = {
        {"rm_huruf_manual", "o_a", 40},          // a card pulses and grows
        {"rm_hijaiyah_tanya", nullptr, 130},     // the clock counts down
        {"rm_huruf_tanya", "o_close_huruf", 4},  // back to the menu
        {"rm_mulai", "o_start", 4},
        {"rm_hadiah_huruf_3", nullptr, 130},  // the medal rocks through all its angles, the stars bob
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TwoApps apps(c.screen);
        apps.frames(2);
        if (c.tapped) {
            const auto at = apps.lazy().centre_of(c.tapped);
            ASSERT_TRUE(at);
            apps.press(*at);
            apps.frames(1);
            apps.release();
        }
        EXPECT_GT(apps.frames(c.frames_after), 0);
    }
}

TEST(FrameChanges, StrokesOnATracingPageAreShownWhereTheyAreDrawn) {
    TwoApps apps("rm_hal_2");
    apps.frames(2);
    apps.press({500, 300});
    apps.frames(1);
    for (int i = 0; i < 20; ++i) {
        apps.move({500.0 + i * 9, 300.0 + i * 5});
        EXPECT_EQ(apps.frames(1), 1);
    }
    apps.release();
    apps.frames(3);
    EXPECT_EQ(apps.frames(30), 0);  // still again once the stroke is kept
    // The stroke taken back is shown where it was, and the page is still again.
    const auto undo = apps.lazy().centre_of("o_undo_tulis");
    ASSERT_TRUE(undo);
    apps.press(*undo);
    apps.frames(1);
    apps.release();
    EXPECT_GT(apps.frames(3), 0);
    EXPECT_EQ(apps.frames(30), 0);
}

// The page's paper is shown again only where paint lands: strokes over the outline, a dot, the widest pen.
TEST(FrameChanges, PaintOnTheColouringPageIsShownWhereItLands) {
    TwoApps apps("lvlMaster");
    apps.frames(3);
    const auto choose = apps.lazy().centre_of("HUD_btnLevel");
    ASSERT_TRUE(choose);
    apps.press(*choose);
    apps.frames(1);
    apps.release();
    apps.frames(80);  // the page opens and the pens slide in
    apps.press({300, 200});
    apps.frames(1);
    for (int i = 1; i <= 12; ++i) {
        apps.move({300.0 + i * 55, 200.0 + (i % 3) * 90});
        EXPECT_EQ(apps.frames(1), 1);
        int64_t area = 0;  // a short piece of stroke, not the whole page
        for (const PixelRect& r : apps.lazy().game().frame_changes()) area += int64_t(r.w) * r.h;
        EXPECT_LT(area, 1280 * 720 / 4);
    }
    apps.release();
    apps.frames(2);
    apps.both([](HeadlessApp& a) { a.vars().Gpenw = 50; });
    apps.press({640, 420});
    apps.frames(1);
    apps.move({900, 300});
    apps.frames(1);
    apps.release();
    apps.frames(3);
}

// The adult check veils the screen once and then draws only its breathing corner and its ring of dots.
TEST(FrameChanges, TheAdultCheckLooksAsIfDrawnWholeAsItIsTappedAndLeft) {
    TwoApps apps("rm_aplikasi");
    apps.frames(2);
    apps.both([](HeadlessApp& a) { a.game().create("o_parental_gate", {}); });
    EXPECT_GT(apps.frames(20), 0);
    ASSERT_TRUE(apps.lazy().game().first("o_parental_gate"));
    for (const int slot : {4, 0}) {  // two numbers tapped (at most one wrong try each): it stays
        apps.press(gate_slot_centre(slot));
        apps.frames(10);
        apps.release();
        apps.frames(1);
    }
    ASSERT_TRUE(apps.lazy().game().first("o_parental_gate"));
    apps.both([](HeadlessApp& a) { a.key(key::back); });
    EXPECT_GT(apps.frames(3), 0);
    EXPECT_FALSE(apps.lazy().game().first("o_parental_gate"));
}

TEST(FrameChanges, TheQuizTimeOutMessageOpensAndClosesExactly) {
    TwoApps apps("rm_huruf_tanya");
    apps.frames(2);
    apps.both([](HeadlessApp& a) { a.vars().waktu = 0; });
    EXPECT_GT(apps.frames(70), 0);  // the time runs out: the message and the reward screen
    apps.press({640, 455});         // the message's button
    apps.frames(1);
    apps.release();
    EXPECT_GT(apps.frames(3), 0);
}

TEST(FrameChanges, TheRewardScreenUnderTheTimeOutMessageLooksAsIfDrawnWhole) {
    TwoApps apps("rm_hadiah_huruf_3");
    apps.frames(2);
    apps.both([](HeadlessApp& a) { a.game().show_message("Maaf waktunya sudah habis ya..."); });
    EXPECT_GT(apps.frames(130), 0);
}

class NoVars : public AppVars {
  public:
    std::optional<double> get(std::string_view) const override { return std::nullopt; }
    bool set(std::string_view, double) override { return false; }
    std::vector<std::string> names() const override { return {}; }
};

// Draws a picture made on the spot between two shapes.
class OnTheSpot : public Entity {
  public:
    void on_draw(Game&, Canvas& c) override {
        c.fill_rect({0, 0, 50, 50}, {255, 0, 0, 255});
        const Picture p = Picture::single(Surface(10, 10, premultiply({0, 0, 255, 255})));
        c.draw_picture(p, 0, {20, 20});
        c.fill_rect({25, 25, 10, 10}, {0, 255, 0, 255}, 0.5);
    }
};

TEST(FrameChanges, APictureMadeOnTheSpotIsDrawnInOrderEveryFrame) {
    Game g{Platform{}};
    g.set_vars(std::make_unique<NoVars>());
    g.kinds().add<OnTheSpot>("spot");
    g.add_screen({"one", 60, 60, {255, 255, 255, 255}, {}, {{"spot", {0, 0}}}});
    g.start("one");
    for (int i = 0; i < 3; ++i) {
        g.step({});
        EXPECT_EQ(g.frame_changes().size(), 1u);  // the whole frame, every frame
        EXPECT_EQ(g.frame().colour_at(5, 5), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(g.frame().colour_at(22, 22), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(g.frame().colour_at(27, 27), (Rgba{0, 128, 127, 255}));
        EXPECT_EQ(g.frame().colour_at(40, 40), (Rgba{255, 0, 0, 255}));
    }
}

// A frame whose large opaque picture hides part of what lies beneath comes out as drawn call by call,
// whole and when only what moved beneath it is drawn again.
TEST(FrameChanges, WhatAnOpaquePictureHidesIsSkippedWithoutChangingAPixel) {
    Surface box_pixels(60, 40, premultiply({250, 240, 200, 255}));
    for (int x = 0; x < 60; ++x) box_pixels.at(x, 0) = box_pixels.at(x, 39) = premultiply({0, 0, 0, 120});
    const Picture box = Picture::single(std::move(box_pixels));
    const Picture ball = Picture::centred(Surface(30, 30, premultiply({200, 30, 60, 200})));
    auto scene = [&](Canvas& c, double ball_x) {
        c.clear({40, 90, 160, 255});
        DrawOptions turned;
        turned.rotation = 20;
        c.draw_picture(ball, 0, {ball_x, 50}, turned);
        c.fill_rect({0, 0, 100, 80}, {0, 0, 0, 255}, 0.35);
        c.draw_picture(box, 0, {20, 20});
        c.fill_rect({10, 30, 30, 30}, {255, 255, 0, 255}, 0.5);
    };
    auto lasting = [](const void*) { return true; };
    DrawList before(lasting, largest_opaque_rect), after(lasting, largest_opaque_rect);
    Surface listed(100, 80), direct(100, 80);
    {
        Canvas c(listed, before);
        scene(c, 30);
    }
    before.draw(listed);
    Canvas plain(direct);
    scene(plain, 30);
    ASSERT_EQ(art(listed), art(direct));
    for (double x : {38.0, 47.5, 61.0, 90.0}) {
        after.clear();
        {
            Canvas c(listed, after);
            scene(c, x);
        }
        EXPECT_FALSE(after.draw_changes(listed, before).empty());
        Canvas again(direct);
        scene(again, x);
        EXPECT_EQ(art(listed), art(direct)) << x;
        std::swap(before, after);
    }
}

// What an opaque picture hides is not drawn again: its largest opaque rectangle is found exactly.
TEST(FrameChanges, TheLargestOpaqueRectangleOfAPicture) {
    struct Case {
        const char* rows;  // '#' opaque, '+' nearly opaque, '.' clear
        int width;
        PixelRect expected;
    };
    const Case cases[] = {
        {"", 0, {}},
        {"....", 4, {}},
        {"++++", 4, {}},
        {"####"
         "####",
         4,
         {0, 0, 4, 2}},
        {".##."
         "####"
         "####"
         ".##.",
         4,
         {0, 1, 4, 2}},  // a rounded box: the wider band
        {"##.."
         "##.."
         "###."
         "###.",
         4,
         {0, 0, 2, 4}},
        {"####"
         "#+##"
         "####",
         4,
         {2, 0, 2, 3}},  // a nearly opaque pixel breaks it
    };
    for (const Case& c : cases) {
        const int n = int(std::string_view(c.rows).size());
        Surface s(c.width, c.width ? n / c.width : 0);
        for (int i = 0; i < n; ++i)
            s.data()[i] = c.rows[i] == '#' ? 0xff336699u : c.rows[i] == '+' ? 0xfe336699u : 0u;
        EXPECT_EQ(largest_opaque_rect(s), c.expected) << c.rows;
    }
}

}  // namespace
}  // namespace tunas
