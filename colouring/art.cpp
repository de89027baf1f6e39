// The book's pictures, made once from the drawn files: pens and swatches in the palette's colours,
// picture cards, and the few buttons the files have no picture for.
#include "kit/art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "colouring/book.h"
#include "colouring/layout.h"

namespace tunas::colouring {

void Tiles::reset(int width, int height, int tile) {
    size_ = std::max(tile, 1);
    cols_ = (std::max(width, 0) + size_ - 1) / size_;
    rows_ = (std::max(height, 0) + size_ - 1) / size_;
    used_.assign(size_t(cols_) * size_t(rows_), 0);
}

void Tiles::mark(Rect r) {
    if (!(r.w > 0 && r.h > 0)) return;
    const int c0 = std::clamp(int(std::floor(r.x / size_)), 0, cols_),
              c1 = std::clamp(int(std::floor((r.x + r.w) / size_)) + 1, 0, cols_);
    const int r0 = std::clamp(int(std::floor(r.y / size_)), 0, rows_),
              r1 = std::clamp(int(std::floor((r.y + r.h) / size_)) + 1, 0, rows_);
    for (int j = r0; j < r1; ++j)
        for (int i = c0; i < c1; ++i) used_[size_t(j) * size_t(cols_) + size_t(i)] = 1;
}

void Tiles::mark_content(const Surface& s) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.at(x, y) >> 24) used_[size_t(y / size_) * size_t(cols_) + size_t(x / size_)] = 1;
}

}  // namespace tunas::colouring

namespace tunas::colouring::art {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

const Picture& made(Game& g, const std::string& name, const std::function<Picture()>& make) {
    if (!g.has_picture(name)) g.define_picture(name, make());
    return g.picture(name);
}

Surface render(int w, int h, const std::function<void(Canvas&)>& draw) {
    Surface s(std::max(w, 1), std::max(h, 1));
    Canvas c(s);
    c.set_smooth_shapes(true);
    draw(c);
    return s;
}

// A picture's frame drawn whole with its top-left corner at `at`.
void put(Canvas& c, const Picture& p, int frame, Vec2 at, const DrawOptions& o = {}) {
    if (p.frames.empty()) return;
    c.draw_picture(p, frame, at + Vec2{p.origin.x * o.scale_x, p.origin.y * o.scale_y}, o);
}

// One frame per pen colour, `w` x `h` (0: the file's own size), the file's picture scaled to fit and
// centred.
Picture tinted_set(Game& g, std::string_view file, int w = 0, int h = 0) {
    const Picture& src = g.picture(file);
    w = w ? w : src.width(), h = h ? h : src.height();
    const double s = std::min(1.0 * w / std::max(src.width(), 1), 1.0 * h / std::max(src.height(), 1));
    Picture out;
    for (uint32_t colour : kPens)
        out.frames.push_back(render(w, h, [&](Canvas& c) {
            DrawOptions o;
            o.tint = from_colour_number(colour);
            o.scale_x = o.scale_y = s;
            put(c, src, 0, {(w - src.width() * s) / 2, (h - src.height() * s) / 2}, o);
        }));
    return out;
}

// A pen's frame with clear room below it for the height it rises when chosen.
Surface below_clear(const Surface& art) {
    Surface s(art.width(), art.height() + layout::kPenRise);
    Canvas(s).copy_surface(art);
    return s;
}

// A pen's picture as wide as its slot, so that the hit areas of neighbours meet.
Picture slot_wide(Game& g, std::string_view file) {
    const Picture& src = g.picture(file);
    const int w = std::max(int(layout::kPenSlotW), src.width());
    return Picture::single(below_clear(render(w, src.height(), [&](Canvas& c) {
        put(c, src, 0, {(w - src.width()) / 2.0, 0});
    })));
}

Picture top_left(Game& g, std::string_view file) {
    const Picture& src = g.picture(file);
    Picture p;
    if (!src.frames.empty()) p.frames.push_back(src.frames[0]);
    return p;
}

// Button pictures with a second frame: the same look, lit or ready.
Picture two_frames(Surface normal, Surface second, Vec2 origin) {
    Picture p;
    p.frames = {std::move(normal), std::move(second)};
    p.origin = origin;
    return p;
}

constexpr int kCardW = 260, kCardH = 182;
// The picture buttons stand at the chooser's grid points with this origin, so that the 2 x 2 block of
// cards sits in the middle of the screen.
constexpr Vec2 kCardOrigin{-143, 100};

void card_back(Canvas& c) {
    c.fill_round_rect({4, 6, kCardW - 6.0, kCardH - 8.0}, 18, {0, 0, 0, 255}, 0.18);
    c.fill_round_rect({1, 1, kCardW - 6.0, kCardH - 8.0}, 18, {255, 152, 0, 255});
    c.fill_round_rect({7, 7, kCardW - 18.0, kCardH - 20.0}, 13, kWhite);
}

}  // namespace

