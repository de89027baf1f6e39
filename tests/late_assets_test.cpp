// The browser fetches most assets after the start screen shows: the page's first package holds only
// what the start screen draws. Until the rest is in, a picture, font or sound that is not found is asked
// for again when next used instead of being taken as missing, and a screen change waits for it.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>

#include "app/app.h"
#include "headless/headless_app.h"
#include "kit/art.h"
#include "platform/shipped_settings.h"

namespace tunas {
namespace {

// The files web/first-assets.txt names, the package the page writes before the app starts.
std::set<std::string> first_package() {
    std::ifstream in(TUNAS_TEST_DIR "/../web/first-assets.txt");
    std::set<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.insert(line);
    return out;
}

// The app's assets folder, of which only the first package is there until deliver().
class LateAssets : public AssetSource {
  public:
    std::optional<std::vector<uint8_t>> read(const std::string& path) override {
        if (arriving_ && !first_.contains(path)) return std::nullopt;
        auto bytes = folder_.read(path);
        if (bytes) found_.insert(path);
        return bytes;
    }
    bool arriving() const override { return arriving_; }
    void deliver() { arriving_ = false; }

    const std::set<std::string> first_ = first_package();
    std::set<std::string> found_;  // every file read

  private:
    FolderAssets folder_{default_assets_folder()};
    bool arriving_ = true;
};

// The browser's app: no placeholder sounds, frame by frame, a tap pressed in one frame and released in
// the next.
class LateApp : public ::testing::Test {
  protected:
    LateApp() {
        install_app(game_);
        game_.start(kFirstScreen);
    }
    void frames(int n) {
        InputSnapshot in;
        in.pointer = pointer_;
        in.pointer_down = down_;
        for (int i = 0; i < n; ++i) game_.step(in);
    }
    void tap(std::string_view kind) {
        const Entity* e = game_.first(kind);
        ASSERT_TRUE(e && e->drawn_bounds()) << kind;
        const Rect b = *e->drawn_bounds();
        pointer_ = {b.x + b.w / 2, b.y + b.h / 2};
        down_ = true;
        frames(1);
        down_ = false;
        frames(1);
    }

    // The frame as an app that has every asset from the start draws it.
    void expect_frame_as(HeadlessApp& whole) {
        const Surface& a = game_.frame();
        const Surface& b = whole.game().frame();
        ASSERT_EQ(whole.game().screen_name(), game_.screen_name());
        ASSERT_EQ(a.width(), b.width());
        ASSERT_EQ(a.height(), b.height());
        EXPECT_EQ(std::memcmp(a.data(), b.data(), size_t(a.width()) * size_t(a.height()) * sizeof(Pixel)), 0)
            << game_.screen_name() << " is drawn otherwise";
    }

    LateAssets assets_;
    Game game_{Platform{&assets_, nullptr, nullptr, {}, {}}};
    Vec2 pointer_;
    bool down_ = false;
};

TEST_F(LateApp, TheStartScreenIsDrawnWholeFromTheFirstPackageAlone) {
    frames(3);
    for (const std::string& path : assets_.found_) EXPECT_TRUE(assets_.first_.contains(path)) << path;
    // The folder reads its manifest itself, and the page reads the shipped settings before the app starts.
    for (const std::string& path : assets_.first_)
        EXPECT_TRUE(path == kManifestFile || path == kShippedSettingsFile || assets_.found_.contains(path))
            << path << " is not used";
    HeadlessApp whole(default_assets_folder());
    whole.frames(3);
    expect_frame_as(whole);
}

TEST_F(LateApp, AScreenChangeWaitsForTheRestAndThenOpensTheScreenWhole) {
    frames(2);
    tap("o_start");
    frames(30);
    EXPECT_EQ(game_.screen_name(), "rm_mulai");
    EXPECT_TRUE(game_.waiting_for_assets());

    assets_.deliver();
    frames(1);
    EXPECT_EQ(game_.screen_name(), "rm_main");
    EXPECT_FALSE(game_.waiting_for_assets());
    frames(1);
    EXPECT_EQ(game_.call_count("missing_sound"), 0);
    HeadlessApp whole(default_assets_folder());
    whole.frames(2);
    whole.tap("o_start");
    expect_frame_as(whole);
}

TEST_F(LateApp, APictureFontOrSoundAskedForEarlyIsReadAgainOnceItIsIn) {
    frames(1);
    const Picture& close = game_.picture("ui/close");
    EXPECT_TRUE(close.frames.empty());
    EXPECT_EQ(game_.font(kLatinFont), nullptr);
    game_.play_sound("A");
    EXPECT_FALSE(game_.sound_playing("A"));
    EXPECT_EQ(game_.call_count("missing_sound"), 0);  // not yet missing

    assets_.deliver();
    EXPECT_EQ(&game_.picture("ui/close"), &close);  // the same picture, filled in where it stands
    EXPECT_FALSE(close.frames.empty());
    EXPECT_NE(game_.font(kLatinFont), nullptr);
    game_.play_sound("A");
    EXPECT_TRUE(game_.sound_playing("A"));
    EXPECT_EQ(game_.call_count("missing_sound"), 0);

    // Once everything is in, a file that is not there is missing, as always.
    game_.play_sound("no_such_sound");
    game_.play_sound("no_such_sound");
    EXPECT_EQ(game_.call_count("missing_sound"), 1);
    EXPECT_TRUE(game_.picture("no/such/picture").frames.empty());
}

}  // namespace
}  // namespace tunas
