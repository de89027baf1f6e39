// The colouring book through the headless app, frame by frame: start-up and window fitting, the
// picture choice, strokes on the paper layer, the pens and widths, printing, back and the outlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "colouring/book.h"
#include "colouring/paper.h"
#include "headless/headless_app.h"
#include "runtime/image_file.h"
#include "scratch_folder.h"
#include "test_helpers.h"

namespace tunas {
namespace {

// Tests need this point free of outline in picture 0: the lost-layer test expects plain white here
// once the paint is gone. In the bucket fixture it also lies inside the grey box.
constexpr Vec2 kOnPaper{400, 300};

// A key given twice keeps its last value. The parameters keep their order, which matters because
// the random chooser reads its bucket mode from the first one.
Settings with(std::vector<std::pair<std::string, std::string>> values, std::vector<std::string> params = {}) {
    Settings s;
    for (auto& [k, v] : values) s.values[k] = v;
    s.launch_parameters = std::move(params);
    return s;
}

// The book entered from the main menu, as far as the picture choice.
struct Book {
    explicit Book(Settings settings = {}) : app(default_assets_folder(), std::move(settings)) {
        app.start("rm_main");
        app.game().go_to_screen("lvlMaster");
        app.frames(3);
    }
    Game& g() { return app.game(); }
    AppState& s() { return app.vars(); }
    std::vector<Entity*> buttons() { return g().all("HUD_btnLevel"); }
    // Opens picture `n` from the current page of the choice, or fails.
    void open_page() {
        ASSERT_EQ(g().screen_name(), "lvlMap");
        ASSERT_TRUE(app.tap("HUD_btnLevel"));
        app.frames(1);
        ASSERT_EQ(g().screen_name(), "lvl1");
    }
    const Surface& paper() { return *g().surface(s().Gpap); }
    Rgba at(double x, double y) { return paper().colour_at(int(x), int(y)); }
    double field(Entity* e, std::string_view name) { return tunas::field(e, name); }
    HeadlessApp app;
};

// An unpainted pixel of the layer is transparent, not white, so comparing with this tells bare
// paper from paint in the eraser's white.
constexpr Rgba kClear{0, 0, 0, 0};

// ---- Start-up

TEST(ColouringStart, EntryPassesThroughOneFrameEachAndSetsEveryStartValue) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_main");
    app.vars().Gtgpage = 5;
    app.vars().Gpenw = 30;
    app.game().go_to_screen("lvlMaster");
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "lvlMaster");
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "lvlMain");
    app.frames(1);
    EXPECT_EQ(app.game().screen_name(), "lvlMap");
    const AppState& s = app.vars();
    EXPECT_EQ(s.Gtgpage, 0);
    EXPECT_EQ(s.GOP_html5, 1);
    EXPECT_EQ(s.GOP_android, 0);
    EXPECT_EQ(s.Glog, 0);
    EXPECT_EQ(s.Gborder_R, 1240);
    EXPECT_EQ(s.Gborder_D, 620);
    EXPECT_DOUBLE_EQ(s.GOP_rw, 1);
    EXPECT_EQ(s.Gconfig_bucket, 0);  // the configuration is empty: no bucket, no parameter mode
    EXPECT_EQ(s.Gconfig_parameter, 0);
    EXPECT_EQ(s.Gpenc, colour_number(43, 42, 41));
    EXPECT_EQ(s.Gpenw, 14);
    EXPECT_EQ(s.Gdrawno, colouring::kPictureCount);
    EXPECT_EQ(s.Gpens[0], colour_number(221, 3, 63));
    EXPECT_EQ(s.Gpens[23], colour_number(50, 42, 41));
}

TEST(ColouringStart, ConfigurationAndLaunchParameters) {
    // The value runs from the first match to the end of the text and does not stop at a separator,
    // so the second "mde=3" stays in it. A missing key gives an empty optional, not an empty
    // string.
    EXPECT_EQ(colouring::extract_parameter("xxmde=2&mde=3", "mde=").value(), "2&mde=3");
    EXPECT_FALSE(colouring::extract_parameter("md=2", "mde="));
    // Text that is not a whole positive number ends as 0: 2.5 is not cut to 2, and 99999999999,
    // too large for a 32-bit int, does not wrap to some other size.
    struct Case {
        const char* size;
        int gap;
    } cases[] = {{"4", 4},   {"1", 1},   {"0", 0}, {"-3", 0},
                 {"abc", 0}, {"2.5", 0}, {"", 0},  {"99999999999", 0}};
    for (const Case& c : cases) {
        // Each case needs its own Book because the configuration is read on entry. Mode 2 stays
        // the same throughout, so only the size decides whether the page gets a bucket.
        Book b(with({{"bucket_size", c.size}, {"bucket_mode", "2"}}));
        EXPECT_EQ(b.s().Gfgap, c.gap) << c.size;
        b.open_page();
        // A size the fill grid cannot step by leaves the page without a bucket.
        EXPECT_EQ(b.g().count("Bucket"), c.gap ? 1 : 0) << c.size;
    }
}

// A bucket mode is a plainly written whole number the page has; anything else is refused in one line
// and the page has no bucket (a bucket button that never becomes ready helps no one).
TEST(ColouringStart, BucketModeIsOneOfThePagesOrNone) {
    struct Case {
        const char* mode;
        int want;
        bool refused;
    } cases[] = {{"2", 2, false},  {"+3", 3, false},        {"1", 1, false},  {"0", 0, false},
                 {"0x2", 0, true}, {"1e0", 0, true},        {"4.0", 0, true}, {"2.5", 0, true},
                 {"7", 0, true},   {"-1", 0, true},         {" 2", 0, true},  {"two", 0, true},
                 {"", 0, true},    {"99999999999", 0, true}};
    for (const Case& c : cases) {
        Book b(with({{"bucket_mode", c.mode}, {"bucket_size", "4"}}));
        EXPECT_EQ(b.s().Gconfig_bucket, c.want) << '"' << c.mode << '"';
        const auto& lines = b.app.reports();
        EXPECT_EQ(std::ranges::count_if(lines, [](auto& l) { return l.starts_with("bucket_mode"); }),
                  c.refused ? 1 : 0)
            << '"' << c.mode << '"';
        b.open_page();
        EXPECT_EQ(b.g().count("Bucket"), c.want ? 1 : 0) << '"' << c.mode << '"';
    }
    // The same from the first launch parameter under the random choice: an unknown mode changes nothing.
    for (auto [param, mode] : {std::pair{"mde=2", 2}, {"mde=0x2", 0}, {"mde=7", 0}, {"mde=2.0", 0}}) {
        Book b(with({{"picture_choice", "random"}}, {param}));
        EXPECT_EQ(b.s().Gconfig_bucket, mode) << param;
    }
}

TEST(ColouringStart, RandomChooserTakesTheBucketModeFromTheFirstParameter) {
    for (auto [param, mode] : {std::pair{"xmde=3", 3}, {"i=a.png", 0}, {"mde=x", 0}}) {
        Book b(with({{"picture_choice", "random"}}, {param}));
        EXPECT_EQ(b.s().Gconfig_bucket, mode) << param;
        EXPECT_EQ(b.g().count("HUD_btnLevel"), 6);
        std::set<int> shown;
        for (Entity* e : b.buttons()) shown.insert(int(b.field(e, "picture_no")));
        EXPECT_EQ(shown.size(), 6u);
    }
}

// ---- Window fitting

class PageDevice : public NullDevice {
  public:
    // Read again on every call, so a test resizes the page just by assigning to them between two
    // calls.
    double bw = 900, bh = 600;
    double page_width() const override { return bw; }
    double page_height() const override { return bh; }
};

// The tighter side decides and the other follows from 1280 x 720. A page 900 wide gives 900 * 720
// / 1280 = 506.25, so 506; a page 300 high gives 533.3, so 533; and 562.5 must give 562, not 563.
// The 1600 x 900 case shows that the result may also be larger than the screen.
TEST(ColouringFit, FittingByAspect) {
    struct Case {
        double bw, bh, w, h;
    } cases[] = {{900, 600, 900, 506},   {1280, 720, 1280, 720}, {1000, 1000, 1000, 562},
                 {2000, 720, 1280, 720}, {640, 300, 533, 300},   {1600, 900, 1600, 900}};
    for (const Case& c : cases) {
        const auto w = colouring::fit_by_aspect(c.bw, c.bh, 1280, 720);
        EXPECT_EQ(w.w, c.w) << c.bw << "x" << c.bh;
        EXPECT_EQ(w.h, c.h) << c.bw << "x" << c.bh;
    }
    // The page's own proportions take the second branch: a 900 x 600 screen in a 900 x 600 page.
    const auto same = colouring::fit_by_aspect(900, 600, 900, 600);
    EXPECT_EQ(same.w, 900);
    EXPECT_EQ(same.h, 600);
}

