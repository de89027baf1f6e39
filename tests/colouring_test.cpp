// The colouring book through the headless app, frame by frame: start-up and window fitting, the
// picture choice, strokes on the paper layer, the pens and widths, printing, back and the outlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "colouring/book.h"
#include "colouring/paper.h"
#include "headless/headless_app.h"
#include "runtime/image_file.h"
#include "scratch_folder.h"

namespace tunas {
namespace {

constexpr Vec2 kOnPaper{400, 300};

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
    double field(Entity* e, std::string_view name) {
        EntityFields f;
        e->list_fields(f);
        for (auto& v : f)
            if (v.name == name) return v.value;
        ADD_FAILURE() << "no field " << name;
        return 0;
    }
    HeadlessApp app;
};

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
    EXPECT_EQ(s.Gdrawno, 16);
    EXPECT_EQ(s.Gpens[0], colour_number(221, 3, 63));
    EXPECT_EQ(s.Gpens[23], colour_number(50, 42, 41));
}

TEST(ColouringStart, ConfigurationAndLaunchParameters) {
    EXPECT_EQ(colouring::extract_parameter("xxmde=2&mde=3", "mde=").value(), "2&mde=3");
    EXPECT_FALSE(colouring::extract_parameter("md=2", "mde="));
    struct Case {
        const char* size;
        int gap;
    } cases[] = {{"4", 4},   {"1", 1},   {"0", 0}, {"-3", 0},
                 {"abc", 0}, {"2.5", 0}, {"", 0},  {"99999999999", 0}};
    for (const Case& c : cases) {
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
    } cases[] = {{"2", 2, false},   {"+3", 3, false},   {"1", 1, false},  {"0", 0, false},
                 {"0x2", 0, true},  {"1e0", 0, true},   {"4.0", 0, true}, {"2.5", 0, true},
                 {"7", 0, true},    {"-1", 0, true},    {" 2", 0, true},  {"two", 0, true},
                 {"", 0, true},     {"99999999999", 0, true}};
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
        for (Entity* e : b.buttons()) shown.insert(int(b.field(e, "spdrin")));
        EXPECT_EQ(shown.size(), 6u);
    }
}

// ---- Window fitting

class PageDevice : public NullDevice {
  public:
    double bw = 900, bh = 600;
    double page_width() const override { return bw; }
    double page_height() const override { return bh; }
};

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
    HeadlessApp app(default_assets_folder());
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
        colouring::OP_setscreen(g, c.mode);
        colouring::OP_setscreen(g, c.mode);
        EXPECT_EQ(g.call_count("set_window"), 1) << c.mode;
        EXPECT_EQ(g.call_count("set_window", c.window), 1) << c.mode;
        EXPECT_EQ(g.vars<AppState>().Gobw, 2000);
    }
    g.clear_calls();
    colouring::OP_setscreen(g, 1);
    colouring::OP_setscreen(g, 1);
    EXPECT_EQ(g.call_count("set_window", {"111", "0", "1777", "1000"}), 2);  // mode 1 fits on every call...
    // ...and in a smaller page mode 3 shrinks the window to the page's aspect.
    device.bw = 640, device.bh = 600;
    g.clear_calls();
    colouring::OP_setscreen(g, 3);
    EXPECT_EQ(g.call_count("set_window", {"0", "120", "640", "360"}), 1);
}

// ---- Picture choice

TEST(ColouringChoice, PagesShowTheirPicturesAndWrapAfterEightTurns) {
    // Page p: places 0 and 1 (left column) show 2p and 2p + 1, places 2 and 3 show 2p + 2 and 2p + 3.
    for (int side : {-1, 1}) {
        Book b;
        for (int turn = 1; turn <= 8; ++turn) {
            b.app.key(side > 0 ? key::right : key::left);
            b.app.frames(1);
            b.app.key_release();
            b.app.frames(1);
            const int page = turn == 8 ? 0 : side * turn;
            EXPECT_EQ(b.s().Gtgpage, page);
            for (Entity* e : b.buttons()) {
                const int n = (int(b.field(e, "baseno")) + 2 * page + 16) % 16;
                EXPECT_EQ(b.field(e, "spdrin"), n) << "page " << page;
            }
        }
    }
    Book b;
    ASSERT_TRUE(b.app.tap("HUD_btnMapNext"));  // the left arrow comes first
    EXPECT_EQ(b.s().Gtgpage, -1);
    std::vector<int> shown(4);
    for (Entity* e : b.buttons()) shown[size_t(b.field(e, "baseno"))] = int(b.field(e, "spdrin"));
    EXPECT_EQ(shown, (std::vector<int>{14, 15, 0, 1}));
}

