// Tracing pages through the headless app: strokes frame by frame (the pieces as entities and the pixels
// they leave), colour choice, clearing, the home button and where the controls stand.

#include "writing/writing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "test_helpers.h"

namespace tunas {
namespace {

constexpr const char* kPage = "rm_hal_2";

Rgba shown(HeadlessApp& app, int x, int y) {
    return app.game().frame().colour_at(x, y);
}

// White paper with `n` layers of black at alpha 0.85 on it, channel by channel.
int black_over_white(int n) {
    return int(std::lround(255 * std::pow(0.15, n)));
}

void expect_grey(Rgba c, int want, const char* where) {
    EXPECT_NEAR(c.r, want, 2) << where;
    EXPECT_EQ(c.r, c.g) << where;
    EXPECT_EQ(c.r, c.b) << where;
}

class Tracing : public ::testing::Test {
  protected:
    void SetUp() override {
        app.start(kPage);
        app.frames(1);
    }
    // Holds the pointer down through the points, one frame each, and lets go on the last.
    void stroke(const std::vector<Vec2>& points) {
        app.press(points.front());
        app.frames(1);
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            app.move(points[i]);
            app.frames(1);
        }
        app.release(points.back());
        app.frames(1);
    }
    int pieces() { return app.game().count("o_pen_tulis"); }
    const Entity* piece(size_t n) { return app.game().find("o_pen_tulis", n); }

