// The software canvas: pixel arithmetic, shapes and pictures. Text lives in font.cpp, image files in
// image_file.cpp.
//
// Every shape works row by row. Hard-edged shapes work out, for each row of pixel centres, the run of
// centres that lies inside the shape and paint it with one colour; smooth shapes compute a coverage per
// pixel over the shape's bounding box. Every coordinate is checked for NaN and clamped before it becomes
// an integer, so wild input clips instead of overflowing.

#include "runtime/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "runtime/draw_list.h"

// SSE2 where the compiler offers it. TUNAS_PORTABLE_PIXELS builds the portable rows, which the browser
// runs, on the desktop too, so the tests can check them.
#if defined(__SSE2__) && !defined(TUNAS_PORTABLE_PIXELS)
#define TUNAS_SSE2
#include <emmintrin.h>
#endif

namespace tunas {

namespace {

constexpr uint32_t kLanes = 0x00ff00ffu;

// Rounded x * f / 255 on all four channels at once, f in 0..255.
inline Pixel scale255(Pixel p, uint32_t f) {
    uint32_t rb = (p & kLanes) * f + 0x00800080u;
    uint32_t ag = ((p >> 8) & kLanes) * f + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
    return rb | ag;
}

// Premultiplied source-over.
inline Pixel over(Pixel dst, Pixel src) {
    return src + scale255(dst, 255 - (src >> 24));
}

inline void put(Pixel& d, Pixel s) {
    const uint32_t a = s >> 24;
    if (a == 255) {
        d = s;
    } else if (a != 0) {
        d = over(d, s);
    }
}

// n copies of p: a short run written pixel by pixel, then copied on in blocks, which every library's
// memcpy does at full speed (a plain store loop is not vectorised at -O2).
void fill_pixels(Pixel* d, size_t n, Pixel p) {
    constexpr size_t kBlock = 256;
    const size_t first = std::min(n, kBlock);
    std::fill_n(d, first, p);
    for (size_t i = first; i < n; i += kBlock) std::memcpy(d + i, d, std::min(kBlock, n - i) * sizeof(Pixel));
}

// Clamps before converting, so NaN and huge values never reach an integer conversion.
inline int clamp_int(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;
    if (v > hi) return hi;
    return int(v);
}

bool finite(std::initializer_list<double> vs) {
    return std::all_of(vs.begin(), vs.end(), [](double v) { return std::isfinite(v); });
}

double clamp_opacity(double o) {
    return std::isnan(o) ? 0.0 : std::clamp(o, 0.0, 1.0);
}

// The premultiplied colour a shape paints with; 0 when nothing would show.
Pixel source(Rgba c, double opacity) {
    const auto a = uint8_t(std::lround(c.a * clamp_opacity(opacity)));
    return premultiply({c.r, c.g, c.b, a});
}

// The surface being painted and the part of it that may change: every shape and picture stays inside
// it. Where a pixel is painted never changes what it is painted with, so a part drawn alone comes out
// exactly as in a whole frame.
struct Target {
    Surface& s;
    int x0, y0, x1, y1;
    Pixel* row(int y) const { return s.data() + size_t(y) * size_t(s.width()); }
};

Target area(Surface& s, const std::optional<PixelRect>& clip) {
    if (!clip) return {s, 0, 0, s.width(), s.height()};
    const int x0 = std::clamp(clip->x, 0, s.width()), y0 = std::clamp(clip->y, 0, s.height());
    return {s, x0, y0, std::clamp(clip->x + clip->w, x0, s.width()),
            std::clamp(clip->y + clip->h, y0, s.height())};
}

// Rows whose centres lie in [top, bottom] (closed), clipped to the surface.
std::pair<int, int> rows_closed(double top, double bottom, const Target& t) {
    return {clamp_int(std::ceil(top - 0.5), t.y0, t.y1), clamp_int(std::floor(bottom - 0.5) + 1, t.y0, t.y1)};
}

// Pixel-centre test helpers: the first pixel whose centre is >= a, and one past the last whose centre is
// <= b (closed) or < b (open).
inline double first_at_or_after(double a) {
    return std::ceil(a - 0.5);
}
inline double past_closed(double b) {
    return std::floor(b - 0.5) + 1;
}
inline double past_open(double b) {
    return std::ceil(b - 0.5);
}

// Moves the ends of a run of pixel centres by one where rounding put them on the wrong side of an exact
// inside test.
template <class Inside>
std::pair<double, double> refine(double x0, double x1, Inside inside) {
    if (inside(x0 - 1))
        x0 -= 1;
    else if (x0 < x1 && !inside(x0))
        x0 += 1;
    if (inside(x1))
        x1 += 1;
    else if (x1 > x0 && !inside(x1 - 1))
        x1 -= 1;
    return {x0, x1};
}

// A linear condition lo <= kx * px + ky * py + m <= hi on a point p; convex shapes and picture
// footprints are intersections of two such bands.
struct Band {
    double kx, ky, m, lo, hi;
    bool holds(double px, double py) const {
        const double f = kx * px + ky * py + m;
        return f >= lo && f <= hi;
    }
    // The closed interval of px that satisfies the band on the row py.
    std::pair<double, double> solve(double py) const {
        const double m0 = ky * py + m;
        if (kx == 0) {
            return m0 >= lo && m0 <= hi ? std::pair{-HUGE_VAL, HUGE_VAL} : std::pair{HUGE_VAL, -HUGE_VAL};
        }
        const double a = (lo - m0) / kx;
        const double b = (hi - m0) / kx;
        return {std::min(a, b), std::max(a, b)};
    }
};

// The pixels of row y whose centres satisfy both bands: [first, past) as doubles.
std::pair<double, double> band_run(const Band& p, const Band& q, int y) {
    const double yc = y + 0.5;
    const auto [a0, a1] = p.solve(yc);
    const auto [b0, b1] = q.solve(yc);
    const double x0 = first_at_or_after(std::max(a0, b0));
    const double x1 = past_closed(std::min(a1, b1));
    if (!(x0 < x1)) return {0, 0};
    return refine(x0, x1, [&](double x) { return p.holds(x + 0.5, yc) && q.holds(x + 0.5, yc); });
}

struct Box {
    double x0, y0, x1, y1;
};

Box bounds(std::span<const Vec2> pts) {
    Box b{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (Vec2 p : pts)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

void fill_span(const Target& t, int y, double x0, double x1, Pixel src);

// No pixels known to be wholly covered.
struct NoInterior {
    std::pair<double, double> operator()(double) const { return {0, 0}; }
};

// Paints coverage(px, py) in 0..1 times colour(px, py) over the pixels of a box (smooth shapes).
// interior(py) may name a run of pixel indices [a, b) on the row of centre py that lies deep enough
// inside the shape to be wholly covered, in the one colour `flat`: it is filled as a span, which is what
// full coverage comes to there, and only the edges are worked out pixel by pixel.
template <class Coverage, class Colour, class Interior = NoInterior>
void paint_smooth(const Target& t, Box b, Coverage coverage, Colour colour, Interior interior = {},
                  Pixel flat = 0) {
    const int x0 = clamp_int(std::floor(b.x0), t.x0, t.x1);
    const int x1 = clamp_int(std::ceil(b.x1) + 1, t.x0, t.x1);
    const int y0 = clamp_int(std::floor(b.y0), t.y0, t.y1);
    const int y1 = clamp_int(std::ceil(b.y1) + 1, t.y0, t.y1);
    for (int y = y0; y < y1; ++y) {
        Pixel* row = t.row(y);
        const auto [fa, fb] = interior(y + 0.5);
        const int a = clamp_int(fa, x0, x1), e = std::max(a, clamp_int(fb, x0, x1));
        auto edge = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                const double cov = coverage(x + 0.5, y + 0.5);
                if (cov <= 0) continue;
                put(row[x],
                    scale255(colour(x + 0.5, y + 0.5), uint32_t(std::lround(std::min(cov, 1.0) * 255))));
            }
        };
        edge(x0, a);
        if (a < e) fill_span(t, y, a, e, flat);
        edge(e, x1);
    }
}

// The pixels of row centre py whose centres lie within `reach` of cx: [a, b) as doubles.
std::pair<double, double> within(double cx, double reach) {
    return {std::ceil(cx - reach - 0.5), std::floor(cx + reach - 0.5) + 1};
}

inline double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

// Straight colours mixed linearly, t in 0..1.
Rgba mix(Rgba a, Rgba b, double t) {
    auto m = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (q - p) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// Polygon edge crossings of the horizontal line y, with the winding direction of each edge; an edge
// counts when y lies in [its lower end, its upper end), so shared vertices are counted once.
void crossings(std::span<const Vec2> pts, double y, std::vector<std::pair<double, int>>& out) {
    out.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vec2 a = pts[i];
        const Vec2 b = pts[(i + 1) % pts.size()];
        if ((a.y <= y) == (b.y <= y)) continue;
        const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
        out.push_back({x, a.y < b.y ? 1 : -1});
    }
    std::sort(out.begin(), out.end());
}

// Calls run(x_from, x_to) for each interval of x inside the polygon (nonzero winding) on line y.
template <class Run>
void polygon_runs(std::span<const Vec2> pts, double y, std::vector<std::pair<double, int>>& scratch,
                  Run run) {
    crossings(pts, y, scratch);
    int winding = 0;
    for (size_t i = 0; i + 1 < scratch.size(); ++i) {
        winding += scratch[i].second;
        if (winding != 0) run(scratch[i].first, scratch[i + 1].first);
    }
}

// ---- Pictures ---------------------------------------------------------------------------------------

// Per-channel multipliers in 0..256 (256 leaves a channel unchanged) for tint and opacity.
struct Modulate {
    uint32_t r = 256, g = 256, b = 256, a = 256;
    bool identity() const { return (r & g & b & a) == 256; }
    Pixel apply(Pixel p) const {
        auto ch = [p](int shift, uint32_t f) { return (((p >> shift & 0xff) * f + 128) >> 8) << shift; };
        return ch(0, r) | ch(8, g) | ch(16, b) | ch(24, a);
    }
};

Modulate modulate(Rgba tint, double opacity) {
    const double k = tint.a / 255.0 * clamp_opacity(opacity);
    Modulate m;
    m.a = uint32_t(std::lround(256 * k));
    // Colour factors never exceed the alpha factor, so the result stays a valid premultiplied pixel.
    auto f = [&](uint8_t t) { return uint32_t(std::lround(m.a * (t / 255.0))); };
    m.r = f(tint.r);
    m.g = f(tint.g);
    m.b = f(tint.b);
    return m;
}

// ---- Rows of pixels ---------------------------------------------------------------------------------
//
// Pictures are drawn a row at a time: a row of source pixels is gathered (copied, mirrored or sampled),
// tinted, then composited onto the target. Each step has an SSE2 form, four pixels at a time in 16-bit
// lanes, and a portable form; both compute exactly the per-pixel formulas above (every intermediate
// fits in 16 bits), so the choice of path never shows in the pixels.

// 16-bit lanes of a pixel, for weighted sums of up to 256 x 255 per channel.
inline uint64_t widen(Pixel p) {
    uint64_t e = p;
    e = (e | e << 16) & 0x0000ffff0000ffffull;
    return (e | e << 8) & 0x00ff00ff00ff00ffull;
}
inline Pixel narrow(uint64_t e) {
    e &= 0x00ff00ff00ff00ffull;
    e = (e | e >> 8) & 0x0000ffff0000ffffull;
    return Pixel(e | e >> 16);
}
inline uint64_t lerp_lanes(uint64_t a, uint32_t wa, uint64_t b, uint32_t wb) {
    return ((a * wa + b * wb + 0x0080008000800080ull) >> 8) & 0x00ff00ff00ff00ffull;
}
inline Pixel lerp(Pixel a, uint32_t wa, Pixel b, uint32_t wb) {
    return narrow(lerp_lanes(widen(a), wa, widen(b), wb));
}

#ifdef TUNAS_SSE2
using V = __m128i;
inline V load(const Pixel* p) {
    return _mm_loadu_si128(reinterpret_cast<const V*>(p));
}
inline void store(Pixel* p, V v) {
    _mm_storeu_si128(reinterpret_cast<V*>(p), v);
}

struct Halves {
    V lo, hi;
};

// Four per-pixel factors (one in each 32-bit lane) spread over the channels of pixels 0-1 and 2-3.
inline Halves spread(V f) {
    f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    return {_mm_unpacklo_epi32(f, f), _mm_unpackhi_epi32(f, f)};
}

// (a * fa + b * fb + 128) >> 8 per channel, on pixels widened to 16-bit lanes.
inline V lerp16(V a, V fa, V b, V fb) {
    const V sum = _mm_add_epi16(_mm_mullo_epi16(a, fa), _mm_mullo_epi16(b, fb));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Four pixels blended per channel with four pairs of spread weights.
inline V lerp4(V a, Halves wa, V b, Halves wb) {
    const V z = _mm_setzero_si128();
    const V lo = lerp16(_mm_unpacklo_epi8(a, z), wa.lo, _mm_unpacklo_epi8(b, z), wb.lo);
    const V hi = lerp16(_mm_unpackhi_epi8(a, z), wa.hi, _mm_unpackhi_epi8(b, z), wb.hi);
    return _mm_packus_epi16(lo, hi);
}

// scale255 on four pixels, each with its own factor.
inline V scale255_4(V p, V f) {
    const V z = _mm_setzero_si128();
    const auto [f_lo, f_hi] = spread(f);
    auto half = [&](V c, V k) {
        const V t = _mm_add_epi16(_mm_mullo_epi16(c, k), _mm_set1_epi16(128));
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(p, z), f_lo), half(_mm_unpackhi_epi8(p, z), f_hi));
}
#endif

// One row of a hard-edged shape, [x0, x1) as pixel indices, in one colour.
void fill_span(const Target& t, int y, double x0, double x1, Pixel src) {
    const int a = clamp_int(x0, t.x0, t.x1);
    const int b = clamp_int(x1, t.x0, t.x1);
    if (a >= b) return;
    Pixel* row = t.row(y);
    if (src >> 24 == 255) {
        fill_pixels(row + a, size_t(b - a), src);
        return;
    }
    const uint32_t inv = 255 - (src >> 24);
    int x = a;
#ifdef TUNAS_SSE2
    const V s4 = _mm_set1_epi32(int(src)), inv4 = _mm_set1_epi32(int(inv));
    for (; x + 4 <= b; x += 4) store(row + x, _mm_add_epi32(s4, scale255_4(load(row + x), inv4)));
#endif
    for (; x < b; ++x) row[x] = src + scale255(row[x], inv);
}

// put() along a row. Runs of clear pixels are skipped and opaque ones copied four at a time.
void composite_row(Pixel* d, const Pixel* s, int n) {
    int i = 0;
#ifdef TUNAS_SSE2
    const V opaque = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        const V src = load(s + i);
        const V a = _mm_srli_epi32(src, 24);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, opaque)) == 0xffff) {
            store(d + i, src);
            continue;
        }
        const V clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        const V dst = load(d + i);
        // 32-bit adds, so a channel that overflows carries as the scalar formula's does.
        const V blended = _mm_add_epi32(src, scale255_4(dst, _mm_sub_epi32(opaque, a)));
        store(d + i, _mm_or_si128(_mm_and_si128(clear, dst), _mm_andnot_si128(clear, blended)));
    }