TEST(ColouringFit, ModesTwoToFourWaitForANewPageSize) {
    PageDevice device;
    device.bw = 2000, device.bh = 1000;
    Platform p;
    p.device = &device;
    Game g(std::move(p));
    g.set_vars(std::make_unique<AppState>());
    ScreenDef screen;
    screen.name = "s";
    g.add_screen(screen);
    g.start("s");
    struct Case {
        int mode;
        std::vector<std::string> window;  // x, y, width, height
    } cases[] = {
        {2, {"0", "0", "2000", "1000"}}, {3, {"360", "140", "1280", "720"}}, {4, {"0", "0", "1280", "720"}}};
    for (const Case& c : cases) {
        g.vars<AppState>().Gobw = g.vars<AppState>().Gobh = 0;
        g.clear_calls();
        colouring::fit_window(g, c.mode);
        colouring::fit_window(g, c.mode);
        EXPECT_EQ(g.call_count("set_window"), 1) << c.mode;
        EXPECT_EQ(g.call_count("set_window", c.window), 1) << c.mode;
        EXPECT_EQ(g.vars<AppState>().Gobw, 2000);
    }
    g.clear_calls();
    colouring::fit_window(g, 1);
    colouring::fit_window(g, 1);
    EXPECT_EQ(g.call_count("set_window", {"111", "0", "1777", "1000"}), 2);  // mode 1 fits on every call...
    // ...and in a smaller page mode 3 shrinks the window to the page's aspect.
    device.bw = 640, device.bh = 600;
    g.clear_calls();
    colouring::fit_window(g, 3);
    EXPECT_EQ(g.call_count("set_window", {"0", "120", "640", "360"}), 1);
}

// ---- Picture choice

TEST(ColouringChoice, PagesShowTheirPicturesAndWrapAfterTheLastTurn) {
    // Page p: places 0 and 1 (left column) show 2p and 2p + 1, places 2 and 3 show 2p + 2 and 2p + 3.
    for (int side : {-1, 1}) {
        Book b;
        for (int turn = 1; turn <= colouring::kPageTurns; ++turn) {
            b.app.key(side > 0 ? key::right : key::left);
            b.app.frames(1);
            b.app.key_release();
            b.app.frames(1);
            const int page = turn == colouring::kPageTurns ? 0 : side * turn;
            EXPECT_EQ(b.s().Gtgpage, page);
            for (Entity* e : b.buttons()) {
                const int count = colouring::kPictureCount;
                const int n = (int(b.field(e, "place")) + colouring::kChooserRows * page + count) % count;
                EXPECT_EQ(b.field(e, "picture_no"), n) << "page " << page;
            }
        }
    }
    Book b;
    ASSERT_TRUE(b.app.tap("HUD_btnMapNext"));  // the left arrow comes first
    EXPECT_EQ(b.s().Gtgpage, -1);
    std::vector<int> shown(4);
    for (Entity* e : b.buttons()) shown[size_t(b.field(e, "place"))] = int(b.field(e, "picture_no"));
    const int last = colouring::kPictureCount - 1;
    EXPECT_EQ(shown, (std::vector<int>{last - 1, last, 0, 1}));
}

TEST(ColouringChoice, OnlyAPressAndReleaseOnTheSameButtonOpensItsPicture) {
    Book b;
    auto list = b.buttons();
    const Vec2 a = list[0]->drawn_bounds()->centre(), c = list[3]->drawn_bounds()->centre();
    // Pressed on one button and released over another: neither may open, and both must be back at
    // scale 1 instead of staying in their pressed look.
    b.app.press(a);
    b.app.frames(1);
    b.app.release(c);
    b.app.frames(2);
    EXPECT_EQ(b.g().screen_name(), "lvlMap");
    for (Entity* e : b.buttons()) EXPECT_EQ(e->scale_x, 1);
    b.app.tap(c);
    b.app.frames(1);
    EXPECT_EQ(b.g().screen_name(), "lvl1");
    // On page 0 the fourth button stands for picture 3, and the page's DrawFull must show the same
    // number as its frame.
    EXPECT_EQ(b.s().Gtgdraw, 3);
    EXPECT_EQ(b.g().first("DrawFull")->frame, 3);
}

TEST(ColouringChoice, BackKeyLeavesForTheMainMenuOnce) {
    Book b;
    b.app.key(key::back);
    b.app.frames(2);
    EXPECT_EQ(b.g().screen_name(), "rm_main");
    EXPECT_EQ(b.g().call_count("ads_remove_banner"), 2);  // both arrows take the key
}

// ---- Strokes

TEST(ColouringStroke, StillPressPaintsOneDiscOfHalfTheWidth) {
    Book b;
    b.open_page();
    b.s().Gpenc = colour_number(0, 0, 255);
    b.s().Gpenw = 20;
    b.app.tap(kOnPaper);
    const Rgba blue{0, 0, 255, 255};
    EXPECT_EQ(b.at(kOnPaper.x + 9, kOnPaper.y), blue);  // radius 10
    EXPECT_EQ(b.at(kOnPaper.x, kOnPaper.y - 9), blue);
    EXPECT_EQ(b.at(kOnPaper.x + 11, kOnPaper.y), kClear);
    // This point is about 11.3 from the centre, outside the radius of 10, though a square 20 wide
    // would cover it.
    EXPECT_EQ(b.at(kOnPaper.x + 8, kOnPaper.y + 8), kClear);  // a disc, not a square
}

TEST(ColouringStroke, HalfAWidthOfTravelPaintsADiscAndMoreASegment) {
    Book b;
    b.open_page();
    b.s().Gpenw = 20;
    b.s().Gpenc = colour_number(255, 0, 0);
    b.app.press(kOnPaper);
    b.app.frames(1);
    // The limit belongs to the disc case: a travel of 10 at width 20 does not yet move the brush
    // point, so ox stays where the press began.
    b.app.move({kOnPaper.x + 10, kOnPaper.y});  // exactly half the width: a disc at the brush point
    b.app.frames(1);
    Entity* paper = b.g().first("Paper");
    EXPECT_EQ(b.field(paper, "ox"), kOnPaper.x);
    // A disc of radius 10 at the pointer, now at +10, would reach +20 and cover this pixel. That
    // it is clear shows that the disc was painted at ox.
    EXPECT_EQ(b.at(kOnPaper.x + 15, kOnPaper.y), kClear);
    b.app.move({kOnPaper.x + 300, kOnPaper.y});  // far: one joined segment
    b.app.frames(1);
    EXPECT_EQ(b.field(paper, "ox"), kOnPaper.x + 300);
    // Nine pixels off the line is just inside the stroke's edge, so a row of spaced discs in place
    // of one joined segment would leave gaps here.
    for (int x = 0; x <= 290; x += 10) EXPECT_EQ(b.at(kOnPaper.x + x, kOnPaper.y + 9).r, 255) << x;
    // Colour and width changed mid-drag change only what follows.
    b.s().Gpenc = colour_number(0, 255, 0);
    b.s().Gpenw = 40;
    b.app.move({kOnPaper.x + 300, kOnPaper.y + 100});
    b.app.frames(1);
    b.app.release();
    b.app.frames(1);
    EXPECT_EQ(b.at(kOnPaper.x + 150, kOnPaper.y), (Rgba{255, 0, 0, 255}));
    // The first segment keeps its half width of 10. Had it been repainted with the new width of
    // 40, it would reach 20 down and cover this pixel.
    EXPECT_EQ(b.at(kOnPaper.x + 150, kOnPaper.y + 15), kClear);
    EXPECT_EQ(b.at(kOnPaper.x + 300 + 18, kOnPaper.y + 50), (Rgba{0, 255, 0, 255}));
}

TEST(ColouringStroke, TheOutlineLiesOverThePaint) {
    Book b;
    b.open_page();
    const Surface& outline = colouring::art::page(b.g(), 0).frames[0];
    // Finds the first fully opaque outline pixel in row 300; the top eight bits of a pixel are its
    // alpha. An x of 0 stands for "none yet", which is why the search starts well to the right of
    // 0.
    Vec2 line{};
    for (int x = 300; x < 900 && line.x == 0; ++x)
        if (outline.at(x, 300) >> 24 == 255) line = {double(x), 300};
    ASSERT_NE(line.x, 0);
    b.s().Gpenc = colour_number(255, 0, 255);
    b.s().Gpenw = 50;
    b.app.press({line.x - 200, line.y});
    b.app.frames(1);
    b.app.move({line.x + 200, line.y});
    b.app.frames(1);
    // The same pixel is read twice: the layer holds the full paint colour, while the finished
    // frame is nearly black there. The paint is therefore kept under the line and not cut away by
    // it.
    EXPECT_EQ(b.at(line.x, line.y), (Rgba{255, 0, 255, 255}));
    const Rgba shown = b.g().frame().colour_at(int(line.x), int(line.y));
    EXPECT_LT(shown.r + shown.g + shown.b, 60);
    EXPECT_EQ(b.g().frame().colour_at(int(line.x) + 150, int(line.y) + 20), (Rgba{255, 0, 255, 255}));
}

