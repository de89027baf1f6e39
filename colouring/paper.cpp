// The colouring page's canvas: the paper layer, pen strokes, the width inputs, and the page set-up.
#include "colouring/paper.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "colouring/colouring.h"
#include "colouring/layout.h"
#include "kit/art.h"

namespace tunas::colouring {

// ---- The paper layer

namespace {

constexpr int kOutlineTile = 16;

// The whole pixels of a surface that a shape within `r` can touch, a pixel to spare for smoothing.
PixelRect pixels_of(const Rect& r, const Surface& s) {
    if (!(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h))) return {};
    auto clip = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    const int x0 = clip(std::floor(r.x) - 1, s.width()), x1 = clip(std::ceil(r.x + r.w) + 1, s.width());
    const int y0 = clip(std::floor(r.y) - 1, s.height()), y1 = clip(std::ceil(r.y + r.h) + 1, s.height());
    return {x0, y0, x1 - x0, y1 - y0};
}

double distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double len2 = d.x * d.x + d.y * d.y;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0, 1.0) : 0;
    return distance(p, a + d * t);
}

}  // namespace

PaperLayer::~PaperLayer() {
    if (holder_) holder_->let_go(view_);
}

void PaperLayer::create(Game& g) {
    const int w = g.screen().width, h = g.screen().height;
    state(g).Gpap = g.create_surface(w, h);
    keep_ = Surface(w, h);
    white_ = g.screen().backdrop;
    white_.a = 255;
    compose(g);
    // Held, the view is shown again only where paint lands on it, not the whole page every frame.
    if (!holder_) g.hold(view_);
    holder_ = &g;
}

// The backdrops change only as the page opens (pictures named by launch parameters).
void PaperLayer::compose(Game& g) {
    backdrops_ = g.backdrop_pictures();
    base_ = Surface(keep_.width(), keep_.height(), premultiply(white_));
    Canvas c(base_);
    for (const std::string& name : backdrops_)
        if (!name.empty() && g.has_picture(name)) c.draw_surface(g.picture(name).frames[0], {0, 0});
    view_ = base_;
    Canvas c2(view_);
    c2.draw_surface(keep_, {0, 0});
    if (outline_) c2.draw_surface(*outline_, {0, 0});
    g.redraw_all();  // the view's pixels are new
}

void PaperLayer::set_outline(Game& g, const Surface* outline) {
    outline_ = outline;
    if (outline_) {
        outline_tiles_.reset(outline_->width(), outline_->height(), kOutlineTile);
        outline_tiles_.mark_content(*outline_);
    }
    // The outline's cover over the page, for the exact fill.
    outline_alpha_.clear();
    outline_edge_.clear();
    if (outline_) {
        const int w = keep_.width(), h = keep_.height();
        outline_alpha_.assign(size_t(w) * size_t(h), 0);
        for (int y = 0; y < std::min(h, outline_->height()); ++y)
            for (int x = 0; x < std::min(w, outline_->width()); ++x)
                if (const uint32_t a = outline_->at(x, y) >> 24) {
                    const size_t i = size_t(y) * size_t(w) + size_t(x);
                    outline_alpha_[i] = uint8_t(a);
                    outline_edge_.push_back(uint32_t(i));
                }
    }
    compose(g);
}

void PaperLayer::draw(Game& g, Canvas& c) {
    if (g.backdrop_pictures() != backdrops_) compose(g);
    c.copy_surface(view_);
}

Surface* PaperLayer::layer(Game& g) const {
    return g.surface(state(g).Gpap);
}

bool PaperLayer::restore(Game& g) {
    if (g.has_surface(state(g).Gpap)) return false;
    state(g).Gpap = g.create_surface(keep_.width(), keep_.height());
    if (Surface* s = layer(g); s && s->width() == keep_.width() && s->height() == keep_.height())
        std::memcpy(s->data(), keep_.data(), size_t(keep_.width()) * size_t(keep_.height()) * sizeof(Pixel));
    return true;
}

