// The frame rules every timeline rests on, checked on a small game of test kinds.

#include "runtime/runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit/fakes.h"

namespace tunas {
namespace {

std::vector<std::string> g_log;

class Vars : public AppVars {
  public:
    std::optional<double> get(std::string_view) const override { return std::nullopt; }
    bool set(std::string_view, double) override { return false; }
    std::vector<std::string> names() const override { return {}; }
};

Picture box(int w, int h, Vec2 origin) {
    return Picture::single(Surface(w, h, 0xff0000ff), origin);
}

// Logs every event it sees, with its own name, and does what the test sets up.
class Probe : public Entity {
  public:
    static inline std::function<void(Game&, Probe&, const std::string&)> hook;
    void log(Game& g, const std::string& what) {
        g_log.push_back(kind() + ":" + what);
        if (hook) hook(g, *this, what);
    }
    void on_create(Game& g) override { log(g, "create"); }
    void on_timer(Game& g, int n) override { log(g, "timer" + std::to_string(n)); }
    void on_tap(Game& g) override { log(g, "tap"); }
    void on_release_over(Game& g) override { log(g, "release_over"); }
    void on_release_anywhere(Game& g) override { log(g, "release_anywhere"); }
    void on_frame(Game& g) override { log(g, "frame"); }
    void on_screen_start(Game& g) override { log(g, "start"); }
    void on_screen_end(Game& g) override { log(g, "end"); }
    void on_key_press(Game& g, int code) override { log(g, "key" + std::to_string(code)); }
};

class RuntimeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        Probe::hook = nullptr;
        game_.set_vars(std::make_unique<Vars>());
        for (const char* k : {"a", "b", "c", "child"}) game_.kinds().add<Probe>(k);
        game_.add_screen({"one", 200, 100, {}, {}, {{"a", {10, 10}}, {"b", {20, 20}}}});
        game_.add_screen({"two", 200, 100, {}, {}, {{"c", {30, 30}}}});
        game_.add_screen({"three", 200, 100, {}, {}, {}});
    }
    void frame(bool down = false, Vec2 at = {}) {
        InputSnapshot in;
        in.pointer = at;
        in.pointer_down = down;
        game_.step(in);
    }
    Game game_{Platform{}};
};

TEST_F(RuntimeTest, PlacedEntitiesAreCreatedInOrderThenStartTheScreen) {
    game_.start("one");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:create", "b:create", "a:start", "b:start"}));
}

TEST_F(RuntimeTest, AnEntityCreatedInAHandlerRunsItsCreationAtOnce) {
    Probe::hook = [](Game& g, Probe& p, const std::string& what) {
        if (p.kind() == "a" && what == "create") {
            g.create("child", {0, 0});
            g_log.push_back("a:after-create");
        }
    };
    game_.start("one");
    EXPECT_EQ(g_log[0], "a:create");
    EXPECT_EQ(g_log[1], "child:create");
    EXPECT_EQ(g_log[2], "a:after-create");
}

TEST_F(RuntimeTest, ATimerSetToNRunsOutNFramesLater) {
    game_.start("three");
    Entity* e = game_.create("a", {});
    for (int n : {1, 2, 15}) {
        e->set_timer(3, n);
        const int64_t set_at = game_.frame_number();
        g_log.clear();
        while (g_log.empty() || g_log.back() != "a:timer3") {
            frame();
            ASSERT_LE(game_.frame_number(), set_at + n);
            std::erase(g_log, "a:frame");
        }
        EXPECT_EQ(game_.frame_number(), set_at + n) << "timer set to " << n;
    }
}

TEST_F(RuntimeTest, TimersOfAnEntityCreatedInAFrameFirstCountInTheNext) {
    game_.start("three");
    Probe::hook = [](Game& g, Probe& p, const std::string& what) {
        if (p.kind() == "a" && what == "timer0") {
            Entity* child = g.create("child", {});
            child->set_timer(0, 1);
        }
    };
    game_.create("a", {})->set_timer(0, 1);
    frame();  // a's timer runs out and makes the child
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child:timer0"), 0);
    frame();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "child:timer0"), 1);
}

