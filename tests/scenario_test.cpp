// The scenario language: each step where it does its job and where it must fail, and the runner's
// command line, which must never report success for a script it did not run.

#include "headless/scenario.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "headless/headless_app.h"

namespace tunas {
namespace {

// Tells a script what the pointer, the wheel and the middle button did, frame by frame.
class InputProbe : public Entity {
  public:
    void on_press_anywhere(Game&) override { ++presses_; }
    void on_release_anywhere(Game&) override { ++releases_; }
    void on_middle_press(Game&) override { ++middles_; }
    void on_wheel(Game&, int direction) override { wheel_ += direction; }
    void on_frame(Game& g) override { pointer_ = g.input().pointer; }
    void list_fields(EntityFields& f) const override {
        f.push_back({"presses", double(presses_)});
        f.push_back({"releases", double(releases_)});
        f.push_back({"middles", double(middles_)});
        f.push_back({"wheel", double(wheel_)});
        f.push_back({"pointer_x", pointer_.x});
        f.push_back({"pointer_y", pointer_.y});
    }

  private:
    int presses_ = 0, releases_ = 0, middles_ = 0, wheel_ = 0;
    Vec2 pointer_;
};

struct ScriptRun {
    ScenarioResult result;
    std::string out;
};

using Setup = std::function<void(HeadlessApp&)>;

ScriptRun run(const std::string& script, const Setup& setup = {}) {
    static const std::string assets = default_assets_folder();
    HeadlessApp app(assets);
    if (setup) setup(app);
    std::istringstream in(script);
    std::ostringstream out;
    ScriptRun r;
    r.result = run_scenario(app, in, "t", out);
    r.out = out.str();
    return r;
}

// The learning letters, with a probe standing on the screen.
void probe(HeadlessApp& app) {
    app.game().kinds().add<InputProbe>("probe");
    app.start("rm_huruf_manual");
    app.game().create("probe", {0, 0});
}

// Off-screen drawing surfaces: a small red one (surface 1) and a bare one (surface 2).
void red_layer(HeadlessApp& app) {
    app.start("rm_huruf_manual");
    const int id = app.game().create_surface(4, 3);
    app.game().surface(id)->fill(premultiply({255, 0, 0, 255}));
    app.game().create_surface(4, 3);
}

void calls_with_arguments(HeadlessApp& app) {
    app.start("rm_huruf_manual");
    app.game().clear_calls();
    app.game().record_call("ads_move_banner", std::vector<std::string>{"960", "670"});
    app.game().record_call("ads_move_banner", std::vector<std::string>{"960", "0"});
}

// More calls than the log keeps: each names its own number.
void many_calls(HeadlessApp& app) {
    app.start("rm_huruf_manual");
    app.game().clear_calls();
    for (int i = 1; i <= 5000; ++i) app.game().record_call("probe", std::to_string(i));
}

struct Case {
    const char* what;
    const char* script;
    Setup setup;
    int failed;          // failures the script must report
    const char* output;  // a line (part) it must print; with failures, the first failure's
};

// Named in test reports by what it tries, not by its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class Steps : public testing::TestWithParam<Case> {};

TEST_P(Steps, PassOrFailAsTheyShould) {
    const Case& c = GetParam();
    const ScriptRun r = run(c.script, c.setup);
    EXPECT_EQ(r.result.failed, c.failed) << r.out;
    EXPECT_NE(r.out.find(c.output), std::string::npos) << "wanted '" << c.output << "' in:\n" << r.out;
}

const Case kCases[] = {
    // Reading values
    {"show var", "show var pilihform\n", {}, 0, "t:1: pilihform = 0"},
    {"show var unknown", "show var nosuch\n", {}, 1, "t:1: no variable nosuch"},
    {"show text var", "set BANNER_ID \"ca-app 7\"\nshow var BANNER_ID\n", {}, 0, "BANNER_ID = \"ca-app 7\""},
    {"expect text var", "set BANNER_ID abc\nexpect var BANNER_ID abc\n", {}, 0, ""},
    {"expect text var differs",
     "set BANNER_ID abc\nexpect var BANNER_ID xyz\n",
     {},
     1,
     "t:2: expected BANNER_ID = \"xyz\", got \"abc\""},
    {"expect var bad value",
     "expect var pilihform abc\n",
     {},
     1,
     "cannot read 'abc' as a number for pilihform"},
    {"show entity field",
     "start rm_huruf_manual\nshow entity o_a zoom_factor\n",
     {},
     0,
     "t:2: o_a zoom_factor 0.5"},
    {"show entity all fields", "start rm_huruf_manual\nshow entity o_a\n", {}, 0, "zoom_increment 0.05"},
    {"show entity no field",
     "start rm_huruf_manual\nshow entity o_a spin\n",
     {},
     1,
     "o_a has no field spin (it has x y"},
    {"expect entity kind field",
     "start rm_huruf_manual\nframes 2\ntap o_a\nexpect entity o_a zoom_factor 0.45\n"
     "expect entity o_a zoom_increment -0.05\n",
     {},
     0,
     ""},
    {"expect entity kind field wrong",
     "start rm_huruf_manual\nexpect entity o_a zoom_factor 1\n",
     {},
     1,
     "expected o_a zoom_factor 1, got 0.5"},
    {"show count", "start rm_huruf_manual\nshow count o_a\n", {}, 0, "t:2: o_a 1"},
    {"show calls", "start rm_huruf_manual\nshow calls\n", {}, 0, "t:2: call 1 screen rm_huruf_manual"},
    {"show voices", "play A 3\nshow voices\n", {}, 0, "voice A priority 3 started frame 0"},
    {"show texts", "start rm_huruf_tanya\nframes 2\nshow texts\n", {}, 0, "text \"Sisa waktu: 59 \" at"},
    {"show banner none", "start rm_huruf_manual\nshow banner\n", {}, 0, "t:2: banner none"},
    // The main menu's banner in the bottom-right corner of a 1280 x 720 display, 320 x 50 pixels.
    {"show banner", "start rm_main\nframes 1\nshow banner\n", {}, 0, "t:3: banner 960 670 1280 720"},
    // On a 2400 x 1080 phone the screen is fitted 1.5 times, with bars of 240 pixels on either side.
    {"show banner on a phone",
     "device os android\ndevice display 2400 1080\nads banner 960 150\nstart rm_main\nframes 5\nshow "
     "banner\n",
     {},
     0,
     "t:6: banner 800 620 1440 720"},
    {"show entities", "start rm_aplikasi\nshow entities\n", {}, 0, "t:2: o_sub_1#1 166 189 298 321 taps"},
    {"show entities without a press",
     "start rm_aplikasi\nshow entities\n",
     {},
     0,
     "t:2: o_parents_title#1 - - - - -"},
    {"show what", "show everything\n", {}, 1, "t:1: usage: show var NAME"},
    // The n-th entity of a kind: two taps in a row leave two pulse timers
    {"second of a kind",
     "start rm_huruf_manual\nframes 2\npress o_a\nframe\nrelease\nframe\npress o_a\nframe\n"
     "expect count o_control_ba 2\nexpect entity o_control_ba#2 x 30\n",
     {},
     0,
     ""},
    {"third of two",
     "start rm_huruf_manual\nframes 2\npress o_a\nframe\nrelease\nframe\npress o_a\nframe\n"
     "show entity o_control_ba#3 x\n",
     {},
     1,
     "no entity o_control_ba#3 on rm_huruf_manual (2 of kind"},
    {"counted from 1",
     "start rm_huruf_manual\nshow entity o_a#0 x\n",
     {},
     1,
     "the number after # counts from 1"},
    // Input
    {"click",
     "click 1270 710\nframe\nexpect entity probe presses 1\nexpect entity probe releases 0\nframe\n"
     "expect entity probe releases 1\nframe\nexpect entity probe presses 1\n",
     probe, 0, ""},
    {"click nothing", "click o_nothing\n", probe, 1, "t:1: no entity o_nothing on rm_huruf_manual"},
    {"wheel and middle",
     "wheel -2\nmiddle\nframe\nexpect entity probe wheel -1\nexpect entity probe middles 1\nframe\n"
     "expect entity probe middles 1\n",
     probe, 0, ""},
    {"wheel fraction", "wheel 1.5\n", probe, 1, "cannot read the wheel steps 1.5"},
    {"fractional point",
     "move 10.5 20.25\nframe\nexpect entity probe pointer_x 10.5\nexpect entity probe pointer_y 20.25\n",
     probe, 0, ""},
    {"point in hex", "move 0x10 5\n", probe, 1, "cannot read the point 0x10 5"},
    // Layers, named by a surface's number or a variable holding it
    {"layer pixel", "expect layer-pixel 1 3 2 #ff0000\nexpect layer-pixel 1 0 0 #fe0101 1\n", red_layer, 0,
     ""},
    {"layer pixel wrong", "expect layer-pixel 1 0 0 #00ff00\n", red_layer, 1,
     "expected layer 1 pixel 0 0 #00ff00, got #ff0000"},
    {"layer pixel opacity", "expect layer-pixel 1 0 0 #ff0000ff\nexpect layer-pixel 2 0 0 #00000000\n",
     red_layer, 0, ""},
    {"bare layer is not black", "expect layer-pixel 2 0 0 #000000\n", red_layer, 1, "got #00000000"},
    {"layer pixel outside", "expect layer-pixel 1 4 0 #ff0000\n", red_layer, 1,
     "lies outside the layer 1 (4 x 3)"},
    {"layer lost", "lose-surfaces\nexpect layer-pixel 1 0 0 #ff0000\n", red_layer, 1,
     "layer 1 (surface 1) does not exist"},
    {"layer from a variable", "set Gpap 1\nexpect layer-pixel Gpap 0 0 #ff0000\n", red_layer, 0, ""},
    {"variable holding no layer", "expect layer-pixel Gpap 0 0 #ff0000\n", red_layer, 1,
     "layer Gpap (surface 0) does not exist"},
    {"layer unknown", "expect layer-pixel Gnothing 0 0 #ff0000\n", red_layer, 1, "no layer Gnothing"},
    // Sounds
    {"voices", "play A\nplay A 3\nexpect voices A 2\n", {}, 0, ""},
    {"voices wrong", "play A\nexpect voices A 2\n", {}, 1, "expected 2 voices of A, got 1"},
    {"sound missing",
     "sound-missing A\nstart rm_huruf_manual\nframes 2\ntap o_a\nexpect silent A\n"
     "expect calls missing_sound A 1\n",
     {},
     0,
     ""},
    {"play missing", "sound-missing A\nplay A\n", {}, 1, "t:2: the sound A did not start"},
    {"empty sound", "expect playing \"\"\n", {}, 1, "a sound needs a name"},
    // Texts drawn in the current frame
    {"text",
     "start rm_huruf_tanya\nframes 2\nexpect text \"Sisa waktu: 59\"\nexpect no-text \"Sisa waktu: 60\"\n",
     {},
     0,
     ""},
    {"no text",
     "start rm_huruf_tanya\nframes 2\nexpect no-text \"Sisa waktu: 59\"\n",
     {},
     1,
     "expected no text \"Sisa waktu: 59\", got \"Sisa waktu: 59 \""},
    // Device calls
    {"call", "start rm_huruf_manual\nexpect call 1 screen rm_huruf_manual\n", {}, 0, ""},
    {"call beyond", "start rm_huruf_manual\nexpect call 2 screen rm_main\n", {}, 1, "got only 1 calls"},
    {"call arguments",
     "expect call 2 ads_move_banner 960 0\nexpect calls ads_move_banner 960 2\n"
     "expect calls ads_move_banner 960 670 1\n",
     calls_with_arguments, 0, ""},
    {"late call of many", "expect call 5000 probe 5000\nexpect calls probe 5000\n", many_calls, 0, ""},
    {"early call forgotten", "expect call 1 probe 1\n", many_calls, 1,
     "call 1 is no longer kept (calls 2049 on are)"},
    {"call arguments wrong", "expect call 1 ads_move_banner 960 0\n", calls_with_arguments, 1,
     "expected call 1 ads_move_banner 960 0, got ads_move_banner 960 670"},
    // The fake ad provider: a show asked for, and a show that put an advert up (on the writing menu, where
    // no interstitial entity asks again as the screen ends)
    {"ads shown",
     "ads status Ready\nstart rm_sub_main2\nframes 2\ntap o_close\nexpect calls ads_show_interstitial "
     "1\n"
     "expect ads shown 1\nexpect ads holding no\n",
     {},
     0,
     ""},
    {"ads ready but empty",
     "ads status Ready\nads hold no\nstart rm_sub_main2\nframes 2\ntap o_close\n"
     "expect calls ads_show_interstitial 1\nexpect ads shown 1\n",
     {},
     1,
     "expected 1 interstitials shown, got 0"},
    {"ads holding", "ads hold yes\nexpect ads holding yes\n", {}, 0, ""},
    {"ads hold what", "ads hold maybe\n", {}, 1, "ads hold takes yes or no"},
    {"ads banner size", "ads banner 728 90.5\n", {}, 0, ""},
    {"ads banner bad", "ads banner -1 50\n", {}, 1, "cannot read the banner size -1 50"},
    {"empty notice key", "ads notice =1\n", {}, 1, "a notice is KEY=VALUE..., got '=1'"},
    // The device and launch parameters
    {"device os", "device os iOS\ndevice display 2532 1170\ndevice window 844.5 390\n", {}, 0, ""},
    {"device page", "device page 1366 600\n", {}, 0, ""},
    {"device os unknown", "device os Windows\n", {}, 1, "no OS type Windows"},
    {"device size bad", "device window 0 390\n", {}, 1, "cannot read the size 0 390"},
    {"param", "param 2 mde=1\nstart lvlMaster\n", {}, 0, ""},
    {"setting", "setting bucket_mode 2\nstart rm_main\n", {}, 0, ""},
    {"setting without a key", "setting \"\" 2\n", {}, 1, "a setting needs a key"},
    {"setting after start",
     "start rm_main\nsetting bucket_mode 2\n",
     {},
     1,
     "settings come before the app starts"},
    {"param after start",
     "start rm_main\nparam 1 mde=1\n",
     {},
     1,
     "launch parameters come before the app starts"},
    // A script never passes by mistake
    {"unknown step", "expect screen rm_mulai\nfly away\n", {}, 1, "t:2: unknown step 'fly'"},
    {"unknown expectation", "expect weather sunny\n", {}, 1, "t:1: unknown expectation 'weather'"},
    {"failed expectation", "expect screen rm_main\n", {}, 1, "t:1: expected screen rm_main, got rm_mulai"},
    {"missing target", "tap o_nothing\n", {}, 1, "t:1: no entity o_nothing on rm_mulai"},
    {"missing entity", "expect entity o_nothing x 0\n", {}, 1, "t:1: no entity o_nothing"},
    {"frames in hex", "frames 0x10\n", {}, 1, "cannot read the frame count 0x10"},
    {"frames fraction", "frames 1.5\n", {}, 1, "cannot read the frame count 1.5"},
    {"pixel off the screen",
     "expect pixel -1 -1 #000000\n",
     {},
     1,
     "pixel -1 -1 lies outside the screen (1280 x 720)"},
    {"too many words", "frame 2\n", {}, 1, "t:1: usage: frame"},
    {"control characters shown", "start \"rm\x1b[2J\"\n", {}, 1, "t:1: no screen rm\\x1b[2J"},
    {"open quote", "expect screen \"rm_mulai\n", {}, 1, "t:1: a double quote is left open"},
};

INSTANTIATE_TEST_SUITE_P(Scenario, Steps, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

TEST(Scenario, DeviceAndLaunchStepsReachTheApp) {
    static const std::string assets = default_assets_folder();
    HeadlessApp app(assets);
    std::istringstream in(
        "device os Android\ndevice display 1920 1080\ndevice window 800 450\ndevice page 1366 600\n"
        "param 2 p=cat.png\nsetting bucket_size 3\nads banner 728 90\n");
    std::ostringstream out;
    EXPECT_EQ(run_scenario(app, in, "t", out).failed, 0) << out.str();
    Device& d = app.game().device();
    EXPECT_EQ(d.os(), OsType::android);
    EXPECT_EQ(d.display_width(), 1920);
    EXPECT_EQ(d.display_height(), 1080);
    EXPECT_EQ(d.window_width(), 800);
    EXPECT_EQ(d.page_width(), 1366);
    EXPECT_EQ(d.page_height(), 600);
    EXPECT_EQ(app.game().settings().launch_parameters, (std::vector<std::string>{"", "p=cat.png"}));
    EXPECT_EQ(app.game().settings().get("bucket_size"), "3");
    EXPECT_EQ(app.game().ads().banner_width(), 728);
}

// ---- The command line

struct Exit {
    int code;
    std::string out;
};

Exit headless(const std::string& args) {
    const std::string command = std::string(TUNAS_HEADLESS) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    Exit e{-1, {}};
    if (!p) return e;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) e.out.append(buf, n);
    const int status = pclose(p);
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

class HeadlessCommandLine : public testing::Test {
  protected:
    void SetUp() override {
        // One folder per process: other checkouts may run the same tests on this machine at once.
        dir_ = std::filesystem::temp_directory_path() /
               ("tunas-scenario-" + std::to_string(getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string file(const std::string& name, const std::string& text) {
        const auto path = dir_ / name;
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(HeadlessCommandLine, FailsWithTheLineOfWhatWentWrong) {
    struct {
        const char* script;
        const char* line;
    } cases[] = {{"frames 1\nexpect screen rm_main\n", ":2: expected screen rm_main, got rm_mulai"},
                 {"frames 1\nfly\n", ":2: unknown step 'fly'"},
                 {"\n\ntap o_nothing\n", ":3: no entity o_nothing"}};
    for (const auto& c : cases) {
        const Exit e = headless(file("s.txt", c.script));
        EXPECT_EQ(e.code, 1) << c.script;
        EXPECT_NE(e.out.find(c.line), std::string::npos) << e.out;
        EXPECT_NE(e.out.find("0 passed, 1 failed"), std::string::npos) << e.out;
    }
}

// A damaged install is named once on standard error, as the desktop names it, however many apps the
// runner starts (a contact sheet starts one a screen, the soak one a walk).
TEST_F(HeadlessCommandLine, NamesEveryAssetProblemOnce) {
    namespace fs = std::filesystem;
    const fs::path assets = dir_ / "assets";
    fs::copy(default_assets_folder(), assets, fs::copy_options::recursive);
    fs::remove(assets / "pictures/backdrops/start.png");
    fs::create_directory(assets / "pictures/backdrops/start.png");
    fs::resize_file(assets / "fonts/TunasSans-Regular.ttf", 1000);
    const std::string with = "--assets " + assets.string() + " ";
    const std::string script = file("s.txt", "frames 2\nstart rm_huruf_tanya\nframes 2\n");
    const std::string runs[] = {
        with + script + " " + script,
        with + "--sheet " + (dir_ / "sheet.png").string() + " rm_mulai rm_huruf_tanya",
        with + "--soak 2000 --seed 3"};
    const char* problems[] = {"pictures/backdrops/start.png': a folder, not a file",
                              "fonts/TunasSans-Regular.ttf': damaged"};
    for (const std::string& run : runs) {
        const Exit e = headless(run);
        for (const char* problem : problems) {
            size_t seen = 0;
            for (size_t at = e.out.find(problem); at != std::string::npos; at = e.out.find(problem, at + 1))
                ++seen;
            EXPECT_EQ(seen, 1u) << run << ": " << problem << "\n" << e.out;
        }
    }
}

TEST_F(HeadlessCommandLine, PassesAScriptThatHolds) {
    const Exit e = headless(file("s.txt", "expect screen rm_mulai\n"));
    EXPECT_EQ(e.code, 0) << e.out;
    EXPECT_NE(e.out.find("1 passed, 0 failed"), std::string::npos) << e.out;
}

TEST_F(HeadlessCommandLine, RefusesWhatIsNotAScript) {
    const Exit folder = headless(dir_.string());
    EXPECT_EQ(folder.code, 1);
    EXPECT_NE(folder.out.find("cannot read: a folder, not a file"), std::string::npos) << folder.out;
    const Exit missing = headless((dir_ / "nothing.txt").string());
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.out.find("cannot read: no such file"), std::string::npos) << missing.out;
    const Exit endless = headless("/dev/zero");
    EXPECT_EQ(endless.code, 1);
    EXPECT_NE(endless.out.find("larger than"), std::string::npos) << endless.out;
}

TEST_F(HeadlessCommandLine, TakesTheDesktopsOptions) {
    const std::string script = file("s.txt", "expect screen rm_mulai\n");
    const std::string config = file("settings.conf", "# a comment\nbucket_size = 3\n");
    EXPECT_EQ(headless("--config " + config + " --set screen_mode=1 " + script).code, 0);
    const Exit bad_set = headless("--set nothing " + script);
    EXPECT_EQ(bad_set.code, 2);
    EXPECT_NE(bad_set.out.find("--set needs KEY=VALUE"), std::string::npos) << bad_set.out;
    const Exit no_assets = headless("--assets " + (dir_ / "missing").string() + " " + script);
    EXPECT_EQ(no_assets.code, 2);
    EXPECT_NE(no_assets.out.find("no assets folder at"), std::string::npos) << no_assets.out;
    EXPECT_EQ(headless("--fly " + script).code, 2);
    const Exit help = headless("--help");
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: tunas-headless"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace tunas