#else
    for (; i + 4 <= n; i += 4) {
        const Pixel all = s[i] & s[i + 1] & s[i + 2] & s[i + 3];
        const Pixel any = s[i] | s[i + 1] | s[i + 2] | s[i + 3];
        if (all >> 24 == 255) {
            std::memcpy(d + i, s + i, 4 * sizeof(Pixel));
        } else if (any >> 24 != 0) {
            for (int k = i; k < i + 4; ++k) put(d[k], s[k]);
        }
    }
#endif
    for (; i < n; ++i) put(d[i], s[i]);
}

// Modulate::apply along a row, in place.
void modulate_row(Pixel* p, int n, const Modulate& m) {
    int i = 0;
#ifdef TUNAS_SSE2
    const V f = _mm_setr_epi16(short(m.r), short(m.g), short(m.b), short(m.a), short(m.r), short(m.g),
                               short(m.b), short(m.a));
    const V z = _mm_setzero_si128();
    const V zero_f = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const V v = load(p + i);
        const V lo = lerp16(_mm_unpacklo_epi8(v, z), f, z, zero_f);
        const V hi = lerp16(_mm_unpackhi_epi8(v, z), f, z, zero_f);
        store(p + i, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) p[i] = m.apply(p[i]);
}

// One axis of a bilinear tap: two texel indices clamped into the region and their weights (0..256);
// a texel outside the region gets weight 0, so the picture's edges fade out.
struct Tap {
    int i0, i1;
    uint32_t w0, w1;
};

