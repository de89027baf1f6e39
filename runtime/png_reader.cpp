// PNG read by hand over a bounded inflate: every colour type and bit depth, interlaced or not, with
// transparency, into a premultiplied surface. The inflating is stb_image's zlib decoder writing into a
// buffer of the exact size the header gives, which fails rather than grow it.

#include "runtime/png_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "runtime/stb_zlib.h"

namespace tunas {

namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// What a file that is not a PNG picture looks like, by its first bytes, for the line that refuses it.
struct Format {
    std::string_view start;
    std::string_view name;
};
constexpr Format kOtherFormats[] = {
    {"\xff\xd8\xff", "a JPEG photo"},
    {"GIF8", "a GIF picture"},
    {"BM", "a BMP picture"},
    {"#?RADIANCE", "an HDR picture"},
    {"#?RGBE", "an HDR picture"},
    {"8BPS", "a Photoshop file"},
    {"RIFF", "a RIFF file (WebP?)"},
    {"\x53\x80\xf6\x34", "a PIC picture"},
    {"P6", "a PNM picture"},
    {"P5", "a PNM picture"},
    {"OggS", "a sound"},
    {"%PDF", "a PDF document"},
};

std::string not_png(std::span<const uint8_t> b) {
    const std::string_view s(reinterpret_cast<const char*>(b.data()), b.size());
    for (const Format& f : kOtherFormats)
        if (s.starts_with(f.start))
            return "not a PNG picture (" + std::string(f.name) + "); only PNG is read";
    return "not a PNG picture; only PNG is read";
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

struct Header {
    uint32_t width = 0, height = 0;
    int depth = 0, colour = 0;
    bool interlaced = false;
    int channels() const { return colour == 0 || colour == 3 ? 1 : colour == 4 ? 2 : colour == 2 ? 3 : 4; }
    int bits() const { return channels() * depth; }
    // Bytes of one row of `w` pixels, without its filter byte.
    size_t stride(uint32_t w) const { return (size_t(w) * size_t(bits()) + 7) / 8; }
    // The byte a filter looks back by.
    size_t step() const { return std::max<size_t>(1, size_t(bits()) / 8); }
};

bool allowed(const Header& h) {
    const int d = h.depth;
    switch (h.colour) {
        case 0:
            return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
        case 3:
            return d == 1 || d == 2 || d == 4 || d == 8;
        case 2:
        case 4:
        case 6:
            return d == 8 || d == 16;
        default:
            return false;
    }
}

// The seven passes of an interlaced picture; a plain one is the first alone, over every pixel.
struct Pass {
    uint32_t x0, y0, dx, dy;
};
constexpr std::array<Pass, 7> kAdam7{
    {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
constexpr Pass kWhole{0, 0, 1, 1};

uint32_t span_of(uint32_t size, uint32_t start, uint32_t step) {
    return size > start ? (size - start + step - 1) / step : 0;
}

struct Chunks {
    Header header;
    std::array<Rgba, 256> palette{};
    size_t entries = 0;
    bool has_key = false;           // tRNS for grey or colour: the one colour that is clear
    std::array<uint16_t, 3> key{};  // as the samples are written, at the picture's depth
    std::vector<uint8_t> data;      // the image data chunks, joined
};

// Walks the chunks; a problem, or empty.
std::string read_chunks(std::span<const uint8_t> b, const PictureLimits& limits, Chunks& c) {
    bool palette = false, alpha = false, ended = false;
    size_t at = 8;
    for (bool first = true; !ended; first = false) {
        if (b.size() - at < 12) return "cut short";
        const uint32_t length = be32(&b[at]);
        if (length > b.size() - at - 12) return "cut short";
        const uint8_t* type = &b[at + 4];
        const uint8_t* body = &b[at + 8];
        const bool is_header = std::memcmp(type, "IHDR", 4) == 0;
        if (first != is_header) return "damaged (no header first)";
        Header& h = c.header;
        if (is_header) {
            if (length != 13) return "damaged header";
            h.width = be32(body), h.height = be32(body + 4), h.depth = body[8], h.colour = body[9];
            h.interlaced = body[12] == 1;
            if (!allowed(h) || body[10] != 0 || body[11] != 0 || body[12] > 1) return "damaged header";
            if (h.width == 0 || h.height == 0) return "no pixels";
            if (h.width > uint32_t(limits.max_side) || h.height > uint32_t(limits.max_side) ||
                int64_t(h.width) * int64_t(h.height) > limits.max_pixels)
                return std::to_string(h.width) + " x " + std::to_string(h.height) +
                       " pixels, more than is read";
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (palette || length == 0 || length % 3 || length > 768) return "damaged palette";
            c.entries = length / 3;
            for (size_t i = 0; i < c.entries; ++i)
                c.palette[i] = {body[3 * i], body[3 * i + 1], body[3 * i + 2], 255};
            palette = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (alpha || !c.data.empty()) return "damaged transparency";
            alpha = true;
            if (h.colour == 3) {
                if (!palette || length > c.entries) return "damaged transparency";
                for (size_t i = 0; i < length; ++i) c.palette[i].a = body[i];
            } else if (h.colour == 0 || h.colour == 2) {
                const size_t n = h.colour == 0 ? 1 : 3;
                if (length != 2 * n) return "damaged transparency";
                for (size_t i = 0; i < n; ++i) c.key[i] = be16(body + 2 * i);
                c.has_key = true;
            }  // pictures with an alpha channel have no use for one: it is passed over
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (h.colour == 3 && !palette) return "no palette";
            c.data.insert(c.data.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return "a chunk it cannot be read without";  // an Apple one, say
        }
        at += 12 + size_t(length);
    }
    if (c.data.empty()) return "no image data";
    return {};
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter in place; `up` is the row above as decoded (zeros above the first row).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* up, size_t n, size_t step) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = step; i < n; ++i) row[i] = uint8_t(row[i] + row[i - step]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + up[i]);
            return true;
        case 3:
            for (size_t i = 0; i < n; ++i)
                row[i] = uint8_t(row[i] + ((i >= step ? row[i - step] : 0) + up[i]) / 2);
            return true;
        case 4:
            for (size_t i = 0; i < step && i < n; ++i) row[i] = uint8_t(row[i] + up[i]);
            for (size_t i = step; i < n; ++i)
                row[i] = uint8_t(row[i] + paeth(row[i - step], up[i], up[i - step]));
            return true;
        default:
            return false;
    }
}

Pixel pixel_of(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0) return 0;
    const Pixel p = r | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    return a == 255 ? p : premultiply({r, g, b, a});
}

// Turns unfiltered rows into pixels.
class RowReader {
  public:
    explicit RowReader(const Chunks& c) : c_(c), h_(c.header) {
        for (size_t i = 0; i < c.entries; ++i) {
            const Rgba& p = c.palette[i];
            lookup_[i] = pixel_of(p.r, p.g, p.b, p.a);
        }  // indices past the palette's end show nothing
    }