const Font* font(Game& g) {
    return g.font(kLatinFont);
}

const Picture& pens(Game& g) {
    return made(g, "colouring/book_pens", [&] {
        const Picture& src = g.picture("colouring/pen");
        Picture p =
            tinted_set(g, "colouring/pen", std::max(int(layout::kPenSlotW), src.width()), src.height());
        for (Surface& f : p.frames) f = below_clear(f);
        return p;
    });
}

const Picture& swatches(Game& g) {
    return made(g, "colouring/book_swatches", [&] {
        return tinted_set(g, "colouring/swatch", int(layout::kSwatch), int(layout::kSwatch));
    });
}

const Picture& eraser(Game& g) {
    return made(g, "colouring/book_eraser", [&] { return slot_wide(g, "colouring/eraser"); });
}

const Picture& level_button(Game& g) {
    return made(g, "colouring/book_card", [&] {
        Picture p = Picture::single(render(kCardW, kCardH, card_back), kCardOrigin);
        return p;
    });
}

const Picture& thumbnails(Game& g) {
    return made(g, "colouring/book_thumbs", [&] {
        Picture p;
        p.origin = kCardOrigin;
        for (int i = 0; i < kPictureCount; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "colouring/thumb_%02d", i);
            const Picture& t = g.picture(name);
            p.frames.push_back(render(kCardW, kCardH, [&](Canvas& c) {
                card_back(c);
                DrawOptions o;
                o.scale_x = o.scale_y = 1.15;
                put(c, t, 0, {(kCardW - 6 - t.width() * 1.15) / 2, (kCardH - 8 - t.height() * 1.15) / 2}, o);
            }));
        }
        return p;
    });
}

const Picture& page(Game& g, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "colouring/page_%02d", n);
    char top[40];
    std::snprintf(top, sizeof top, "colouring/book_page_%02d", n);
    return made(g, top, [&] { return top_left(g, name); });
}

const Picture& arrow(Game& g) {
    return made(g, "colouring/book_arrow", [&] {
        const Picture& src = ui_picture(g, "next");
        Surface normal = src.frames.empty() ? Surface(1, 1) : src.frames[0];
        Surface lit = render(normal.width(), normal.height(), [&](Canvas& c) {
            c.draw_surface(normal, {0, 0});
            c.fill_disc({normal.width() / 2.0, normal.height() / 2.0}, normal.width() * 0.46, kWhite, 0.35);
        });
        return two_frames(std::move(normal), std::move(lit), src.origin);
    });
}

const Picture& width_button(Game& g) {
    return made(g, "colouring/book_penw", [&] {
        const Picture& src = g.picture("colouring/penw");
        Surface s = src.frames.empty() ? Surface(96, 96) : src.frames[0];
        return two_frames(s, s, src.origin);
    });
}