TEST(ColouringChoice, OnlyAPressAndReleaseOnTheSameButtonOpensItsPicture) {
    Book b;
    auto list = b.buttons();
    const Vec2 a = list[0]->drawn_bounds()->centre(), c = list[3]->drawn_bounds()->centre();
    b.app.press(a);
    b.app.frames(1);
    b.app.release(c);
    b.app.frames(2);
    EXPECT_EQ(b.g().screen_name(), "lvlMap");
    for (Entity* e : b.buttons()) EXPECT_EQ(e->scale_x, 1);
    b.app.tap(c);
    b.app.frames(1);
    EXPECT_EQ(b.g().screen_name(), "lvl1");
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
    EXPECT_EQ(b.at(kOnPaper.x + 8, kOnPaper.y + 8), kClear);  // a disc, not a square
}

TEST(ColouringStroke, HalfAWidthOfTravelPaintsADiscAndMoreASegment) {
    Book b;
    b.open_page();
    b.s().Gpenw = 20;
    b.s().Gpenc = colour_number(255, 0, 0);
    b.app.press(kOnPaper);
    b.app.frames(1);
    b.app.move({kOnPaper.x + 10, kOnPaper.y});  // exactly half the width: a disc at the brush point
    b.app.frames(1);
    Entity* paper = b.g().first("Paper");
    EXPECT_EQ(b.field(paper, "ox"), kOnPaper.x);
    EXPECT_EQ(b.at(kOnPaper.x + 15, kOnPaper.y), kClear);
    b.app.move({kOnPaper.x + 300, kOnPaper.y});  // far: one joined segment
    b.app.frames(1);
    EXPECT_EQ(b.field(paper, "ox"), kOnPaper.x + 300);
    for (int x = 0; x <= 290; x += 10) EXPECT_EQ(b.at(kOnPaper.x + x, kOnPaper.y + 9).r, 255) << x;
    // Colour and width changed mid-drag change only what follows.
    b.s().Gpenc = colour_number(0, 255, 0);
    b.s().Gpenw = 40;
    b.app.move({kOnPaper.x + 300, kOnPaper.y + 100});
    b.app.frames(1);
    b.app.release();
    b.app.frames(1);
    EXPECT_EQ(b.at(kOnPaper.x + 150, kOnPaper.y), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.at(kOnPaper.x + 150, kOnPaper.y + 15), kClear);
    EXPECT_EQ(b.at(kOnPaper.x + 300 + 18, kOnPaper.y + 50), (Rgba{0, 255, 0, 255}));
}

TEST(ColouringStroke, TheOutlineLiesOverThePaint) {
    Book b;
    b.open_page();
    const Surface& outline = colouring::art::page(b.g(), 0).frames[0];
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
        b.app.press({250, 320.0 + pass * 30});
        b.app.frames(1);
        for (int i = 1; i <= 10; ++i) {
            b.app.move({250.0 + i * 70, 320.0 + pass * 30 + (i % 2) * 40});
            b.app.frames(1);
        }
        b.app.release();
        b.app.frames(2);
    }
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
    b.s().Gbucket = 1;
    b.app.press(kOnPaper);
    b.app.frames(1);
    b.app.move({kOnPaper.x + 200, kOnPaper.y});
    b.app.frames(1);
    b.app.release();
    b.app.frames(1);
    for (int x = 0; x <= 200; x += 5) EXPECT_EQ(b.at(kOnPaper.x + x, kOnPaper.y), kClear);
}

TEST(ColouringStroke, ALostLayerComesBackWithEverythingPaintedOnIt) {
    Book b;
    b.open_page();
    b.s().Gpenc = colour_number(255, 0, 0);
    b.app.tap(kOnPaper);
    const Surface before = b.paper();
    b.g().lose_surfaces();
    b.app.frames(2);
    EXPECT_EQ(b.g().surface(b.s().Gpap), nullptr);
    // Shown without the layer meanwhile: the outline over the white page.
    EXPECT_EQ(b.g().frame().colour_at(int(kOnPaper.x), int(kOnPaper.y)), (Rgba{255, 255, 255, 255}));
    const Vec2 other{700, 300};
    b.app.tap(other);
    ASSERT_NE(b.g().surface(b.s().Gpap), nullptr);
    EXPECT_EQ(b.at(kOnPaper.x, kOnPaper.y), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(b.at(other.x, other.y), (Rgba{255, 0, 0, 255}));  // the press that restored it paints
    EXPECT_EQ(b.at(50, 50), kClear);                            // unpainted stays transparent
    int changed = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) changed += before.at(x, y) != b.paper().at(x, y);
    EXPECT_GT(changed, 0);
    EXPECT_LT(changed, 200);  // only the new disc
}

