#include "songs/songs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "content/songs.h"
#include "kit/art.h"
#include "songs/words.h"

namespace tunas {

namespace {

void open_song(Game& g, const Song& s) {
    g.stop_all_sounds();
    g.go_to_screen(s.screen);
}

class SongButton : public Entity {
  public:
    explicit SongButton(const Song& s, int number) : song_(s), number_(number) {}
    void on_create(Game& g) override {
        char name[16];
        std::snprintf(name, sizeof name, "song_%02d", number_);
        picture = &ui_picture(g, name);
    }
    void on_tap(Game& g) override {
        if (!song_.opens_while_held) open_song(g, song_);
    }
    void on_hold(Game& g) override {
        if (song_.opens_while_held) open_song(g, song_);
    }

  private:
    const Song& song_;
    int number_;
};

// Plays the song again from its start, as the screen did when it opened.
void replay(Game& g, const Song& s) {
    g.stop_all_sounds();
    g.play_sound_loop(s.sound, 0);
}

// Starts its song once, at the low priority, as the screen opens. A tap on the picture pauses the
// song and the next one lets it go on; once it has ended, a tap plays it again.
class SongEntity : public Entity {
  public:
    explicit SongEntity(const Song& s) : song_(s) {}
    void on_create(Game& g) override {
        g.play_sound_loop(song_.sound, 0);
        const std::string art = "songs/" + std::string(song_.sound);
        if (g.has_picture(art)) picture = &g.picture(art);
    }
    void on_tap(Game& g) override {
        if (!g.sound_playing(song_.sound))
            replay(g, song_);
        else if (g.sound_paused(song_.sound))
            g.resume_sound(song_.sound);
        else
            g.pause_sound(song_.sound);
    }

  private:
    const Song& song_;
};

// The song of the screen showing, if it is a song screen.
const Song* song_of(const Game& g) {
    const auto it = std::find_if(kSongs.begin(), kSongs.end(),
                                 [&](const Song& s) { return s.screen == g.screen_name(); });
    return it == kSongs.end() ? nullptr : &*it;
}

class ReplaySong : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "replay"); }
    void on_tap(Game& g) override {
        if (const Song* s = song_of(g)) replay(g, *s);
    }
};

constexpr Rgba kBarTrack{255, 255, 255, 255};
constexpr Rgba kBarFill{233, 30, 99, 255};
constexpr Rgba kWordsToCome{74, 20, 140, 255};
constexpr Rgba kWordsSung{233, 30, 99, 255};
constexpr Rgba kWordsNow{255, 255, 255, 255};
constexpr Rgba kPlate{255, 255, 255, 255};
constexpr double kWordsSize =
    56;  // read from a sofa: a thirteenth of the screen's height (83 px on a 1080p TV)
constexpr double kWordsY = 614;
constexpr Rect kBar{200, 682, 880, 18};
constexpr Vec2 kPictureCentre{640, 360};

// The song screen's player: how far the song has played, as a bar under the picture; the line of
// words being sung, the syllable of the moment lit, for the songs that have words; and, while the
// song is paused, a play sign over the picture, where a tap lets it go on. It follows the song's voice
// in the mixer, frame by frame, so the words keep time with the sound, paused or not.
class SongPlayer : public Entity {
  public:
    void on_create(Game& g) override {
        song_ = song_of(g);
        layer = 5;
        load_words(g);
        follow(g);
    }
    void on_frame(Game& g) override {
        if (!words_loaded_) load_words(g);
        follow(g);
    }
    void on_draw(Game& g, Canvas& c) override {
        draw_bar(c);
        if (const Font* f = g.font(kLatinFont)) draw_words(c, *f);
        if (paused_) draw_paused(c);
    }
    void list_fields(EntityFields& f) const override {
        f.push_back({"at_ms", double(at_ms_)});
        f.push_back({"progress", progress_});
        f.push_back({"paused", paused_ ? 1.0 : 0.0});
        f.push_back({"syllable", double(syllable_)});
        f.push_back({"line", double(line_)});
        f.push_back({"words", double(words_.syllables().size())});
    }

