#include "runtime/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tunas {

namespace {

constexpr size_t kMostRects = 8;  // beyond this many changed places, one rectangle around them all

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;  // clang 14 does not deduce it by itself

// A box in screen units grown by a margin to whole pixels, clipped to the target. The margin covers
// smoothing and sampling a pixel or so beyond a shape's edge.
PixelRect pixels(double x0, double y0, double x1, double y1, double margin, const Surface& t) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return {};
    auto clip = [](double v, int hi) { return int(std::clamp(v, 0.0, double(hi))); };
    const int l = clip(std::floor(x0 - margin), t.width());
    const int r = clip(std::ceil(x1 + margin), t.width());
    const int top = clip(std::floor(y0 - margin), t.height());
    const int b = clip(std::ceil(y1 + margin), t.height());
    return {l, top, r - l, b - top};
}

PixelRect around(std::span<const Vec2> pts, double margin, const Surface& t) {
    if (pts.empty()) return {};
    double x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (Vec2 p : pts) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return pixels(x0, y0, x1, y1, margin, t);
}

// A picture's footprint: its frame (or part) scaled and turned about the origin, placed at pos.
PixelRect picture_reach(const DrawList::PictureCall& c, const Surface& t) {
    if (c.frame < 0 || c.frame >= c.picture->frame_count()) return {};
    double w = c.picture->width(), h = c.picture->height();
    Vec2 origin = c.picture->origin;
    if (c.part) {  // a part stands with its own corner at pos, and never reaches past its size
        w = std::min(std::round(c.part->w), w), h = std::min(std::round(c.part->h), h), origin = {};
    }
    const double turn = c.options.rotation * (3.14159265358979323846 / 180);
    const double cs = std::cos(turn), sn = std::sin(turn);
    std::array<Vec2, 4> corners;
    const std::array<Vec2, 4> local{{{-1, -1}, {w + 1, -1}, {-1, h + 1}, {w + 1, h + 1}}};
    for (size_t i = 0; i < 4; ++i) {
        const double qx = (local[i].x - origin.x) * c.options.scale_x;
        const double qy = (local[i].y - origin.y) * c.options.scale_y;
        corners[i] = {c.pos.x + cs * qx + sn * qy, c.pos.y - sn * qx + cs * qy};
    }
    return around(corners, 2, t);
}

PixelRect shape_reach(const DrawList::ShapeCall& c, const Surface& t) {
    using Shape = DrawList::Shape;
    switch (c.shape) {
        case Shape::rect:
        case Shape::round_rect:
            return pixels(c.a.x, c.a.y, c.a.x + c.b.x, c.a.y + c.b.y, 2, t);
        case Shape::disc:
            return pixels(c.a.x - c.size, c.a.y - c.size, c.a.x + c.size, c.a.y + c.size, 2, t);
        case Shape::line: {
            const std::array<Vec2, 2> ends{c.a, c.b};
            return around(ends, std::abs(c.size) * 0.75 + 2,
                          t);  // square ends reach half a width times root 2
        }
    }
    return {};
}

}  // namespace