// The page as it stands after strokes near the outline is the page composed afresh from the paper
// beneath, the paint and the outline: the outline's soft edges beside a stroke once darkened a little
// more with every stroke that passed near them.
TEST(ColouringStroke, StrokesLeaveThePageAsComposedAfresh) {
    Book b;
    b.open_page();
    b.s().Gpenc = colour_number(255, 0, 255);
    b.s().Gpenw = 26;
    for (int pass = 0; pass < 3; ++pass) {
        // The three zigzags lie 30 apart and swing by 40, so neighbouring strokes cross the same
        // stretches of outline. An error in redrawing around a stroke would add up there from pass
        // to pass.
        b.app.press({250, 320.0 + pass * 30});
        b.app.frames(1);
        for (int i = 1; i <= 10; ++i) {
            b.app.move({250.0 + i * 70, 320.0 + pass * 30 + (i % 2) * 40});
            b.app.frames(1);
        }
        b.app.release();
        b.app.frames(2);
    }
    // This has to be a copy, as the frame is drawn anew below. Handing the paper the same outline
    // again then makes it compose the whole page from its parts, which gives the picture to
    // compare with.
    const Surface painted = b.g().frame();
    colouring::Paper* paper = colouring::find_paper(b.g());
    ASSERT_TRUE(paper);
    paper->paper().set_outline(b.g(), &colouring::art::page(b.g(), 0).frames[0]);
    b.app.frames(1);
    int differ = 0;  // over the picture, above the pens, which go on moving
    for (int y = 0; y < 560; ++y)
        for (int x = 0; x < 1150; ++x) differ += painted.at(x, y) != b.g().frame().at(x, y);
    EXPECT_EQ(differ, 0);
}

TEST(ColouringStroke, BucketModePaintsNothing) {
    Book b;
    b.open_page();
    // Set by hand on a page whose default configuration has no bucket, so no fill can start
    // either. Only the stroke's own regard for Gbucket is tested here.
    b.s().Gbucket = 1;
    b.app.press(kOnPaper);
    b.app.frames(1);
    b.app.move({kOnPaper.x + 200, kOnPaper.y});
    b.app.frames(1);
    b.app.release();
    b.app.frames(1);
    for (int x = 0; x <= 200; x += 5) EXPECT_EQ(b.at(kOnPaper.x + x, kOnPaper.y), kClear);
}

// A lost layer is made again at once from what was painted: the very next frame shows the page as it
// was, a stroke under way goes on into the new layer, and nothing unpainted turns white.
TEST(ColouringStroke, ALostLayerComesBackAtOnceAndAStrokeGoesOnIntoIt) {
    Book b;
    b.open_page();
    b.s().Gpenc = colour_number(255, 0, 0);
    b.s().Gpenw = 20;
    b.app.tap(kOnPaper);
    b.app.frames(1);
    const Surface shown = b.g().frame();
    b.app.press({300, 450});
    b.app.frames(1);
    b.app.move({400, 450});
    b.app.frames(1);
    b.g().lose_surfaces();
    b.app.move({500, 450});
    b.app.frames(1);
    ASSERT_NE(b.g().surface(b.s().Gpap), nullptr);
    const Rgba red{255, 0, 0, 255};
    EXPECT_EQ(b.g().frame().colour_at(int(kOnPaper.x), int(kOnPaper.y)), red);
    for (int x = 300; x <= 500; x += 25) EXPECT_EQ(b.at(x, 450), red) << x;  // before and after the loss
    b.app.release();
    b.app.frames(1);
    EXPECT_EQ(b.at(50, 50), kClear);  // unpainted stays transparent
    // Outline and paint as they were, away from the new stroke.
    int differ = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < 1150; ++x) differ += shown.at(x, y) != b.g().frame().at(x, y);
    EXPECT_EQ(differ, 0);
}

// A press that begins on a pen, the eraser, a swatch or a button is meant for it and paints nothing; a
// drag from there paints once it is on the paper, from where it got there.
TEST(ColouringStroke, APressOnAControlPaintsNothingAndADragFromItOnlyOnThePaper) {
    Book b(with({{"bucket_mode", "2"}, {"bucket_size", "4"}}));
    b.open_page();
    b.app.frames(400);  // the pens in their places, the pre-scan done
    b.s().Gpenw = 30;
    auto painted = [&] {
        int n = 0;
        for (int y = 0; y < b.paper().height(); ++y)
            for (int x = 0; x < b.paper().width(); ++x) n += b.paper().at(x, y) >> 24 != 0;
        return n;
    };
    for (const char* kind : {"Pen", "Eraser", "HUD_penw", "HUDbtn_undo", "HUDbtn_print", "Bucket"}) {
        Entity* e = b.g().first(kind);
        ASSERT_TRUE(e && e->drawn_bounds()) << kind;
        b.s().Gpenc = colour_number(255, 0, 0);
        b.app.press(e->drawn_bounds()->centre());
        b.app.frames(3);
        b.app.release();
        b.app.frames(70);  // a print, if it began, has ended
        EXPECT_EQ(painted(), 0) << kind;
        if (b.s().Gbucket == 1) b.app.tap("Bucket");  // back to the pens
    }
    b.app.tap("Bucket");
    for (Entity* sw : b.g().all("Bucket_Colors")) {
        b.app.press(sw->drawn_bounds()->centre());
        b.app.frames(2);
        b.app.release();
        b.app.frames(1);
    }
    b.app.tap("Bucket");
    EXPECT_EQ(painted(), 0);
    // A drag from a pen up onto the picture.
    Entity* pen = b.g().all("Pen")[5];
    const Rect on = *pen->drawn_bounds();
    const double x = on.centre().x;
    b.app.press(on.centre());
    for (double y = on.centre().y; y >= 300; y -= 10) {
        b.app.move({x, y});
        b.app.frames(1);
    }
    b.app.release();
    b.app.frames(1);
    EXPECT_EQ(b.at(x, 300).a, 255);
    EXPECT_EQ(b.at(x, on.y - 30).a, 255);
    EXPECT_EQ(b.at(x, on.centre().y).a, 0);
    EXPECT_EQ(b.at(x, on.y + 20).a, 0);
}

// A quick flick: the last move and the release arrive in the same frame, and the stroke still reaches
// the release point.
TEST(ColouringStroke, AReleasePaintsTheStrokeUpToItsOwnPoint) {
    Book b;
    b.open_page();
    b.s().Gpenc = colour_number(0, 0, 255);
    b.s().Gpenw = 14;
    b.app.press({300, 200});
    b.app.frames(1);
    b.app.move({400, 200});
    b.app.frames(1);
    b.app.release({500, 200});
    b.app.frames(1);
    for (int x = 300; x <= 500; x += 10) EXPECT_EQ(b.at(x, 200), (Rgba{0, 0, 255, 255})) << x;
    b.app.frames(2);
    EXPECT_EQ(b.at(560, 200), kClear);  // and nothing further
}

// ---- Pens and widths

TEST(ColouringPens, PensSlideUpAndRestJustShortOfHome) {
    Book b;
    b.open_page();
    auto pens = colouring::all_pens(b.g());
    ASSERT_EQ(pens.size(), size_t(colouring::kPenCount) + 1);  // the eraser too
    const double home = b.field(pens[0], "sy");
    pens[0]->pos.y = home + 100;
    pens[1]->pos.y = home + 110;
    b.app.frames(80);
    EXPECT_DOUBLE_EQ(pens[0]->pos.y, home + 4);
    EXPECT_DOUBLE_EQ(pens[1]->pos.y, home + 2);
}

