// The colouring page's canvas: the paper layer, pen strokes, the width inputs, and the page set-up.
#include "colouring/paper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "colouring/colouring.h"

namespace tunas::colouring {

// ---- The paper layer

void PaperLayer::create(Game& g) {
    const int w = g.screen().width, h = g.screen().height;
    state(g).Gpap = g.create_surface(w, h);
    keep_ = Surface(w, h);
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

template <class Draw>
void PaperLayer::paint(Game& g, Rect bounds, Draw draw) {
    Surface* s = layer(g);
    if (!s) return;  // a lost layer takes no paint until a press brings it back
    Canvas c(*s);
    draw(c);
    keep(*s, bounds);
}

void PaperLayer::keep(const Surface& from, Rect r) {
    const int x0 = std::max(0, int(std::floor(r.x))), y0 = std::max(0, int(std::floor(r.y)));
    const int x1 = std::min({from.width(), keep_.width(), int(std::ceil(r.x + r.w))});
    const int y1 = std::min({from.height(), keep_.height(), int(std::ceil(r.y + r.h))});
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y)
        std::memcpy(&keep_.at(x0, y), from.data() + size_t(y) * size_t(from.width()) + size_t(x0),
                    size_t(x1 - x0) * sizeof(Pixel));
}

void PaperLayer::disc(Game& g, Vec2 centre, double radius, Rgba colour) {
    const Rect r{centre.x - radius - 1, centre.y - radius - 1, 2 * radius + 2, 2 * radius + 2};
    paint(g, r, [&](Canvas& c) { c.fill_disc(centre, radius, colour); });
}

void PaperLayer::segment(Game& g, Vec2 a, Vec2 b, double width, Rgba colour) {
    // Square ends reach half the width past each end point, in any direction.
    const double m = width * 0.75 + 1;
    const Rect r{std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::fabs(a.x - b.x) + 2 * m,
                 std::fabs(a.y - b.y) + 2 * m};
    paint(g, r, [&](Canvas& c) { c.draw_line(a, b, width, colour); });
}

void PaperLayer::discs(Game& g, const std::vector<Vec2>& centres, double radius, Rgba colour) {
    if (centres.empty()) return;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (Vec2 p : centres)
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    const Rect r{x0 - radius - 1, y0 - radius - 1, x1 - x0 + 2 * radius + 2, y1 - y0 + 2 * radius + 2};
    paint(g, r, [&](Canvas& c) {
        for (Vec2 p : centres) c.fill_disc(p, radius, colour);
    });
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
    if (const Surface* layer = paper_.layer(g)) c.draw_surface(*layer, {0, 0});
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
