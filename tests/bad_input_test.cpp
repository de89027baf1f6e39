// Odd settings and launch parameters a parent, a packager or a page address may give the colouring book:
// each case opens the book, leaves it running and paints where the child draws. (Missing, corrupt, huge
// and folder pictures and every odd bucket_size have their cases in the colouring book's own tests.)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "headless/headless_app.h"
#include "runtime/image_file.h"
#include "scratch_folder.h"

namespace tunas {
namespace {

// Builds the app anew for each case with that case's settings and launch parameters, drives it to
// the painting screen, taps one point and checks the colour found there. The pictures that the i=
// and p= parameters point to are written to a scratch folder first, one whole and one cut in half.
// The tapped point is also the one read back, so it has to lie on the paper in every case.
constexpr Vec2 kOnPaper{400, 300};

TEST(BadInput, OddSettingsAndParametersKeepTheColouringBookWorking) {
    namespace fs = std::filesystem;
    const fs::path dir = scratch_folder() / "bad_input";
    fs::create_directories(dir / "sub");
    const std::string good = (dir / "page.png").string();
    ASSERT_TRUE(write_png(Surface(40, 30, premultiply({255, 0, 0, 255})), good));
    const auto png = encode_png(Surface(40, 30, premultiply({0, 0, 255, 255})));
    // Half of a valid PNG: the file opens, but its data breaks off.
    std::ofstream(dir / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), long(png.size() / 2));
    struct Case {
        const char* what;
        std::map<std::string, std::string> config;
        std::vector<std::string> parameters;
    };
    const std::vector<Case> cases{
        {"mde= with no number", {}, {"mde="}},
        {"mde= with junk", {}, {"mde=\x1b[2J;rm"}},
        {"mde= too large for any number", {}, {"mde=999999999999999999999999"}},
        {"mde= negative", {}, {"mde=-3"}},
        {"bucket_mode 7", {{"bucket_mode", "7"}, {"bucket_size", "8"}}, {}},
        {"bucket_mode text", {{"bucket_mode", "two"}}, {}},
        {"parameter_mode empty", {{"parameter_mode", ""}}, {}},
        {"parameter_mode yes", {{"parameter_mode", "yes"}}, {"i=" + good}},
        {"parameter_mode -1 without pictures", {{"parameter_mode", "-1"}}, {}},
        {"parameter_mode huge", {{"parameter_mode", "1e999"}}, {"i=" + good}},
        {"i= a cut-short picture", {{"parameter_mode", "1"}}, {"i=" + (dir / "cut.png").string()}},
        {"p= a path with ../",
         {{"parameter_mode", "1"}},
         {"i=" + good, "p=" + (dir / "sub/../page.png").string()}},
        {"i= empty", {{"parameter_mode", "1"}}, {"i=", "p="}},
        {"an unknown key", {{"no_such_key", "1"}}, {}},
        {"twenty parameters", {}, std::vector<std::string>(20, "mde=2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s;
        // The settings are filled in before the app is built, since its constructor takes them.
        s.values = c.config;
        s.launch_parameters = c.parameters;
        HeadlessApp app(default_assets_folder(), s);
        app.start("rm_main");
        app.game().go_to_screen("lvlMaster");
        app.frames(3);
        // Where the app stops at lvlMap, a tap on its button leads on to lvl1, so both ways meet
        // in the same check below.
        if (app.game().screen_name() == "lvlMap") {
            ASSERT_TRUE(app.tap("HUD_btnLevel"));
            app.frames(1);
        }
        ASSERT_EQ(app.game().screen_name(), "lvl1");
        app.tap(kOnPaper);
        app.frames(2);
        EXPECT_FALSE(app.game().ended());
        EXPECT_EQ(app.game().frame().colour_at(int(kOnPaper.x), int(kOnPaper.y)), (Rgba{43, 42, 41, 255}));
    }
    // A failed ASSERT returns before this line and leaves the folder behind. The next run copes:
    // create_directories accepts folders that exist, and the files are written anew.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tunas