// Floor and round-half-up by integer conversion: exact, and far cheaper than the library calls in the
// per-pixel paths. Sampled coordinates lie near the picture; anything wild takes the library.
inline double floor_of(double u) {
    if (!(std::abs(u) < 1e15)) return std::floor(u);
    const double t = double(int64_t(u));
    return t > u ? t - 1 : t;
}
inline uint32_t round_fraction(double v) {  // v in [0, 256]: the same as std::lround
    const auto k = uint32_t(v);
    return k + (v - double(k) >= 0.5 ? 1 : 0);
}

Tap tap(double u, int n) {
    const double f = floor_of(u);
    const int i = clamp_int(f, -2, n + 1);
    const uint32_t w1 = std::isfinite(u) ? round_fraction((u - f) * 256) : 0;
    const uint32_t w0 = 256 - w1;
    return {std::clamp(i, 0, n - 1), std::clamp(i + 1, 0, n - 1), (i >= 0 && i < n) ? w0 : 0,
            (i + 1 >= 0 && i + 1 < n) ? w1 : 0};
}

// tap() where both texels lie inside the region, as over most of a picture: the same taps without the
// clamping and the library floor.
inline bool inner_tap(double u, int n, Tap& out) {
    if (!(u >= 0 && u < n - 1)) return false;
    const int i = int(u);
    const uint32_t w1 = round_fraction((u - double(i)) * 256);
    out = {i, i + 1, 256 - w1, w1};
    return true;
}

inline Pixel sample(const Pixel* r0, const Pixel* r1, const Tap& tx, const Tap& ty) {
    const uint64_t top = lerp_lanes(widen(r0[tx.i0]), tx.w0, widen(r0[tx.i1]), tx.w1);
    const uint64_t bottom = lerp_lanes(widen(r1[tx.i0]), tx.w0, widen(r1[tx.i1]), tx.w1);
    return narrow(lerp_lanes(top, ty.w0, bottom, ty.w1));
}

// The vertical half of sample(): two filtered rows mixed with one pair of weights.
void mix_rows(Pixel* out, const Pixel* a, const Pixel* b, int n, uint32_t wa, uint32_t wb) {
    int i = 0;
#ifdef TUNAS_SSE2
    const Halves va = spread(_mm_set1_epi32(int(wa)));
    const Halves vb = spread(_mm_set1_epi32(int(wb)));
    for (; i + 4 <= n; i += 4) store(out + i, lerp4(load(a + i), va, load(b + i), vb));
#endif
    for (; i < n; ++i) out[i] = lerp(a[i], wa, b[i], wb);
}

// The horizontal half of sample(): one source row filtered through the column taps.
void filter_taps(Pixel* out, const Pixel* in, const Tap* cols, int n) {
    int i = 0;
#ifdef TUNAS_SSE2
    for (; i + 4 <= n; i += 4) {
        const Tap* c = cols + i;
        const V a = _mm_setr_epi32(int(in[c[0].i0]), int(in[c[1].i0]), int(in[c[2].i0]), int(in[c[3].i0]));
        const V b = _mm_setr_epi32(int(in[c[0].i1]), int(in[c[1].i1]), int(in[c[2].i1]), int(in[c[3].i1]));
        const V wa = _mm_setr_epi32(int(c[0].w0), int(c[1].w0), int(c[2].w0), int(c[3].w0));
        const V wb = _mm_setr_epi32(int(c[0].w1), int(c[1].w1), int(c[2].w1), int(c[3].w1));
        store(out + i, lerp4(a, spread(wa), b, spread(wb)));
    }
#endif
    for (; i < n; ++i) out[i] = lerp(in[cols[i].i0], cols[i].w0, in[cols[i].i1], cols[i].w1);
}

// Columns [first, past) whose taps step one texel at a time with the same weights, as across a picture
// drawn at its natural width: filtered there with plain loads instead of gathers.
struct SteadyRun {
    int first = 0, past = 0;
};