    // Row `row` of `count` pixels, its pixels placed from `out` on, `gap` pixels apart.
    void read(const uint8_t* row, uint32_t count, Pixel* out, size_t gap) const {
        const int d = h_.depth;
        if (h_.colour == 3 && d == 8) {
            for (uint32_t x = 0; x < count; ++x) out[x * gap] = lookup_[row[x]];
            return;
        }
        if (h_.colour == 6 && d == 8) {
            for (uint32_t x = 0; x < count; ++x, row += 4)
                out[x * gap] = pixel_of(row[0], row[1], row[2], row[3]);
            return;
        }
        const int n = h_.channels();
        std::array<uint16_t, 4> s{};
        for (uint32_t x = 0; x < count; ++x) {
            for (int k = 0; k < n; ++k) s[size_t(k)] = sample(row, size_t(x) * size_t(n) + size_t(k));
            out[x * gap] = pixel(s);
        }
    }

  private:
    // The i-th sample of a row, as written.
    uint16_t sample(const uint8_t* row, size_t i) const {
        const int d = h_.depth;
        if (d == 8) return row[i];
        if (d == 16) return be16(row + 2 * i);
        const size_t bit = i * size_t(d);
        return uint16_t(row[bit / 8] >> (8 - d - int(bit % 8)) & ((1 << d) - 1));
    }
    // A sample as eight bits.
    uint8_t eight(uint16_t v) const {
        constexpr std::array<uint8_t, 9> kScale{0, 0xff, 0x55, 0, 0x11, 0, 0, 0, 0x01};
        return h_.depth == 16 ? uint8_t(v >> 8) : uint8_t(v * kScale[size_t(h_.depth)]);
    }
    Pixel pixel(const std::array<uint16_t, 4>& s) const {
        switch (h_.colour) {
            case 0: {
                const uint8_t g = eight(s[0]);
                return pixel_of(g, g, g, c_.has_key && s[0] == c_.key[0] ? 0 : 255);
            }
            case 2: {
                const bool clear = c_.has_key && s[0] == c_.key[0] && s[1] == c_.key[1] && s[2] == c_.key[2];
                return pixel_of(eight(s[0]), eight(s[1]), eight(s[2]), clear ? 0 : 255);
            }
            case 3:
                return lookup_[s[0]];
            case 4: {
                const uint8_t g = eight(s[0]);
                return pixel_of(g, g, g, eight(s[1]));
            }
            default:
                return pixel_of(eight(s[0]), eight(s[1]), eight(s[2]), eight(s[3]));
        }
    }

