#pragma once
// Keeping each picture's painting across leaving the page and across launches: one PNG with its alpha
// per picture, and a small index naming the format, in the app's storage.

#include <optional>
#include <span>
#include <vector>

#include "colouring/book.h"

namespace tunas::colouring {

inline constexpr int kKeptFormat = 1;

// The kept painting of picture n (0..15), checked: the page's size, a format this app reads. One that
// cannot be used is set aside by the storage and reads as none: that picture opens blank.
std::optional<Surface> kept_painting(Game& g, int picture);
// The same in steps, for decoding on another thread: the bytes kept (nothing when there are none or the
// index is unusable); decoded and checked, nothing when they cannot be used; and setting them aside.
std::optional<std::vector<uint8_t>> kept_bytes(Game& g, int picture);
std::optional<Surface> decode_kept(std::span<const uint8_t> bytes);
void set_aside_painting(Game& g, int picture);

void register_keep_kinds(Game& g);

}  // namespace tunas::colouring