TEST(ColouringPens, HoverAndChoose) {
    Book b;
    b.open_page();
    b.app.frames(80);
    auto pens = b.g().all("Pen");
    const Vec2 over3 = pens[3]->drawn_bounds()->centre(), over5 = pens[5]->drawn_bounds()->centre();
    b.app.move(over3);
    b.app.frames(1);
    EXPECT_EQ(b.field(pens[3], "ty"), b.field(pens[3], "sy") - 20);
    b.app.move(over5);
    b.app.frames(1);
    EXPECT_EQ(b.field(pens[3], "ty"), b.field(pens[3], "sy"));
    EXPECT_EQ(b.field(pens[5], "ty"), b.field(pens[5], "sy") - 20);
    b.app.tap(over5);
    EXPECT_EQ(b.s().Gpenc, colour_number(215, 187, 2));
    EXPECT_EQ(b.field(pens[5], "is_chosen"), 1);
    EXPECT_EQ(b.field(pens[5], "ty"), b.field(pens[5], "sy") - 50);
    b.app.tap(b.g().first("Eraser")->drawn_bounds()->centre());
    EXPECT_EQ(b.s().Gpenc, colour_number(255, 255, 255));
    EXPECT_EQ(b.field(pens[5], "is_chosen"), 0);
}

TEST(ColouringPens, WidthCycleWheelAndMiddleButton) {
    Book b;
    b.open_page();
    struct Case {
        int from, to;
    } cycle[] = {{14, 26}, {26, 42}, {42, 10}, {10, 14}, {18, 30}, {30, 42}, {46, 10}, {50, 10}};
    for (const Case& c : cycle) {
        b.s().Gpenw = c.from;
        ASSERT_TRUE(b.app.tap("HUD_penw"));
        EXPECT_EQ(b.s().Gpenw, c.to) << c.from;
    }
    Entity* button = b.g().first("HUD_penw");
    struct Wheel {
        int from, steps, to;
    } wheel[] = {{14, 1, 18}, {14, -1, 10}, {10, -1, 10}, {50, 1, 50}, {46, 1, 50}};
    for (const Wheel& w : wheel) {
        b.s().Gpenw = w.from;
        b.app.frames(200);
        EXPECT_LT(b.field(button, "fade"), 0.15);
        b.app.wheel(w.steps);
        b.app.frames(1);
        EXPECT_EQ(b.s().Gpenw, w.to) << w.from << " " << w.steps;
        EXPECT_NEAR(b.field(button, "fade"), 0.99, 1e-9);  // shown afresh, drawn once
    }
    b.app.middle();
    b.app.frames(1);
    EXPECT_EQ(b.s().Gpenw, 14);
}

// ---- Print, back and exit

struct PrintRun : Book {
    explicit PrintRun(Settings s = {}) : Book(std::move(s)) {
        open_page();
        app.frames(1);
        // Forgets the calls made on the way in, so that the counts below belong to printing alone.
        // The button's place is kept because the button moves off the screen during the preview.
        g().clear_calls();
        print = g().first("HUDbtn_print");
        at_home = print->pos;
    }
    // Presses where the button rests, not where it is now. It takes two frames, and the preview
    // has begun when it returns, so the frame counts in the tests start from there.
    void press_print() {
        app.press(at_home);
        app.frames(1);
        app.release();
        app.frames(1);
    }
    Entity* print;
    Vec2 at_home;
};

TEST(ColouringPrint, PreviewForOneSecondThenPrintForATenth) {
    PrintRun r;
    r.press_print();
    EXPECT_EQ(r.g().count("HUD_logo_underline"), 1);
    EXPECT_FALSE(r.g().first("Pen")->visible);
    EXPECT_GT(r.print->pos.y, 720);
    // Frames after press_print: at 59 still the preview, at 60 GOP_printing turns to 1, at 65
    // still no request, at 66 the request goes out and the page is put back. At 60 frames a second
    // that is one second and then a tenth.
    r.app.frames(59);
    EXPECT_EQ(r.s().GOP_printing, 0);
    r.app.frames(1);
    EXPECT_EQ(r.s().GOP_printing, 1);
    EXPECT_FALSE(r.g().first("HUDbtn_back")->visible);
    EXPECT_EQ(r.g().call_count("set_window"), 1);
    r.app.frames(5);
    EXPECT_EQ(r.g().call_count("print_request"), 0);
    r.app.frames(1);
    EXPECT_EQ(r.g().call_count("print_request"), 1);
    EXPECT_EQ(r.g().call_count("print_page"), 0);  // the default configuration prints nothing
    EXPECT_EQ(r.s().GOP_printing, 0);
    EXPECT_EQ(r.g().count("HUD_logo_underline"), 0);
    EXPECT_TRUE(r.g().first("Pen")->visible);
    EXPECT_EQ(r.print->pos, r.at_home);
}

TEST(ColouringPrint, APressWhilePrintingRestoresAtOnceAndTheRequestStillGoes) {
    PrintRun r(with({{"printPage", "1"}}));
    r.press_print();
    r.app.frames(60);
    ASSERT_EQ(r.s().GOP_printing, 1);
    // This falls inside the six frames of printing. The page comes back at once, but the count to
    // the request runs on: this frame and the five below make up the six.
    r.app.press(kOnPaper);
    r.app.frames(1);
    EXPECT_EQ(r.s().GOP_printing, 0);
    EXPECT_TRUE(r.g().first("HUDbtn_back")->visible);
    r.app.release();
    r.app.frames(5);
    EXPECT_EQ(r.g().call_count("print_request"), 1);
    EXPECT_EQ(r.g().call_count("print_page"), 1);
}

TEST(ColouringPrint, OnlyAPressAndReleaseOnTheButtonPrintsAndOnlyWithTheFlag) {
    {
        PrintRun r;
        // Two half clicks: first pressed on the button and released on the paper, then the other
        // way round. The 100 frames after each are more than the 66 a print needs, so a late
        // request would be caught too.
        r.app.press(r.at_home);
        r.app.frames(1);
        r.app.release(kOnPaper);
        r.app.frames(100);
        r.app.press(kOnPaper);
        r.app.frames(1);
        r.app.release(r.at_home);
        r.app.frames(100);
        EXPECT_EQ(r.g().call_count("print_request"), 0);
    }
    PrintRun r;
    r.s().GOP_html5 = 0;
    r.press_print();
    r.app.frames(100);
    EXPECT_EQ(r.g().call_count("print_request"), 0);
    EXPECT_EQ(r.print->pos, r.at_home);
}

TEST(ColouringDebug, DebugKeysWorkOnlyWithTheFlag) {
    Book b(with({{"bucket_mode", "3"}, {"bucket_size", "4"}}));
    b.open_page();
    // The flag must be 0 first: with it at 1 the X key changes the pen colour, nothing here sets
    // it back, and the check for the start colour would then fail.
    for (int flag : {0, 1}) {
        b.s().Glog = flag;
        b.g().clear_calls();
        b.app.move({1100, 650});  // over the eraser
        b.app.key('L');
        b.app.key('X');
        b.app.frames(1);
        EXPECT_EQ(b.g().call_count("message", "3"), flag) << flag;
        EXPECT_EQ(b.s().Gpenc == colour_number(43, 42, 41), flag == 0) << flag;
    }
}

TEST(ColouringBack, BackGivesAFreshPageAndResetPens) {
    Book b;
    b.open_page();
    b.app.frames(80);
    // Pen, paint and width are all changed before leaving, so each of the resets checked below has
    // something to undo.
    b.app.tap(b.g().all("Pen")[1]->drawn_bounds()->centre());
    b.app.tap(kOnPaper);
    b.s().Gpenw = 42;
    ASSERT_TRUE(b.app.tap("HUDbtn_back"));
    b.app.frames(2);
    EXPECT_EQ(b.g().screen_name(), "lvlMap");
    EXPECT_EQ(b.s().Gpenc, colour_number(43, 42, 41));
    EXPECT_EQ(b.s().Gpenw, 14);
    b.open_page();
    EXPECT_EQ(b.at(kOnPaper.x, kOnPaper.y), kClear);
    EXPECT_EQ(b.g().count("HUDbtn_exit"), 0);
}

TEST(ColouringBack, ParameterModeBackButton) {
    {
        Book b(with({{"parameter_mode", "1"}}));
        b.app.frames(1);
        EXPECT_EQ(b.g().screen_name(), "lvl1");  // the choice is skipped
        EXPECT_EQ(b.g().count("HUDbtn_back"), 0);
    }
    // Without the back-button setting, parameter mode shows no such button. With it the button
    // leads to the main menu and not to lvlMap, which this mode skips.
    Book b(with({{"parameter_mode", "1"}, {"parameter_back_button", "yes"}}));
    b.app.frames(1);
    ASSERT_TRUE(b.app.tap("HUDbtn_back"));
    b.app.frames(1);
    EXPECT_EQ(b.g().screen_name(), "rm_main");
}

// ---- Pictures named by launch parameters