// ---- Pens and widths

TEST(ColouringPens, PensSlideUpAndRestJustShortOfHome) {
    Book b;
    b.open_page();
    auto pens = colouring::all_pens(b.g());
    ASSERT_EQ(pens.size(), 25u);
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
    EXPECT_EQ(b.field(pens[5], "bsel"), 1);
    EXPECT_EQ(b.field(pens[5], "ty"), b.field(pens[5], "sy") - 50);
    b.app.tap(b.g().first("Eraser")->drawn_bounds()->centre());
    EXPECT_EQ(b.s().Gpenc, colour_number(255, 255, 255));
    EXPECT_EQ(b.field(pens[5], "bsel"), 0);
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
        EXPECT_LT(b.field(button, "fval"), 0.15);
        b.app.wheel(w.steps);
        b.app.frames(1);
        EXPECT_EQ(b.s().Gpenw, w.to) << w.from << " " << w.steps;
        EXPECT_NEAR(b.field(button, "fval"), 0.99, 1e-9);  // shown afresh, drawn once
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
        g().clear_calls();
        print = g().first("HUDbtn_print");
        at_home = print->pos;
    }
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
    constexpr Rgba kWhite{255, 255, 255, 255}, kFrame{200, 200, 200, 255};
    struct Case {
        std::string file;
        Rgba corner, top_edge;  // the picture's corner and the placeholder's frame
    } cases[] = {{good, {255, 0, 0, 255}, kWhite},
                 {corrupt, kWhite, kFrame},
                 {huge, kWhite, kFrame},
                 {dir + "missing.png", kWhite, kFrame},
                 {dir, kWhite, kFrame}};
    for (const Case& c : cases) {
        Book b(with({{"parameter_mode", "1"}}, {"i=" + c.file, "p=" + c.file}));
        b.app.frames(2);
        ASSERT_EQ(b.g().screen_name(), "lvl1");
        EXPECT_EQ(b.g().frame().colour_at(20, 15), c.corner) << c.file;
        EXPECT_EQ(b.g().frame().colour_at(640, 22), c.top_edge) << c.file;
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
    for (int n = 0; n < colouring::kPageCount; ++n) {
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
    static const std::string path = [] {
        Surface s(1280, 720, premultiply({255, 255, 255, 255}));
        Canvas c(s);
        const Rgba grey{128, 128, 128, 255};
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
        for (int i = 0; i < 2000 && field(bucket, "perc") < 100; ++i) app.frames(1);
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
    // perc after each of the page's frames, from its first.
    std::vector<int> seen{int(b.field(b.bucket, "perc"))}, canplay{b.s().Gcanplay};
    for (int f = 1; f < 400; ++f) {
        b.app.frames(1);
        seen.push_back(int(b.field(b.bucket, "perc")));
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
    EXPECT_EQ(b.s().Gcanplay, 1);
}

TEST(ColouringBucket, PrintingReturnsThePageToThePens) {
    BucketPage b;
    b.enter_bucket_mode();
    b.app.tap(b.g().first("HUDbtn_print")->pos);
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
        EXPECT_EQ(field(bucket, "perc"), 100);
        EXPECT_EQ(bucket->frame, 1);
        app.tap(bucket->drawn_bounds()->centre());
        EXPECT_EQ(s().Gbucket, 1);
        s().Gpenc = colour_number(0, 0, 255);
    }
    Entity* bucket;
};

TEST(ColouringOtherBuckets, ModeOneFillsThePaperAtOnceThenReturnsToThePens) {
    OtherBucket b(1);
    b.app.tap({400, 300});
    b.app.frames(1);
    EXPECT_EQ(b.at(400, 300), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(b.field(b.g().first("Paper"), "counter"), 19000);
    EXPECT_EQ(b.s().Gbucket, 0);
    EXPECT_TRUE(b.g().first("Pen")->visible);
    EXPECT_TRUE(b.g().first("Bucket_Colors")->visible);  // the swatches stay
    EXPECT_EQ(b.field(b.bucket, "shows_pen"), 1);
    EXPECT_EQ(b.s().Gcanplay, 1);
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
    EXPECT_EQ(b.field(b.bucket, "canabort"), 1);
    b.app.tap({900, 300});  // stops the fill at the close of its next run
    const double stopped = b.field(paper, "counter");
    b.app.frames(5);
    EXPECT_EQ(b.field(paper, "counter"), stopped);
    EXPECT_EQ(b.s().Gbucket, 0);
    EXPECT_EQ(b.s().Gcanplay, 1);
    EXPECT_EQ(b.at(400, 300), (Rgba{0, 0, 255, 255}));
}

}  // namespace
}  // namespace tunas
