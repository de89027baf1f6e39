// The fill bucket: the button with its pre-scan of the displayed page, the swatches, and the grid fill.
#include <algorithm>
#include <cmath>
#include <string>

#include "colouring/paper.h"

namespace tunas::colouring {

namespace {

constexpr uint32_t kNoColour = 0xff000000u;  // a cell the pre-scan has not read
constexpr size_t kQueueLimit = 900;
constexpr int kPointLimit = 19000;
constexpr Rgba kProgressTint{255, 160, 64, 255};

// Greys and near-greys: the outlines. Only these, when not the seed's own colour, stop a fill.
bool greyish(uint32_t c) {
    const Rgba k = from_colour_number(c);
    return std::abs(int(k.b) - int(k.r)) < 15 && std::abs(int(k.b) - int(k.g)) < 15;
}

// The colour of a pixel of the last frame shown, addressed in window pixels.
uint32_t displayed_pixel(Game& g, double wx, double wy) {
    const Surface& f = g.frame();
    const double ww = g.device().window_width(), wh = g.device().window_height();
    if (f.empty() || !(ww > 0) || !(wh > 0)) return 0;
    const double x = std::floor(wx * f.width() / ww), y = std::floor(wy * f.height() / wh);
    if (!(x >= 0 && y >= 0 && x < f.width() && y < f.height())) return 0;
    return colour_number(f.colour_at(int(x), int(y)));
}

bool shown_and_under(const Entity& e, Vec2 p) {
    return e.visible && e.covers(p);
}

}  // namespace

// ---- The grids of the canvas

void Paper::reset_mat(Game& g) {
    const AppState& s = state(g);
    const int gap = std::max(s.Gfgap, 1);
    mat_cols = (s.Gborder_R + gap - s.Gborder_L) / gap + 1;
    mat_rows = (s.Gborder_D + gap - s.Gborder_U) / gap + 1;
    mat.assign(size_t(std::max(mat_cols, 0)) * size_t(std::max(mat_rows, 0)), 1);
    if (rmat.size() != mat.size()) {
        rmat.assign(mat.size(), kNoColour);
        rmat_w = mat_cols, rmat_h = mat_rows;
    }
}

// A screen point's recorded colour: that of its cell's grid point, if the pre-scan has read it.
std::optional<uint32_t> Paper::colour_at(int x, int y) const {
    if (fgap < 1 || x < grid_x0 || y < grid_y0) return std::nullopt;
    const int i = (x - grid_x0) / fgap, j = (y - grid_y0) / fgap;
    if (i >= rmat_w || j >= rmat_h) return std::nullopt;
    const uint32_t c = rmat[size_t(j) * size_t(rmat_w) + size_t(i)];
    if (c == kNoColour) return std::nullopt;
    return c;
}

void Paper::store(int x0, int y0, int gap, uint32_t colour) {
    if (gap < 1 || x0 < grid_x0 || y0 < grid_y0) return;
    const int i = (x0 - grid_x0) / gap, j = (y0 - grid_y0) / gap;
    if (i >= rmat_w || j >= rmat_h) return;
    rmat[size_t(j) * size_t(rmat_w) + size_t(i)] = colour;
}

void Paper::prepare_grid(Game& g) {
    const AppState& s = state(g);
    fgap = s.Gfgap;
    grid_x0 = s.Gborder_L;
    grid_y0 = s.Gborder_U;
    reset_mat(g);
}

// ---- The fill

void Paper::on_press_anywhere(Game& g) {
    paper_.restore(g);
    AppState& s = state(g);
    if (s.Gbucket != 1 || s.Gcanplay != 1) return;
    // A tap on the bucket button, a swatch or undo is meant for the button, not the picture beneath it.
    const Vec2 p = g.input().pointer;
    for (const char* kind : {"Bucket", "Bucket_Colors", "HUDbtn_undo"})
        for (Entity* e : g.all(kind))
            if (shown_and_under(*e, p)) return;
    s.Gcanplay = 0;
    if (s.Gconfig_bucket == 2) set_timer(5, 1);
}

void Paper::on_timer(Game& g, int t) {
    if (t == 5) run_fill(g);
}

void Paper::run_fill(Game& g) {
    AppState& s = state(g);
    const Vec2 p = g.input().pointer;
    const int gap = fgap = std::max(s.Gfgap, 1);
    const int L = s.Gborder_L, R = s.Gborder_R, U = s.Gborder_U, D = s.Gborder_D;
    const double mx = std::clamp(p.x, double(L), double(R)), my = std::clamp(p.y, double(U), double(D));
    const int sx = L + int(std::floor((mx - L) / gap)) * gap, sy = U + int(std::floor((my - U) / gap)) * gap;
    // Outside the scanned area the point the press is clamped to stands in for it.
    const auto seed_colour = colour_at(int(std::floor(p.x)), int(std::floor(p.y)));
    old_c = seed_colour ? *seed_colour : colour_at(sx, sy).value_or(0);
    new_c = s.Gpenc;
    paper_.history().begin(true);
    qx.clear(), qy.clear();
    qx.push_back(sx), qy.push_back(sy);
    counter = 0;
    std::vector<Vec2> discs;
    auto flag = [&](int x, int y) -> uint8_t* {
        const int i = (x - L) / gap, j = (y - U) / gap;
        if (i < 0 || j < 0 || i >= mat_cols || j >= mat_rows) return nullptr;
        return &mat[size_t(j) * size_t(mat_cols) + size_t(i)];
    };
    auto offer = [&](int x, int y) {
        if (uint8_t* f = flag(x, y); f && *f == 1) {
            *f = 0;
            qx.push_back(x), qy.push_back(y);
        }
    };
    while (!qx.empty() && qx.size() < kQueueLimit && counter < kPointLimit && old_c != 0 && p.y < D) {
        const int tx = qx.front(), ty = qy.front();
        qx.pop_front(), qy.pop_front();
        const auto c = colour_at(tx, ty);
        if (c && (*c == old_c || !greyish(*c))) {
            discs.push_back({double(tx), double(ty)});
            if (tx - gap > L) offer(tx - gap, ty);
            if (tx + gap < R) offer(tx + gap, ty);
            if (ty - gap > U) offer(tx, ty - gap);
            if (ty + gap < D) offer(tx, ty + gap);
        }
        ++counter;
    }
    paper_.discs(g, discs, gap, from_colour_number(new_c));
    pos = ox_oy = p;
    qx = {}, qy = {};
    s.Gcanplay = 1;
    pens_home(g, false);
}

// ---- The bucket button and the swatches

namespace {

class BucketButton : public Entity {
  public:
    int perc = 0, ri = 0, rj = 0, bsel = 0;
    double mx = 0, my = 0;