    HeadlessApp app{default_assets_folder()};
};

TEST_F(Tracing, AStillPressLeavesOneDiscThatGrowsDenserNotLarger) {
    const Vec2 at{640, 470};
    auto inked = [&] {
        std::vector<std::pair<int, int>> out;
        for (int y = 460; y < 480; ++y)
            for (int x = 630; x < 650; ++x)
                if (shown(app, x, y) != Rgba{255, 255, 255, 255}) out.emplace_back(x, y);
        return out;
    };
    app.press(at);
    app.frames(1);
    const auto first = inked();
    // A disc of diameter 6: the pixels whose centres lie within 3 of the point.
    for (auto [x, y] : first) EXPECT_LE(std::hypot(x + 0.5 - at.x, y + 0.5 - at.y), 3.0) << x << "," << y;
    int across = 0;
    for (auto [x, y] : first) across += y == 469;
    EXPECT_EQ(across, 6);
    // Its two discs, each blended on its own.
    expect_grey(shown(app, 640, 470), black_over_white(2), "after one frame");
    app.frames(3);
    EXPECT_EQ(inked(), first);
    expect_grey(shown(app, 640, 470), 0, "held four frames");
    EXPECT_EQ(pieces(), 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(piece(i)->pos, at);
}

// Each held frame adds a piece from its own pointer sample to the next frame's; the last reaches to
// where the pointer is in the first frame after the release.
TEST_F(Tracing, PiecesJoinAtTheFrameSamplesAndTheLastEndsAfterTheRelease) {
    const std::vector<Vec2> samples{{300, 450}, {400, 450}, {400, 520}, {470, 520}};
    stroke(samples);
    ASSERT_EQ(pieces(), 3);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((Vec2{field(piece(i), "start_x"), field(piece(i), "start_y")}), samples[i]);
        EXPECT_EQ(piece(i)->pos, samples[i + 1]);
        EXPECT_EQ(field(piece(i), "colour"), 0);
        EXPECT_EQ(field(piece(i), "width"), 6);
    }
    expect_grey(shown(app, 350, 450), black_over_white(1), "along a piece");
    expect_grey(shown(app, 300, 450), black_over_white(2), "the stroke's round start");
    expect_grey(shown(app, 400, 450), black_over_white(4), "a joint");
    expect_grey(shown(app, 440, 520), black_over_white(1), "the last piece");
    EXPECT_EQ(shown(app, 350, 455), (Rgba{255, 255, 255, 255})) << "beside the line";
    app.frames(5);
    EXPECT_EQ(pieces(), 3);
}

// The page as drawing every piece over its picture in turn would show it, in the traced area.
struct Redrawn {
    int worst = 0;  // the largest difference in any channel from what is shown
    int inked = 0;  // pixels shown in a colour other than grey
};

Redrawn compare_with_redrawn(HeadlessApp& app) {
    Game& g = app.game();
    const Surface& frame = g.frame();
    Surface want(frame.width(), frame.height());
    Canvas c(want);
    c.clear({255, 255, 255, 255});
    c.draw_surface(g.picture(tracing_picture(g.screen_name())).frames.at(0), {0, 0});
    for (int i = 0; i < g.count("o_pen_tulis"); ++i) {
        const Entity* p = g.find("o_pen_tulis", size_t(i));
        const Vec2 start{field(p, "start_x"), field(p, "start_y")};
        const double w = field(p, "width");
        const Rgba ink = from_colour_number(uint32_t(field(p, "colour")));
        c.draw_line(p->pos, start, w, ink, 0.85);
        c.fill_disc(p->pos, w / 2, ink, 0.85);
        c.fill_disc(start, w / 2, ink, 0.85);
    }
    Redrawn r;
    for (int y = 140; y < 560; ++y)
        for (int x = 140; x < 1140; ++x) {
            const Rgba a = frame.colour_at(x, y), b = want.colour_at(x, y);
            r.worst = std::max({r.worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            r.inked += a.r != a.b;
        }
    return r;
}

// However the pieces are kept, the page shows what drawing each one over the page in turn would show.
TEST_F(Tracing, TheShownPageIsEveryPieceBlendedInTurnOverThePicture) {
    const char* choosers[] = {"o_pilih_1", "o_pilih_5", "o_pilih_2", "o_pilih_8"};
    for (int s = 0; s < 4; ++s) {
        ASSERT_TRUE(app.tap(choosers[s]));
        std::vector<Vec2> pts;
        for (int i = 0; i <= 12; ++i)
            pts.push_back({180.0 + 70 * i, 250.0 + 40 * s + 90 * std::sin(i * 0.9 + s)});
        stroke(pts);
    }
    app.frames(1);
    const Redrawn r = compare_with_redrawn(app);
    EXPECT_LE(r.worst, 1);
    EXPECT_GT(r.inked, 1000);
}

TEST_F(Tracing, EachChooserGivesLaterPiecesItsColourNumber) {
    const std::pair<const char*, uint32_t> rows[] = {
        {"o_pilih_1", 255},     {"o_pilih_2", 16711680}, {"o_pilih_3", 32768}, {"o_pilih_4", 65535},
        {"o_pilih_5", 4235519}, {"o_pilih_6", 16711935}, {"o_pilih_7", 0},     {"o_pilih_8", 65280},
    };
    stroke({{300, 450}, {350, 450}});
    for (const auto& [chooser, colour] : rows) {
        SCOPED_TRACE(chooser);
        ASSERT_TRUE(app.tap(chooser));
        EXPECT_EQ(app.vars().colour, colour);
        stroke({{300, 480}, {350, 480}});
        EXPECT_EQ(field(piece(size_t(pieces() - 1)), "colour"), colour);
    }
    EXPECT_EQ(field(piece(0), "colour"), 0) << "strokes already drawn keep their colour";
    EXPECT_EQ(shown(app, 325, 450).r, black_over_white(1));
}

TEST_F(Tracing, ClearingWipesThePageAndStartsAgainInBlackKeepingThePageNumber) {
    app.vars().hal = 1;
    ASSERT_TRUE(app.tap("o_pilih_3"));
    app.vars().width = 12;
    stroke({{300, 450}, {500, 450}});
    ASSERT_TRUE(app.tap("o_hapus"));
    EXPECT_EQ(app.game().screen_name(), kPage);
    EXPECT_EQ(pieces(), 0) << "the tap's own piece went with the old page";
    EXPECT_EQ(app.vars().colour, 0u);
    EXPECT_EQ(app.vars().width, 6);
    EXPECT_EQ(app.vars().hal, 1);
    EXPECT_EQ(shown(app, 400, 450), (Rgba{255, 255, 255, 255}));
    stroke({{300, 480}, {500, 480}});
    EXPECT_EQ(field(piece(0), "colour"), 0);
    expect_grey(shown(app, 400, 480), black_over_white(1), "drawn again after clearing");
}

TEST_F(Tracing, HomeGoesToTheWritingMenuWithNoAdsOrSounds) {
    app.ads().status = "Ready";
    app.game().clear_calls();
    ASSERT_TRUE(app.tap("o_home_tulis"));
    EXPECT_EQ(app.game().screen_name(), "rm_sub_main2");
    // What the button does, up to the change of screen: the menu's own banner is the menu's.
    for (const DeviceCall& call : app.game().calls()) {
        if (call.name == "screen") break;
        EXPECT_EQ(call.name.rfind("ads_", 0), std::string::npos) << call.name;
        EXPECT_NE(call.name, "stop_all_sounds");
    }
}

// Undo takes back whole strokes, newest first, up to twenty of them; the page then shows the pieces left
// exactly as if only they had been drawn.
TEST_F(Tracing, UndoTakesBackTheLastTwentyStrokesOneByOne) {
    auto row_y = [](int i) { return 170.0 + 15 * i; };
    for (int i = 0; i < 25; ++i) {
        ASSERT_TRUE(app.tap(kColourChoosers[size_t(i % 8)].data()));
        stroke({{200, row_y(i)}, {500, row_y(i) + 5}, {800, row_y(i)}});
    }
    auto inked = [&](int i) { return shown(app, 650, int(row_y(i) + 2.5)) != Rgba{255, 255, 255, 255}; };
    for (int i = 0; i < 25; ++i) EXPECT_TRUE(inked(i)) << i;
    const int before = pieces();
    ASSERT_TRUE(app.tap("o_undo_tulis"));
    EXPECT_FALSE(inked(24));
    EXPECT_TRUE(inked(23));
    EXPECT_EQ(pieces(), before - 2 + 1) << "the stroke's two pieces go; the press on undo leaves its own";
    for (int n = 1; n < 25; ++n) ASSERT_TRUE(app.tap("o_undo_tulis"));
    for (int i = 0; i < 25; ++i) EXPECT_EQ(inked(i), i < 5) << i;
    EXPECT_LE(compare_with_redrawn(app).worst, 1);
}

TEST_F(Tracing, TwoStrokesAndTwoUndosGiveTheFreshPageAndAFreshPageHasNothingToUndo) {
    // Everything above the crayons, which show the colour chosen.
    const Surface fresh = app.game().frame();
    const size_t above_crayons = size_t(fresh.width()) * 560;
    auto same_as_fresh = [&] {
        return std::equal(fresh.data(), fresh.data() + above_crayons, app.game().frame().data());
    };
    ASSERT_TRUE(app.tap("o_undo_tulis"));
    EXPECT_TRUE(same_as_fresh());
    stroke({{300, 200}, {600, 400}, {900, 200}});
    ASSERT_TRUE(app.tap("o_pilih_6"));
    stroke({{300, 400}, {600, 200}, {900, 400}});
    ASSERT_TRUE(app.tap("o_undo_tulis"));
    EXPECT_FALSE(same_as_fresh());
    ASSERT_TRUE(app.tap("o_undo_tulis"));
    EXPECT_TRUE(same_as_fresh());
    EXPECT_EQ(app.vars().colour, 16711935u) << "undo takes back strokes, not the colour";
}

TEST_F(Tracing, UndoActsOnlyOnAPressAndReleaseOnIt) {
    stroke({{300, 450}, {500, 450}});
    const Vec2 undo = *app.centre_of("o_undo_tulis");
    app.press(undo);
    app.frames(1);
    app.release({640, 450});
    app.frames(1);
    expect_grey(shown(app, 400, 450), black_over_white(1), "released off the button");
    app.press({640, 470});
    app.frames(1);
    app.release(undo);
    app.frames(1);
    expect_grey(shown(app, 400, 450), black_over_white(1), "pressed off the button");
    // That second press made a stroke, which goes first.
    ASSERT_TRUE(app.tap("o_undo_tulis"));
    EXPECT_EQ(shown(app, 640, 470), (Rgba{255, 255, 255, 255}));
    expect_grey(shown(app, 400, 450), black_over_white(1), "the first stroke");
    ASSERT_TRUE(app.tap("o_undo_tulis"));
    EXPECT_EQ(shown(app, 400, 450), (Rgba{255, 255, 255, 255}));
}

// The bounds of what a page's picture shows: where a child traces.
Rect traced_area(const Surface& page) {
    int x0 = page.width(), y0 = page.height(), x1 = 0, y1 = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const Rgba c = page.colour_at(x, y);
            if (c.a > 0 && std::min({c.r, c.g, c.b}) < 250)
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1),
                y1 = std::max(y1, y + 1);
        }
    return {double(x0), double(y0), double(x1 - x0), double(y1 - y0)};
}

TEST(TracingPages, EveryPageHasItsControlsClearOfTheModelLetters) {
    HeadlessApp app(default_assets_folder());
    std::vector<std::string> pages(kLetterPages.begin(), kLetterPages.end());
    pages.insert(pages.end(), kNumberPages.begin(), kNumberPages.end());
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        app.start(page);
        const bool letters = page.rfind("rm_hal_", 0) == 0;
        std::vector<std::string> controls{"o_hapus", "o_home_tulis", "o_undo_tulis",
                                          letters ? "o_prev_bel_mem" : "o_prev_angka",
                                          letters ? "o_next_bel_mem" : "o_next_angka"};
        controls.insert(controls.end(), kColourChoosers.begin(), kColourChoosers.end());
        EXPECT_EQ(app.game().count("o_menulis"), 1);
        const Picture& model = app.game().picture(tracing_picture(page));
        ASSERT_FALSE(model.frames.empty());
        const Rect traced = traced_area(model.frames[0]);
        EXPECT_GT(traced.w * traced.h, 200000);
        for (const std::string& kind : controls) {
            ASSERT_EQ(app.game().count(kind), 1) << kind;
            EXPECT_FALSE(overlap(*app.game().first(kind)->drawn_bounds(), traced)) << kind;
        }
    }
}

}  // namespace
}  // namespace tunas