SteadyRun steady_run(const std::vector<Tap>& cols) {
    auto follows = [&](size_t k) {
        const Tap &a = cols[k - 1], &b = cols[k];
        return b.i0 == a.i0 + 1 && b.i1 == b.i0 + 1 && a.i1 == a.i0 + 1 && b.w0 == a.w0 && b.w1 == a.w1;
    };
    SteadyRun best;
    for (size_t k = 1, start = 0; k <= cols.size(); ++k) {
        if (k < cols.size() && follows(k)) continue;
        if (int(k - start) > best.past - best.first && k - start > 1) best = {int(start), int(k)};
        start = k;
    }
    return best;
}

void filter_row(Pixel* out, const Pixel* in, const Tap* cols, int n, SteadyRun run) {
    filter_taps(out, in, cols, run.first);
    if (run.past > run.first) {
        const Tap& t = cols[run.first];
        mix_rows(out + run.first, in + t.i0, in + t.i0 + 1, run.past - run.first, t.w0, t.w1);
    }
    filter_taps(out + run.past, in, cols + run.past, n - run.past);
}

// The part of a surface being drawn, in its pixels.
struct Region {
    const Surface* s;
    int x, y, w, h;
    const Pixel* row(int j) const { return s->data() + size_t(y + j) * size_t(s->width()) + size_t(x); }
};

// 1:1 copy with optional mirroring; dst (dx, dy) receives region pixel (i, j) where i = ox + sx * dx.
void blit(const Target& t, const Region& src, int left, int top, bool mirror_x, bool mirror_y,
          const Modulate& m) {
    // Screen columns covered: [left, left + w) in either orientation.
    const int x0 = std::max(left, t.x0);
    const int x1 = std::min<long long>(left + (long long)src.w, t.x1);
    const int y0 = std::max(top, t.y0);
    const int y1 = std::min<long long>(top + (long long)src.h, t.y1);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;
    const bool plain = m.identity();
    std::vector<Pixel> line(plain && !mirror_x ? 0 : size_t(n));
    for (int y = y0; y < y1; ++y) {
        const int j = mirror_y ? src.h - 1 - (y - top) : y - top;
        const Pixel* in = src.row(j);
        Pixel* out = t.row(y) + x0;
        if (line.empty()) {
            composite_row(out, in + (x0 - left), n);
            continue;
        }
        for (int x = x0; x < x1; ++x) line[size_t(x - x0)] = in[mirror_x ? src.w - 1 - (x - left) : x - left];
        if (!plain) modulate_row(line.data(), n, m);
        composite_row(out, line.data(), n);
    }
}

// Screen point -> region pixel coordinates: local = (ax * X + bx * Y + cx, ay * X + by * Y + cy).
struct Inverse {
    double ax, bx, cx, ay, by, cy;
};

// Source rows filtered through the column taps, the last two kept: consecutive screen rows mostly
// sample the same pair of source rows, and each is filtered once.
class FilteredRows {
  public:
    FilteredRows(const Region& src, const std::vector<Tap>& cols)
        : src_(src), cols_(cols.data()), n_(int(cols.size())), run_(steady_run(cols)), px_(2 * cols.size()) {}

    const Pixel* row(int j, int keep) {
        for (int k = 0; k < 2; ++k) {
            if (held_[k] == j) return slot(k);
        }
        const int k = held_[0] == keep ? 1 : 0;
        held_[k] = j;
        filter_row(slot(k), src_.row(j), cols_, n_, run_);
        return slot(k);
    }

  private:
    Pixel* slot(int k) { return px_.data() + size_t(k) * size_t(n_); }
    Region src_;
    const Tap* cols_;
    int n_;
    SteadyRun run_;
    std::vector<Pixel> px_;
    std::array<int, 2> held_{-1, -1};
};

// No rotation: the source column depends on the screen column only, so the taps are worked out once.
void draw_scaled(const Target& t, const Region& src, const Inverse& inv, const Band& bu, const Band& bv,
                 int y0, int y1, const Modulate& m) {
    const auto [u0, u1] = bu.solve(0);
    const auto [a, b] =
        refine(first_at_or_after(u0), past_closed(u1), [&](double x) { return bu.holds(x + 0.5, 0); });
    const int x0 = clamp_int(a, t.x0, t.x1);
    const int x1 = clamp_int(b, t.x0, t.x1);
    if (x0 >= x1) return;
    const int n = x1 - x0;
    std::vector<Tap> cols(static_cast<size_t>(n));
    for (int x = x0; x < x1; ++x) cols[size_t(x - x0)] = tap(inv.ax * (x + 0.5) + inv.cx - 0.5, src.w);
    FilteredRows rows(src, cols);
    std::vector<Pixel> line(static_cast<size_t>(n));
    const bool plain = m.identity();
    for (int y = y0; y < y1; ++y) {
        if (!bv.holds(0, y + 0.5)) continue;
        const Tap ty = tap(inv.by * (y + 0.5) + inv.cy - 0.5, src.h);
        const Pixel* r0 = rows.row(ty.i0, ty.i1);
        const Pixel* r1 = rows.row(ty.i1, ty.i0);
        mix_rows(line.data(), r0, r1, n, ty.w0, ty.w1);
        if (!plain) modulate_row(line.data(), n, m);
        composite_row(t.row(y) + x0, line.data(), n);
    }
}