  private:
    void load_words(Game& g) {
        if (!song_) return;
        const auto bytes = g.read_asset("sounds/" + std::string(song_->sound) + ".words");
        if (bytes) words_ = SongWords::parse({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
        words_loaded_ = bytes || !g.assets_arriving();
    }

    void follow(Game& g) {
        if (!song_) return;
        if (const auto p = g.sound_progress(song_->sound)) {
            at_ms_ = p->at_ms;
            const double played = p->length_ms > 0 ? double(p->at_ms) / double(p->length_ms) : 0.0;
            progress_ = std::clamp(played, 0.0, 1.0);
            paused_ = g.sound_paused(song_->sound);
            heard_ = true;
        } else {
            // Ended (or never started, its recording missing): the bar full once it has played.
            progress_ = heard_ ? 1.0 : 0.0;
            paused_ = false;
            at_ms_ = heard_ ? at_ms_ : 0;
        }
        const bool ended = !g.sound_playing(song_->sound);
        syllable_ = ended ? -1 : words_.syllable_at(at_ms_);
        line_ = words_.line_at(at_ms_);
    }

    void draw_bar(Canvas& c) const {
        c.set_smooth_shapes(true);
        c.fill_round_rect(kBar, kBar.h / 2, kBarTrack, 0.85);
        const double w = std::max(kBar.h, kBar.w * progress_);
        c.fill_round_rect({kBar.x, kBar.y, w, kBar.h}, kBar.h / 2, kBarFill);
        c.fill_disc({kBar.x + w - kBar.h / 2, kBar.y + kBar.h / 2}, kBar.h * 0.9, kBarFill);
        c.set_smooth_shapes(false);
    }

    // The line centred under the picture: sung syllables in one colour, the one being sung white on a
    // plate, those to come in another.
    void draw_words(Canvas& c, const Font& f) const {
        const std::vector<int> ids = line_ < 0 ? std::vector<int>{} : words_.line_syllables(line_);
        if (ids.empty()) return;
        std::vector<std::string> pieces;
        double width = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            pieces.push_back(shown_syllable(syllable(ids[i]), i + 1 == ids.size()));
            width += f.measure(pieces.back(), kWordsSize).x;
        }
        double x = kPictureCentre.x - width / 2;
        const double h = f.line_height(kWordsSize);
        c.set_smooth_shapes(true);
        c.fill_round_rect({x - 24, kWordsY - h / 2 - 6, width + 48, h + 12}, (h + 12) / 2, kPlate, 0.8);
        for (size_t i = 0; i < ids.size(); ++i) {
            TextStyle st;
            st.size = kWordsSize;
            st.valign = VAlign::middle;
            st.colour = sung(ids[i]) ? kWordsSung : kWordsToCome;
            if (ids[i] == syllable_) {
                const double seen = f.measure(shown_syllable(syllable(ids[i]), true), kWordsSize).x;
                c.fill_round_rect({x - 8, kWordsY - h / 2, seen + 16, h}, 14, kWordsSung);
                st.colour = kWordsNow;
            }
            c.draw_text(f, pieces[i], {x, kWordsY}, st);
            x += f.measure(pieces[i], kWordsSize).x;
        }
        c.set_smooth_shapes(false);
    }

    const SungSyllable& syllable(int id) const { return words_.syllables()[size_t(id)]; }
    // Sung already: before the one being sung, or, between syllables, over by now.
    bool sung(int id) const { return id < syllable_ || (syllable_ < 0 && at_ms_ >= syllable(id).end_ms); }

    void draw_paused(Canvas& c) const {
        c.set_smooth_shapes(true);
        c.fill_disc(kPictureCentre, 92, {0, 0, 0, 255}, 0.45);
        const Vec2 tri[] = {{kPictureCentre.x - 30, kPictureCentre.y - 48},
                            {kPictureCentre.x + 52, kPictureCentre.y},
                            {kPictureCentre.x - 30, kPictureCentre.y + 48}};
        c.fill_polygon(tri, {255, 255, 255, 255});
        c.set_smooth_shapes(false);
    }

    const Song* song_ = nullptr;
    SongWords words_;
    bool words_loaded_ = false;
    bool heard_ = false;
    bool paused_ = false;
    int64_t at_ms_ = 0;
    double progress_ = 0;
    int syllable_ = -1;
    int line_ = -1;
};

template <void (Game::*Move)()>
class SongStep : public Entity {
  public:
    explicit SongStep(std::string_view art) : art_(art) {}
    void on_create(Game& g) override { picture = &ui_picture(g, art_); }
    void on_tap(Game& g) override {
        g.stop_all_sounds();
        (g.*Move)();
    }

  private:
    std::string_view art_;
};

class CloseSong : public Entity {
  public:
    void on_create(Game& g) override { picture = &ui_picture(g, "close"); }
    void on_tap(Game& g) override {
        g.stop_all_sounds();
        g.go_to_screen("rm_menu1");
    }
};

}  // namespace

void register_song_kinds(Game& g) {
    int number = 1;
    for (const Song& s : kSongs) {
        const int n = number++;
        g.kinds().add(std::string(s.button), [&s, n] { return std::make_unique<SongButton>(s, n); });
        g.kinds().add(std::string(s.entity), [&s] { return std::make_unique<SongEntity>(s); });
    }
    g.kinds().add("o_close_menu1", [] { return std::make_unique<CloseSong>(); });
    g.kinds().add<SongPlayer>("o_pemutar_lagu");
    g.kinds().add<ReplaySong>("o_ulang_lagu");
    g.kinds().add("o_next", [] { return std::make_unique<SongStep<&Game::next_screen>>("next"); });
    g.kinds().add("o_prev", [] { return std::make_unique<SongStep<&Game::previous_screen>>("prev"); });
}

}  // namespace tunas
