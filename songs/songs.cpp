#include "songs/songs.h"

#include <cstdio>
#include <string>

#include "content/songs.h"
#include "kit/art.h"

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

// Starts its song once, at the low priority, as the screen opens.
class SongEntity : public Entity {
public:
    explicit SongEntity(const Song& s) : song_(s) {}
    void on_create(Game& g) override {
        g.play_sound_loop(song_.sound, 0);
        const std::string art = "songs/" + std::string(song_.sound);
        if (g.has_picture(art)) picture = &g.picture(art);
    }

private:
    const Song& song_;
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
    g.kinds().add("o_next", [] { return std::make_unique<SongStep<&Game::next_screen>>("next"); });
    g.kinds().add("o_prev", [] { return std::make_unique<SongStep<&Game::previous_screen>>("prev"); });
}

}  // namespace tunas
