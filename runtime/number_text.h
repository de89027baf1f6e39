#pragma once
// Numbers as people write them in settings, launch parameters and scripts: an optional sign, digits,
// and, where a fraction is allowed, a decimal point with digits after it. Nothing else: no spaces, no
// hex, no exponents, no "inf", no trailing text, and the same in every locale, so a typo is refused
// instead of meaning something else.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tunas {

// A whole number from lowest to highest.
std::optional<int64_t> read_whole(std::string_view text, int64_t lowest, int64_t highest);
// A whole number from 0 to 2^64 - 1, without a sign.
std::optional<uint64_t> read_unsigned(std::string_view text);
// A number with an optional fraction ("12", "-3", "0.25"), from lowest to highest.
std::optional<double> read_decimal(std::string_view text, double lowest, double highest);

}  // namespace tunas