TEST_F(RuntimeTest, AScreenChangeWaitsForThePhaseAndThenEndsTheFrame) {
    game_.add_screen({"wide", 200, 100, {}, {}, {{"a", {0, 0}}, {"b", {0, 0}}}});
    game_.define_picture("square", box(50, 50, {0, 0}));
    game_.start("wide");
    for (Entity* e : game_.entities()) e->picture = &game_.picture("square");
    Probe::hook = [](Game& g, Probe& p, const std::string& what) {
        if (p.kind() == "a" && what == "tap") {
            g.go_to_screen("two");
            g_log.push_back("a:after-request");
        }
    };
    g_log.clear();
    frame(true, {10, 10});
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:tap", "a:after-request", "b:tap", "a:end", "b:end",
                                               "c:create", "c:start"}));
    EXPECT_EQ(game_.screen_name(), "two");
    g_log.clear();
    frame(true, {10, 10});
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:frame"}));
}

TEST_F(RuntimeTest, ARequestWhileAScreenOpensWaitsForTheEndOfItsFirstFrame) {
    game_.add_screen({"pass", 200, 100, {}, {}, {{"a", {0, 0}}}});
    Probe::hook = [](Game& g, Probe& p, const std::string& what) {
        if (p.kind() == "a" && what == "create") g.go_to_screen("two");
    };
    game_.start("pass");
    EXPECT_EQ(game_.screen_name(), "pass");
    frame();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:frame"), 1);
    EXPECT_EQ(game_.screen_name(), "two");
}

TEST_F(RuntimeTest, TheLastRequestOfAPhaseWins) {
    game_.start("one");
    Probe::hook = [](Game& g, Probe& p, const std::string& what) {
        if (what != "frame") return;
        g.go_to_screen(p.kind() == "a" ? "two" : "three");
    };
    frame();
    EXPECT_EQ(game_.screen_name(), "three");
}

TEST_F(RuntimeTest, ReleaseOverComesBeforeReleaseAnywhere) {
    game_.define_picture("square", box(50, 50, {0, 0}));
    game_.start("three");
    Entity* a = game_.create("a", {0, 0});
    a->picture = &game_.picture("square");
    game_.create("b", {100, 0});
    frame(true, {5, 5});
    g_log.clear();
    frame(false, {5, 5});
    std::erase(g_log, "a:frame");
    std::erase(g_log, "b:frame");
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"a:release_over", "a:release_anywhere", "b:release_anywhere"}));
}

TEST_F(RuntimeTest, UnknownScreensAndKindsChangeNothing) {
    game_.start("one");
    game_.go_to_screen("nowhere");
    frame();
    EXPECT_EQ(game_.screen_name(), "one");
    EXPECT_EQ(game_.create("no_such_kind", {}), nullptr);
    EXPECT_EQ(game_.call_count("unknown_screen", "nowhere"), 1);
}

TEST_F(RuntimeTest, NextAndPreviousFollowTheScreenOrderAndStopAtItsEnds) {
    game_.start("one");
    game_.previous_screen();
    frame();
    EXPECT_EQ(game_.screen_name(), "one");
    game_.next_screen();
    frame();
    EXPECT_EQ(game_.screen_name(), "two");
    game_.next_screen();
    frame();
    game_.next_screen();
    frame();
    EXPECT_EQ(game_.screen_name(), "three");
}

TEST_F(RuntimeTest, ATimerSetInAHandlerNeverRunsOutInTheSameFrame) {
    game_.start("three");
    Entity* a = game_.create("a", {});
    Entity* b = game_.create("b", {});
    Probe::hook = [&](Game&, Probe& p, const std::string& what) {
        if (p.kind() == "a" && what == "timer0") {
            a->set_timer(5, 1);  // a later timer of its own
            b->set_timer(0, 1);  // a later entity's
        }
    };
    a->set_timer(0, 1);
    frame();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:timer5"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b:timer0"), 0);
    frame();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:timer5"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b:timer0"), 1);
}

// Asks for a screen while it is drawn, or when an ad notice comes.
class Asker : public Entity {
  public:
    static inline bool in_draw = false;
    void on_draw(Game& g, Canvas&) override {
        if (in_draw) g.go_to_screen("two");
    }
    void on_ad_notice(Game& g, const AdNotice&) override { g.go_to_screen("two"); }
};