    void on_create(Game& g) override {
        const AppState& s = state(g);
        picture = &art::bucket_button(g);
        layer = 2;
        bsel = 0;
        if (s.Gconfig_bucket == 2) {
            set_timer(0, 10);
            ri = s.Gborder_L;
            rj = s.Gborder_U;
            for (Entity* e : g.all("HUDbtn_PAPA")) e->visible = false;
            if (Paper* paper = find_paper(g)) paper->prepare_grid(g);
        }
        perc = 0;
        frame = 0;
        mx = pos.x + picture->width() / 2.0;
        my = pos.y + 25;
    }
    // One grid column a frame: reading back displayed pixels is slow.
    void on_timer(Game& g, int t) override {
        if (t != 0) return;
        AppState& s = state(g);
        Paper* paper = find_paper(g);
        s.GOP_rw = g.device().window_width() / g.screen().width;
        s.GOP_rh = g.device().window_height() / g.screen().height;
        s.Gcanplay = 0;
        const int gap = std::max(s.Gfgap, 1);
        int x = ri;
        for (; x <= ri + 1; x += gap)
            for (int y = rj; y <= s.Gborder_D + gap; y += gap)
                if (paper)
                    paper->store(x, y, gap,
                                 displayed_pixel(g, std::floor(x * s.GOP_rw), std::floor(y * s.GOP_rh)));
        ri = x;
        perc = int(std::floor(100.0 * ri / (s.Gborder_R + gap)));
        if (perc >= 100) frame = 1;
        if (ri <= s.Gborder_R + gap) {
            set_timer(0, 1);
            return;
        }
        s.Gcanplay = 1;
        for (Entity* e : g.all("HUDbtn_PAPA")) e->visible = true;
    }
    void on_release_over(Game& g) override {
        AppState& s = state(g);
        if (s.Gcanplay != 1 || !visible || perc < 100) return;
        if (picture == &art::bucket_button(g)) {
            picture = &art::pen_button(g);
            pens_home(g, false);
            bsel = 1;
            s.Gbucket = 1;
            if (Paper* paper = find_paper(g)) paper->reset_mat(g);
            TOOLS_show(g, "PEN", 0);
            TOOLS_show(g, "BUCKET", 1);
        } else {
            picture = &art::bucket_button(g);
            frame = 1;
            s.Gbucket = 0;
            TOOLS_show(g, "PEN", 1);
            TOOLS_show(g, "BUCKET", 0);
        }
    }
    void on_enter(Game& g) override {
        if (bsel == 0) pens_home(g, true);
    }
    void on_draw(Game& g, Canvas& c) override {
        draw_picture(c);
        if (perc >= 100 || !picture || picture->frames.empty()) return;
        DrawOptions o;
        o.tint = kProgressTint;
        c.draw_picture_part(*picture, 1, {0, 0, picture->width() * perc / 100.0, double(picture->height())},
                            pos, o);
        if (const Font* f = art::font(g)) {
            TextStyle st;
            st.size = kTextSize;
            st.halign = HAlign::centre;
            st.valign = VAlign::middle;
            st.colour = {255, 255, 255, 255};
            st.scale = 0.7;
            c.draw_text(*f, std::to_string(perc), {mx, my}, st);
        }
    }
    void list_fields(EntityFields& f) const override {
        f.push_back({"perc", double(perc)});
        f.push_back({"ri", double(ri)});
        f.push_back({"bsel", double(bsel)});
    }
};

class Swatch : public Entity {
  public:
    void on_create(Game& g) override {
        picture = &art::swatches(g);
        layer = 2;
    }
    void on_release_over(Game& g) override {
        if (!visible) return;
        AppState& s = state(g);
        if (frame >= 0 && frame < int(s.Gpens.size())) s.Gpenc = s.Gpens[size_t(frame)];
        if (Paper* paper = find_paper(g)) paper->reset_mat(g);
    }
};

}  // namespace

void show_bucket_as_ready(Game& g) {
    for (Entity* e : g.all("Bucket")) {
        e->picture = &art::bucket_button(g);
        e->frame = 1;
    }
}

void register_bucket_kinds(Game& g) {
    g.kinds().add<BucketButton>("Bucket");
    g.kinds().add<Swatch>("Bucket_Colors");
}

}  // namespace tunas::colouring
