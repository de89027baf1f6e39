#pragma once
// Image files: decoding pictures and writing frames as PNG.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/canvas.h"

namespace tunas {

// Decodes PNG (and the other formats stb_image reads) into a premultiplied surface. Refuses broken data
// and images larger than 8192 x 8192, or than max_side in either direction, before decoding them.
std::optional<Surface> decode_image(std::span<const uint8_t> bytes, int max_side = 8192);
// The same through the general decoder alone, which decode_image() leaves the unusual files to (the
// tests compare the two).
std::optional<Surface> decode_image_generally(std::span<const uint8_t> bytes, int max_side = 8192);
std::vector<uint8_t> encode_png(const Surface& s);
bool write_png(const Surface& s, const std::string& path);

}  // namespace tunas