TEST_F(RuntimeTest, ARequestMadeWhileDrawingIsCarriedOutAtTheEndOfThatFrame) {
    game_.kinds().add<Asker>("asker");
    game_.start("three");
    game_.create("asker", {});
    Asker::in_draw = true;
    frame();
    Asker::in_draw = false;
    EXPECT_EQ(game_.screen_name(), "two");
    g_log.clear();
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:frame"}));  // the next frame is a whole one
}

TEST_F(RuntimeTest, AScreenChangeFromAnAdNoticeComesBetweenFramesAndLosesNoInput) {
    FakeAds ads;
    Game game(Platform{nullptr, &ads, nullptr, {}, {}});
    game.set_vars(std::make_unique<Vars>());
    game.kinds().add<Asker>("asker");
    game.kinds().add<Probe>("c");
    game.define_picture("square", box(200, 100, {0, 0}));
    game.add_screen({"three", 200, 100, {}, {}, {{"asker", {0, 0}}}});
    game.add_screen({"two", 200, 100, {}, {}, {{"c", {0, 0}}}});
    game.start("three");
    ads.queued.push_back({});
    InputSnapshot in;
    game.step(in);  // the notice arrives after this frame is drawn
    EXPECT_EQ(game.screen_name(), "two");
    game.first("c")->picture = &game.picture("square");
    g_log.clear();
    in.pointer = {10, 10};
    in.pointer_down = true;
    game.step(in);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "c:tap"), 1);
}

TEST_F(RuntimeTest, TapsReachInvisibleEntitiesToo) {
    game_.define_picture("square", box(50, 50, {0, 0}));
    game_.start("three");
    Entity* a = game_.create("a", {0, 0});
    a->picture = &game_.picture("square");
    a->visible = false;
    frame(true, {5, 5});
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:tap"), 1);
}

TEST_F(RuntimeTest, ASoundCountsAsPlayingRightAfterItStarts) {
    game_.mixer().add_clip("word", make_tone(0.1, 440));  // 6 frames
    game_.start("three");
    game_.play_sound("word");
    EXPECT_TRUE(game_.sound_playing("word"));
    for (int f = 0; f < 6; ++f) {
        EXPECT_TRUE(game_.sound_playing("word")) << "frame " << f;
        frame();
    }
    EXPECT_FALSE(game_.sound_playing("word"));
    EXPECT_FALSE(game_.sound_playing("no such sound"));
}

TEST_F(RuntimeTest, ClosingTheMessageTakesTheWholePressThatClosedIt) {
    game_.define_picture("screen", box(1280, 720, {0, 0}));
    game_.add_screen({"big", 1280, 720, {}, {}, {}});
    game_.start("big");
    Entity* a = game_.create("a", {0, 0});
    a->picture = &game_.picture("screen");
    game_.show_message("Hallo");
    const Vec2 button{640, 455};
    frame(true, button);  // closes the message
    EXPECT_FALSE(game_.message_open());
    frame(true, button);   // still held
    frame(false, button);  // released
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:tap"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:release_over"), 0);
    frame(true, button);  // a new press is the screen's again
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:tap"), 1);
}

// A modal entity (the adult check over a screen) alone takes taps and keys; the back key that closes it is
// not seen by the screen's back-key listeners; once it goes, the screen takes input again.
TEST_F(RuntimeTest, AModalEntityAloneTakesInputUntilItGoes) {
    game_.define_picture("square", box(50, 50, {0, 0}));
    game_.start("three");
    Entity* a = game_.create("a", {0, 0});
    Entity* b = game_.create("b", {0, 0});
    a->picture = b->picture = &game_.picture("square");
    game_.set_modal(b);
    g_log.clear();
    Probe::hook = [](Game& g, Probe& p, const std::string& what) {
        if (p.kind() == "b" && what == "key8") g.set_modal(nullptr), g.destroy(p);
        if (what == "frame" && g.back_pressed()) g_log.push_back(p.kind() + ":saw back");
    };
    frame(true, {5, 5});
    frame();
    InputSnapshot back;
    back.keys_pressed = {key::back};
    game_.step(back);
    const std::vector<std::string> modal_time = {"b:tap", "b:release_over", "b:release_anywhere", "b:key8"};
    std::vector<std::string> input_seen;
    for (const std::string& e : g_log)
        if (e.find(":frame") == std::string::npos) input_seen.push_back(e);
    EXPECT_EQ(input_seen, modal_time);
    EXPECT_EQ(game_.modal_entity(), nullptr);
    g_log.clear();
    frame(true, {5, 5});
    game_.step(back);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:tap"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:saw back"), 1);
}