template <class Draw, class Touches>
void PaperLayer::paint(Game& g, Rect bounds, Draw draw, Touches touches) {
    const PixelRect where = pixels_of(bounds, keep_);
    restore(g);  // paint never falls into a lost layer: it is made again from the copy first
    Surface* s = g.paint_on(state(g).Gpap, where);
    if (!s) return;
    history_.before_change(keep_, bounds, touches);
    ++changes_;
    changed_ = unite(changed_, where);
    // The same shape into each copy costs only its own pixels, where copying its bounding box would cost
    // the whole page for a long slanted stroke.
    Canvas on_layer(*s), on_keep(keep_), on_view(view_);
    draw(on_layer);
    draw(on_keep);
    draw(on_view);
    if (!outline_) return g.painted(view_, where);
    const int t = kOutlineTile;
    const int i0 = std::max(0, int(std::floor(bounds.x / t))),
              j0 = std::max(0, int(std::floor(bounds.y / t)));
    const int i1 = std::min((outline_->width() + t - 1) / t, int(std::floor((bounds.x + bounds.w) / t)) + 1);
    const int j1 = std::min((outline_->height() + t - 1) / t, int(std::floor((bounds.y + bounds.h) / t)) + 1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const Rect tile{double(i * t), double(j * t), double(t), double(t)};
            if (!outline_tiles_.used(i, j) || !touches(tile)) continue;
            // The tile as compose() makes it: laying the outline over the view again would darken its
            // soft edges a little more with every stroke that passes.
            on_view.draw_surface_part(base_, tile, {tile.x, tile.y});
            on_view.draw_surface_part(keep_, tile, {tile.x, tile.y});
            on_view.draw_surface_part(*outline_, tile, {tile.x, tile.y});
        }
    // The outline is laid again over whole tiles, which may stand out past the paint.
    const PixelRect tiles{i0 * t, j0 * t, (i1 - i0) * t, (j1 - j0) * t};
    g.painted(view_, i1 > i0 && j1 > j0 ? unite(where, tiles) : where);
}

bool PaperLayer::undo(Game& g) {
    const std::optional<Rect> back = history_.undo(keep_, layer(g));
    if (!back) return false;
    ++changes_;
    changed_ = unite(changed_, pixels_of(*back, keep_));
    // The view there as compose() makes it: the page beneath, the paint, the outline.
    Canvas c(view_);
    const Vec2 at{back->x, back->y};
    c.draw_surface_part(base_, *back, at);
    c.draw_surface_part(keep_, *back, at);
    if (outline_) c.draw_surface_part(*outline_, *back, at);
    return true;
}

void PaperLayer::lay_painting(Game& g, const Surface& painting) {
    if (painting.width() != keep_.width() || painting.height() != keep_.height()) return;
    keep_ = painting;
    if (Surface* s = layer(g); s && s->width() == keep_.width() && s->height() == keep_.height()) *s = keep_;
    history_.forget();
    changed_ = {0, 0, keep_.width(), keep_.height()};
    compose(g);
}

void PaperLayer::clear(Game& g) {
    if (!layer(g)) return;
    history_.begin(true);
    history_.before_change(keep_, {0, 0, double(keep_.width()), double(keep_.height())},
                           [](const Rect&) { return true; });
    keep_.fill(0);
    layer(g)->fill(0);
    ++changes_;
    changed_ = {0, 0, keep_.width(), keep_.height()};
    compose(g);
}

void PaperLayer::disc(Game& g, Vec2 centre, double radius, Rgba colour) {
    const Rect r{centre.x - radius - 1, centre.y - radius - 1, 2 * radius + 2, 2 * radius + 2};
    paint(
        g, r, [&](Canvas& c) { c.fill_disc(centre, radius, colour); }, [](const Rect&) { return true; });
}

void PaperLayer::segment(Game& g, Vec2 a, Vec2 b, double width, Rgba colour) {
    // Square ends reach half the width past each end point, in any direction.
    const double m = width * 0.75 + 1;
    const Rect r{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::fabs(a.x - b.x) + 2 * m,
                 std::fabs(a.y - b.y) + 2 * m};
    // A long slanted stroke crosses only a few of the tiles of its bounding box.
    auto near = [&](const Rect& tile) {
        return distance_to_segment(tile.centre(), a, b) <= width * 0.75 + tile.w * 0.71 + 1;
    };
    paint(
        g, r, [&](Canvas& c) { c.draw_line(a, b, width, colour); }, near);
}

void PaperLayer::GridHits::add(int i, int j) {
    if (i < 0 || j < 0 || i >= cols || j >= rows) return;
    uint8_t& h = hit[size_t(j) * size_t(cols) + size_t(i)];
    if (h) return;
    h = 1;
    if (count++ == 0) first_col = last_col = i, first_row = last_row = j;
    first_col = std::min(first_col, i), last_col = std::max(last_col, i);
    first_row = std::min(first_row, j), last_row = std::max(last_row, j);
}

