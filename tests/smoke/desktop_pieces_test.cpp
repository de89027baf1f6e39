// The desktop app's pieces that need no real display: which web addresses are handed to the desktop's
// opener, and how; which way frames reach the window, and that they arrive whole there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/web_address.h"
#include "desktop/window_display.h"

namespace tunas::desktop {
namespace {

// Each row goes through is_web_address alone, so nothing is launched here. The accepted rows show
// that the scheme may be in capitals and that quotes, backticks and dollar signs are allowed. The
// refused ones cover an empty host, another or missing scheme, anything before the scheme, and
// spaces or control characters anywhere.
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
        EXPECT_EQ(is_web_address(address), openable);
    }
}

// Processes whose parent is this one, finished or not (a zombie still counts).
int child_processes() {
    namespace fs = std::filesystem;
    int children = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // Entries of /proc that are not processes, and processes that ended since the listing,
        // give no line and are passed over.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        long parent = 0;
        // For "12 (a b) S 7" the text left after the last ')' is " S 7", so the state reads S and
        // the parent 7.
        if (rest >> state >> parent && parent == getpid()) ++children;
    }
    return children;
}

// The opener gets the address as its one argument, never through a shell, and is reaped.
TEST(DesktopWebAddress, HandsTheAddressToTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("tunas-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "argv.txt";
    const fs::path marker = dir / "shell-ran";
    for (const char* name : {"xdg-open", "open"}) {
        std::ofstream(dir / name) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << log.string() << "'\n";
        fs::permissions(dir / name, fs::perms::owner_all);
    }
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);

    // ${IFS} takes the place of a space, since a literal one would make is_web_address refuse the
    // address.
    const std::string address = "https://example.org/?q=$(touch${IFS}" + marker.string() + ")&x=`id`";
    WebOpener opener;
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_TRUE(opener.open(address));
    setenv("PATH", old_path.c_str(), 1);

    std::string count, argument;
    // The opener runs as a separate process, so its log is polled for up to 200 x 10 ms, two
    // seconds.
    for (int i = 0; i < 200 && !(std::ifstream(log) >> count); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(fs::exists(marker));
    // One reap may come while the opener is still running, so it is repeated. A finished child
    // stays in the count until it has been waited for, so zero means it was collected.
    for (int i = 0; i < 200 && child_processes() > 0; ++i) {
        opener.reap();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(child_processes(), 0) << "the finished opener was not reaped";
    fs::remove_all(dir);
}

TEST(DesktopDisplay, ASoftwareRasteriserIsSeenInTheRendererOrItsDriver) {
    struct Case {
        const char* renderer;
        uint32_t flags;
        const char* gl;
        bool software;
    };
    // The AMD row names LLVM just as the llvmpipe row does, so that word alone must not decide.
    // The "software" row has no driver text and is recognised by its renderer name or flags.
    const Case cases[] = {
        {"opengl", SDL_RENDERER_ACCELERATED, "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles2", SDL_RENDERER_ACCELERATED, "softpipe", true},
        {"opengl", SDL_RENDERER_ACCELERATED, "Software Rasterizer", true},
        {"software", SDL_RENDERER_SOFTWARE, "", true},
        {"opengl", SDL_RENDERER_ACCELERATED, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl", SDL_RENDERER_ACCELERATED, "AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6)",
         false},
        {"direct3d11", SDL_RENDERER_ACCELERATED, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_software_rasteriser(c.renderer, c.flags, c.gl), c.software) << c.renderer << " " << c.gl;
    EXPECT_EQ(present_choice("renderer"), PresentChoice::renderer);
    EXPECT_EQ(present_choice("window"), PresentChoice::window);
    // No value, an unknown word and a wrongly capitalised one all fall back to automatic: the
    // names are case-sensitive.
    for (const auto& other : {std::optional<std::string>{}, std::optional<std::string>{"auto"},
                              std::optional<std::string>{"Window"}})
        EXPECT_EQ(present_choice(other), PresentChoice::automatic);
}

// On SDL's off-screen video driver, whose renderer is SDL's own software one.
class DisplayOnOffscreenVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        // The video driver hint must come before SDL_Init, which picks the driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("t", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // TearDown runs even when an assertion in SetUp failed, so the window may still be null.
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(DisplayOnOffscreenVideo, ASoftwareRendererMeansTheWindowSurfaceAndEveryPixelArrives) {
    const auto display = WindowDisplay::open(window_, PresentChoice::automatic);
    ASSERT_NE(display, nullptr) << SDL_GetError();
    EXPECT_STREQ(display->name(), "window");
    Surface frame(1280, 720, premultiply({10, 20, 30, 255}));
    display->show(frame, {}, true);
    // The changed block spans x 200 to 259 and y 100 to 119, exactly the rectangle passed to the
    // second show.
    for (int y = 100; y < 120; ++y)
        for (int x = 200; x < 260; ++x) frame.at(x, y) = premultiply({200, 100, 50, 255});
    display->show(frame, {{200, 100, 60, 20}}, false);
    SDL_Surface* out = SDL_GetWindowSurface(window_);
    ASSERT_NE(out, nullptr);
    // Rows are pitch bytes apart, and the surface's own format decodes each four-byte pixel, so
    // channel order does not matter.
    auto pixel = [&](int x, int y) {
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(
            *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out->pixels) + y * out->pitch + x * 4),
            out->format, &r, &g, &b);
        return std::array<int, 3>{r, g, b};
    };
    // The first pixel lies outside the rectangle and must survive from the first frame. The next
    // two are the block's opposite corners, and x 260 is the first column past it, which catches a
    // copy one pixel too wide.
    EXPECT_EQ(pixel(0, 0), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(pixel(200, 100), (std::array<int, 3>{200, 100, 50}));
    EXPECT_EQ(pixel(259, 119), (std::array<int, 3>{200, 100, 50}));
    EXPECT_EQ(pixel(260, 119), (std::array<int, 3>{10, 20, 30}));
}

}  // namespace
}  // namespace tunas::desktop
