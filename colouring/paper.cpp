// The colouring page's canvas: the paper layer, pen strokes, the width inputs, and the page set-up.
#include "colouring/paper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "colouring/colouring.h"

namespace tunas::colouring {

// ---- The paper layer

namespace {

constexpr int kOutlineTile = 16;

double distance_to_segment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 d = b - a;
    const double len2 = d.x * d.x + d.y * d.y;
    const double t = len2 > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0, 1.0) : 0;
    return distance(p, a + d * t);
}

}  // namespace

void PaperLayer::create(Game& g) {
    const int w = g.screen().width, h = g.screen().height;
    state(g).Gpap = g.create_surface(w, h);
    keep_ = Surface(w, h);
    white_ = g.screen().backdrop;
    white_.a = 255;
    compose(g);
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
}

void PaperLayer::set_outline(Game& g, const Surface* outline) {
    outline_ = outline;
    if (outline_) {
        outline_tiles_.reset(outline_->width(), outline_->height(), kOutlineTile);
        outline_tiles_.mark_content(*outline_);
    }
    compose(g);
}

void PaperLayer::draw(Game& g, Canvas& c) {
    if (g.backdrop_pictures() != backdrops_) compose(g);
    c.copy_surface(layer(g) ? view_ : base_);
}

Surface* PaperLayer::layer(Game& g) const {
    return g.surface(state(g).Gpap);
}

bool PaperLayer::restore(Game& g) {
    if (layer(g)) return false;
    state(g).Gpap = g.create_surface(keep_.width(), keep_.height());
    if (Surface* s = layer(g); s && s->width() == keep_.width() && s->height() == keep_.height())
        std::memcpy(s->data(), keep_.data(), size_t(keep_.width()) * size_t(keep_.height()) * sizeof(Pixel));
    return true;
}

template <class Draw, class Touches>
void PaperLayer::paint(Game& g, Rect bounds, Draw draw, Touches touches) {
    Surface* s = layer(g);
    if (!s) return;  // a lost layer takes no paint until a press brings it back
    history_.before_change(keep_, bounds, touches);
    // The same shape into each copy costs only its own pixels, where copying its bounding box would cost
    // the whole page for a long slanted stroke.
    Canvas on_layer(*s), on_keep(keep_), on_view(view_);
    draw(on_layer);
    draw(on_keep);
    draw(on_view);
    if (!outline_) return;
    const int t = kOutlineTile;
    const int i0 = std::max(0, int(std::floor(bounds.x / t))),
              j0 = std::max(0, int(std::floor(bounds.y / t)));
    const int i1 = std::min((outline_->width() + t - 1) / t, int(std::floor((bounds.x + bounds.w) / t)) + 1);
    const int j1 = std::min((outline_->height() + t - 1) / t, int(std::floor((bounds.y + bounds.h) / t)) + 1);
    for (int j = j0; j < j1; ++j)
        for (int i = i0; i < i1; ++i) {
            const Rect tile{double(i * t), double(j * t), double(t), double(t)};
            if (outline_tiles_.used(i, j) && touches(tile))
                on_view.draw_surface_part(*outline_, tile, {tile.x, tile.y});
        }
}

bool PaperLayer::undo(Game& g) {
    const std::optional<Rect> back = history_.undo(keep_, layer(g));
    if (!back) return false;
    // The view there as compose() makes it: the page beneath, the paint, the outline.
    Canvas c(view_);
    const Vec2 at{back->x, back->y};
    c.draw_surface_part(base_, *back, at);
    c.draw_surface_part(keep_, *back, at);
    if (outline_) c.draw_surface_part(*outline_, *back, at);
    return true;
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

void PaperLayer::discs(Game& g, const std::vector<Vec2>& centres, double radius, Rgba colour) {
    if (centres.empty()) return;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Vec2 p : centres)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    const Rect r{x0 - radius - 1, y0 - radius - 1, x1 - x0 + 2 * radius + 2, y1 - y0 + 2 * radius + 2};
    paint(
        g, r,
        [&](Canvas& c) {
            for (Vec2 p : centres) c.fill_disc(p, radius, colour);
        },
        [](const Rect&) { return true; });
}

// ---- The canvas

Paper* find_paper(Game& g) {
    return static_cast<Paper*>(g.first("Paper"));
}

void Paper::on_create(Game& g) {
    paper_.create(g);
    pos = ox_oy = g.input().pointer;
}

void Paper::on_draw(Game& g, Canvas& c) {
    const FrameInput& in = g.input();
    const AppState& s = state(g);
    if (in.pressed || in.released) pos = ox_oy = in.pointer;
    if (in.pressed && s.Gbucket == 0) paper_.history().begin(!on_a_control(g, in.pointer));
    if (in.held && s.Gbucket == 0) {
        const double w = s.Gpenw;
        const Rgba colour = from_colour_number(s.Gpenc);
        if (distance(ox_oy, in.pointer) > 0.5 * w) {
            // End discs a little narrower than the line, so joints stay round without bulging.
            paper_.disc(g, ox_oy, 0.45 * w, colour);
            paper_.segment(g, ox_oy, in.pointer, w, colour);
            paper_.disc(g, in.pointer, 0.45 * w, colour);
            pos = in.pointer;
        } else {
            paper_.disc(g, ox_oy, 0.5 * w, colour);
        }
    }
    ox_oy = pos;
    paper_.draw(g, c);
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
    f.push_back({"ox", ox_oy.x});
    f.push_back({"oy", ox_oy.y});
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
        const double pw = art::pens(g).width();
        for (int i = 0; i < s.Gpensno; ++i)
            if (Entity* pen = g.create("Pen", {20 + i * pw, 570})) pen->frame = i;
        // Beside the pens rather than among them: the eraser is as tall as a pen.
        g.create("Eraser", {20 + s.Gpensno * pw + 10, 570});
        if (s.Gconfig_bucket != 0 && s.Gfgap >= 1) {
            g.create("Bucket", {40, 500});
            const Picture& sw = art::swatches(g);
            const double w = sw.width(), h = sw.height();
            for (int i = 0; i < s.Gpensno / 2; ++i) {
                if (Entity* e = g.create("Bucket_Colors", {50 + i * w, 600})) e->frame = 2 * i;
                if (Entity* e = g.create("Bucket_Colors", {50 + i * w, 600 + h})) e->frame = 2 * i + 1;
            }
            TOOLS_show(g, "BUCKET", 0);
        }
        s.GOP_printing = 0;
        s.Gbucket = 0;
        s.Gcanplay = 1;
    }
};

}  // namespace

void register_paper_kinds(Game& g) {
    g.kinds().add<Paper>("Paper");
    g.kinds().add<PageSetUp>("Controller_Level");
}

}  // namespace tunas::colouring
