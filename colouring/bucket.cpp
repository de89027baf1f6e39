// The fill bucket: the button with its pre-scan of the picture, the swatches, and the grid fills.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "colouring/paper.h"

namespace tunas::colouring {

void show_bucket_as_ready(Game& g);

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

}  // namespace

// ---- The grids of the canvas

void Paper::reset_grid(Game& g) {
    const AppState& s = state(g);
    const int gap = std::max(s.Gfgap, 1);
    queue_cols = (s.Gborder_R + gap - s.Gborder_L) / gap + 1;
    queue_rows = (s.Gborder_D + gap - s.Gborder_U) / gap + 1;
    may_queue.assign(size_t(std::max(queue_cols, 0)) * size_t(std::max(queue_rows, 0)), 1);
    if (scan_colours.size() != may_queue.size()) {
        scan_colours.assign(may_queue.size(), kNoColour);
        scan_cols = queue_cols, scan_rows = queue_rows;
    }
}

// A screen point's recorded colour: that of its cell's grid point, if the pre-scan has read it.
std::optional<uint32_t> Paper::colour_at(int x, int y) const {
    if (fill_gap < 1 || x < grid_x0 || y < grid_y0) return std::nullopt;
    const int i = (x - grid_x0) / fill_gap, j = (y - grid_y0) / fill_gap;
    if (i >= scan_cols || j >= scan_rows) return std::nullopt;
    const uint32_t c = scan_colours[size_t(j) * size_t(scan_cols) + size_t(i)];
    if (c == kNoColour) return std::nullopt;
    return c;
}

void Paper::store(int x0, int y0, int gap, uint32_t colour) {
    if (gap < 1 || x0 < grid_x0 || y0 < grid_y0) return;
    const int i = (x0 - grid_x0) / gap, j = (y0 - grid_y0) / gap;
    if (i >= scan_cols || j >= scan_rows) return;
    scan_colours[size_t(j) * size_t(scan_cols) + size_t(i)] = colour;
}

void Paper::prepare_grid(Game& g) {
    const AppState& s = state(g);
    fill_gap = s.Gfgap;
    grid_x0 = s.Gborder_L;
    grid_y0 = s.Gborder_U;
    reset_grid(g);
}

// ---- The fill

namespace {

constexpr int kPacedPointLimit = 35000;  // mode 3
constexpr int kPointsPerRun = 100;       // mode 3

}  // namespace

void Paper::on_press_anywhere(Game& g) {
    paper_.restore(g);
    AppState& s = state(g);
    if (s.Gbucket != 1 || s.Gcanplay != 1) return;
    // A tap on the bucket button, a swatch or any button is meant for it, not the picture beneath it.
    const Vec2 p = g.input().pointer;
    if (on_a_control(g, p)) return;
    s.Gcanplay = 0;
    if (s.Gconfig_bucket != kExactFill) g.play_sound(kFillSound);
    switch (s.Gconfig_bucket) {
        case 1:
            set_timer(4, 1);
            break;
        case 2:
            set_timer(5, 1);
            break;
        case 3:
            seed(g, p, paper_.picture_at(int(std::floor(p.x)), int(std::floor(p.y))));
            set_timer(6, 1);
            for (Entity* b : g.all("Bucket")) b->set_timer(9, kFrameRate / 10);
            break;
        case kExactFill:
            // The whole region at once, as the press lands; one action to take back.
            paper_.history().begin(true);
            if (paper_.flood(g, p, from_colour_number(s.Gpenc))) g.play_sound(kFillSound);
            finish(g, false);
            break;
        default:
            break;
    }
}

void Paper::on_timer(Game& g, int t) {
    const Vec2 p = g.input().pointer;
    if (t == 5) {
        // The press is judged by the colours the pre-scan recorded; outside the scanned area the point
        // it is clamped to stands in for it.
        const auto pressed = colour_at(int(std::floor(p.x)), int(std::floor(p.y)));
        const Vec2 s = seed(g, p, 0);
        old_colour = pressed ? *pressed : colour_at(int(s.x), int(s.y)).value_or(0);
        const bool go = old_colour != 0 && p.y < state(g).Gborder_D;
        spread(g, go ? kPointLimit : 0, [&](int x, int y) {
            const auto c = colour_at(x, y);
            return c && (*c == old_colour || !greyish(*c));
        });
        finish(g, false);
    } else if (t == 4) {
        seed(g, p, paper_.picture_at(int(std::floor(p.x)), int(std::floor(p.y))));
        spread(g, kPointLimit, [&](int x, int y) { return paper_.picture_at(x, y) == old_colour; });
        finish(g, true);
    } else if (t == 6) {
        // A hundred points a frame, painted as they are reached: what was just filled counts as fillable.
        const int limit = std::min(kPacedPointLimit, counter + kPointsPerRun);
        // A press that stops the fill begins a stroke before the fill's last points are painted.
        paper_.history().paint_into(fill_action);
        spread(
            g, limit,
            [&](int x, int y) {
                const uint32_t c = paper_.picture_at(x, y);
                return c == old_colour || c == new_colour;
            },
            true);
        paper_.history().paint_into(std::nullopt);
        const bool more = !queue_x.empty() && queue_x.size() < kQueueLimit && counter < kPacedPointLimit;
        if (more && state(g).Gbucket == 1)
            set_timer(6, 1);
        else
            finish(g, true);
    }
}

