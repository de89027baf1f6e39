// The desktop app's pieces that need no window: fitting the screen into the window and back, the
// frame clock, and which web addresses are handed to the desktop's opener, and how.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/frame_clock.h"
#include "desktop/letterbox.h"
#include "desktop/web_address.h"

namespace tunas::desktop {
namespace {

TEST(DesktopLetterbox, FitsTheScreenWithBarsOnTheSpareSides) {
    struct Case {
        int dw, dh;
        Letterbox want;
    };
    const std::vector<Case> cases{
        {1280, 720, {0, 0, 1280, 720}},                           // exact
        {1920, 1080, {0, 0, 1920, 1080}},                         // same shape, larger
        {1920, 1200, {0, 60, 1920, 1080}},                        // taller: bars above and below
        {1000, 360, {180, 0, 640, 360}},                          // wider: bars left and right
        {640, 480, {0, 60, 640, 360}},     {1, 1, {0, 0, 1, 1}},  // never an empty picture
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

TEST(DesktopLetterbox, WindowPointsMapBackToScreenUnits) {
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 p = window_to_screen(c.window_point, c.ww, c.wh, c.dw, c.dh);
        EXPECT_NEAR(p.x, c.want.x, 1e-9);
        EXPECT_NEAR(p.y, c.want.y, 1e-9);
    }
}

// A counter of 10 MHz, which does not divide by 60: frames must still come exactly 60 a second.
constexpr uint64_t kTicks = 10'000'000;
constexpr uint64_t kFrame = (kTicks + 59) / 60;  // the first whole tick count that makes a frame

TEST(DesktopFrameClock, RunsExactlySixtyFramesASecondWhateverTheWakeUps) {
    for (const uint64_t wake_every : {uint64_t(7), uint64_t(9'999), kFrame, uint64_t(333'331)}) {
        SCOPED_TRACE(wake_every);
        FrameClock clock(kTicks, 60, 0);
        long frames = 0;
        for (uint64_t t = wake_every; t <= 10 * kTicks; t += wake_every) frames += clock.due(t);
        frames += clock.due(10 * kTicks);
        EXPECT_EQ(frames, 600);
    }
}

TEST(DesktopFrameClock, CatchesUpAFewFramesAfterAStallThenKeepsTime) {
    FrameClock clock(kTicks, 60, 0);
    EXPECT_EQ(clock.due(kFrame - 1), 0);
    EXPECT_EQ(clock.ticks_to_next(kFrame - 1), 1u);
    EXPECT_EQ(clock.due(kFrame), 1);
    EXPECT_EQ(clock.due(2 * kTicks), FrameClock::kMaxCatchUp) << "a two-second stall is not raced through";
    EXPECT_EQ(clock.due(2 * kTicks), 0);
    EXPECT_GT(clock.ticks_to_next(2 * kTicks), 0u);
    EXPECT_EQ(clock.due(2 * kTicks + kFrame), 1);
}

TEST(DesktopWebAddress, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://example.org/store/apps/details?id=id.tunas.app", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"https://a.b/c?d=`x`;$(y)&'z'\"", true},  // shell characters are harmless: no shell runs
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\t", false},
        {std::string("https://example.org/\0x", 21), false},
        {"https://example.org/\x7f", false},
    };
    for (const auto& [address, openable] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(is_openable_web_address(address), openable);
    }
}

// Processes whose parent is this one, finished or not (a zombie still counts).
int child_processes() {
    namespace fs = std::filesystem;
    int children = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        long parent = 0;
        if (rest >> state >> parent && parent == getpid()) ++children;
    }
    return children;
}

// The opener gets the address as its one argument, never through a shell, and is reaped.
TEST(DesktopWebAddress, HandsTheAddressToTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tunas-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "argv.txt";
    const fs::path marker = dir / "shell-ran";
    for (const char* name : {"xdg-open", "open"}) {
        std::ofstream(dir / name) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << log.string() << "'\n";
        fs::permissions(dir / name, fs::perms::owner_all);
    }
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);

    const std::string address = "https://example.org/?q=$(touch${IFS}" + marker.string() + ")&x=`id`";
    WebOpener opener;
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_TRUE(opener.open(address));
    setenv("PATH", old_path.c_str(), 1);

    std::string count, argument;
    for (int i = 0; i < 200 && !(std::ifstream(log) >> count); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(fs::exists(marker));
    for (int i = 0; i < 200 && child_processes() > 0; ++i) {
        opener.reap();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(child_processes(), 0) << "the finished opener was not reaped";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tunas::desktop