// The part of a region that is not clear, [x0, x1) by [y0, y1); empty when the whole region is clear.
// Only the clear margins are read.
struct Painted {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

Painted painted(const Region& src) {
    auto clear_row = [&](int j) {
        const Pixel* r = src.row(j);
        return std::all_of(r, r + src.w, [](Pixel p) { return p == 0; });
    };
    Painted p{src.w, 0, 0, src.h};
    while (p.y0 < p.y1 && clear_row(p.y0)) ++p.y0;
    while (p.y1 > p.y0 && clear_row(p.y1 - 1)) --p.y1;
    for (int j = p.y0; j < p.y1; ++j) {
        const Pixel* r = src.row(j);
        int a = 0;
        while (a < p.x0 && r[a] == 0) ++a;
        p.x0 = a;
        int b = src.w;
        while (b > p.x1 && r[b - 1] == 0) --b;
        p.x1 = b;
    }
    return p;
}

// The sampled pixel of a turned or mirrored picture at the pixel centre (xc, yc); 0 where it is clear.
inline Pixel turned_sample(const Region& src, const Inverse& inv, double xc, double yc) {
    const double u = inv.ax * xc + inv.bx * yc + inv.cx - 0.5;
    const double v = inv.ay * xc + inv.by * yc + inv.cy - 0.5;
    Tap tx, ty;
    const bool inner = inner_tap(u, src.w, tx) && inner_tap(v, src.h, ty);
    if (!inner) tx = tap(u, src.w), ty = tap(v, src.h);
    const Pixel* r0 = src.row(ty.i0);
    const Pixel* r1 = src.row(ty.i1);
    // Four equal texels with full weights mix to themselves: clear corners and flat colour.
    const Pixel a = r0[tx.i0];
    const bool flat = inner && a == r0[tx.i1] && a == r1[tx.i0] && a == r1[tx.i1];
    return flat ? a : sample(r0, r1, tx, ty);
}

#ifdef TUNAS_SSE2
// turned_sample() for the four pixels from x on row centre yc, when all their taps lie inside the
// region, as over most of a picture: the coordinates two at a time in the same double arithmetic, each
// pixel's two texel pairs loaded whole, and sample()'s mix four pixels at a time. False at an edge.
inline bool turned_sample4(const Region& src, const Inverse& inv, int x, double yc, Pixel* out) {
    const __m128d half = _mm_set1_pd(0.5), zero = _mm_setzero_pd();
    const __m128d x01 = _mm_setr_pd(x + 0.5, x + 1.5), x23 = _mm_setr_pd(x + 2.5, x + 3.5);
    const __m128d ax = _mm_set1_pd(inv.ax), ay = _mm_set1_pd(inv.ay);
    const __m128d bu = _mm_set1_pd(inv.bx * yc), bv = _mm_set1_pd(inv.by * yc);
    const __m128d cu = _mm_set1_pd(inv.cx), cv = _mm_set1_pd(inv.cy);
    auto coord = [&](__m128d k, __m128d xs, __m128d b, __m128d c) {
        return _mm_sub_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(k, xs), b), c), half);
    };
    const __m128d u01 = coord(ax, x01, bu, cu), u23 = coord(ax, x23, bu, cu);
    const __m128d v01 = coord(ay, x01, bv, cv), v23 = coord(ay, x23, bv, cv);
    const __m128d umax = _mm_set1_pd(double(src.w - 1)), vmax = _mm_set1_pd(double(src.h - 1));
    auto inside = [&](__m128d c, __m128d hi) {
        return _mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(c, zero), _mm_cmplt_pd(c, hi))) == 3;
    };
    if (!(inside(u01, umax) && inside(u23, umax) && inside(v01, vmax) && inside(v23, vmax))) return false;
    // inner_tap(): the whole texel and round_fraction() of its fraction, in four 32-bit lanes.
    const __m128d k256 = _mm_set1_pd(256);
    auto whole_and_weight = [&](__m128d c01, __m128d c23, V& whole, V& weight) {
        const V i01 = _mm_cvttpd_epi32(c01), i23 = _mm_cvttpd_epi32(c23);
        const __m128d f01 = _mm_mul_pd(_mm_sub_pd(c01, _mm_cvtepi32_pd(i01)), k256);
        const __m128d f23 = _mm_mul_pd(_mm_sub_pd(c23, _mm_cvtepi32_pd(i23)), k256);
        const V k01 = _mm_cvttpd_epi32(f01), k23 = _mm_cvttpd_epi32(f23);
        const V up01 =
            _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(_mm_sub_pd(f01, _mm_cvtepi32_pd(k01)), half)),
                              _MM_SHUFFLE(3, 3, 2, 0));
        const V up23 =
            _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(_mm_sub_pd(f23, _mm_cvtepi32_pd(k23)), half)),
                              _MM_SHUFFLE(3, 3, 2, 0));
        whole = _mm_unpacklo_epi64(i01, i23);
        weight = _mm_sub_epi32(_mm_unpacklo_epi64(k01, k23), _mm_unpacklo_epi64(up01, up23));
    };
    V iu, wu1, iv, wv1;
    whole_and_weight(u01, u23, iu, wu1);
    whole_and_weight(v01, v23, iv, wv1);
    alignas(16) int32_t col[4], row[4];
    _mm_store_si128(reinterpret_cast<V*>(col), iu);
    _mm_store_si128(reinterpret_cast<V*>(row), iv);
    const size_t stride = size_t(src.s->width());
    V top[4], bottom[4];
    for (int k = 0; k < 4; ++k) {
        const Pixel* r0 = src.row(row[k]) + col[k];
        top[k] = _mm_loadl_epi64(reinterpret_cast<const V*>(r0));
        bottom[k] = _mm_loadl_epi64(reinterpret_cast<const V*>(r0 + stride));
    }
    // Texel pairs (left, right) of pixels 0..3 into the four left texels and the four right ones.
    auto lefts_rights = [](const V* pairs, V& left, V& right) {
        const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[0], pairs[1]));
        const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pairs[2], pairs[3]));
        left = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        right = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    };
    V tl, tr, bl, br;
    lefts_rights(top, tl, tr);
    lefts_rights(bottom, bl, br);
    const V full = _mm_set1_epi32(256);
    const Halves wu0 = spread(_mm_sub_epi32(full, wu1)), wu = spread(wu1);
    const Halves wv0 = spread(_mm_sub_epi32(full, wv1)), wv = spread(wv1);
    store(out, lerp4(lerp4(tl, wu0, tr, wu), wv0, lerp4(bl, wu0, br, wu), wv));
    return true;
}
#endif

void draw_general(const Target& t, const Region& src, const Inverse& inv, Band bu, Band bv, int y0, int y1,
                  const Modulate& m) {
    // A pixel whose taps reach only clear texels draws nothing, so the footprint shrinks to the painted
    // texels (with a texel to spare for rounding): a turned picture's clear corners cost nothing.
    const Painted p = painted(src);
    if (p.empty()) return;
    bu.lo = std::max(bu.lo, p.x0 - 1.5), bu.hi = std::min(bu.hi, p.x1 + 1.5);
    bv.lo = std::max(bv.lo, p.y0 - 1.5), bv.hi = std::min(bv.hi, p.y1 + 1.5);
    // Each row is sampled into a line, then tinted and composited as the other paths do.
    std::vector<Pixel> line(size_t(std::max(t.x1 - t.x0, 0)) + 4);
    for (int y = y0; y < y1; ++y) {
        const auto [fx0, fx1] = band_run(bu, bv, y);
        const int x0 = clamp_int(fx0, t.x0, t.x1);
        const int x1 = clamp_int(fx1, t.x0, t.x1);
        if (x0 >= x1) continue;
        const double yc = y + 0.5;
        int x = x0;
#ifdef TUNAS_SSE2
        for (; x + 4 <= x1; x += 4) {
            Pixel* four = line.data() + (x - x0);
            if (turned_sample4(src, inv, x, yc, four)) continue;
            for (int k = 0; k < 4; ++k) four[k] = turned_sample(src, inv, x + k + 0.5, yc);
        }
#endif
        for (; x < x1; ++x) line[size_t(x - x0)] = turned_sample(src, inv, x + 0.5, yc);
        if (!m.identity()) modulate_row(line.data(), x1 - x0, m);
        composite_row(t.row(y) + x0, line.data(), x1 - x0);
    }
}

