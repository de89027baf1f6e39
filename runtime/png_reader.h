#pragma once
// The one picture reader: PNG and nothing else, for the app's own pictures and for pictures from
// outside alike. Every buffer is sized from the header before anything is inflated, and the image data
// may inflate to exactly what the header's rows need (rows x (stride + 1) bytes), not a byte more, so a
// small file cannot claim memory out of proportion to its pixels; the work is bounded by the file's
// length and that size. Other formats are refused by their first bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "runtime/canvas.h"

namespace tunas {

struct PictureLimits {
    int max_side = 8192;                    // in either direction
    int64_t max_pixels = int64_t(1) << 24;  // width x height (4096 x 4096)
    size_t max_inflated = size_t(1) << 28;  // the rows' bytes the image data inflates to
};

struct ReadPicture {
    std::optional<Surface> surface;  // premultiplied
    std::string problem;             // why not, for a line naming the file ("not a PNG picture: ...")
};

ReadPicture read_png(std::span<const uint8_t> bytes, const PictureLimits& limits = {});

}  // namespace tunas
