#include "app/screens.h"

#include <span>
#include <string>

#include "cards/cards.h"
#include "colouring/layout.h"
#include "content/categories.h"
#include "content/songs.h"
#include "kit/layout.h"
#include "quiz/quiz.h"
#include "quiz/reward.h"
#include "writing/writing.h"

namespace tunas {

namespace {

// How far a button keeps above the screen's bottom-right corner where the banner stands: a phone's
// banner is about 90 screen units tall, letterboxed.
constexpr double kBannerClearance = 100;

constexpr Rgba kMainColour{255, 248, 225, 255};

ScreenDef screen(std::string name, Rgba colour, std::string backdrop, std::vector<Placement> entities) {
    ScreenDef s;
    s.name = std::move(name);
    s.backdrop = colour;
    if (!backdrop.empty()) s.backdrop_pictures[0] = "backdrops/" + backdrop;
    s.entities = std::move(entities);
    return s;
}

// The categories fill the two upper rows, the first row taking the odd one.
std::vector<Placement> main_menu() {
    static constexpr std::string_view activities[] = {"o_tulis", "o_menu_lagu", "object489"};
    std::vector<std::string_view> buttons;
    for (const Category& c : categories()) buttons.push_back(c.button);
    const auto middle = std::span(buttons).subspan((buttons.size() + 1) / 2);
    std::vector<Placement> p;
    // The rows stand close enough that the activities end above the bottom edge's strip, which a
    // phone's banner takes in the bottom-right corner (up to half the width, 100 units tall).
    add(p, row(std::span(buttons).first(buttons.size() - middle.size()), 112, 65, 1215));
    add(p, row(middle, 318, 180, 1100));
    add(p, row(activities, 520, 295, 985));
    p.push_back(bottom_left("o_close_utama1"));
    p.push_back({"o_aplikasi", {220, 644}});
    // The door stands above the corner, which the banner takes.
    Placement exit = bottom_right("o_close_2");
    exit.pos.y -= kBannerClearance;
    p.push_back(exit);
    p.push_back({"o_ads", {0, 0}});
    return p;
}

// The parents' page: a heading, the maker's other apps on quiet named cards in two rows of six, the
// share button in the corner; the bottom keeps clear of the banner carried from the main menu.
std::vector<Placement> more_apps() {
    static constexpr std::string_view apps[] = {"o_sub_1", "o_sub_2",  "o_sub_3",  "o_sub_4",
                                                "o_sub_5", "o_sub_6",  "o_sub_7",  "o_sub_8",
                                                "o_sub_9", "o_sub_10", "o_sub_11", "o_sub_12"};
    std::vector<Placement> p{{"o_parents_title", {0, 0}}};
    add(p, grid(apps, {150, 150, 980, 420}, 6));
    p.push_back(top_left("o_close"));
    p.push_back(top_right("o_share"));
    return p;
}

// The parents' page is calm: a plain soft grey, none of the menus' bright backdrop.
constexpr Rgba kParentsColour{236, 239, 241, 255};

// An ad entity joins a screen's own entities; it has no picture, so where it stands does not matter.
std::vector<Placement> with_ads(std::vector<Placement> p, std::string_view kind) {
    p.push_back({std::string(kind), {0, 0}});
    return p;
}

// Two big buttons side by side, and the way back in the corner.
std::vector<Placement> two_choices(std::string_view left, std::string_view right, std::string_view back) {
    return {{std::string(left), {440, 390}}, {std::string(right), {840, 390}}, top_left(back)};
}

void add_category_screens(Game& g, auto&& make) {
    for (const Category& c : categories()) g.add_screen(make(c, c.backdrop));
}

// The category's close button in the corner, and the subsystem's own content around it.
std::vector<Placement> with_close(std::string_view close, std::vector<Placement> content) {
    std::vector<Placement> p{top_left(close)};
    add(p, content);
    return p;
}

// A tracing page: the pen over all of it, home and undo in the top corners with clear a little apart from
// undo, and the crayons between the page buttons along the bottom, all clear of the model letters (which
// lie between 150 and 560 units down).
std::vector<Placement> writing_page(std::string_view prev, std::string_view next) {
    Placement clear = top_right("o_hapus");
    clear.pos.x -= kCornerButton + 3 * kMargin;
    std::vector<Placement> p{
        {"o_menulis", {0, 0}}, top_left("o_home_tulis"), top_right("o_undo_tulis"), clear,
        bottom_left(prev),     bottom_right(next),       {"o_no_banner", {0, 0}}};
    add(p, row(kColourChoosers, kScreenH - kMargin - kCornerButton / 2, 2 * kMargin + kCornerButton,
               kScreenW - 2 * kMargin - kCornerButton));
    return p;
}

std::vector<Placement> song_list() {
    std::vector<std::string_view> buttons;
    for (const Song& s : kSongs) buttons.push_back(s.button);
    // The last row keeps clear of the banner in the bottom-right corner.
    std::vector<Placement> p = grid(buttons, {150, 24, 1110, 720 - 24 - kBannerClearance - 12}, 5);
    p.push_back(top_left("o_close"));
    // The song app's link, its name under it, above the corner so the name stays on the screen.
    p.push_back({"o_lagu", {kMargin + kCornerButton / 2, 720 - kMargin - kCornerButton / 2 - 40}});
    p.push_back({"o_ads", {0, 0}});
    return p;
}

std::vector<Placement> song_screen(size_t i) {
    std::vector<Placement> p{top_left("o_close_menu1"),  {std::string(kSongs[i].entity), {640, 360}},
                             bottom_left("o_prev"),      {"o_ads_atas", {0, 0}},
                             {"o_pemutar_lagu", {0, 0}}, {"o_ulang_lagu", {1110, 360}}};
    // The last song has no next: the screen after it is not a song.
    if (i + 1 < kSongs.size()) p.push_back(bottom_right("o_next"));
    return p;
}

// The picture choice: the paged chooser with its arrows, or, with the setting "picture_choice=random",
// six pictures at random (the arrows would turn every random card to the same picture, so it has none).
std::vector<Placement> picture_choice(Game& g) {
    std::vector<Placement> p{top_left("o_close"), {"controller_op_setscreen", {0, 0}}};
    if (g.settings().get("picture_choice").value_or("") == "random") {
        p.push_back({"Controller_Map_Random", {0, 0}});
        return p;
    }
    add(p, {{"Controller_Map", {0, 0}}, {"HUD_btnMapNext", {90, 400}}, {"HUD_btnMapNext", {1190, 400}}});
    return p;
}

// The colouring page: the set-up creates the paper, the outline and the tools; the buttons stand in the
// column right of the picture (colouring/layout.h), each kind the app has.
std::vector<Placement> colouring_page(Game& g) {
    namespace layout = colouring::layout;
    std::vector<Placement> p{{"Controller_Level", {0, 0}},
                             {"controller_op_setscreen", {0, 0}},
                             {"HUDbtn_exit", layout::kExit},
                             {"Controller_Keep", {0, 0}}};
    for (const layout::Slot& s : layout::kButtons)
        if (g.kinds().has(s.kind)) p.push_back({std::string(s.kind), s.centre});
    return p;
}

}  // namespace

void add_screens(Game& g) {
    g.add_screen(screen("rm_mulai", {207, 236, 255, 255}, "start",
                        {{"o_start", {640, 440}},
                         {"o_iklanlagu", {150, 620}},  // the song advert, whose corner button ends the app
                         top_right("o_close_iklanlagu")}));
    g.add_screen(screen("rm_main", kMainColour, "main", main_menu()));
    g.add_screen(screen("rm_aplikasi", kParentsColour, "", more_apps()));
    add_category_screens(g, [](const Category& c, Rgba colour) {
        return screen(std::string(c.menu), colour, std::string(c.key),
                      with_ads(two_choices(c.learn_button, c.quiz_button, "o_close_1"), "o_inter1"));
    });
    // The cards, the answers and the reward's button fill their screens, leaving no corner free for the
    // banner carried from the menus: with `banner_off_play` on, these screens take it away as they open,
    // and it comes back where a menu places it again.
    add_category_screens(g, [](const Category& c, Rgba colour) {
        return screen(std::string(c.learn_screen), colour, std::string(c.key),
                      with_ads(with_close(c.close_button, learning_screen_entities(c)), "o_banner_off_play"));
    });
    add_category_screens(g, [](const Category& c, Rgba colour) {
        return screen(std::string(c.quiz_screen), colour, std::string(c.key),
                      with_ads(with_close(c.close_button, quiz_screen_entities(c)), "o_banner_off_play"));
    });
    for (int i = 1; i <= 5; ++i)
        g.add_screen(screen("rm_hadiah_huruf_" + std::to_string(i), {255, 249, 196, 255}, "reward",
                            with_ads(with_ads(reward_screen_entities(i), "o_inter"), "o_banner_off_play")));

    std::vector<Placement> writing_menu = two_choices("o_sub_tulis_1", "o_sub_tulis_2", "o_close");
    writing_menu.push_back({"o_control_1", {0, 0}});
    writing_menu.push_back({"o_ads", {0, 0}});
    g.add_screen(screen("rm_sub_main2", {224, 247, 250, 255}, "writing", writing_menu));
    // Tracing pages: the pen paints all of the page, its model letters or numbers with the strokes over
    // them, so the screen is not cleared first.
    constexpr Rgba kPaintedByThePen{255, 255, 255, 0};
    for (std::string_view name : kLetterPages)
        g.add_screen(screen(std::string(name), kPaintedByThePen, "",
                            writing_page("o_prev_bel_mem", "o_next_bel_mem")));
    for (std::string_view name : kNumberPages)
        g.add_screen(
            screen(std::string(name), kPaintedByThePen, "", writing_page("o_prev_angka", "o_next_angka")));

    g.add_screen(screen("lvlMaster", {255, 255, 255, 255}, "", {{"Controller_Master", {0, 0}}}));
    g.add_screen(screen("lvlMain", {255, 255, 255, 255}, "", {{"Controller_Main", {0, 0}}}));
    g.add_screen(screen("lvlMap", {255, 243, 224, 255}, "colouring", picture_choice(g)));
    // Left unpainted: the paper paints the whole frame, white page and backdrops included.
    g.add_screen(screen("lvl1", {255, 255, 255, 0}, "", colouring_page(g)));

    // The song list stands just before the songs, so "previous" from the first song returns to it.
    g.add_screen(screen("rm_menu1", {252, 228, 236, 255}, "songs", song_list()));
    for (size_t i = 0; i < kSongs.size(); ++i)
        g.add_screen(screen(std::string(kSongs[i].screen), {252, 228, 236, 255}, "songs", song_screen(i)));
}

}  // namespace tunas