// Cosine and sine of an angle in degrees, exact at multiples of 90.
std::pair<double, double> cos_sin(double degrees) {
    const double r = std::fmod(degrees, 360.0);
    static constexpr std::array<std::pair<double, double>, 4> quarter{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    if (std::fmod(r, 90.0) == 0) return quarter[size_t((int(r / 90) + 4) % 4)];
    const double rad = r * (3.14159265358979323846 / 180);
    return {std::cos(rad), std::sin(rad)};
}

bool near_whole(double v) {
    return std::abs(v - std::round(v)) < 1e-6;
}

// Draws a region of a surface so that region point `origin` lands on pos, scaled and rotated about it.
void draw_region(const Target& t, const Region& src, Vec2 origin, Vec2 pos, const DrawOptions& o) {
    if (src.w <= 0 || src.h <= 0) return;
    if (!finite({origin.x, origin.y, pos.x, pos.y, o.scale_x, o.scale_y, o.rotation})) return;
    if (o.scale_x == 0 || o.scale_y == 0) return;
    const Modulate m = modulate(o.tint, o.opacity);
    if (m.a == 0) return;
    // A picture drawn into itself reads from a copy.
    if (src.s == &t.s) {
        const Surface copy = *src.s;
        draw_region(t, Region{&copy, src.x, src.y, src.w, src.h}, origin, pos, o);
        return;
    }
    // Plain locals: the corner lambda below captures them (clang 14 cannot capture structured bindings).
    const std::pair<double, double> turn = cos_sin(o.rotation);
    const double c = turn.first, s = turn.second;
    const double sx = o.scale_x;
    const double sy = o.scale_y;
    const double left = pos.x - origin.x * sx;
    const double top = pos.y - origin.y * sy;
    if (s == 0 && c == 1 && std::abs(sx) == 1 && std::abs(sy) == 1 && near_whole(left) && near_whole(top)) {
        // Whole-pixel placement at natural size: texels map straight onto pixels.
        const double l = sx > 0 ? left : left - src.w;
        const double tp = sy > 0 ? top : top - src.h;
        blit(t, src, clamp_int(std::round(l), -(1 << 30), 1 << 30),
             clamp_int(std::round(tp), -(1 << 30), 1 << 30), sx < 0, sy < 0, m);
        return;
    }
    // local = R(-rotation) (p - pos) / scale + origin, with R anticlockwise as seen on a y-down screen.
    const Inverse inv{c / sx, -s / sx, origin.x - (c * pos.x - s * pos.y) / sx,
                      s / sy, c / sy,  origin.y - (s * pos.x + c * pos.y) / sy};
    // The footprint: where bilinear sampling can reach a texel.
    const Band bu{inv.ax, inv.bx, inv.cx, -0.5, src.w + 0.5};
    const Band bv{inv.ay, inv.by, inv.cy, -0.5, src.h + 0.5};
    auto corner = [&](double lx, double ly) {
        const double qx = (lx - origin.x) * sx;
        const double qy = (ly - origin.y) * sy;
        return Vec2{pos.x + c * qx + s * qy, pos.y - s * qx + c * qy};
    };
    const std::array<Vec2, 4> corners{corner(-0.5, -0.5), corner(src.w + 0.5, -0.5),
                                      corner(-0.5, src.h + 0.5), corner(src.w + 0.5, src.h + 0.5)};
    const Box b = bounds(corners);
    const auto [y0, y1] = rows_closed(b.y0, b.y1, t);
    if (s == 0) {
        draw_scaled(t, src, inv, bu, bv, y0, y1, m);
    } else {
        draw_general(t, src, inv, bu, bv, y0, y1, m);
    }
}

}  // namespace

// ---- Pixels and surfaces ------------------------------------------------------------------------------

Pixel premultiply(Rgba c) {
    auto ch = [a = uint32_t(c.a)](uint8_t v) { return (uint32_t(v) * a + 127) / 255; };
    return ch(c.r) | ch(c.g) << 8 | ch(c.b) << 16 | uint32_t(c.a) << 24;
}

Rgba unpremultiply(Pixel p) {
    const uint32_t a = p >> 24;
    if (a == 0) return {0, 0, 0, 0};
    auto ch = [a](uint32_t v) { return uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a)); };
    return {ch(p & 0xff), ch(p >> 8 & 0xff), ch(p >> 16 & 0xff), uint8_t(a)};
}

Surface::Surface(int width, int height, Pixel fill)
    : w_(std::max(width, 0)), h_(std::max(height, 0)), px_(size_t(w_) * size_t(h_), fill) {}

Surface::Surface(int width, int height, Unfilled)
    : w_(std::max(width, 0)), h_(std::max(height, 0)), px_(size_t(w_) * size_t(h_)) {}

Rgba Surface::colour_at(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return {0, 0, 0, 0};
    return unpremultiply(at(x, y));
}

void Surface::fill(Pixel p) {
    fill_pixels(px_.data(), px_.size(), p);
}

Picture Picture::single(Surface s, Vec2 origin) {
    Picture p;
    p.frames.push_back(std::move(s));
    p.origin = origin;
    return p;
}

Picture Picture::centred(Surface s) {
    const Vec2 o{s.width() / 2.0, s.height() / 2.0};
    return single(std::move(s), o);
}

// ---- Canvas -----------------------------------------------------------------------------------------

void Canvas::clear(Rgba c) {
    if (listed(DrawList::Clear{c})) return;
    if (!clip_) return target_->fill(premultiply(c));
    const Target t = area(*target_, clip_);
    for (int y = t.y0; y < t.y1; ++y) fill_pixels(t.row(y) + t.x0, size_t(t.x1 - t.x0), premultiply(c));
}

void Canvas::draw_picture(const Picture& p, int frame, Vec2 pos, const DrawOptions& o) {
    if (listed(DrawList::PictureCall{&p, frame, std::nullopt, pos, o})) return;
    if (frame < 0 || frame >= p.frame_count()) return;
    const Surface& s = p.frames[size_t(frame)];
    draw_region(area(*target_, clip_), Region{&s, 0, 0, s.width(), s.height()}, p.origin, pos, o);
}

// The part is rounded to whole picture pixels and clipped to the frame; rotation turns it about its
// top-left corner.
void Canvas::draw_picture_part(const Picture& p, int frame, Rect part, Vec2 pos, const DrawOptions& o) {
    if (listed(DrawList::PictureCall{&p, frame, part, pos, o})) return;
    if (frame < 0 || frame >= p.frame_count() || !finite({part.x, part.y, part.w, part.h})) return;
    const Surface& s = p.frames[size_t(frame)];
    const int x0 = clamp_int(std::round(part.x), 0, s.width());
    const int y0 = clamp_int(std::round(part.y), 0, s.height());
    const int x1 = clamp_int(std::round(part.x + part.w), 0, s.width());
    const int y1 = clamp_int(std::round(part.y + part.h), 0, s.height());
    if (x0 >= x1 || y0 >= y1) return;
    // Where the part starts inside the frame after clipping, relative to the part's own corner.
    const Vec2 origin{std::round(part.x) - x0, std::round(part.y) - y0};
    draw_region(area(*target_, clip_), Region{&s, x0, y0, x1 - x0, y1 - y0}, origin, pos, o);
}

