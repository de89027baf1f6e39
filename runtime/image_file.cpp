// Image files: pictures read from PNG into premultiplied surfaces (png_reader.h), and frames written back
// out as PNG. stb_image is built for PNG alone: its zlib decoder inflates for the reader, and its PNG
// decoder is kept as the reference the tests hold the reader to.

#include "runtime/image_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "runtime/png_reader.h"
#include "runtime/stb_zlib.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STBI_MAX_DIMENSIONS 8192
#define STBI_ONLY_PNG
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
[[maybe_unused]] const bool kPngSettings =
    (stbi_write_png_compression_level = 5, stbi_write_force_png_filter = 2, true);

void append_bytes(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

Rgba unpacked(Pixel p) {
    return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}

uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// stb_image copies a first image-data chunk that is empty into a buffer it has not made yet, which is
// undefined behaviour; no encoder writes one, so the reference refuses such a file.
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

}  // namespace

int inflate_exactly(uint8_t* out, int out_size, const uint8_t* in, int in_size) {
    return stbi_zlib_decode_buffer(reinterpret_cast<char*>(out), out_size, reinterpret_cast<const char*>(in),
                                   in_size);
}

std::optional<Surface> decode_image(std::span<const uint8_t> bytes, int max_side) {
    return read_png(bytes, {std::min(max_side, kMaxImageSide)}).surface;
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