// The seed: the pressed point clamped into the fill area and snapped to the grid, the only point queued.
Vec2 Paper::seed(Game& g, Vec2 p, uint32_t seed_colour) {
    const AppState& s = state(g);
    const int gap = fill_gap = std::max(s.Gfgap, 1);
    const int L = s.Gborder_L, R = s.Gborder_R, U = s.Gborder_U, D = s.Gborder_D;
    const double mx = std::clamp(p.x, double(L), double(R)), my = std::clamp(p.y, double(U), double(D));
    const int sx = L + int(std::floor((mx - L) / gap)) * gap, sy = U + int(std::floor((my - U) / gap)) * gap;
    old_colour = seed_colour;
    new_colour = s.Gpenc;
    fill_action = paper_.history().begin(true);
    queue_x.clear(), queue_y.clear();
    queue_x.push_back(sx), queue_y.push_back(sy);
    counter = 0;
    if (may_queue.empty()) reset_grid(g);
    return {double(sx), double(sy)};
}

// Takes points from the queue until it empties or reaches 900 points, or `limit` points have been taken:
// each point that passes gets a disc of radius g and offers its neighbours strictly inside the bounds.
// Discs are painted at the end, so every point is judged by the page as it was when the fill began,
// unless `paint_as_reached`.
void Paper::spread(Game& g, int limit, const std::function<bool(int, int)>& passes, bool paint_as_reached) {
    const AppState& s = state(g);
    const int gap = fill_gap;
    const int L = s.Gborder_L, R = s.Gborder_R, U = s.Gborder_U, D = s.Gborder_D;
    const Rgba colour = from_colour_number(new_colour);
    PaperLayer::GridHits hits;
    hits.cols = queue_cols, hits.rows = queue_rows, hits.x0 = L, hits.y0 = U, hits.gap = gap;
    hits.hit.assign(may_queue.size(), 0);
    auto offer = [&](int x, int y) {
        const int i = (x - L) / gap, j = (y - U) / gap;
        if (i < 0 || j < 0 || i >= queue_cols || j >= queue_rows) return;
        uint8_t& f = may_queue[size_t(j) * size_t(queue_cols) + size_t(i)];
        if (f != 1) return;
        f = 0;
        queue_x.push_back(x), queue_y.push_back(y);
    };
    while (!queue_x.empty() && queue_x.size() < kQueueLimit && counter < limit) {
        const int tx = queue_x.front(), ty = queue_y.front();
        queue_x.pop_front(), queue_y.pop_front();
        if (passes(tx, ty)) {
            if (paint_as_reached)
                paper_.disc(g, {double(tx), double(ty)}, gap, colour);
            else
                hits.add((tx - L) / gap, (ty - U) / gap);
            if (tx - gap > L) offer(tx - gap, ty);
            if (tx + gap < R) offer(tx + gap, ty);
            if (ty - gap > U) offer(tx, ty - gap);
            if (ty + gap < D) offer(tx, ty + gap);
        }
        ++counter;
    }
    paper_.grid_discs(g, hits, colour);
}

void Paper::finish(Game& g, bool leave_bucket) {
    AppState& s = state(g);
    pos = last_point = g.input().pointer;
    queue_x = {}, queue_y = {};
    s.Gcanplay = 1;
    pens_home(g, false);
    if (!leave_bucket) return;
    s.Gbucket = 0;
    show_page_controls(g, 1);
    // Back to the pens in every way: swatches away, the button showing the bucket again.
    show_tools(g, "BUCKET", 0);
    show_bucket_as_ready(g);
    raise_pen_of(g, s.Gpenc);
}

// ---- The bucket button and the swatches

namespace {

class BucketButton : public Entity {
  public:
    int percent = 0, scan_x = 0, scan_y = 0, pens_away = 0;
    int can_stop = 0;  // mode 3: a press may stop the fill under way
    const Picture* pen_look_ = nullptr;
    Vec2 label{};  // where its percentage is written