void Canvas::draw_surface(const Surface& s, Vec2 top_left, double opacity) {
    if (listed(DrawList::SurfaceCall{&s, top_left, opacity})) return;
    if (s.empty() || !finite({top_left.x, top_left.y})) return;
    const Modulate m = modulate({255, 255, 255, 255}, opacity);
    if (m.a == 0) return;
    if (&s == target_) {
        const Surface copy = s;
        draw_surface(copy, top_left, opacity);
        return;
    }
    const int x = clamp_int(std::round(top_left.x), -(1 << 30), 1 << 30);
    const int y = clamp_int(std::round(top_left.y), -(1 << 30), 1 << 30);
    blit(area(*target_, clip_), Region{&s, 0, 0, s.width(), s.height()}, x, y, false, false, m);
}

void Canvas::draw_surface_part(const Surface& s, Rect part, Vec2 top_left) {
    if (listed(DrawList::SurfacePartCall{&s, part, top_left})) return;
    if (s.empty() || &s == target_ || !finite({part.x, part.y, part.w, part.h, top_left.x, top_left.y}))
        return;
    const int x0 = clamp_int(std::round(part.x), 0, s.width());
    const int y0 = clamp_int(std::round(part.y), 0, s.height());
    const int x1 = clamp_int(std::round(part.x + part.w), 0, s.width());
    const int y1 = clamp_int(std::round(part.y + part.h), 0, s.height());
    if (x0 >= x1 || y0 >= y1) return;
    const int x = clamp_int(std::round(top_left.x), -(1 << 30), 1 << 30);
    const int y = clamp_int(std::round(top_left.y), -(1 << 30), 1 << 30);
    blit(area(*target_, clip_), Region{&s, x0, y0, x1 - x0, y1 - y0}, x, y, false, false,
         modulate({255, 255, 255, 255}, 1));
}

void Canvas::copy_surface(const Surface& s) {
    if (listed(DrawList::CopyCall{&s})) return;
    const Target t = area(*target_, clip_);
    if (&s == &t.s) return;
    const int x1 = std::min(s.width(), t.x1), y1 = std::min(s.height(), t.y1);
    if (x1 <= t.x0) return;
    for (int y = t.y0; y < y1; ++y)
        std::memcpy(t.row(y) + t.x0, s.data() + size_t(y) * size_t(s.width()) + size_t(t.x0),
                    size_t(x1 - t.x0) * sizeof(Pixel));
}

void Canvas::draw_mask(std::span<const uint8_t> mask, int width, int height, int x, int y, Rgba c,
                       double opacity) {
    if (record_ && listed(DrawList::MaskCall{{mask.begin(), mask.end()}, width, height, x, y, c, opacity}))
        return;
    if (width <= 0 || height <= 0 || mask.size() / size_t(width) < size_t(height)) return;
    const Pixel src = source(c, opacity);
    if (!src) return;
    const Target t = area(*target_, clip_);
    const int x0 = std::max(x, t.x0);
    const int x1 = int(std::min<long long>((long long)x + width, t.x1));
    const int y0 = std::max(y, t.y0);
    const int y1 = int(std::min<long long>((long long)y + height, t.y1));
    if (touched_ && x0 < x1 && y0 < y1) *touched_ = unite(*touched_, {x0, y0, x1 - x0, y1 - y0});
    for (int row = y0; row < y1; ++row) {
        const uint8_t* cov = mask.data() + size_t(row - y) * size_t(width) + size_t(x0 - x);
        Pixel* out = t.row(row) + x0;
        for (int i = 0; i < x1 - x0; ++i) {
            if (cov[i]) put(out[i], scale255(src, cov[i]));
        }
    }
}

void Canvas::fill_rect(Rect r, Rgba c, double opacity) {
    if (listed(DrawList::ShapeCall{DrawList::Shape::rect, {r.x, r.y}, {r.w, r.h}, 0, c, c, opacity, smooth_}))
        return;
    if (!finite({r.x, r.y, r.w, r.h}) || r.w <= 0 || r.h <= 0) return;
    const Pixel src = source(c, opacity);
    if (!src) return;
    const Target t = area(*target_, clip_);
    if (smooth_) {
        auto overlap = [](double a0, double a1, double p) {
            return clamp01(std::min(a1, p + 0.5) - std::max(a0, p - 0.5));
        };
        // A pixel a whole pixel inside every edge is covered wholly.
        auto interior = [&](double py) {
            if (!(py - 1.5 >= r.y && py + 1.5 <= r.y + r.h)) return std::pair{0.0, 0.0};
            return std::pair{std::ceil(r.x) + 1, std::floor(r.x + r.w) - 1};
        };
        paint_smooth(
            t, {r.x - 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1},
            [&](double px, double py) { return overlap(r.x, r.x + r.w, px) * overlap(r.y, r.y + r.h, py); },
            [src](double, double) { return src; }, interior, src);
        return;
    }
    const int y0 = clamp_int(first_at_or_after(r.y), t.y0, t.y1);
    const int y1 = clamp_int(past_open(r.y + r.h), t.y0, t.y1);
    for (int y = y0; y < y1; ++y) fill_span(t, y, first_at_or_after(r.x), past_open(r.x + r.w), src);
}

void Canvas::fill_round_rect(Rect r, double radius, Rgba c, double opacity) {
    if (listed(DrawList::ShapeCall{
            DrawList::Shape::round_rect, {r.x, r.y}, {r.w, r.h}, radius, c, c, opacity, smooth_}))
        return;
    if (!finite({r.x, r.y, r.w, r.h, radius}) || r.w <= 0 || r.h <= 0) return;
    const Pixel src = source(c, opacity);
    if (!src) return;
    const double rad = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    const Target t = area(*target_, clip_);
    const double cx = r.x + r.w / 2;
    const double cy = r.y + r.h / 2;
    const double hx = r.w / 2 - rad;  // half extents of the inner rectangle whose corners are the centres
    const double hy = r.h / 2 - rad;
    if (smooth_) {
        paint_smooth(
            t, {r.x - 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1},
            [&](double px, double py) {
                const double qx = std::abs(px - cx) - hx;
                const double qy = std::abs(py - cy) - hy;
                const double d =
                    std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - rad;
                return clamp01(0.5 - d);
            },
            [src](double, double) { return src; },
            [&](double py) {
                // Deep inside: at least 1.5 from the edge, where the distance above is -1.5 or less.
                const double e = rad - 1.5, ay = std::abs(py - cy) - hy;
                if (ay > e) return std::pair{0.0, 0.0};
                return within(cx, hx + (ay > 0 ? std::sqrt(e * e - ay * ay) : e));
            },
            src);
        return;
    }
    const int y0 = clamp_int(first_at_or_after(r.y), t.y0, t.y1);
    const int y1 = clamp_int(past_open(r.y + r.h), t.y0, t.y1);
    for (int y = y0; y < y1; ++y) {
        // Distance of the row from the band between the corner centres; the corner disc narrows it.
        const double dy = std::max(std::abs(y + 0.5 - cy) - hy, 0.0);
        const double h2 = rad * rad - dy * dy;
        if (h2 < 0) continue;
        const double reach = hx + std::sqrt(h2);
        fill_span(t, y, first_at_or_after(cx - reach), past_open(cx + reach), src);
    }
}