PixelRect unite(PixelRect a, PixelRect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawList::lasts(const Call& c) const {
    const void* source = std::visit(Overloaded{
                                        [](const PictureCall& p) -> const void* { return p.picture; },
                                        [](const SurfaceCall& s) -> const void* { return s.surface; },
                                        [](const SurfacePartCall& s) -> const void* { return s.surface; },
                                        [](const CopyCall& s) -> const void* { return s.surface; },
                                        [](const TextCall& t) -> const void* { return t.font; },
                                        [](const auto&) -> const void* { return nullptr; },
                                    },
                                    c);
    return !source || (lasting_ && lasting_(source));
}

bool DrawList::add(Call call, Surface& target) {
    if (ended_) return false;
    if (!lasts(call)) {
        draw(target);
        ended_ = true;
        return false;
    }
    calls_.push_back(std::move(call));
    return true;
}

void DrawList::clear() {
    calls_.clear();
    reach_.clear();
    ended_ = false;
}

// Where a call can touch, known before it is drawn; text is known only once drawn.
std::optional<PixelRect> DrawList::reach_of(const Call& call, const Surface& target) {
    return std::visit(
        Overloaded{
            [&](const Clear&) -> std::optional<PixelRect> {
                return PixelRect{0, 0, target.width(), target.height()};
            },
            [&](const PictureCall& c) -> std::optional<PixelRect> { return picture_reach(c, target); },
            [&](const SurfaceCall& c) -> std::optional<PixelRect> {
                return pixels(c.top_left.x, c.top_left.y, c.top_left.x + c.surface->width(),
                              c.top_left.y + c.surface->height(), 1, target);
            },
            [&](const SurfacePartCall& c) -> std::optional<PixelRect> {
                return pixels(c.top_left.x, c.top_left.y, c.top_left.x + c.part.w, c.top_left.y + c.part.h, 1,
                              target);
            },
            [&](const CopyCall& c) -> std::optional<PixelRect> {
                return PixelRect{0, 0, std::min(c.surface->width(), target.width()),
                                 std::min(c.surface->height(), target.height())};
            },
            [&](const ShapeCall& c) -> std::optional<PixelRect> { return shape_reach(c, target); },
            [&](const PolygonCall& c) -> std::optional<PixelRect> { return around(c.points, 2, target); },
            [](const MaskCall&) -> std::optional<PixelRect> { return std::nullopt; },
            [](const TextCall&) -> std::optional<PixelRect> { return std::nullopt; },
        },
        call);
}

void DrawList::draw_call(Canvas& canvas, const Call& call, PixelRect* touched) {
    std::visit(
        Overloaded{
            [&](const Clear& c) { canvas.clear(c.colour); },
            [&](const PictureCall& c) {
                c.part ? canvas.draw_picture_part(*c.picture, c.frame, *c.part, c.pos, c.options)
                       : canvas.draw_picture(*c.picture, c.frame, c.pos, c.options);
            },
            [&](const SurfaceCall& c) { canvas.draw_surface(*c.surface, c.top_left, c.opacity); },
            [&](const SurfacePartCall& c) { canvas.draw_surface_part(*c.surface, c.part, c.top_left); },
            [&](const CopyCall& c) { canvas.copy_surface(*c.surface); },
            [&](const ShapeCall& c) {
                canvas.set_smooth_shapes(c.smooth);
                switch (c.shape) {
                    case Shape::rect:
                        canvas.fill_rect({c.a.x, c.a.y, c.b.x, c.b.y}, c.colour, c.opacity);
                        break;
                    case Shape::round_rect:
                        canvas.fill_round_rect({c.a.x, c.a.y, c.b.x, c.b.y}, c.size, c.colour, c.opacity);
                        break;
                    case Shape::disc:
                        canvas.fill_disc_shaded(c.a, c.size, c.colour, c.outer, c.opacity);
                        break;
                    case Shape::line:
                        canvas.draw_line(c.a, c.b, c.size, c.colour, c.opacity);
                        break;
                }
            },
            [&](const PolygonCall& c) {
                canvas.set_smooth_shapes(c.smooth);
                canvas.fill_polygon(c.points, c.colour, c.opacity);
            },
            [&](const MaskCall& c) {
                canvas.note_touched(touched);
                canvas.draw_mask(c.mask, c.width, c.height, c.x, c.y, c.colour, c.opacity);
                canvas.note_touched(nullptr);
            },
            [&](const TextCall& c) {
                canvas.note_touched(touched);
                canvas.draw_text(*c.font, c.text, c.pos, c.style);
                canvas.note_touched(nullptr);
            },
        },
        call);
}

void DrawList::draw(Surface& target) {
    Canvas canvas(target);
    reach_.assign(calls_.size(), {});
    // Where every call's reach is known before drawing (no text), what a large opaque picture hides is
    // skipped in a whole frame too: the time-out message's box over a reward screen, say.
    bool known = true;
    for (size_t i = 0; i < calls_.size() && known; ++i) {
        if (auto r = reach_of(calls_[i], target))
            reach_[i] = *r;
        else
            known = false;
    }
    if (known) {
        bool covers = false;
        for (size_t j = 1; j < calls_.size() && !covers; ++j) covers = !covered_by(j, target).empty();
        if (covers) return draw_area(canvas, {0, 0, target.width(), target.height()}, calls_.size(), target);
    }
    reach_.assign(calls_.size(), {});
    for (size_t i = 0; i < calls_.size(); ++i) {
        draw_call(canvas, calls_[i], &reach_[i]);
        if (auto r = reach_of(calls_[i], target)) reach_[i] = *r;
    }
}

bool DrawList::know_reach(const DrawList& before, const Surface& target) {
    reach_.assign(calls_.size(), {});
    const size_t n = calls_.size(), m = before.calls_.size();
    // Text keeps the place it had when the same call stood at the same place from the start or the end.
    auto same_as_before = [&](size_t i) -> const PixelRect* {
        if (i < m && calls_[i] == before.calls_[i]) return &before.reach_[i];
        if (n - i <= m && calls_[i] == before.calls_[m - (n - i)]) return &before.reach_[m - (n - i)];
        return nullptr;
    };
    for (size_t i = 0; i < n; ++i) {
        if (auto r = reach_of(calls_[i], target)) {
            reach_[i] = *r;
        } else if (const PixelRect* r = same_as_before(i)) {
            reach_[i] = *r;
        } else {
            return false;
        }
    }
    return true;
}

namespace {

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Rectangles that overlap become one around both, so no pixel is painted twice over.
std::vector<PixelRect> apart(std::vector<PixelRect> rects) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size() && !merged; ++j)
                if (overlap(rects[i], rects[j])) {
                    rects[i] = unite(rects[i], rects[j]);
                    rects.erase(rects.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
    }
    return rects;
}

}  // namespace

