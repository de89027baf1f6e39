// TrueType text: fonts, UTF-8, line layout and a cache of rendered glyphs.
//
// Sizes are rounded to quarter pixels and pen positions to quarter-pixel steps, so each glyph is rendered
// once per (glyph, size, quarter-pixel offset) and then only blended. The cache belongs to the font and is
// not locked: fonts are used from the game thread only.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "runtime/canvas.h"
#include "runtime/draw_list.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace tunas {

namespace {

constexpr double kMaxSize = 1024;          // larger text is drawn at this size
constexpr size_t kMaxCachedGlyphs = 4096;  // the cache starts afresh beyond this
constexpr int kSteps = 4;                  // quarter pixels

uint32_t read_u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint32_t read_u16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 8 | b[at + 1];
}

// The font reader trusts the table directory, so check that every table it names lies inside the data.
bool tables_inside(const std::vector<uint8_t>& b, size_t font) {
    if (font + 12 > b.size()) return false;
    const size_t count = read_u16(b, font + 4);
    if (font + 12 + count * 16 > b.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = font + 12 + i * 16;
        const uint64_t offset = read_u32(b, entry + 8);
        const uint64_t length = read_u32(b, entry + 12);
        if (offset + length > b.size()) return false;
    }
    return true;
}

bool plausible_font(const std::vector<uint8_t>& b) {
    if (b.size() < 12) return false;
    if (std::memcmp(b.data(), "ttcf", 4) == 0) {
        if (b.size() < 16 || read_u32(b, 8) == 0) return false;
        return tables_inside(b, read_u32(b, 12));
    }
    return tables_inside(b, 0);
}

// One code point from UTF-8; malformed sequences (bad bytes, overlong forms, surrogates, values beyond
// U+10FFFF, truncation) give U+FFFD and consume one byte.
char32_t next_code_point(std::string_view s, size_t& i) {
    const auto lead = uint8_t(s[i++]);
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
    constexpr char32_t kBad = 0xfffd;
    if (extra < 0 || lead > 0xf4 || i + size_t(extra) > s.size()) return kBad;
    char32_t cp = lead & (0x3f >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto c = uint8_t(s[i + size_t(k)]);
        if ((c & 0xc0) != 0x80) return kBad;
        cp = cp << 6 | (c & 0x3f);
    }
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return kBad;
    i += size_t(extra);
    return cp;
}

double quantise(double size) {
    if (!(size > 0)) return 0;
    return std::round(std::min(size, kMaxSize) * kSteps) / kSteps;
}

struct PlacedGlyph {
    int glyph;
    double x;  // pen position from the line's start
};

struct Line {
    std::vector<PlacedGlyph> glyphs;
    double width = 0;
};

}  // namespace

struct Font::Impl {
    std::vector<uint8_t> ttf;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, gap = 0;

    struct Glyph {
        int w = 0, h = 0, xoff = 0, yoff = 0;
        std::vector<uint8_t> coverage;
    };
    mutable std::unordered_map<uint64_t, Glyph> cache;

    float scale(double px) const { return stbtt_ScaleForPixelHeight(&info, float(px)); }
    double line_height(double px) const { return (ascent - descent + gap) * double(scale(px)); }

    // Lines of glyphs; "#" and newlines break lines, code points the font lacks are left out.
    std::vector<Line> layout(std::string_view text, float sc) const {
        std::vector<Line> lines(1);
        int prev = 0;
        for (size_t i = 0; i < text.size();) {
            const char32_t cp = next_code_point(text, i);
            if (cp == '#' || cp == '\n') {
                lines.emplace_back();
                prev = 0;
                continue;
            }
            const int g = stbtt_FindGlyphIndex(&info, int(cp));
            if (g == 0) continue;
            Line& line = lines.back();
            if (prev) line.width += stbtt_GetGlyphKernAdvance(&info, prev, g) * double(sc);
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, g, &advance, &bearing);
            line.glyphs.push_back({g, line.width});
            line.width += advance * double(sc);
            prev = g;
        }
        return lines;
    }

    const Glyph& glyph(int g, double px, int shift) const {
        const uint64_t key = uint64_t(g) | uint64_t(px * kSteps) << 32 | uint64_t(shift) << 56;
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        if (cache.size() >= kMaxCachedGlyphs) cache.clear();
        Glyph out;
        const float sc = scale(px);
        const float sx = float(shift) / kSteps;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, g, sc, sc, sx, 0, &x0, &y0, &x1, &y1);
        if (x1 > x0 && y1 > y0) {
            out = {x1 - x0, y1 - y0, x0, y0, std::vector<uint8_t>(size_t(x1 - x0) * size_t(y1 - y0))};
            stbtt_MakeGlyphBitmapSubpixel(&info, out.coverage.data(), out.w, out.h, out.w, sc, sc, sx, 0, g);
        }
        return cache.emplace(key, std::move(out)).first->second;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::load(std::vector<uint8_t> ttf) {
    if (!plausible_font(ttf)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->ttf = std::move(ttf);
    const int offset = stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0);
    if (offset < 0 || !tables_inside(impl->ttf, size_t(offset))) return nullptr;
    if (!stbtt_InitFont(&impl->info, impl->ttf.data(), offset)) return nullptr;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->gap);
    if (impl->ascent - impl->descent <= 0) return nullptr;
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

double Font::line_height(double size) const {
    const double px = quantise(size);
    return px > 0 ? impl_->line_height(px) : 0;
}

// An empty text is one empty line: no width, one line's height.
Vec2 Font::measure(std::string_view utf8, double size) const {
    const double px = quantise(size);
    if (px <= 0) return {};
    const std::vector<Line> lines = impl_->layout(utf8, impl_->scale(px));
    double width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    return {width, double(lines.size()) * impl_->line_height(px)};
}

void Canvas::draw_text(const Font& f, std::string_view utf8, Vec2 pos, const TextStyle& s) {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return;
    if (texts_) texts_->push_back({std::string(utf8), pos});
    if (record_ && listed(DrawList::TextCall{&f, std::string(utf8), pos, s})) return;
    const double px = quantise(s.size * s.scale);
    if (px <= 0) return;
    const Font::Impl& font = f.impl();
    const float sc = font.scale(px);
    const std::vector<Line> lines = font.layout(utf8, sc);
    const double lh = font.line_height(px);
    static constexpr double kVFactor[] = {0, 0.5, 1};
    static constexpr double kHFactor[] = {0, 0.5, 1};
    const double top = pos.y - kVFactor[int(s.valign)] * lh * double(lines.size());
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const double start = pos.x - kHFactor[int(s.halign)] * line.width;
        const double baseline = std::round(top + double(n) * lh + font.ascent * double(sc));
        if (std::abs(baseline) > 1e9 || std::abs(start) > 1e9) return;
        for (const PlacedGlyph& pg : line.glyphs) {
            const double pen = start + pg.x;
            if (std::abs(pen) > 1e9) break;
            const double whole = std::floor(pen);
            const int shift = std::clamp(int((pen - whole) * kSteps), 0, kSteps - 1);
            const Font::Impl::Glyph& g = font.glyph(pg.glyph, px, shift);
            if (g.coverage.empty()) continue;
            draw_mask(g.coverage, g.w, g.h, int(whole) + g.xoff, int(baseline) + g.yoff, s.colour, s.opacity);
        }
    }
}

}  // namespace tunas