// A fill paints thousands of equal discs on grid points: they are stamped into one coverage mask, from a
// disc drawn once by the canvas (so each looks exactly like a drawn one), and the mask's runs are painted.
namespace {

using GridHits = PaperLayer::GridHits;
using Run = PaperLayer::Run;

// One disc of the fill, drawn once: per row of its stamp, the stretch [first, past) it covers.
struct DiscStamp {
    int reach = 0;  // the stamp is 2 * reach + 1 pixels a side, the disc centred
    std::vector<std::pair<int, int>> spans;

    DiscStamp(double radius, Rgba colour) : reach(int(std::ceil(radius)) + 1) {
        const int side = 2 * reach + 1;
        Surface stamp(side, side);
        Canvas(stamp).fill_disc({double(reach), double(reach)}, radius, colour);
        spans.assign(size_t(side), {0, 0});
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i)
                if (stamp.at(i, j) >> 24) {
                    if (spans[size_t(j)].second == 0) spans[size_t(j)].first = i;
                    spans[size_t(j)].second = i + 1;
                }
    }
    int side() const { return 2 * reach + 1; }
    // The narrowest row the disc covers: points closer than that along a row overlap in every row.
    int narrowest() const {
        int n = side();
        for (const auto& [a, e] : spans)
            if (a < e) n = std::min(n, e - a);
        return n;
    }
};

// The coverage of every disc, over the part of the page the hits can reach.
struct CoverMask {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<uint8_t> cover;  // (x1 - x0) x (y1 - y0), row after row

    int width() const { return x1 - x0; }
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    uint8_t* row(int y) { return &cover[size_t(y - y0) * size_t(width())]; }
    const uint8_t* row(int y) const { return &cover[size_t(y - y0) * size_t(width())]; }
    // Marks [from, past) of row y, clipped to the mask.
    void mark(int y, int from, int past) {
        from = std::max(from, x0), past = std::min(past, x1);
        if (from < past) std::memset(row(y) + (from - x0), 1, size_t(past - from));
    }
};

CoverMask cover_mask_for(const GridHits& hits, int reach, int w, int h) {
    CoverMask m;
    m.x0 = std::max(hits.x0 + hits.first_col * hits.gap - reach, 0);
    m.y0 = std::max(hits.y0 + hits.first_row * hits.gap - reach, 0);
    m.x1 = std::min(hits.x0 + hits.last_col * hits.gap + reach + 1, w);
    m.y1 = std::min(hits.y0 + hits.last_row * hits.gap + reach + 1, h);
    if (!m.empty()) m.cover.assign(size_t(m.width()) * size_t(m.y1 - m.y0), 0);
    return m;
}

// The discs centred on a grid row from first_x to last_x, centre height cy: one run when they join,
// else only the disc at first_x.
void stamp_discs(CoverMask& m, const DiscStamp& d, int first_x, int last_x, int cy, bool join) {
    for (int j = 0; j < d.side(); ++j) {
        const int y = cy - d.reach + j;
        const auto [a, e] = d.spans[size_t(j)];
        if (y < m.y0 || y >= m.y1 || a >= e) continue;
        m.mark(y, first_x - d.reach + a, (join ? last_x : first_x) - d.reach + e);
    }
}

// Neighbouring points along a grid row, whose discs overlap in every row of the stamp, are stamped as
// one run.
void stamp_hits(CoverMask& m, const DiscStamp& d, const GridHits& hits) {
    const bool joined = hits.gap <= d.narrowest();
    for (int j = hits.first_row; j <= hits.last_row; ++j) {
        const uint8_t* row = &hits.hit[size_t(j) * size_t(hits.cols)];
        const int cy = hits.y0 + j * hits.gap;
        for (int i = hits.first_col; i <= hits.last_col;) {
            if (!row[i]) {
                ++i;
                continue;
            }
            int k = i;
            if (joined)
                while (k + 1 <= hits.last_col && row[k + 1]) ++k;
            stamp_discs(m, d, hits.x0 + i * hits.gap, hits.x0 + k * hits.gap, cy, joined);
            i = k + 1;
        }
    }
}