    const Chunks& c_;
    const Header& h_;
    std::array<Pixel, 256> lookup_{};
};

}  // namespace

ReadPicture read_png(std::span<const uint8_t> b, const PictureLimits& limits) {
    if (b.empty()) return {std::nullopt, "empty"};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return {std::nullopt, not_png(b)};
    Chunks c;
    if (std::string problem = read_chunks(b, limits, c); !problem.empty()) return {std::nullopt, problem};
    const Header& h = c.header;
    const std::span<const Pass> passes = h.interlaced ? std::span<const Pass>(kAdam7) : std::span(&kWhole, 1);
    size_t raw_size = 0;  // exactly what the rows need: each pass's rows, a filter byte before each
    for (const Pass& p : passes) {
        const uint32_t w = span_of(h.width, p.x0, p.dx), rows = span_of(h.height, p.y0, p.dy);
        if (w && rows) raw_size += size_t(rows) * (h.stride(w) + 1);
    }
    if (raw_size > limits.max_inflated || raw_size > size_t(std::numeric_limits<int>::max()) ||
        c.data.size() > size_t(std::numeric_limits<int>::max()))
        return {std::nullopt, std::to_string(raw_size) + " bytes of pixel data, more than is read"};
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[raw_size]);
    if (!raw) return {std::nullopt, "no memory for it"};
    const int got = inflate_exactly(raw.get(), int(raw_size), c.data.data(), int(c.data.size()));
    if (got != int(raw_size)) return {std::nullopt, "damaged image data"};
    Surface out(int(h.width), int(h.height), Surface::Unfilled{});
    if (h.interlaced) out.fill(0);
    const RowReader reader(c);
    const std::vector<uint8_t> zeros(h.stride(h.width), 0);
    uint8_t* at = raw.get();
    for (const Pass& p : passes) {
        const uint32_t w = span_of(h.width, p.x0, p.dx), rows = span_of(h.height, p.y0, p.dy);
        if (!w || !rows) continue;
        const size_t stride = h.stride(w);
        const uint8_t* up = zeros.data();
        for (uint32_t r = 0; r < rows; ++r, at += stride + 1) {
            if (!unfilter(at[0], at + 1, up, stride, h.step())) return {std::nullopt, "damaged rows"};
            reader.read(at + 1, w, &out.at(int(p.x0), int(p.y0 + r * p.dy)), p.dx);
            up = at + 1;
        }
    }
    return {std::move(out), {}};
}

}  // namespace tunas
