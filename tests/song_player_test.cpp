// The song screens' player, frame by frame through the headless app: pausing and going on, replaying,
// the bar of how far the song has played, and the words lit in time with the sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/songs.h"
#include "headless/headless_app.h"
#include "songs/words.h"
#include "test_helpers.h"

namespace tunas {
namespace {

constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

const Entity& player(HeadlessApp& app) {
    const Entity* p = app.game().find("o_pemutar_lagu");
    EXPECT_NE(p, nullptr);
    return *p;
}

// The song's voice, as the mixer has it.
std::optional<VoiceInfo> voice(HeadlessApp& app, std::string_view sound) {
    for (const VoiceInfo& v : app.game().mixer().voices())
        if (v.sound == sound) return v;
    return std::nullopt;
}

// Pause, go on, replay and the bar, on a song with words and on one without, step by step. A tap is a
// press frame and a release frame; the tap acts in its press frame, before that frame's sound is mixed,
// so a pause holds the voice at once and a replay's voice has played two frames when the tap is done.
TEST(SongPlayer, PauseReplayAndTheBarFollowTheSongFrameByFrame) {
    enum class Do { frames, tap_picture, tap_replay, end_song };
    struct Step {
        const char* what;
        Do action;
        int frames;  // for Do::frames
        int64_t at;  // the voice's place after it, in frames; -1: no voice (it has ended)
        bool paused;
    };
    const Step steps[] = {
        {"opens playing", Do::frames, 60, 60, false},
        {"a tap on the picture pauses", Do::tap_picture, 0, 60, true},
        {"paused, it stays", Do::frames, 90, 60, true},
        {"a tap goes on from the same place", Do::tap_picture, 0, 62, false},
        {"and on", Do::frames, 30, 92, false},
        {"replay starts it again", Do::tap_replay, 0, 2, false},
        {"paused again", Do::tap_picture, 0, 2, true},
        {"replay while paused plays from the start", Do::tap_replay, 0, 2, false},
        {"played to its end", Do::end_song, 0, -1, false},
        {"a tap on the picture after the end plays it again", Do::tap_picture, 0, 2, false},
    };
    for (const char* screen : {"rm_panjangumur", "rm_menanamjagung"}) {
        SCOPED_TRACE(screen);
        HeadlessApp app(default_assets_folder());
        app.start(screen);
        const Entity& song = *app.game().entities()[1];
        const std::string sound =
            screen == std::string("rm_panjangumur") ? "panjangumurnya" : "menanamjagung";
        ASSERT_EQ(song.kind(), screen == std::string("rm_panjangumur") ? "o_panjangumur" : "o_menanamjagung");
        const int64_t length = voice(app, sound)->length;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.what);
            switch (s.action) {
                case Do::frames:
                    app.frames(s.frames);
                    break;
                case Do::tap_picture:
                    app.tap(*app.centre_of(song.kind()));
                    break;
                case Do::tap_replay:
                    ASSERT_TRUE(app.tap("o_ulang_lagu"));
                    break;
                case Do::end_song:
                    while (app.game().sound_playing(sound)) app.frames(60);
                    app.frames(1);
                    break;
            }
            const auto v = voice(app, sound);
            const Entity& p = player(app);
            ASSERT_EQ(v.has_value(), s.at >= 0);
            EXPECT_EQ(field(p, "paused"), s.paused ? 1 : 0);
            if (!v) {
                EXPECT_EQ(field(p, "progress"), 1.0) << "the bar is full once the song has ended";
                continue;
            }
            EXPECT_EQ(v->position, s.at * kSamplesPerFrame);
            EXPECT_EQ(v->paused, s.paused);
            // The bar shows the place the frame's sound was mixed from: one frame back unless paused.
            const int64_t shown = v->position - (s.paused ? 0 : kSamplesPerFrame);
            EXPECT_EQ(field(p, "at_ms"), double(shown * 1000 / kSampleRate));
            EXPECT_NEAR(field(p, "progress"), double(shown) / double(length), 1e-3);
        }
    }
}

// The bar as drawn: filled up to how far the song has played, plain after it.
TEST(SongPlayer, TheBarIsFilledAsFarAsTheSongHasPlayed) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_menanamjagung");
    app.frames(400);
    const double progress = field(player(app), "progress");
    ASSERT_GT(progress, 0.2);
    ASSERT_LT(progress, 0.8);
    const Surface& f = app.game().frame();
    const int y = 691, end = int(200 + 880 * progress);
    const auto at = [&](int x) { return f.colour_at(x, y); };
    EXPECT_EQ(at(end - 30), (Rgba{233, 30, 99, 255})) << "filled before the place reached";
    EXPECT_GT(at(end + 40).g, 200) << "plain after it";
    EXPECT_GT(at(1070).g, 200);
}

struct Timed {
    int64_t start, end;
};

std::vector<Timed> words_file(const std::string& sound) {
    std::ifstream in(default_assets_folder() + "/sounds/" + sound + ".words");
    std::vector<Timed> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        Timed t;
        row >> t.start >> t.end;
        out.push_back(t);
    }
    return out;
}