// The index past the clear stretch starting at i; clear stretches are skipped eight bytes at a time.
int past_clear(const uint8_t* row, int i, int w) {
    uint64_t word = 0;
    while (i + 8 <= w && (std::memcpy(&word, row + i, 8), word == 0)) i += 8;
    while (i < w && !row[i]) ++i;
    return i;
}

std::vector<Run> runs_of(const CoverMask& m) {
    std::vector<Run> runs;
    const int w = m.width();
    for (int y = m.y0; y < m.y1; ++y) {
        const uint8_t* row = m.row(y);
        for (int i = past_clear(row, 0, w); i < w; i = past_clear(row, i, w)) {
            const void* zero = std::memchr(row + i, 0, size_t(w - i));
            const int e = zero ? int(static_cast<const uint8_t*>(zero) - row) : w;
            runs.push_back({y, m.x0 + i, m.x0 + e});
            i = e;
        }
    }
    return runs;
}

}  // namespace

void PaperLayer::grid_discs(Game& g, const GridHits& hits, Rgba colour) {
    if (hits.count == 0 || hits.gap < 1 || hits.gap > 4096) return;
    const DiscStamp disc(hits.gap, colour);
    CoverMask mask = cover_mask_for(hits, disc.reach, keep_.width(), keep_.height());
    if (mask.empty()) return;
    stamp_hits(mask, disc, hits);
    paint_runs(g, runs_of(mask), colour);
}

void PaperLayer::paint_runs(Game& g, const std::vector<Run>& runs, Rgba colour) {
    if (runs.empty()) return;
    Tiles touched;
    touched.reset(keep_.width(), keep_.height(), kOutlineTile);
    int x0 = keep_.width(), y0 = keep_.height(), x1 = 0, y1 = 0;
    for (const Run& r : runs) {
        touched.mark({double(r.first), double(r.y), double(r.past - r.first), 1});
        x0 = std::min(x0, r.first), x1 = std::max(x1, r.past);
        y0 = std::min(y0, r.y), y1 = std::max(y1, r.y + 1);
    }
    const Pixel px = premultiply(colour);
    const Rect bounds{double(x0), double(y0), double(x1 - x0), double(y1 - y0)};
    paint(
        g, bounds,
        [&](Canvas& c) {
            Surface& t = c.target();
            for (const auto& [y, a, e] : runs)
                if (y < t.height() && e <= t.width()) std::fill_n(&t.at(a, y), size_t(e - a), px);
        },
        [&](const Rect& tile) {
            // Tiles of any size: touched when any of the fill's own tiles under it is.
            for (int j = int(tile.y) / kOutlineTile; j * kOutlineTile < tile.y + tile.h; ++j)
                for (int i = int(tile.x) / kOutlineTile; i * kOutlineTile < tile.x + tile.w; ++i)
                    if (touched.used(i, j)) return true;
            return false;
        });
}

// ---- The canvas

Paper* find_paper(Game& g) {
    return static_cast<Paper*>(g.first("Paper"));
}

bool page_printing(Game& g) {
    return state(g).GOP_printing == 1 || g.count("HUD_logo_underline") > 0;
}

void PaperButton::on_create(Game& g) {
    picture = &ui_picture(g, picture_name_);
    layout::fit(*this);
    layer = 3;
}

void PaperButton::on_release_over(Game& g) {
    if (Paper* paper = find_paper(g); paper && armed_ && visible) act(g, *paper);
    armed_ = false;
}

void Paper::on_create(Game& g) {
    paper_.create(g);
    pos = last_point = g.input().pointer;
}

void Paper::on_draw(Game& g, Canvas& c) {
    const FrameInput& in = g.input();
    const AppState& s = state(g);
    paper_.restore(g);  // a lost layer comes back at once, with everything painted on it
    const bool on_control = on_a_control(g, in.pointer);
    const double w = s.Gpenw;
    const Rgba colour = from_colour_number(s.Gpenc);
    // A release ends the stroke at its own point, also when the last move arrives in the same frame.
    if (in.released && !in.pressed && stroking_ && s.Gbucket == 0 &&
        distance(last_point, in.pointer) > 0.5 * w)
        stroke_to(g, in.pointer, w, colour);
    if (in.pressed || in.released) pos = last_point = in.pointer;
    if (in.released || !in.held) stroking_ = false;
    if (in.pressed && s.Gbucket == 0) {
        paper_.history().begin(!on_control);
        stroking_ = false;
    }
    if (in.held && s.Gbucket == 0) {
        // A press on a pen or a button is meant for it: the stroke begins only where it reaches the paper.
        if (!stroking_ && on_control) {
            pos = last_point = in.pointer;
        } else {
            if (!stroking_) {
                paper_.history().reached_page();
                pos = last_point = in.pointer;
                stroking_ = true;
            }
            if (distance(last_point, in.pointer) > 0.5 * w)
                stroke_to(g, in.pointer, w, colour);
            else
                paper_.disc(g, last_point, 0.5 * w, colour);
        }
    }
    last_point = pos;
    paper_.draw(g, c);
}