TEST(ColouringLaunchImages, BadFilesLeaveThePlaceholderAndThePageWorking) {
    const std::string dir = scratch_folder().string() + "/";
    const std::string good = dir + "good.png", corrupt = dir + "corrupt.png", huge = dir + "huge.png";
    ASSERT_TRUE(write_png(Surface(40, 30, premultiply({255, 0, 0, 255})), good));
    { std::ofstream(corrupt) << "not a picture"; }
    ASSERT_TRUE(write_png(Surface(5000, 2, premultiply({0, 255, 0, 255})), huge));
    // More pixels than an outside picture may have (4 million), though each side is within 4096.
    const std::string many = dir + "many.png";
    ASSERT_TRUE(write_png(Surface(2100, 2000, premultiply({0, 0, 255, 255})), many));
    constexpr Rgba kWhite{255, 255, 255, 255}, kFrame{200, 200, 200, 255};
    struct Case {
        std::string file;
        Rgba corner, top_edge;  // the picture's corner and the placeholder's frame
    } cases[] = {{good, {255, 0, 0, 255}, kWhite},
                 {corrupt, kWhite, kFrame},
                 {huge, kWhite, kFrame},
                 {many, kWhite, kFrame},
                 {dir + "missing.png", kWhite, kFrame},
                 {dir, kWhite, kFrame}};
    for (const Case& c : cases) {
        Book b(with({{"parameter_mode", "1"}}, {"i=" + c.file, "p=" + c.file}));
        b.app.frames(2);
        ASSERT_EQ(b.g().screen_name(), "lvl1");
        EXPECT_EQ(b.g().frame().colour_at(20, 15), c.corner) << c.file;
        EXPECT_EQ(b.g().frame().colour_at(640, 22), c.top_edge) << c.file;
        // A picture that is not shown is named in one line (i= and p= name the same file here).
        const bool shown = c.corner != kWhite;
        EXPECT_EQ(
            std::ranges::count_if(b.app.reports(), [](auto& l) { return l.starts_with("the picture"); }),
            shown ? 0 : 1)
            << c.file;
        b.app.tap(kOnPaper);
        EXPECT_EQ(b.g().frame().colour_at(int(kOnPaper.x), int(kOnPaper.y)), (Rgba{43, 42, 41, 255}));
    }
}

// ---- The outlines

// Every outline is closed line art: a flood over the see-through pixels from the page's edge leaves a
// fair share of the page enclosed, so a fill started inside a shape stops at its lines.
TEST(ColouringOutlines, EveryOutlineIsClosed) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_main");
    for (int n = 0; n < colouring::kPictureCount; ++n) {
        const Picture& p = colouring::art::page(app.game(), n);
        ASSERT_FALSE(p.frames.empty()) << n;
        const Surface& s = p.frames[0];
        const int w = s.width(), h = s.height();
        std::vector<uint8_t> seen(size_t(w) * size_t(h), 0);
        std::deque<std::pair<int, int>> queue;
        auto open = [&](int x, int y) { return (s.at(x, y) >> 24) < 128; };
        auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h || seen[size_t(y) * size_t(w) + size_t(x)] || !open(x, y))
                return;
            seen[size_t(y) * size_t(w) + size_t(x)] = 1;
            queue.emplace_back(x, y);
        };
        for (int x = 0; x < w; ++x) visit(x, 0), visit(x, h - 1);
        for (int y = 0; y < h; ++y) visit(0, y), visit(w - 1, y);
        while (!queue.empty()) {
            auto [x, y] = queue.front();
            queue.pop_front();
            visit(x + 1, y), visit(x - 1, y), visit(x, y + 1), visit(x, y - 1);
        }
        long enclosed = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) enclosed += open(x, y) && !seen[size_t(y) * size_t(w) + size_t(x)];
        EXPECT_GT(enclosed, long(w) * h / 20) << "page " << n;
    }
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// ---- The fill bucket

// A page to fill: white, a grey box (200, 100)-(600, 400) with a red patch inside it, a black square.
std::string fill_fixture() {
    // The picture is drawn and written on the first call only; later calls return the same path.
    static const std::string path = [] {
        Surface s(1280, 720, premultiply({255, 255, 255, 255}));
        Canvas c(s);
        const Rgba grey{128, 128, 128, 255};
        // The sides are 6 thick, more than the grid step of 4, so at least one grid point falls on
        // a line wherever the fill tries to cross it. Thinner lines could be stepped over.
        c.fill_rect({200, 100, 400, 6}, grey);
        c.fill_rect({200, 394, 400, 6}, grey);
        c.fill_rect({200, 100, 6, 300}, grey);
        c.fill_rect({594, 100, 6, 300}, grey);
        c.fill_rect({250, 150, 80, 80}, {200, 30, 30, 255});
        c.fill_rect({800, 450, 100, 100}, {0, 0, 0, 255});
        const std::string p = (scratch_folder() / "fill_fixture.png").string();
        write_png(s, p);
        return p;
    }();
    return path;
}

// A colouring page with the bucket (mode 2, grid 4) showing the fixture, scanned and in bucket mode.
struct BucketPage : Book {
    explicit BucketPage(int size = 4)
        : Book(with({{"picture_choice", "random"},
                     {"parameter_mode", "1"},
                     {"bucket_mode", "2"},
                     {"bucket_size", std::to_string(size)}},
                    {"i=" + fill_fixture()})) {
        open_page();
        bucket = g().first("Bucket");
    }
    void scan() {
        for (int i = 0; i < 2000 && field(bucket, "percent") < 100; ++i) app.frames(1);
        app.frames(1);
    }
    void enter_bucket_mode() {
        scan();
        ASSERT_TRUE(app.tap("Bucket"));
        ASSERT_EQ(s().Gbucket, 1);
    }
    void fill_at(Vec2 p) {
        app.tap(p);
        app.frames(1);
    }
    Entity* bucket;
};

TEST(ColouringBucket, ThePreScanCountsUpColumnByColumnThenArms) {
    BucketPage b;
    const int R = 1240, g = 4;
    // percent after each of the page's frames, from its first.
    std::vector<int> seen{int(b.field(b.bucket, "percent"))}, canplay{b.s().Gcanplay};
    for (int f = 1; f < 400; ++f) {
        b.app.frames(1);
        seen.push_back(int(b.field(b.bucket, "percent")));
        canplay.push_back(b.s().Gcanplay);
    }
    for (int f = 0; f < 9; ++f) EXPECT_EQ(seen[size_t(f)], 0) << f;
    // From the tenth frame one column a frame: the first jumps to floor(100 (40 + g) / (R + g)).
    const int first = 9;
    int armed = -1;
    for (int k = 0; first + k < int(seen.size()); ++k) {
        const int x = 40 + g * (k + 1);
        EXPECT_EQ(seen[size_t(first + k)], std::min(100, 100 * x / (R + g))) << k;
        if (armed < 0 && seen[size_t(first + k)] >= 100) armed = first + k;
    }
    EXPECT_EQ(seen[first], 100 * 44 / 1244);
    // One frame per grid column from 40 to R + g: 100 shows with the last but one, and the button arms
    // once the last (x = R + g) is read.
    const int columns = (R + g - 40) / g + 1;
    EXPECT_EQ(armed, first + columns - 2);
    for (int f = first; f < first + columns - 1; ++f) EXPECT_EQ(canplay[size_t(f)], 0) << f;
    EXPECT_EQ(canplay[size_t(first + columns - 1)], 1);
    EXPECT_EQ(b.bucket->frame, 1);
    EXPECT_EQ(b.s().Gcanplay, 1);
    EXPECT_EQ(b.s().Glog, 0);
}

TEST(ColouringBucket, AFillStaysInsideTheOutlineAndFloodsColouredAreas) {
    BucketPage b;
    b.enter_bucket_mode();
    EXPECT_FALSE(b.g().first("Pen")->visible);
    EXPECT_TRUE(b.g().first("Bucket_Colors")->visible);
    b.s().Gpenc = colour_number(0, 0, 255);
    b.fill_at({400, 300});
    const Rgba blue{0, 0, 255, 255};
    EXPECT_EQ(b.at(400, 300), blue);
    EXPECT_EQ(b.at(220, 120), blue);
    EXPECT_EQ(b.at(290, 190), blue);    // the red patch is not greyish: flooded too
    EXPECT_EQ(b.at(190, 250), kClear);  // beyond the grey line
    EXPECT_EQ(b.at(700, 250), kClear);
    EXPECT_EQ(b.s().Gcanplay, 1);
    EXPECT_EQ(b.s().Gbucket, 1);  // bucket mode stays on
}