namespace {

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x0 < x1 && y0 < y1 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

}  // namespace

PixelRect largest_opaque_rect(const Surface& s) {
    // Row by row, the run of opaque pixels ending there in each column; the largest rectangle under
    // that skyline, by the usual stack of rising heights.
    const int w = s.width(), h = s.height();
    std::vector<int> height(size_t(w) + 1, 0);
    std::vector<int> rising;
    PixelRect best;
    for (int y = 0; y < h; ++y) {
        const Pixel* row = s.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) height[size_t(x)] = row[x] >> 24 == 255 ? height[size_t(x)] + 1 : 0;
        rising.clear();
        for (int x = 0; x <= w; ++x) {
            while (!rising.empty() && height[size_t(rising.back())] >= height[size_t(x)]) {
                const int tall = height[size_t(rising.back())];
                rising.pop_back();
                const int left = rising.empty() ? 0 : rising.back() + 1;
                if (int64_t(tall) * (x - left) > int64_t(best.w) * best.h)
                    best = {left, y - tall + 1, x - left, tall};
            }
            rising.push_back(x);
        }
    }
    return best;
}

// Where call i paints every pixel opaque whatever lies beneath, in target pixels: a lasting picture
// laid down unturned at its own size on whole pixels, untinted, over its opaque core.
PixelRect DrawList::covered_by(size_t i, const Surface& target) const {
    const auto* c = std::get_if<PictureCall>(&calls_[i]);
    if (!c || !opaque_ || c->part || c->frame < 0 || c->frame >= c->picture->frame_count()) return {};
    const DrawOptions& o = c->options;
    if (o.rotation != 0 || o.scale_x != 1 || o.scale_y != 1 || o.opacity < 1 ||
        !(o.tint == Rgba{255, 255, 255, 255}))
        return {};
    // Only a picture of some size can hide enough to be worth finding its opaque core.
    const Surface& s = c->picture->frames[size_t(c->frame)];
    if (int64_t(s.width()) * s.height() * 8 < int64_t(target.width()) * target.height()) return {};
    const double left = c->pos.x - c->picture->origin.x, top = c->pos.y - c->picture->origin.y;
    if (!(std::abs(left) < 1e6 && std::abs(top) < 1e6)) return {};
    if (std::abs(left - std::round(left)) >= 1e-6 || std::abs(top - std::round(top)) >= 1e-6) return {};
    const PixelRect core = opaque_(s);
    if (int64_t(core.w) * core.h * 16 < int64_t(target.width()) * target.height()) return {};  // hides little
    return intersect({int(std::round(left)) + core.x, int(std::round(top)) + core.y, core.w, core.h},
                     {0, 0, target.width(), target.height()});
}

namespace {

// a less b (b inside a) as up to four rectangles: the bands above and below b, and beside it.
std::array<PixelRect, 4> around_hole(const PixelRect& a, const PixelRect& b) {
    const int top = b.y - a.y, bottom = a.y + a.h - (b.y + b.h);
    return {{{a.x, a.y, a.w, top},
             {a.x, b.y + b.h, a.w, bottom},
             {a.x, b.y, b.x - a.x, b.h},
             {b.x + b.w, b.y, a.x + a.w - (b.x + b.w), b.h}}};
}

}  // namespace