// Every syllable is lit in the very frame whose sound reaches its start, so never more than a frame
// late, and stays lit until the frame whose sound passes its end; between syllables none is lit.
TEST(SongPlayer, TheSyllableLitFollowsTheSoundWithinAFrame) {
    const std::vector<Timed> words = words_file("panjangumurnya");
    ASSERT_EQ(words.size(), 30u) << "Panjang Umurnya has thirty sung syllables";
    HeadlessApp app(default_assets_folder());
    app.start("rm_panjangumur");
    std::vector<double> first_lit(words.size(), -1);
    int lines_seen = 0, last_line = -1;
    while (app.game().sound_playing("panjangumurnya")) {
        app.frames(1);
        const auto v = voice(app, "panjangumurnya");
        if (!v) break;
        // The frame's sound was mixed from one frame back.
        const double t = double(v->position - kSamplesPerFrame) * 1000.0 / kSampleRate;
        const int lit = int(field(player(app), "syllable"));
        int want = -1;
        for (size_t i = 0; i < words.size(); ++i)
            if (t >= double(words[i].start) && t < double(words[i].end)) want = int(i);
        // A table row holds whole milliseconds: allow the millisecond rounded off.
        if (want != lit) {
            bool at_an_edge = false;
            for (const Timed& w : words)
                at_an_edge =
                    at_an_edge || std::abs(t - double(w.start)) < 1 || std::abs(t - double(w.end)) < 1;
            EXPECT_TRUE(at_an_edge) << "at " << t << " ms lit " << lit << ", sung " << want;
        }
        if (lit >= 0 && first_lit[size_t(lit)] < 0) first_lit[size_t(lit)] = t;
        const int line = int(field(player(app), "line"));
        if (line != last_line) ++lines_seen, last_line = line;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE("syllable " + std::to_string(i));
        ASSERT_GE(first_lit[i], 0) << "never lit";
        EXPECT_GE(first_lit[i], double(words[i].start) - 1);
        EXPECT_LT(first_lit[i], double(words[i].start) + kFrameMs + 1) << "lit more than a frame late";
    }
    EXPECT_EQ(lines_seen, 4) << "four lines of words, one after another";
}

// A song without words shows none: its words are not free to use, so the pipeline wrote none.
TEST(SongPlayer, ASongWithoutWordsShowsNone) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_menanamjagung");
    app.frames(300);
    EXPECT_EQ(field(player(app), "words"), 0);
    EXPECT_EQ(field(player(app), "line"), -1);
    for (const DrawnText& t : app.game().texts()) EXPECT_LT(t.pos.y, 560) << "words drawn: " << t.text;
}

// Bad bytes in a words file give fewer words, never a fault.
TEST(SongWordsFile, RowsNotOfTheFormAreLeftOut) {
    const SongWords w = SongWords::parse(
        "# comment\n"
        "100\t200\t67\t0\tPan-\n"
        "200\t300\t67\t0\tjang\r\n"
        "150\t400\t67\t0\tback in time\n"  // starts before the last one ends
        "400\t350\t67\t0\tends first\n"
        "500\t600\t67\t0\n"  // no syllable
        "x\t600\t67\t0\tnot a number\n"
        "600\t700\t67\t99999\ttoo many lines\n"
        "700\t800\t67\t1\tu-\n"
        "800\t900\t67\t0\tline goes back\n"
        "900\t1000\t67\t1\tmur\n");
    ASSERT_EQ(w.syllables().size(), 4u);
    EXPECT_EQ(w.syllables()[1].text, "jang");
    EXPECT_EQ(w.syllable_at(99), -1);
    EXPECT_EQ(w.syllable_at(100), 0);
    EXPECT_EQ(w.syllable_at(299), 1);
    EXPECT_EQ(w.syllable_at(300), -1) << "between syllables";
    EXPECT_EQ(w.line_at(0), 0);
    EXPECT_EQ(w.line_at(750), 1);
    EXPECT_EQ(w.line_at(5000), 1);
    EXPECT_EQ(shown_syllable(w.syllables()[0], false), "Pan");
    EXPECT_EQ(shown_syllable(w.syllables()[1], false), "jang ");
    EXPECT_EQ(shown_syllable(w.syllables()[1], true), "jang");
    for (const char* bad : {"", "\n\n\t\t", "\t", "1\t2\t3\t4\t5\t6", "-5\t10\t0\t0\tx"})
        EXPECT_TRUE(SongWords::parse(bad).empty()) << bad;
}

// A song is a row in content/songs.h and its row in tools/songs.tsv, which makes its tune, title and
// pictures: the two lists hold the same songs in the same order, each row with all its columns.
TEST(SongTables, TheAppsSongsAndTheAssetTableAgree) {
    std::ifstream in(TUNAS_TEST_DIR "/../tools/songs.tsv");
    ASSERT_TRUE(in);
    std::vector<std::string> sounds;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        sounds.push_back(line.substr(0, line.find('\t')));
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 9) << sounds.back();
    }
    std::vector<std::string> listed;
    for (const Song& s : kSongs) listed.emplace_back(s.sound);
    EXPECT_EQ(listed, sounds);
}

}  // namespace
}  // namespace tunas