TEST(ColouringBucket, BlackSeedsAndTheBottomPaintNothing) {
    BucketPage b;
    b.enter_bucket_mode();
    // The first point lies inside the black square, which spans 800 to 900 by 450 to 550; the
    // other two lie below the lower limit of 620.
    for (Vec2 p : {Vec2{850, 500}, Vec2{400, 625}, Vec2{400, 640}}) {
        b.fill_at(p);
        EXPECT_EQ(b.at(p.x, p.y - 1), kClear) << p.x << "," << p.y;
        EXPECT_EQ(b.at(400, 300), kClear);
    }
}

TEST(ColouringBucket, PressesOutsideTheBoundsAreClampedAndBigAreasStopAt19000Points) {
    BucketPage b;
    b.enter_bucket_mode();
    b.s().Gpenc = colour_number(0, 160, 0);
    b.fill_at({5, 200});  // left of L: seeded at (40, 198)
    EXPECT_EQ(b.at(40, 198), (Rgba{0, 160, 0, 255}));
    // At a grid of 4 each point stands for 16 pixels, so 19000 points cover about 304000. The
    // white around the box is larger than that, which leaves its far corner bare.
    EXPECT_EQ(b.field(b.g().first("Paper"), "counter"), 19000);
    EXPECT_EQ(b.at(1200, 600), kClear);  // the area outside the box is larger than one fill
    EXPECT_EQ(b.at(400, 300), kClear);
}

TEST(ColouringBucket, AFilledAreaFillsAgainOnlyAfterASwatchIsChosen) {
    BucketPage b;
    b.enter_bucket_mode();
    b.s().Gpenc = colour_number(0, 0, 255);
    b.fill_at({400, 300});
    b.s().Gpenc = colour_number(0, 255, 0);
    // Setting Gpenc directly is not a choice of swatch: the area still counts as filled, so the
    // green goes no further than the seed's disc and the rest stays blue.
    b.fill_at({400, 300});
    EXPECT_EQ(b.at(400, 300), (Rgba{0, 255, 0, 255}));  // the seed's own disc
    EXPECT_EQ(b.at(500, 350), (Rgba{0, 0, 255, 255}));
    Entity* swatch = b.g().all("Bucket_Colors")[6];  // frame 6: yellow
    ASSERT_EQ(swatch->frame, 6);
    b.app.tap(swatch->drawn_bounds()->centre());
    EXPECT_EQ(b.s().Gpenc, colour_number(255, 255, 0));
    EXPECT_EQ(b.at(swatch->pos.x + 24, swatch->pos.y + 24), kClear);  // the tap on the swatch fills nothing
    b.fill_at({400, 300});
    EXPECT_EQ(b.at(500, 350), (Rgba{255, 255, 0, 255}));
}

TEST(ColouringBucket, AQuickTapOnTheButtonLeavesBucketMode) {
    BucketPage b;
    b.enter_bucket_mode();
    const Vec2 on = b.bucket->drawn_bounds()->centre();
    b.app.press(on);
    b.app.frames(1);
    b.app.release();
    b.app.frames(2);
    EXPECT_EQ(b.s().Gbucket, 0);
    EXPECT_TRUE(b.g().first("Pen")->visible);
    EXPECT_FALSE(b.g().first("Bucket_Colors")->visible);
    // The bucket is still armed after leaving, so going back into bucket mode needs no second
    // scan.
    EXPECT_EQ(b.s().Gcanplay, 1);
}

// The pre-scan reads the picture, never the pens, buttons and progress drawn over it: the grid under a
// control holds the page's white, and a fill of the background runs on beneath the buttons.
TEST(ColouringBucket, ThePreScanAndTheFillJudgeThePictureNotTheControls) {
    BucketPage b(8);
    b.enter_bucket_mode();
    colouring::Paper* paper = colouring::find_paper(b.g());
    ASSERT_TRUE(paper);
    std::vector<Entity*> controls{b.g().first("HUDbtn_print"), b.g().first("HUDbtn_undo"), b.bucket};
    for (Entity* pen : colouring::all_pens(b.g())) controls.push_back(pen);
    for (Entity* e : controls) {
        ASSERT_TRUE(e && e->drawn_bounds());
        const Vec2 c = e->drawn_bounds()->centre();
        if (c.x > 1240 || c.y > 620) continue;
        EXPECT_EQ(paper->colour_at(int(c.x), int(c.y)), colour_number(255, 255, 255)) << e->kind();
    }
    b.s().Gpenc = colour_number(0, 160, 0);
    b.fill_at({700, 250});
    const Vec2 print = b.g().first("HUDbtn_print")->drawn_bounds()->centre();
    EXPECT_EQ(b.at(print.x, print.y + 10), (Rgba{0, 160, 0, 255}));
    EXPECT_EQ(b.at(1000, 580), (Rgba{0, 160, 0, 255}));
}

