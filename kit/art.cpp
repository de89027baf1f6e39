#include "kit/art.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/categories.h"

namespace tunas {

namespace {

enum class Icon {
    cross,
    play,
    house,
    arrow_right,
    arrow_left,
    power,
    pencil,
    note,
    brush,
    book,
    ear,
    back,
    replay,
    label
};

struct Art {
    std::string_view name;
    int size;
    Rgba colour;
    Icon icon;
    std::string_view label = {};
    const char* font = kLatinFont;
};

constexpr Rgba kWhite{255, 255, 255, 255};

constexpr Art kArt[] = {
    {"start", 300, {76, 175, 80, 255}, Icon::play},
    {"back", 120, {120, 144, 156, 255}, Icon::back},
    {"home", 120, {255, 152, 0, 255}, Icon::house},
    {"close", 120, {244, 67, 54, 255}, Icon::cross},
    {"exit", 120, {156, 39, 176, 255}, Icon::power},
    {"next", 120, {33, 150, 243, 255}, Icon::arrow_right},
    {"prev", 120, {33, 150, 243, 255}, Icon::arrow_left},
    {"replay", 120, {0, 150, 136, 255}, Icon::replay},
    {"learn", 260, {3, 169, 244, 255}, Icon::book},
    {"quiz", 260, {255, 193, 7, 255}, Icon::ear},
    {"o_tulis", 200, {0, 150, 136, 255}, Icon::pencil},
    {"o_menu_lagu", 200, {233, 30, 99, 255}, Icon::note},
    {"object489", 200, {255, 112, 67, 255}, Icon::brush},
    {"tulis_huruf", 260, {0, 150, 136, 255}, Icon::label, "Aa"},
    {"tulis_angka", 260, {63, 81, 181, 255}, Icon::label, "12"},
};

// A category's button on the main menu, as its row describes it.
std::optional<Art> category_art(std::string_view name) {
    for (const Category& c : categories())
        if (c.button == name)
            return Art{c.button,     200,
                       c.art.colour, c.art.label.empty() ? Icon::note : Icon::label,
                       c.art.label,  c.art.arabic ? kArabicFont : kLatinFont};
    return std::nullopt;
}

Rgba darker(Rgba c) {
    return {uint8_t(c.r * 0.72), uint8_t(c.g * 0.72), uint8_t(c.b * 0.72), 255};
}

void draw_icon(Game& g, Canvas& c, const Art& a, double s) {
    const Vec2 m{s / 2, s / 2 - s * 0.03};
    const double u = s / 10;  // icon grid unit
    const double w = u * 1.1;
    switch (a.icon) {
        case Icon::cross:
            c.draw_line({m.x - 2.2 * u, m.y - 2.2 * u}, {m.x + 2.2 * u, m.y + 2.2 * u}, w, kWhite);
            c.draw_line({m.x + 2.2 * u, m.y - 2.2 * u}, {m.x - 2.2 * u, m.y + 2.2 * u}, w, kWhite);
            break;
        case Icon::play: {
            const Vec2 tri[] = {
                {m.x - 1.8 * u, m.y - 2.6 * u}, {m.x + 2.6 * u, m.y}, {m.x - 1.8 * u, m.y + 2.6 * u}};
            c.fill_polygon(tri, kWhite);
            break;
        }
        case Icon::house: {
            const Vec2 roof[] = {{m.x, m.y - 3 * u}, {m.x + 3 * u, m.y}, {m.x - 3 * u, m.y}};
            c.fill_polygon(roof, kWhite);
            c.fill_rect({m.x - 2 * u, m.y, 4 * u, 2.6 * u}, kWhite);
            c.fill_rect({m.x - 0.6 * u, m.y + 1 * u, 1.2 * u, 1.6 * u}, darker(a.colour));
            break;
        }
        case Icon::arrow_right:
        case Icon::arrow_left:
        case Icon::back: {
            const double d = a.icon == Icon::arrow_right ? 1 : -1;
            const Vec2 head[] = {{m.x + d * 2.8 * u, m.y},
                                 {m.x + d * 0.2 * u, m.y - 2.6 * u},
                                 {m.x + d * 0.2 * u, m.y + 2.6 * u}};
            c.fill_polygon(head, kWhite);
            c.fill_rect({d > 0 ? m.x - 2.6 * u : m.x - 0.4 * u, m.y - 0.9 * u, 3 * u, 1.8 * u}, kWhite);
            break;
        }
        case Icon::power:
            c.fill_disc(m, 2.6 * u, kWhite);
            c.fill_disc(m, 1.7 * u, a.colour);
            c.fill_rect({m.x - 1.1 * u, m.y - 3.2 * u, 2.2 * u, 2.4 * u}, a.colour);
            c.fill_rect({m.x - 0.45 * u, m.y - 3 * u, 0.9 * u, 3 * u}, kWhite);
            break;
        case Icon::pencil:
            c.draw_line({m.x - 2.4 * u, m.y + 2.4 * u}, {m.x + 2.2 * u, m.y - 2.2 * u}, 1.8 * u, kWhite);
            c.fill_disc({m.x - 2.5 * u, m.y + 2.5 * u}, 0.6 * u, darker(a.colour));
            break;
        case Icon::note:
            c.fill_disc({m.x - 1.4 * u, m.y + 2 * u}, 1.2 * u, kWhite);
            c.fill_disc({m.x + 2 * u, m.y + 1.4 * u}, 1.2 * u, kWhite);
            c.draw_line({m.x - 0.35 * u, m.y + 2 * u}, {m.x - 0.35 * u, m.y - 2.6 * u}, 0.7 * u, kWhite);
            c.draw_line({m.x + 3.05 * u, m.y + 1.4 * u}, {m.x + 3.05 * u, m.y - 3.2 * u}, 0.7 * u, kWhite);
            c.draw_line({m.x - 0.35 * u, m.y - 2.4 * u}, {m.x + 3.05 * u, m.y - 3 * u}, 1.2 * u, kWhite);
            break;
        case Icon::brush:
            c.draw_line({m.x + 2.6 * u, m.y - 2.6 * u}, {m.x - 0.6 * u, m.y + 0.6 * u}, 1 * u, kWhite);
            c.fill_disc({m.x - 1.4 * u, m.y + 1.4 * u}, 1.4 * u, {255, 235, 59, 255});
            c.fill_disc({m.x + 1.8 * u, m.y + 2.6 * u}, 0.8 * u, {3, 169, 244, 255});
            c.fill_disc({m.x - 2.8 * u, m.y - 1.6 * u}, 0.8 * u, {233, 30, 99, 255});
            break;
        case Icon::book: {
            const Vec2 left[] = {{m.x - 3 * u, m.y - 2 * u},
                                 {m.x - 0.2 * u, m.y - 1.4 * u},
                                 {m.x - 0.2 * u, m.y + 2.6 * u},
                                 {m.x - 3 * u, m.y + 2 * u}};
            const Vec2 right[] = {{m.x + 3 * u, m.y - 2 * u},
                                  {m.x + 0.2 * u, m.y - 1.4 * u},
                                  {m.x + 0.2 * u, m.y + 2.6 * u},
                                  {m.x + 3 * u, m.y + 2 * u}};
            c.fill_polygon(left, kWhite);
            c.fill_polygon(right, kWhite);
            break;
        }
        case Icon::ear:
            c.fill_disc({m.x, m.y - 0.6 * u}, 2.6 * u, kWhite);
            c.fill_disc({m.x, m.y - 0.6 * u}, 1.4 * u, a.colour);
            c.fill_rect({m.x - 2.6 * u, m.y + 0.4 * u, 2.6 * u, 2.6 * u}, a.colour);
            c.fill_rect({m.x + 1.4 * u, m.y - 0.6 * u, 1.2 * u, 2.2 * u}, kWhite);
            c.fill_disc({m.x + 0.6 * u, m.y + 2.2 * u}, 1.2 * u, kWhite);
            c.fill_disc({m.x + 0.2 * u, m.y + 2.6 * u}, 0.7 * u, kWhite);
            break;
        case Icon::replay: {
            // A ring, open at the top right, with an arrow head where it opens: round and back again.
            c.fill_disc(m, 2.8 * u, kWhite);
            c.fill_disc(m, 1.7 * u, a.colour);
            const Vec2 gap[] = {m,
                                {m.x + 0.2 * u, m.y - 3.2 * u},
                                {m.x + 3.2 * u, m.y - 3.2 * u},
                                {m.x + 3.2 * u, m.y - 0.6 * u}};
            c.fill_polygon(gap, a.colour);
            const Vec2 head[] = {{m.x - 0.4 * u, m.y - 3.6 * u},
                                 {m.x + 1.9 * u, m.y - 2.25 * u},
                                 {m.x - 0.4 * u, m.y - 0.9 * u}};
            c.fill_polygon(head, kWhite);
            break;
        }
        case Icon::label:
            if (const Font* f = g.font(a.font)) {
                TextStyle st;
                st.size = a.label.size() <= 2 ? s * 0.5 : s * 0.34;
                st.halign = HAlign::centre;
                st.valign = VAlign::middle;
                st.colour = kWhite;
                c.draw_text(*f, a.label, m, st);
            }
            break;
    }
}

Picture draw_art(Game& g, const Art& a) {
    const double s = a.size;
    Surface surf(a.size, a.size);
    Canvas c(surf);
    c.set_smooth_shapes(true);
    // A soft shadow, a darker rim below, then the face: reads as a big, pressable button.
    c.fill_round_rect({s * 0.04, s * 0.08, s * 0.94, s * 0.9}, s * 0.22, {0, 0, 0, 255}, 0.18);
    c.fill_round_rect({s * 0.02, s * 0.04, s * 0.94, s * 0.9}, s * 0.22, darker(a.colour));
    c.fill_round_rect({s * 0.02, s * 0.02, s * 0.94, s * 0.86}, s * 0.22, a.colour);
    c.fill_round_rect({s * 0.08, s * 0.05, s * 0.82, s * 0.3}, s * 0.16, kWhite, 0.16);
    draw_icon(g, c, a, s * 0.96);
    return Picture::centred(std::move(surf));
}

}  // namespace

const Picture& ui_picture(Game& g, std::string_view name) {
    const std::string full = "ui/" + std::string(name);
    if (g.has_picture(full)) return g.picture(full);
    // Drawn art stands in for a picture the assets lack; say so, so a missing file never goes unseen.
    g.record_call("missing_picture", full);
    for (const Art& a : kArt)
        if (a.name == name) {
            g.define_picture(full, draw_art(g, a));
            return g.picture(full);
        }
    if (const auto a = category_art(name)) {
        g.define_picture(full, draw_art(g, *a));
        return g.picture(full);
    }
    // Anything else gets a plain grey button, so it can still be found and tapped.
    static constexpr Art plain{"", 120, {158, 158, 158, 255}, Icon::label};
    g.define_picture(full, draw_art(g, plain));
    return g.picture(full);
}

}  // namespace tunas