    void on_create(Game& g) override {
        const AppState& s = state(g);
        picture = &art::bucket_button(g);
        pen_look_ = &art::pen_button(g);
        layer = 2;
        pens_away = 0;
        if (s.Gconfig_bucket == 2) {
            set_timer(0, 10);
            scan_x = s.Gborder_L;
            scan_y = s.Gborder_U;
            for (Entity* e : g.all("HUDbtn_PAPA")) e->visible = false;
            if (Paper* paper = find_paper(g)) paper->prepare_grid(g);
        }
        percent = 0;
        frame = 0;
        // Modes 1, 3 and the exact fill read the picture as it is when they fill: nothing to scan, so the
        // button is ready.
        if (s.Gconfig_bucket == 1 || s.Gconfig_bucket == 3 || s.Gconfig_bucket == kExactFill) {
            percent = 100;
            frame = 1;
            if (Paper* paper = find_paper(g)) paper->prepare_grid(g);
        }
        label = {pos.x + picture->width() / 2.0, pos.y + 25};
    }
    // One grid column a frame, its progress shown. It reads the picture itself (paint and outline), never
    // a control drawn over it, and a lost layer cannot spoil it.
    void on_timer(Game& g, int t) override {
        if (t == 9) can_stop = 1;
        if (t != 0) return;
        if (launch_pictures_on_their_way(g)) return set_timer(0, 1);  // the scan reads the picture
        AppState& s = state(g);
        Paper* paper = find_paper(g);
        s.GOP_rw = g.device().window_width() / g.screen().width;
        s.GOP_rh = g.device().window_height() / g.screen().height;
        s.Gcanplay = 0;
        const int gap = std::max(s.Gfgap, 1);
        int x = scan_x;
        for (; x <= scan_x + 1; x += gap)
            for (int y = scan_y; y <= s.Gborder_D + gap; y += gap)
                if (paper) paper->store(x, y, gap, paper->paper().picture_at(x, y));
        scan_x = x;
        percent = int(std::floor(100.0 * scan_x / (s.Gborder_R + gap)));
        if (percent >= 100) frame = 1;
        if (scan_x <= s.Gborder_R + gap) {
            set_timer(0, 1);
            return;
        }
        s.Gcanplay = 1;
        for (Entity* e : g.all("HUDbtn_PAPA")) e->visible = true;
    }
    void on_release_over(Game& g) override {
        AppState& s = state(g);
        if (s.Gcanplay != 1 || !visible || percent < 100) return;
        if (picture == &art::bucket_button(g)) {
            picture = &art::pen_button(g);
            pens_home(g, false);
            pens_away = 1;
            can_stop = 0;
            s.Gbucket = 1;
            if (Paper* paper = find_paper(g)) paper->reset_grid(g);
            show_tools(g, "PEN", 0);
            show_tools(g, "BUCKET", 1);
        } else {
            picture = &art::bucket_button(g);
            frame = 1;
            s.Gbucket = 0;
            show_tools(g, "PEN", 1);
            show_tools(g, "BUCKET", 0);
            raise_pen_of(g, s.Gpenc);
        }
    }
    void on_enter(Game& g) override {
        if (pens_away == 0) pens_home(g, true);
    }
    void on_press_anywhere(Game& g) override {
        if (can_stop == 1 && state(g).Gbucket == 1) state(g).Gbucket = 0;
    }
    // Debug, only with Glog 1 (never in the app): everything hidden, ready to fill the bare page.
    void on_key_press(Game& g, int code) override {
        AppState& s = state(g);
        if (s.Glog != 1 || code != 'B' || s.Gcanplay != 1 || !visible) return;
        pens_home(g, false);
        pens_away = 1;
        if (Paper* paper = find_paper(g)) paper->reset_grid(g);
        show_page_controls(g, 0);
        picture = pen_look_;
    }
    void on_draw(Game& g, Canvas& c) override {
        draw_picture(c);
        if (percent >= 100 || !picture || picture->frames.empty()) return;
        DrawOptions o;
        o.tint = kProgressTint;
        c.draw_picture_part(*picture, 1,
                            {0, 0, picture->width() * percent / 100.0, double(picture->height())}, pos, o);
        if (const Font* f = art::font(g)) {
            TextStyle st = number_style({255, 255, 255, 255});
            st.scale = 0.7;
            c.draw_text(*f, std::to_string(percent), label, st);
        }
    }
    void list_fields(EntityFields& f) const override {
        f.push_back({"percent", double(percent)});
        f.push_back({"scan_x", double(scan_x)});
        f.push_back({"pens_away", double(pens_away)});
        f.push_back({"shows_pen", picture == pen_look_ ? 1.0 : 0.0});
        f.push_back({"can_stop", double(can_stop)});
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
        if (Paper* paper = find_paper(g)) paper->reset_grid(g);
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