// One segment from the brush point to `to`, with end discs a little narrower than the line, so joints
// stay round without bulging; the brush point moves there.
void Paper::stroke_to(Game& g, Vec2 to, double w, Rgba colour) {
    paper_.disc(g, last_point, 0.45 * w, colour);
    paper_.segment(g, last_point, to, w, colour);
    paper_.disc(g, to, 0.45 * w, colour);
    pos = to;
}

void Paper::on_wheel(Game& g, int direction) {
    int& w = state(g).Gpenw;
    if (direction < 0 && w > 10) w -= 4;
    if (direction > 0 && w < 50) w += 4;
    show_width_number(g);
}

void Paper::on_middle_press(Game& g) {
    state(g).Gpenw = state(g).Gpenwb;
    show_width_number(g);
}

void Paper::list_fields(EntityFields& f) const {
    f.push_back({"ox", last_point.x});
    f.push_back({"oy", last_point.y});
    f.push_back({"counter", double(counter)});
}

// ---- The page set-up

namespace {

class PageSetUp : public Entity {
  public:
    void on_create(Game& g) override {
        AppState& s = state(g);
        g.create("Paper", pos);
        g.create("DrawFull", {0, 0});
        for (int i = 0; i < s.Gpensno; ++i)
            if (Entity* pen = g.create("Pen", layout::pen_home(i))) pen->frame = i;
        // The eraser takes the slot after the last pen.
        g.create("Eraser", layout::pen_home(s.Gpensno));
        // The crayon nearest the drawing colour stands raised from the first frame.
        raise_pen_of(g, s.Gpenc);
        // The grid fills need a spacing; the exact fill has no grid.
        if (s.Gconfig_bucket != 0 && (s.Gfgap >= 1 || s.Gconfig_bucket == kExactFill)) {
            g.create("Bucket", layout::kBucket);
            for (int i = 0; i < s.Gpensno; ++i)
                if (Entity* e = g.create("Bucket_Colors", layout::swatch_home(i))) e->frame = i;
            show_tools(g, "BUCKET", 0);
        }
        s.GOP_printing = 0;
        s.Gbucket = 0;
        s.Gcanplay = 1;
    }
    // Debug keys, only with Glog 1 (never in the app): pick a colour off the screen, show sizes and mode.
    void on_key_press(Game& g, int code) override {
        AppState& s = state(g);
        if (s.Glog != 1) return;
        const Vec2 p = g.input().pointer;
        // A displayed pixel addressed in window pixels.
        auto shown = [&](double wx, double wy) {
            const double ww = std::max(1.0, g.device().window_width()),
                         wh = std::max(1.0, g.device().window_height());
            return colour_number(
                g.frame().colour_at(int(wx * g.frame().width() / ww), int(wy * g.frame().height() / wh)));
        };
        auto text = [](double v) { return std::to_string(int(std::lround(v))); };
        switch (code) {
            case 'X':
                s.Gpenc = shown(p.x, p.y);
                break;
            case 'W':
                g.show_message("w=" + text(g.screen().width) + "#h=" + text(g.screen().height));
                g.show_message("ww=" + text(g.device().window_width()) +
                               "#wh=" + text(g.device().window_height()));
                break;
            case 'L':
                g.show_message(std::to_string(s.Gconfig_bucket));
                break;
            case 'C':
                s.GOP_rw = g.device().window_width() / g.screen().width;
                s.GOP_rh = g.device().window_height() / g.screen().height;
                s.Gpenc = shown(p.x * s.GOP_rw, p.y * s.GOP_rh);
                break;
            default:
                break;
        }
    }
};

}  // namespace

void register_paper_kinds(Game& g) {
    g.kinds().add<Paper>("Paper");
    g.kinds().add<PageSetUp>("Controller_Level");
}

}  // namespace tunas::colouring