// Where a tap lands on a picture as drawn: scaled about its origin, mirrored by a negative scale.
TEST(EntityCovers, FollowsTheDrawnPicture) {
    Picture p = box(100, 50, {20, 10});
    struct Case {
        double sx, sy;
        Vec2 point;
        bool covered;
    };
    const Case cases[] = {
        {1, 1, {1000 - 20, 500 - 10}, true},      // top-left corner of the picture
        {1, 1, {1000 + 79.9, 500 + 39.9}, true},  // bottom-right, just inside
        {1, 1, {1000 + 80, 500}, false},
        {1, 1, {1000 - 21, 500}, false},
        {-1, 1, {1000 + 19.9, 500}, true},  // mirrored: the picture now reaches 20 to the right
        {-1, 1, {1000 - 79.9, 500}, true},
        {-1, 1, {1000 - 81, 500}, false},
        {0.5, 0.5, {1000 + 39.9, 500 + 19.9}, true},
        {0.5, 0.5, {1000 + 41, 500}, false},
        {0, 1, {1000, 500}, false},
    };
    for (const Case& c : cases) {
        Entity e;
        e.picture = &p;
        e.pos = {1000, 500};
        e.scale_x = c.sx;
        e.scale_y = c.sy;
        EXPECT_EQ(e.covers(c.point), c.covered)
            << "scale " << c.sx << " at " << c.point.x << "," << c.point.y;
    }
}

TEST(InputCollector, APressAndReleaseBetweenFramesStillGivesAPressThenARelease) {
    InputCollector in;
    in.pointer_down({10, 10});
    in.pointer_up({10, 10});
    EXPECT_TRUE(in.take().pointer_down);
    EXPECT_FALSE(in.take().pointer_down);
    in.pointer_down({1, 1});
    EXPECT_TRUE(in.take().pointer_down);
    in.pointer_up({1, 1});
    in.pointer_down({2, 2});
    EXPECT_FALSE(in.take().pointer_down);  // the release is seen before the new press
    EXPECT_TRUE(in.take().pointer_down);
    EXPECT_TRUE(in.take().pointer_down);
}

TEST(InputCollector, AKeyHeldDownPressesOnce) {
    InputCollector in;
    in.key_down(key::back);
    EXPECT_EQ(in.take().keys_pressed, std::vector<int>{key::back});
    for (int i = 0; i < 5; ++i) {
        in.key_down(key::back, true);  // the platform's repeats while held
        EXPECT_TRUE(in.take().keys_pressed.empty());
    }
    in.key_up();
    in.key_down(key::back);
    EXPECT_EQ(in.take().keys_pressed, std::vector<int>{key::back});
}

TEST(RandomStreams, RangeStaysInBoundsAndRepeatsForASeed) {
    Random a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const int v = a.range(3, 9);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 9);
        ASSERT_EQ(v, b.range(3, 9));
    }
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(5, 4), 5);
}

}  // namespace
}  // namespace tunas

namespace tunas {
namespace {

// A packager may turn the helper threads off or choose how many; anything else leaves the default.
TEST(HelperThreads, AWholeNumberFrom0To16ElseTheDefault) {
    const int fallback = Game{Platform{}}.helper_threads();
    EXPECT_GE(fallback, 1);
    EXPECT_LE(fallback, 4);
    const std::pair<const char*, int> cases[] = {{"0", 0},           {"3", 3},
                                                 {"16", 16},         {"17", fallback},
                                                 {"-1", fallback},   {"2.5", fallback},
                                                 {"", fallback},     {" 2", fallback},
                                                 {"many", fallback}, {"99999999999999999999", fallback}};
    for (const auto& [value, want] : cases) {
        Platform p;
        p.settings.values["helper_threads"] = value;
        EXPECT_EQ(Game{p}.helper_threads(), want) << '"' << value << '"';
    }
}

}  // namespace
}  // namespace tunas
