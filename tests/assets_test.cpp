// Every picture and sound the app names is in the assets and loads; the set stays small.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "content/cards.h"
#include "content/quiz.h"
#include "content/songs.h"
#include "headless/headless_app.h"
#include "runtime/image_file.h"

namespace tunas {
namespace {

class Assets : public ::testing::Test {
  protected:
    bool picture_loads(const std::string& name) {
        auto bytes = files_.read("pictures/" + name + ".png");
        return bytes && decode_image(*bytes);
    }
    bool sound_loads(std::string_view name) {
        auto bytes = files_.read("sounds/" + std::string(name) + ".ogg");
        if (!bytes) return false;
        auto clip = decode_clip(*bytes);
        return clip && clip->length() > 0;
    }
    FolderAssets files_{default_assets_folder()};
};

TEST_F(Assets, EveryCardHasItsPictureAndItsWord) {
    for (const CardSet& set : card_sets())
        for (const CardDef& c : set.cards) {
            EXPECT_TRUE(picture_loads("cards/" + std::string(c.kind))) << c.kind;
            EXPECT_TRUE(sound_loads(c.sound)) << c.kind << " says " << c.sound;
        }
}

TEST_F(Assets, EveryQuizItemHasItsPromptAndPicture) {
    EXPECT_TRUE(sound_loads("salah"));
    for (const QuizContent& q : quiz_contents())
        for (const QuizItem& item : q.items) {
            EXPECT_TRUE(sound_loads(item.sound)) << item.button;
            EXPECT_TRUE(picture_loads("cards/" + item.card)) << item.button;
        }
}

// The pictures in a folder, by name without ".png".
std::set<std::string> pictures_in(const std::filesystem::path& dir, std::string_view prefix = {}) {
    std::set<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir)) {
        const std::string name = f.path().stem().string();
        if (f.path().extension() == ".png" && name.rfind(prefix, 0) == 0) names.insert(name);
    }
    return names;
}

// The tables are the list of what the app shows: the card and backdrop pictures are exactly the ones
// they name, none missing and none left over from a card or screen that went.
TEST_F(Assets, TheCardsAndBackdropsAreExactlyTheOnesTheTablesName) {
    std::set<std::string> cards;
    for (const CardSet& set : card_sets())
        for (const CardDef& c : set.cards) cards.insert(std::string(c.kind));
    EXPECT_EQ(pictures_in(std::filesystem::path(default_assets_folder()) / "pictures/cards", "o_"), cards);

    HeadlessApp app(default_assets_folder());
    std::set<std::string> backdrops;
    for (const ScreenDef& s : app.game().screens())
        for (const std::string& b : s.backdrop_pictures)
            if (b.rfind("backdrops/", 0) == 0) backdrops.insert(b.substr(10));
    EXPECT_EQ(pictures_in(std::filesystem::path(default_assets_folder()) / "pictures/backdrops"), backdrops);
}

TEST_F(Assets, EverySongHasItsTuneAndPicture) {
    for (const Song& s : kSongs) {
        EXPECT_TRUE(sound_loads(s.sound)) << s.sound;
        EXPECT_TRUE(picture_loads("songs/" + std::string(s.sound))) << s.sound;
    }
}

// Opening every screen draws every button and backdrop the screens name; none may be missing.
TEST_F(Assets, EveryScreenFindsAllItsPictures) {
    HeadlessApp app(default_assets_folder());
    for (const ScreenDef& s : app.game().screens()) {
        for (const std::string& b : s.backdrop_pictures) {
            if (b.empty()) continue;
            EXPECT_TRUE(picture_loads(b)) << s.name << ": " << b;
        }
        app.start(s.name);
        app.frames(1);
    }
    for (const DeviceCall& c : app.game().calls()) EXPECT_NE(c.name, "missing_picture") << c.argument;
}

TEST_F(Assets, NoTwoCardsOfACategoryLookAlike) {
    for (const CardSet& set : card_sets()) {
        std::set<size_t> seen;
        for (const CardDef& c : set.cards) {
            auto bytes = files_.read("pictures/cards/" + std::string(c.kind) + ".png");
            ASSERT_TRUE(bytes) << c.kind;
            auto img = decode_image(*bytes);
            ASSERT_TRUE(img) << c.kind;
            const std::string_view pixels(reinterpret_cast<const char*>(img->data()),
                                          size_t(img->width()) * size_t(img->height()) * sizeof(Pixel));
            EXPECT_TRUE(seen.insert(std::hash<std::string_view>{}(pixels)).second)
                << c.kind << " looks like another card of " << set.category;
        }
    }
}

// The app's own pictures, nearly all with a palette, decode through the quick path exactly as through
// the general decoder.
TEST_F(Assets, EveryPictureDecodesAsTheGeneralDecoderDecodesIt) {
    namespace fs = std::filesystem;
    int pictures = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(default_assets_folder()) / "pictures")) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string name = fs::relative(entry.path(), default_assets_folder()).generic_string();
        const auto bytes = files_.read(name);
        ASSERT_TRUE(bytes);
        const auto quick = decode_image(*bytes), general = decode_image_generally(*bytes);
        ASSERT_TRUE(quick);
        ASSERT_TRUE(general);
        ASSERT_EQ(quick->width(), general->width());
        ASSERT_EQ(quick->height(), general->height());
        const size_t n = size_t(quick->width()) * size_t(quick->height());
        ASSERT_TRUE(std::equal(quick->data(), quick->data() + n, general->data()));
        ++pictures;
    }
    EXPECT_GT(pictures, 250);
}

TEST_F(Assets, TheWholeSetStaysUnderEightMegabytes) {
    namespace fs = std::filesystem;
    uintmax_t total = 0;
    for (const auto& f : fs::recursive_directory_iterator(default_assets_folder()))
        if (f.is_regular_file()) total += f.file_size();
    EXPECT_LT(total, 8u * 1000 * 1000);
}

}  // namespace
}  // namespace tunas