namespace {

constexpr int kToolButton = int(layout::kButton);

// The bucket button's faces: the picture large on a white tile with a soft grey rim.
Surface tool_face(Game& g, std::string_view file, double opacity, int frame = 0) {
    const Picture& src = g.picture(file);
    return render(kToolButton, kToolButton, [&](Canvas& c) {
        c.fill_round_rect({1, 1, kToolButton - 2.0, kToolButton - 2.0}, 18, {154, 154, 154, 255});
        c.fill_round_rect({4, 4, kToolButton - 8.0, kToolButton - 8.0}, 15, kWhite);
        if (src.frames.empty()) return;
        const double s = (kToolButton - 12.0) / std::max(src.width(), src.height());
        DrawOptions o;
        o.scale_x = o.scale_y = s;
        o.opacity = opacity;
        put(c, src, frame, {(kToolButton - src.width() * s) / 2, (kToolButton - src.height() * s) / 2}, o);
    });
}

}  // namespace

const Picture& bucket_button(Game& g) {
    return made(g, "colouring/book_bucket", [&] {
        return two_frames(tool_face(g, "colouring/bucket", 0.45), tool_face(g, "colouring/bucket", 1), {});
    });
}

const Picture& pen_button(Game& g) {
    pens(g);
    return made(g, "colouring/book_pen_button", [&] {
        return two_frames(tool_face(g, "colouring/book_pens", 0.45, 12),
                          tool_face(g, "colouring/book_pens", 1, 12), {});
    });
}

const Picture& underline(Game& g) {
    return made(g, "colouring/book_underline", [&] {
        const int w = g.screen().width, h = g.screen().height - 628;
        return Picture::single(render(w, std::max(h, 1), [&](Canvas& c) {
            c.fill_rect({0, 0, double(w), 6}, {255, 152, 0, 255});
            if (const Font* f = font(g)) {
                TextStyle st;
                st.size = 40;
                st.halign = HAlign::centre;
                st.valign = VAlign::middle;
                st.colour = {120, 120, 120, 255};
                c.draw_text(*f, "Tunas - buku mewarnai", {w / 2.0, h / 2.0 + 3}, st);
            }
        }));
    });
}

namespace {

// `part` of a surface made w x h by averaging every pixel it covers: small, a thin outline stays a soft
// line instead of breaking into dots.
Surface shrunk(const Surface& s, int part_w, int part_h, int w, int h) {
    Surface out(w, h);
    part_w = std::min(part_w, s.width()), part_h = std::min(part_h, s.height());
    if (part_w <= 0 || part_h <= 0) return out;
    for (int y = 0; y < h; ++y) {
        const int y0 = y * part_h / h, y1 = std::max(y0 + 1, (y + 1) * part_h / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * part_w / w, x1 = std::max(x0 + 1, (x + 1) * part_w / w);
            uint32_t sum[4] = {0, 0, 0, 0};
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    const Pixel p = s.at(i, j);
                    for (int k = 0; k < 4; ++k) sum[k] += (p >> (8 * k)) & 0xff;
                }
            const uint32_t n = uint32_t((x1 - x0) * (y1 - y0));
            Pixel p = 0;
            for (int k = 0; k < 4; ++k) p |= ((sum[k] + n / 2) / n) << (8 * k);
            out.at(x, y) = p;
        }
    }
    return out;
}

}  // namespace

Picture painted_card(const Picture& outline, const Surface& painting) {
    const int pw = outline.frames.empty() ? painting.width() : outline.width();
    const int ph = outline.frames.empty() ? painting.height() : outline.height();
    // The page as a whole within the card's white, keeping its shape.
    const double inner_w = kCardW - 18.0, inner_h = kCardH - 20.0;
    const double scale = std::min(inner_w / std::max(pw, 1), inner_h / std::max(ph, 1));
    const int w = std::max(1, int(pw * scale)), h = std::max(1, int(ph * scale));
    const Vec2 at{7 + (inner_w - w) / 2, 7 + (inner_h - h) / 2};
    return Picture::single(render(kCardW, kCardH,
                                  [&](Canvas& c) {
                                      card_back(c);
                                      c.draw_surface(shrunk(painting, pw, ph, w, h), at);
                                      if (!outline.frames.empty())
                                          c.draw_surface(shrunk(outline.frames[0], pw, ph, w, h), at);
                                  }),
                           kCardOrigin);
}

}  // namespace tunas::colouring::art