// A loss of the surfaces while the pre-scan runs spoils nothing: the scan reads the picture kept apart
// from the layer, so a fill inside the cat still stops at its lines.
TEST(ColouringBucket, ALossDuringThePreScanDoesNotSpoilIt) {
    Book b(with({{"bucket_mode", "2"}, {"bucket_size", "4"}}));
    b.open_page();
    Entity* bucket = b.g().first("Bucket");
    for (int f = 0; f < 400 && b.field(bucket, "percent") < 100; ++f) {
        if (f % 60 == 30) b.g().lose_surfaces();
        b.app.frames(1);
    }
    b.app.frames(2);
    b.app.tap("Bucket");
    ASSERT_EQ(b.s().Gbucket, 1);
    b.s().Gpenc = colour_number(0, 0, 255);
    b.app.tap({400, 300});  // inside picture 0
    b.app.frames(1);
    EXPECT_EQ(b.at(400, 300), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(b.at(60, 40), kClear);  // the background beyond its lines
    EXPECT_LT(b.field(b.g().first("Paper"), "counter"), 19000);
}

TEST(ColouringBucket, PrintingReturnsThePageToThePens) {
    BucketPage b;
    b.enter_bucket_mode();
    b.app.tap(b.g().first("HUDbtn_print")->pos);
    // The preview and the printing take 60 and 6 frames, so after 70 the page has been put back.
    b.app.frames(70);
    EXPECT_EQ(b.s().Gbucket, 0);
    EXPECT_TRUE(b.g().first("Pen")->visible);
    EXPECT_TRUE(b.bucket->visible);
    EXPECT_EQ(b.bucket->frame, 1);
    for (Entity* e : b.g().all("Bucket_Colors")) EXPECT_FALSE(e->visible);
    b.s().Gpenc = colour_number(255, 0, 0);
    b.app.tap({400, 300});  // pens again: a press paints a disc, no fill
    EXPECT_EQ(b.at(400, 300), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.at(500, 350), kClear);
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// Bucket modes 1 and 3 read the paper itself, so their button is ready at once.
struct OtherBucket : Book {
    explicit OtherBucket(int mode)
        : Book(with({{"bucket_mode", std::to_string(mode)}, {"bucket_size", "4"}})) {
        open_page();
        bucket = g().first("Bucket");
        EXPECT_EQ(field(bucket, "percent"), 100);
        EXPECT_EQ(bucket->frame, 1);
        app.tap(bucket->drawn_bounds()->centre());
        EXPECT_EQ(s().Gbucket, 1);
        s().Gpenc = colour_number(0, 0, 255);
    }
    Entity* bucket;
};

// Mode 1 judges the picture with its outline, so the fill stops at the lines; it then returns to the pens
// in every way: swatches away, the button showing the bucket, the next press a stroke.
TEST(ColouringOtherBuckets, ModeOneFillsThePictureAtOnceThenReturnsToThePens) {
    OtherBucket b(1);
    b.app.tap({400, 300});
    b.app.frames(1);
    EXPECT_EQ(b.at(400, 300), (Rgba{0, 0, 255, 255}));
    EXPECT_LT(b.field(b.g().first("Paper"), "counter"), 19000);  // the region, not the page
    EXPECT_EQ(b.at(60, 40), kClear);
    EXPECT_EQ(b.s().Gbucket, 0);
    EXPECT_TRUE(b.g().first("Pen")->visible);
    for (Entity* e : b.g().all("Bucket_Colors")) EXPECT_FALSE(e->visible);
    EXPECT_EQ(b.field(b.bucket, "shows_pen"), 0);
    EXPECT_EQ(b.s().Gcanplay, 1);
    b.s().Gpenc = colour_number(255, 0, 0);
    b.app.tap({1000, 300});
    EXPECT_EQ(b.at(1000, 300), (Rgba{255, 0, 0, 255}));
}

TEST(ColouringOtherBuckets, ModeThreeFillsAHundredPointsAFrameAndAPressStopsIt) {
    OtherBucket b(3);
    b.app.press({400, 300});
    b.app.frames(1);
    b.app.release();
    b.app.frames(1);
    Entity* paper = b.g().first("Paper");
    EXPECT_EQ(b.field(paper, "counter"), 100);
    b.app.frames(1);
    EXPECT_EQ(b.field(paper, "counter"), 200);
    EXPECT_EQ(b.s().Gcanplay, 0);
    b.app.frames(6);
    EXPECT_EQ(b.field(b.bucket, "can_stop"), 1);
    b.app.tap({900, 300});  // stops the fill at the close of its next run
    const double stopped = b.field(paper, "counter");
    b.app.frames(5);
    EXPECT_EQ(b.field(paper, "counter"), stopped);
    EXPECT_EQ(b.s().Gbucket, 0);
    for (Entity* e : b.g().all("Bucket_Colors")) EXPECT_FALSE(e->visible);  // back to the pens in every way
    EXPECT_EQ(b.field(b.bucket, "shows_pen"), 0);
    EXPECT_EQ(b.s().Gcanplay, 1);
    EXPECT_EQ(b.at(400, 300), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// ---- The exact fill, and every fill against the outlines

// A colouring page with a bucket mode, opened on picture `n` (the choice turned to its page first).
struct FillPage : Book {
    FillPage(int mode, int n, Settings extra = {}) : Book(settings(mode, extra)) {
        s().Gtgpage = n / 2;
        g().go_to_screen("lvlMap");
        app.frames(1);
        for (Entity* e : buttons())
            if (field(e, "picture_no") == n) {
                app.tap(e->drawn_bounds()->centre());
                break;
            }
        app.frames(1);
        EXPECT_EQ(g().screen_name(), "lvl1");
        bucket = g().first("Bucket");
        for (int i = 0; i < 400 && field(bucket, "percent") < 100; ++i) app.frames(1);
        app.frames(2);
        app.tap("Bucket");
        EXPECT_EQ(s().Gbucket, 1);
    }
    static Settings settings(int mode, Settings extra) {
        extra.values["bucket_mode"] = std::to_string(mode);
        if (!extra.values.count("bucket_size")) extra.values["bucket_size"] = "4";
        return extra;
    }
    // Fills at p and waits for the fill to end (mode 3 paces itself over frames).
    void fill_at(Vec2 p) {
        app.tap(p);
        for (int i = 0; i < 500 && s().Gcanplay == 0; ++i) app.frames(1);
        app.frames(1);
    }
    Entity* bucket;
};

// The outline's open pixels (less than half covered) reached from the page's edge, and the enclosed ones
// in regions numbered from 1, the largest first found.
struct Regions {
    explicit Regions(const Surface& outline)
        : w(outline.width()), h(outline.height()), label(size_t(w) * h, 0) {
        auto open = [&](int x, int y) { return (outline.at(x, y) >> 24) < 128; };
        auto flood = [&](int x0, int y0, int mark) {
            long n = 0;
            std::deque<std::pair<int, int>> q{{x0, y0}};
            label[size_t(y0) * w + x0] = mark;
            while (!q.empty()) {
                auto [x, y] = q.front();
                q.pop_front();
                ++n;
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || label[size_t(ny) * w + nx] || !open(nx, ny))
                        continue;
                    label[size_t(ny) * w + nx] = mark;
                    q.emplace_back(nx, ny);
                }
            }
            return n;
        };
        for (int x = 0; x < w; ++x)
            for (int y : {0, h - 1})
                if (open(x, y) && !label[size_t(y) * w + x]) flood(x, y, kOutside);
        for (int y = 0; y < h; ++y)
            for (int x : {0, w - 1})
                if (open(x, y) && !label[size_t(y) * w + x]) flood(x, y, kOutside);
        int next = 1;
        long largest = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (open(x, y) && !label[size_t(y) * w + x]) {
                    const long n = flood(x, y, next);
                    if (n > largest) largest = n, biggest = next;
                    ++next;
                }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) line += !open(x, y);
    }
    // A point of region r with all of the square of `reach` around it in the region too.
    std::optional<Vec2> inside(int r, int reach, Rect within) const {
        for (int y = int(within.y) + reach; y < std::min(h, int(within.y + within.h)) - reach; y += 3)
            for (int x = int(within.x) + reach; x < std::min(w, int(within.x + within.w)) - reach; x += 3) {
                bool all = true;
                for (int dy = -reach; dy <= reach && all; ++dy)
                    for (int dx = -reach; dx <= reach && all; ++dx)
                        all = label[size_t(y + dy) * w + x + dx] == r;
                if (all) return Vec2{double(x), double(y)};
            }
        return std::nullopt;
    }
    // Whether (x, y) is outside and at least `margin` pixels from any line pixel.
    bool far_outside(int x, int y, int margin) const {
        for (int dy = -margin; dy <= margin; ++dy)
            for (int dx = -margin; dx <= margin; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < w && ny < h && label[size_t(ny) * w + nx] != kOutside)
                    return false;
            }
        return true;
    }
    static constexpr int kOutside = -1;
    int w, h;
    std::vector<int> label;
    int biggest = 0;
    long line = 0;
};

// No fill of any mode crosses a closed outline: on every picture, a fill in its largest enclosed region
// leaves everything beyond the lines unpainted.
TEST(ColouringFills, NoFillOfAnyModeCrossesAClosedOutline) {
    for (int mode : {1, 2, 3, colouring::kExactFill})
        for (int n = 0; n < colouring::kPictureCount; ++n) {
            FillPage b(mode, n);
            const Surface& outline = colouring::art::page(b.g(), n).frames[0];
            const Regions regions(outline);
            const auto seed = regions.inside(regions.biggest, 8, {40, 10, 1200, 480});
            ASSERT_TRUE(seed) << "picture " << n;
            b.s().Gpenc = colour_number(0, 0, 255);
            b.fill_at(*seed);
            EXPECT_EQ(b.at(seed->x, seed->y), (Rgba{0, 0, 255, 255})) << "mode " << mode << " picture " << n;
            long crossed = 0;
            for (int y = 0; y < regions.h; y += 2)
                for (int x = 0; x < regions.w; x += 2)
                    crossed += b.at(x, y).a != 0 && regions.far_outside(x, y, 6);
            EXPECT_EQ(crossed, 0) << "mode " << mode << " picture " << n;
        }
}

// The exact fill takes the whole region under the press, however large, under the buttons too, and
// leaves no pale rim beside the lines: the background of picture 0, then the inside of the cat.
TEST(ColouringExactFill, TheWholeRegionUpToTheLinesWithNoPaleRim) {
    FillPage b(colouring::kExactFill, 0);
    const Regions regions(colouring::art::page(b.g(), 0).frames[0]);
    b.s().Gpenc = colour_number(0, 0, 255);
    b.fill_at({60, 40});
    const Rgba blue{0, 0, 255, 255};
    EXPECT_EQ(b.at(1216, 64), blue);  // under the print button
    EXPECT_EQ(b.at(1270, 715), blue);
    EXPECT_EQ(b.at(5, 700), blue);
    const Surface& outline = colouring::art::page(b.g(), 0).frames[0];
    auto outside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < regions.w && y < regions.h &&
               regions.label[size_t(y) * regions.w + x] == Regions::kOutside;
    };
    long missed = 0, rim = 0;
    for (int y = 0; y < regions.h; ++y)
        for (int x = 0; x < regions.w; ++x) {
            if (outside(x, y)) {
                missed += b.at(x, y) != blue;
                continue;
            }
            // The line's soft edge on the filled side has the paint beneath it: no pale rim shows.
            const bool soft = outline.at(x, y) >> 24 < 255;
            const bool beside =
                outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1);
            rim += soft && beside && b.at(x, y) != blue;
        }
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(rim, 0);
    const auto cat = regions.inside(regions.biggest, 8, {40, 10, 1200, 480});
    ASSERT_TRUE(cat);
    EXPECT_EQ(b.at(cat->x, cat->y), kClear);
    b.s().Gpenc = colour_number(255, 0, 0);
    b.fill_at(*cat);
    EXPECT_EQ(b.at(cat->x, cat->y), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.at(60, 40), blue);
    EXPECT_EQ(b.s().Gbucket, 1);  // the bucket stays for the next fill
}

