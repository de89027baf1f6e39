// Image files: pictures decoded from PNG (and the other formats stb_image reads) into premultiplied
// surfaces, and frames written back out as PNG.

#include "runtime/image_file.h"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STBI_MAX_DIMENSIONS 8192
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace tunas {

namespace {

constexpr int kMaxImageSide = 8192;

// PNGs are written with one filter for every row (each pixel less the one above) at a middling effort:
// half the time of trying every filter on every row, for files as small on the app's flat-coloured
// pages. Set once before anything is written, so the threads that write never race on it.
[[maybe_unused]] const bool kPngSettings = (stbi_write_png_compression_level = 5, stbi_write_force_png_filter = 2, true);

void append_bytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

Rgba unpacked(Pixel p) {
    return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The decoder copies a first image-data chunk that is empty into a buffer it has not made yet, which is
// undefined behaviour; no encoder writes one, so such a file is refused as broken.
bool png_starts_with_empty_data(std::span<const uint8_t> b) {
    constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return false;
    for (size_t at = 8; b.size() - at >= 12;) {
        const uint32_t length = be32(&b[at]);
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0) return length == 0;
        if (length > b.size() - at - 12) return false;
        at += 12 + size_t(length);
    }
    return false;
}

// The surface's pixel for a decoded red-to-alpha colour, exactly as the general path makes it.
Pixel pixel_of(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a == 0) return 0;
    const Pixel p = r | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
    return a == 255 ? p : premultiply({r, g, b, a});
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes the filter of one row of `n` bytes in place, one byte a pixel apart; `up` is the row above
// as it was decoded (zeros above the first row). False for a filter PNG does not have.
bool unfilter_row(uint8_t filter, uint8_t* row, const uint8_t* up, size_t n) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            for (size_t i = 1; i < n; ++i) row[i] = uint8_t(row[i] + row[i - 1]);
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) row[i] = uint8_t(row[i] + up[i]);
            return true;
        case 3:
            if (n) row[0] = uint8_t(row[0] + up[0] / 2);
            for (size_t i = 1; i < n; ++i) row[i] = uint8_t(row[i] + (row[i - 1] + up[i]) / 2);
            return true;
        case 4:
            if (n) row[0] = uint8_t(row[0] + up[0]);
            for (size_t i = 1; i < n; ++i) row[i] = uint8_t(row[i] + paeth(row[i - 1], up[i], up[i - 1]));
            return true;
        default:
            return false;
    }
}

// Most of the app's pictures are PNGs with a palette, not interlaced: those are decoded here, each
// row unfiltered and looked up in the palette straight into the surface, the palette's colours
// premultiplied once. (The general decoder would make three or four picture-sized buffers on the way,
// and fresh memory costs more than the decoding.) Anything else, or anything unusual about the file,
// is left to the general decoder: nullopt.
std::optional<Surface> decode_palette_png(std::span<const uint8_t> b, int max_side) {
    constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
    uint32_t w = 0, h = 0;
    int depth = 0;
    std::array<Pixel, 256> palette{};
    std::array<Rgba, 256> colours{};
    size_t entries = 0;
    bool have_palette = false, have_alpha = false, ended = false;
    std::vector<uint8_t> data;
    size_t at = 8;
    for (bool first = true; !ended; first = false) {
        if (b.size() - at < 12) return std::nullopt;
        const uint32_t length = be32(&b[at]);
        if (length > b.size() - at - 12) return std::nullopt;
        const uint8_t* type = &b[at + 4];
        const uint8_t* body = &b[at + 8];
        const bool is_header = std::memcmp(type, "IHDR", 4) == 0;
        if (first != is_header) return std::nullopt;
        if (is_header) {
            if (length != 13) return std::nullopt;
            w = be32(body), h = be32(body + 4), depth = body[8];
            // A palette; compression, filtering and no interlacing as PNG defines them.
            if (body[9] != 3 || body[10] != 0 || body[11] != 0 || body[12] != 0) return std::nullopt;
            if (depth != 1 && depth != 2 && depth != 4 && depth != 8) return std::nullopt;
            if (w == 0 || h == 0 || w > uint32_t(max_side) || h > uint32_t(max_side)) return std::nullopt;
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            if (have_palette || !data.empty() || length == 0 || length % 3 || length > 768)
                return std::nullopt;
            entries = length / 3;
            for (size_t i = 0; i < entries; ++i)
                colours[i] = {body[3 * i], body[3 * i + 1], body[3 * i + 2], 255};
            have_palette = true;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (!have_palette || have_alpha || !data.empty() || length > entries) return std::nullopt;
            for (size_t i = 0; i < length; ++i) colours[i].a = body[i];
            have_alpha = true;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (!have_palette || length == 0) return std::nullopt;
            data.insert(data.end(), body, body + length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            return std::nullopt;  // a chunk the picture cannot be read without (an Apple one, say)
        }
        at += 12 + size_t(length);
    }
    if (data.empty() || data.size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    for (size_t i = 0; i < entries; ++i)
        palette[i] = pixel_of(colours[i].r, colours[i].g, colours[i].b, colours[i].a);
    // Indices past the palette's end show nothing.
    const size_t stride = (size_t(w) * size_t(depth) + 7) / 8;
    const size_t raw_size = (stride + 1) * size_t(h);
    if (raw_size > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[raw_size]);
    if (!raw) return std::nullopt;
    const int got = stbi_zlib_decode_buffer(reinterpret_cast<char*>(raw.get()), int(raw_size),
                                            reinterpret_cast<const char*>(data.data()), int(data.size()));
    if (got < 0 || size_t(got) != raw_size) return std::nullopt;
    Surface out(int(w), int(h), Surface::Unfilled{});
    const std::vector<uint8_t> zeros(stride, 0);
    const uint8_t* up = zeros.data();
    const int per_byte = 8 / depth;
    const unsigned mask = (1u << depth) - 1;
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = raw.get() + y * (stride + 1);
        if (!unfilter_row(row[0], row + 1, up, stride)) return std::nullopt;
        const uint8_t* idx = row + 1;
        Pixel* px = &out.at(0, int(y));
        if (depth == 8) {
            for (uint32_t x = 0; x < w; ++x) px[x] = palette[idx[x]];
        } else {
            for (uint32_t x = 0; x < w; ++x) {
                const int shift = 8 - depth * (int(x % uint32_t(per_byte)) + 1);
                px[x] = palette[(idx[x / uint32_t(per_byte)] >> shift) & mask];
            }
        }
        up = row + 1;
    }
    return out;
}

}  // namespace