// Draws the calls that reach an area, clipped to it. Under the opaque core of a later call nothing
// before that call can show, so there only it and what follows are drawn; the rest of the area is
// drawn the same way with the calls beneath it. `below` bounds the covering calls still to look at.
void DrawList::draw_area(Canvas& canvas, const PixelRect& area, size_t below, const Surface& target) {
    for (size_t j = below; j-- > 1;) {
        if (!overlap(reach_[j], area)) continue;
        const PixelRect hidden = intersect(area, covered_by(j, target));
        if (hidden.empty()) continue;
        canvas.set_clip(hidden);
        for (size_t i = j; i < calls_.size(); ++i)
            if (overlap(reach_[i], hidden)) draw_call(canvas, calls_[i], nullptr);
        for (const PixelRect& rest : around_hole(area, hidden))
            if (!rest.empty()) draw_area(canvas, rest, j, target);
        return;
    }
    canvas.set_clip(area);
    for (size_t i = 0; i < calls_.size(); ++i)
        if (overlap(reach_[i], area)) draw_call(canvas, calls_[i], nullptr);
}

std::vector<PixelRect> DrawList::draw_changes(Surface& target, const DrawList& before,
                                              const Painted& painted) {
    if (ended_ || before.ended_ || before.reach_.size() != before.calls_.size() ||
        !know_reach(before, target)) {
        draw(target);
        return changes_since(before, target, painted);
    }
    const std::vector<PixelRect> changes = changes_since(before, target, painted);
    Canvas canvas(target);
    for (const PixelRect& area : apart(changes)) draw_area(canvas, area, calls_.size(), target);
    return changes;
}

std::vector<PixelRect> DrawList::changes_since(const DrawList& before, const Surface& target,
                                               const Painted& painted) const {
    if (ended_ || before.ended_) return {{0, 0, target.width(), target.height()}};
    std::vector<PixelRect> out;
    auto note = [&](PixelRect r) {
        if (!r.empty()) out.push_back(r);
    };
    // A painted surface shows its paint where the call lays that part of it down.
    for (size_t i = 0; i < calls_.size() && !painted.empty(); ++i) {
        const auto* copy = std::get_if<CopyCall>(&calls_[i]);
        const auto* laid = std::get_if<SurfaceCall>(&calls_[i]);
        const auto* part = std::get_if<SurfacePartCall>(&calls_[i]);
        const void* source = copy ? copy->surface : laid ? laid->surface : part ? part->surface : nullptr;
        const auto it = source ? painted.find(source) : painted.end();
        if (it == painted.end()) continue;
        for (const PixelRect& r : it->second) {
            if (part) {  // a part: wherever the call reaches
                note(reach_[i]);
            } else if (laid) {  // where the call can land it, a pixel either way for its rounding
                const Vec2 at = laid->top_left;
                if (!(std::abs(at.x) < 1e9 && std::abs(at.y) < 1e9)) continue;
                note(intersect(reach_[i], {r.x + int(std::floor(at.x)) - 1, r.y + int(std::floor(at.y)) - 1,
                                           r.w + 2, r.h + 2}));
            } else {
                note(intersect(reach_[i], r));
            }
        }
    }
    const size_t n = calls_.size(), m = before.calls_.size();
    if (n == m) {
        for (size_t i = 0; i < n; ++i)
            if (!(calls_[i] == before.calls_[i])) note(before.reach_[i]), note(reach_[i]);
    } else {
        // The same calls at the start and at the end; everything between them changed.
        size_t head = 0, tail = 0;
        while (head < std::min(n, m) && calls_[head] == before.calls_[head]) ++head;
        while (tail < std::min(n, m) - head && calls_[n - 1 - tail] == before.calls_[m - 1 - tail]) ++tail;
        for (size_t i = head; i < m - tail; ++i) note(before.reach_[i]);
        for (size_t i = head; i < n - tail; ++i) note(reach_[i]);
    }
    if (out.size() > kMostRects) {
        PixelRect all;
        for (const PixelRect& r : out) all = unite(all, r);
        out = {all};
    }
    return out;
}

}  // namespace tunas
