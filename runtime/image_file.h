#pragma once
// Image files: decoding pictures and writing frames as PNG.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/canvas.h"

namespace tunas {

// Reads a PNG picture into a premultiplied surface (read_png, which also says why not). Refuses
// anything else, broken data and pictures larger than max_side in either direction or than 4096 x 4096
// pixels in all, before decoding them.
std::optional<Surface> decode_image(std::span<const uint8_t> bytes, int max_side = 8192);
// The same through stb_image's PNG decoder, the reference the tests hold the reader to; never used on
// the app's way.
std::optional<Surface> decode_image_generally(std::span<const uint8_t> bytes, int max_side = 8192);
std::vector<uint8_t> encode_png(const Surface& s);
bool write_png(const Surface& s, const std::string& path);

}  // namespace tunas
