#pragma once
// Inflating zlib data into a buffer of a fixed size (stb_image's decoder, which fails rather than write
// past it): the bytes written, or -1 for data that is damaged or needs more room.

#include <cstdint>

namespace tunas {

int inflate_exactly(uint8_t* out, int out_size, const uint8_t* in, int in_size);

}  // namespace tunas