std::optional<Surface> decode_image(std::span<const uint8_t> bytes, int max_side) {
    max_side = std::min(max_side, kMaxImageSide);
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    if (png_starts_with_empty_data(bytes)) return std::nullopt;
    if (auto quick = decode_palette_png(bytes, max_side)) return quick;
    return decode_image_generally(bytes, max_side);
}

std::optional<Surface> decode_image_generally(std::span<const uint8_t> bytes, int max_side) {
    max_side = std::min(max_side, kMaxImageSide);
    if (bytes.empty() || bytes.size() > size_t(std::numeric_limits<int>::max())) return std::nullopt;
    if (png_starts_with_empty_data(bytes)) return std::nullopt;
    const int len = int(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &n)) return std::nullopt;
    if (w <= 0 || h <= 0 || w > max_side || h > max_side) return std::nullopt;
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), len, &w, &h, &n, 4);
    if (!rgba) return std::nullopt;
    std::optional<Surface> out;
    if (w > 0 && h > 0 && w <= max_side && h <= max_side) {
        out.emplace(w, h, Surface::Unfilled{});
        Pixel* px = out->data();
        // The decoder's bytes, red to alpha, are already the surface's pixels on a little-endian machine
        // wherever a pixel is wholly opaque, as most pixels of a picture are: they are copied whole, and
        // only the rest take the arithmetic.
        static_assert(std::endian::native == std::endian::little);
        const size_t count = size_t(w) * size_t(h);
        std::memcpy(px, rgba, count * sizeof(Pixel));
        for (size_t i = 0; i < count; ++i)
            if (const Pixel p = px[i]; p >> 24 != 255) px[i] = p >> 24 == 0 ? 0 : premultiply(unpacked(p));
    }
    stbi_image_free(rgba);
    return out;
}

std::vector<uint8_t> encode_png(const Surface& s) {
    std::vector<uint8_t> out;
    if (s.empty()) return out;
    std::vector<uint8_t> rgba(size_t(s.width()) * size_t(s.height()) * 4);
    for (size_t i = 0; i < size_t(s.width()) * size_t(s.height()); ++i) {
        const Rgba c = unpremultiply(s.data()[i]);
        std::memcpy(&rgba[i * 4], std::array<uint8_t, 4>{c.r, c.g, c.b, c.a}.data(), 4);
    }
    stbi_write_png_to_func(append_bytes, &out, s.width(), s.height(), 4, rgba.data(), s.width() * 4);
    return out;
}

bool write_png(const Surface& s, const std::string& path) {
    const std::vector<uint8_t> png = encode_png(s);
    if (png.empty()) return false;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(f);
}

}  // namespace tunas