void Canvas::fill_disc(Vec2 centre, double radius, Rgba c, double opacity) {
    fill_disc_shaded(centre, radius, c, c, opacity);
}

void Canvas::fill_disc_shaded(Vec2 centre, double radius, Rgba inner, Rgba outer, double opacity) {
    if (listed(
            DrawList::ShapeCall{DrawList::Shape::disc, centre, {}, radius, inner, outer, opacity, smooth_}))
        return;
    if (!finite({centre.x, centre.y, radius}) || radius < 0) return;
    const double op = clamp_opacity(opacity);
    const bool plain = inner == outer;
    const Pixel flat = source(inner, op);
    if (plain && !flat) return;
    auto colour = [&](double px, double py) {
        if (plain || radius == 0) return flat;
        return source(mix(inner, outer, std::min(std::hypot(px - centre.x, py - centre.y) / radius, 1.0)),
                      op);
    };
    const Target t = area(*target_, clip_);
    const double r2 = radius * radius;
    if (smooth_) {
        const double small = std::min(1.0, 3.14159265358979323846 * r2);  // a dot smaller than a pixel
        // A plain disc is wholly covered at 1.5 or more inside its edge.
        auto interior = [&](double py) {
            const double e = radius - 1.5, dy = py - centre.y;
            if (!plain || small < 1 || e < 0 || std::abs(dy) > e) return std::pair{0.0, 0.0};
            return within(centre.x, std::sqrt(e * e - dy * dy));
        };
        paint_smooth(
            t, {centre.x - radius - 1, centre.y - radius - 1, centre.x + radius + 1, centre.y + radius + 1},
            [&](double px, double py) {
                return std::min(small, radius + 0.5 - std::hypot(px - centre.x, py - centre.y));
            },
            colour, interior, flat);
        return;
    }
    const auto [y0, y1] = rows_closed(centre.y - radius, centre.y + radius, t);
    for (int y = y0; y < y1; ++y) {
        const double dy = y + 0.5 - centre.y;
        const double h2 = r2 - dy * dy;
        if (h2 < 0) continue;
        const double half = std::sqrt(h2);
        const auto inside = [&](double x) {
            const double dx = x + 0.5 - centre.x;
            return dx * dx + dy * dy <= r2;
        };
        const auto [a, b] = refine(first_at_or_after(centre.x - half), past_closed(centre.x + half), inside);
        if (plain) {
            fill_span(t, y, a, b, flat);
            continue;
        }
        Pixel* row = t.row(y);
        for (int x = clamp_int(a, t.x0, t.x1), e = clamp_int(b, t.x0, t.x1); x < e; ++x) {
            put(row[x], colour(x + 0.5, y + 0.5));
        }
    }
}

void Canvas::draw_line(Vec2 a, Vec2 b, double width, Rgba c, double opacity) {
    if (listed(DrawList::ShapeCall{DrawList::Shape::line, a, b, width, c, c, opacity, smooth_})) return;
    if (!finite({a.x, a.y, b.x, b.y, width}) || width <= 0) return;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    if (len2 == 0 || !std::isfinite(len2)) return;
    const Pixel src = source(c, opacity);
    if (!src) return;
    const double hw = width / 2;
    // Rectangle corners: the segment pushed out by half the width on both sides.
    const Vec2 n{-dy / len * hw, dx / len * hw};
    const std::array<Vec2, 4> corners{a + n, a - n, b + n, b - n};
    const Target t = area(*target_, clip_);
    if (smooth_) {
        Box box = bounds(corners);
        paint_smooth(
            t, {box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1},
            [&](double px, double py) {
                const double u = ((px - a.x) * dx + (py - a.y) * dy) / len;
                const double v = std::abs((py - a.y) * dx - (px - a.x) * dy) / len;
                const double along = std::min(clamp01(std::min(u, len - u) + 0.5), len);
                const double across = std::min(clamp01(hw - v + 0.5), width);
                return along * across;
            },
            [src](double, double) { return src; });
        return;
    }
    // Along the segment: 0 <= (p - a).d <= len^2; across it: |(p - a) x d| <= hw * len.
    const Band along{dx, dy, -(a.x * dx + a.y * dy), 0, len2};
    const Band across{-dy, dx, a.x * dy - a.y * dx, -hw * len, hw * len};
    const Box box = bounds(corners);
    const auto [y0, y1] = rows_closed(box.y0, box.y1, t);
    for (int y = y0; y < y1; ++y) {
        const auto [x0, x1] = band_run(along, across, y);
        fill_span(t, y, x0, x1, src);
    }
}

// Filled with the nonzero winding rule; the last point joins the first.
void Canvas::fill_polygon(std::span<const Vec2> points, Rgba c, double opacity) {
    if (record_ && listed(DrawList::PolygonCall{{points.begin(), points.end()}, c, opacity, smooth_})) return;
    if (points.size() < 3) return;
    for (Vec2 p : points) {
        if (!finite({p.x, p.y})) return;
    }
    const Pixel src = source(c, opacity);
    if (!src) return;
    const Target t = area(*target_, clip_);
    const Box box = bounds(points);
    std::vector<std::pair<double, int>> scratch;
    if (!smooth_) {
        const auto [y0, y1] = rows_closed(box.y0, box.y1, t);
        for (int y = y0; y < y1; ++y) {
            polygon_runs(points, y + 0.5, scratch, [&](double xa, double xb) {
                fill_span(t, y, first_at_or_after(xa), past_open(xb), src);
            });
        }
        return;
    }
    // 4 x 4 samples per pixel.
    constexpr int kSub = 4;
    const int x0 = clamp_int(std::floor(box.x0), t.x0, t.x1);
    const int x1 = clamp_int(std::ceil(box.x1) + 1, t.x0, t.x1);
    const int y0 = clamp_int(std::floor(box.y0), t.y0, t.y1);
    const int y1 = clamp_int(std::ceil(box.y1) + 1, t.y0, t.y1);
    if (x0 >= x1) return;
    std::vector<int> hits(size_t(x1 - x0));
    for (int y = y0; y < y1; ++y) {
        std::fill(hits.begin(), hits.end(), 0);
        for (int sub = 0; sub < kSub; ++sub) {
            polygon_runs(points, y + (sub + 0.5) / kSub, scratch, [&](double xa, double xb) {
                // Sample k of the row sits at x = (k + 0.5) / kSub.
                const int k0 = clamp_int(std::ceil(xa * kSub - 0.5), x0 * kSub, x1 * kSub);
                const int k1 = clamp_int(std::ceil(xb * kSub - 0.5), x0 * kSub, x1 * kSub);
                for (int k = k0; k < k1; ++k) ++hits[size_t(k / kSub - x0)];
            });
        }
        Pixel* row = t.row(y);
        for (int x = x0; x < x1; ++x) {
            const int h = hits[size_t(x - x0)];
            if (h) put(row[x], scale255(src, uint32_t(h * 255 / (kSub * kSub))));
        }
    }
}

}  // namespace tunas