// A tap on a line fills nothing and keeps no step; a fill is taken back by one undo.
TEST(ColouringExactFill, ATapOnALineDoesNothingAndUndoTakesAFillBackWhole) {
    FillPage b(colouring::kExactFill, 0);
    const Surface& outline = colouring::art::page(b.g(), 0).frames[0];
    Vec2 line{};
    for (int x = 300; x < 900 && line.x == 0; ++x)
        if (outline.at(x, 300) >> 24 == 255 && outline.at(x + 1, 300) >> 24 == 255) line = {x + 0.5, 300};
    ASSERT_NE(line.x, 0);
    colouring::Paper* paper = colouring::find_paper(b.g());
    const size_t steps = paper->paper().history().steps();
    b.fill_at(line);
    EXPECT_EQ(paper->paper().history().steps(), steps);
    for (int x = 0; x < 1280; x += 16) EXPECT_EQ(b.at(x, 300), kClear) << x;
    b.s().Gpenc = colour_number(0, 200, 0);
    b.fill_at({60, 40});
    b.fill_at({400, 300});
    EXPECT_EQ(paper->paper().history().steps(), steps + 2);
    b.app.tap("HUDbtn_undo");
    b.app.frames(1);
    EXPECT_EQ(b.at(400, 300), kClear);
    EXPECT_EQ(b.at(60, 40), (Rgba{0, 200, 0, 255}));
    b.app.tap("HUDbtn_undo");
    b.app.frames(1);
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8) ASSERT_EQ(b.at(x, y), kClear) << x << "," << y;
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// ---- Lost surfaces at random

// A seeded walk on the colouring page (strokes, pens, the exact fill, undo, widths), run twice: once as it
// is, once losing the off-screen surfaces at random frames. Every frame the two must show the same page.
// TUNAS_SOAK_FRAMES sets the walk's length (default 1500).
struct PageWalk {
    PageWalk(uint64_t seed, bool lose) : book(with({{"bucket_mode", "4"}})), rng(seed), lose(lose) {
        book.open_page();
        book.app.frames(40);
    }
    int pick(int n) { return int(rng() % uint64_t(n)); }
    Vec2 on_page() { return {double(40 + pick(1100)), double(20 + pick(480))}; }
    Vec2 centre(const char* kind) {
        const auto all = book.g().all(kind);
        if (all.empty() || !all[0]->drawn_bounds()) return on_page();
        return all[size_t(pick(int(all.size())))]->drawn_bounds()->centre();
    }
    // A frame, before which the losing walk may lose its surfaces: mid-stroke as well as between.
    void frame() {
        if (lose && when() % 6 == 0) book.g().lose_surfaces(), ++losses;
        book.app.frames(1);
    }
    void tap(Vec2 p) {
        book.app.press(p);
        frame();
        book.app.release();
        frame();
    }
    // One step of the walk: a few frames of some action.
    void step() {
        switch (pick(7)) {
            case 0:
            case 1: {  // a stroke
                book.app.press(on_page());
                frame();
                for (int i = pick(8); i >= 0; --i) {
                    book.app.move(on_page());
                    frame();
                }
                book.app.release();
                break;
            }
            case 2:
                tap(centre("Pen"));
                break;
            case 3:
                tap(centre("Bucket"));
                break;
            case 4:
                tap(book.s().Gbucket ? centre("Bucket_Colors") : on_page());
                break;
            case 5:
                tap(centre("HUDbtn_undo"));
                break;
            default:
                tap(centre("HUD_penw"));
                break;
        }
        frame();
    }
    Book book;
    std::mt19937_64 rng, when{11};
    bool lose;
    int losses = 0;
};

TEST(ColouringSoak, SurfacesLostAtRandomLeaveThePageAsWithoutLosses) {
    const char* env = std::getenv("TUNAS_SOAK_FRAMES");
    const int frames = env ? std::max(1, std::atoi(env)) : 1500;
    PageWalk plain(7, false), losing(7, true);
    while (int(plain.book.g().frame_number()) < frames) {
        plain.step();
        losing.step();
        ASSERT_EQ(plain.book.g().screen_name(), "lvl1");
        ASSERT_EQ(losing.book.g().frame_number(), plain.book.g().frame_number());
        const Surface& a = plain.book.g().frame();
        const Surface& b = losing.book.g().frame();
        ASSERT_EQ(std::memcmp(a.data(), b.data(), size_t(a.width()) * a.height() * sizeof(Pixel)), 0)
            << "frame " << plain.book.g().frame_number() << " after " << losing.losses << " losses";
    }
    EXPECT_GT(losing.losses, 50);
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// ---- Tools a finger can hit

// On the 1280 x 720 page: pens a whole slot wide each with no gap between neighbours, at least 50 x 90;
// every button and swatch at least 80 x 80; no shown control over another, in the pens' state and in
// bucket mode; the active crayon raised from the first frame.
TEST(ColouringTools, EveryControlIsLargeEnoughAndNoneCoversAnother) {
    Book b(with({{"bucket_mode", "4"}}));
    ASSERT_TRUE(b.app.tap("HUD_btnLevel"));
    b.app.frames(1);
    ASSERT_EQ(b.g().screen_name(), "lvl1");
    // The first frame of the page: one crayon stands raised already, the near-black one of the start.
    int raised = 0;
    for (Entity* pen : colouring::all_pens(b.g())) {
        if (b.field(pen, "is_chosen") != 1) continue;
        ++raised;
        EXPECT_EQ(pen->pos.y, b.field(pen, "sy") - colouring::kPenRise);
        EXPECT_EQ(pen->frame, 23);
    }
    EXPECT_EQ(raised, 1);
    b.app.frames(90);  // the other pens in their places
    auto pens = b.g().all("Pen");
    pens.push_back(b.g().first("Eraser"));
    for (size_t i = 0; i < pens.size(); ++i) {
        const Rect r = *pens[i]->drawn_bounds();
        EXPECT_EQ(r.w, colouring::kPenSlotW) << i;
        EXPECT_GE(r.w, colouring::kPenSlotMin) << i;
        EXPECT_GE(r.h, 90) << i;
        if (i > 0) {
            EXPECT_EQ(r.x, pens[i - 1]->drawn_bounds()->x + pens[i - 1]->drawn_bounds()->w) << i;
        }
    }
    const char* buttons[] = {"HUDbtn_back", "HUDbtn_print", "HUDbtn_undo", "HUD_penw", "Bucket"};
    for (const char* kind : buttons) {
        Entity* e = b.g().first(kind);
        ASSERT_TRUE(e && e->drawn_bounds()) << kind;
        EXPECT_GE(e->drawn_bounds()->w, 80) << kind;
        EXPECT_GE(e->drawn_bounds()->h, 80) << kind;
    }
    auto no_overlaps = [&](const char* state) {
        std::vector<Entity*> shown;
        for (Entity* e : b.g().entities())
            if (e->visible && e->drawn_bounds() && e->kind() != "DrawFull") shown.push_back(e);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Rect p = *shown[i]->drawn_bounds(), q = *shown[j]->drawn_bounds();
                const bool apart =
                    p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << state << ": " << shown[i]->kind() << " and " << shown[j]->kind();
            }
    };
    no_overlaps("pens");
    // Hovering and choosing raise a pen into the page, never onto a button.
    b.app.tap(pens[20]->drawn_bounds()->centre());
    b.app.frames(20);
    no_overlaps("a pen chosen");
    // Raised, a pen can still be pressed anywhere down its slot, and a press there paints nothing.
    const double slot_x = b.field(pens[20], "sx") + colouring::kPenSlotW / 2;
    EXPECT_TRUE(pens[20]->covers({slot_x, 715}));
    b.app.tap({slot_x, 715});
    EXPECT_EQ(b.at(slot_x, 715), kClear);
    b.app.tap("Bucket");
    ASSERT_EQ(b.s().Gbucket, 1);
    for (Entity* e : b.g().all("Bucket_Colors")) {
        EXPECT_GE(e->drawn_bounds()->w, 80);
        EXPECT_GE(e->drawn_bounds()->h, 80);
    }
    no_overlaps("bucket mode");
    // The back button shows the way back, not undo's picture.
    EXPECT_NE(b.g().first("HUDbtn_back")->picture, b.g().first("HUDbtn_undo")->picture);
}

// The print preview shows the page as it will print: no control at all, the width button neither.
TEST(ColouringTools, ThePrintPreviewHidesEveryControl) {
    Book b(with({{"bucket_mode", "4"}}));
    b.open_page();
    b.app.frames(60);
    b.app.tap("HUDbtn_print");
    b.app.frames(10);
    for (Entity* e : b.g().entities()) {
        if (!e->visible || !e->drawn_bounds() || e->kind() == "HUD_logo_underline") continue;
        const Rect r = *e->drawn_bounds();
        EXPECT_TRUE(r.y >= 720 || r.x >= 1280) << e->kind() << " shows in the preview";
    }
    b.app.frames(80);
    for (const char* kind : {"HUD_penw", "Bucket", "Pen", "HUDbtn_undo"})
        EXPECT_TRUE(b.g().first(kind)->visible) << kind;
}

}  // namespace
}  // namespace tunas
