#include "runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tunas {

namespace {

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The length of the run of digits at the start of s.
size_t digits(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && digit(s[n])) ++n;
    return n;
}

// The text without a leading '+', if it is plainly written: a sign, digits and (if allowed) a point with
// digits after it.
std::optional<std::string_view> plain(std::string_view s, bool signed_, bool fraction) {
    const bool plus = signed_ && !s.empty() && s[0] == '+';
    if (plus) s.remove_prefix(1);
    const size_t sign = signed_ && !plus && !s.empty() && s[0] == '-' ? 1 : 0;
    const size_t whole = digits(s.substr(sign));
    if (whole == 0) return std::nullopt;
    size_t at = sign + whole;
    if (fraction && at < s.size() && s[at] == '.') {
        const size_t after = digits(s.substr(at + 1));
        if (after == 0) return std::nullopt;
        at += 1 + after;
    }
    if (at != s.size()) return std::nullopt;
    return s;
}

template <class Number>
std::optional<Number> converted(std::string_view s) {
    Number v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// A plain decimal text ("-12.50") as the nearest double, worked out from its digits alone (the browser's
// standard library has no from_chars for doubles, and strtod follows the locale). Up to 19 significant
// digits are kept, which no setting comes near; with at most 15 of them and 22 places after the point, as
// every setting the app reads has, the result is exactly the nearest double: one rounding, of a division
// of two exactly held numbers.
double decimal_value(std::string_view s) {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int kKeptDigits = 19;
    constexpr int kLargestPower = 22;
    const bool negative = s.front() == '-';
    if (negative) s.remove_prefix(1);
    uint64_t mantissa = 0;
    int kept = 0, scale = 0;  // value = mantissa * 10^scale
    bool after_point = false;
    for (char c : s) {
        if (c == '.') {
            after_point = true;
            continue;
        }
        if (kept < kKeptDigits) {
            mantissa = mantissa * 10 + uint64_t(c - '0');
            if (mantissa != 0) ++kept;
            if (after_point) --scale;
        } else if (!after_point) {
            ++scale;
        }
    }
    double v = double(mantissa);
    for (; scale > 0; scale -= std::min(scale, kLargestPower))
        v *= kPowersOfTen[std::min(scale, kLargestPower)];
    for (; scale < 0; scale += std::min(-scale, kLargestPower))
        v /= kPowersOfTen[std::min(-scale, kLargestPower)];
    return negative ? -v : v;
}

}  // namespace

std::optional<int64_t> read_whole(std::string_view text, int64_t lowest, int64_t highest) {
    const auto s = plain(text, true, false);
    const auto v = s ? converted<int64_t>(*s) : std::nullopt;
    if (!v || *v < lowest || *v > highest) return std::nullopt;
    return v;
}

std::optional<uint64_t> read_unsigned(std::string_view text) {
    const auto s = plain(text, false, false);
    return s ? converted<uint64_t>(*s) : std::nullopt;
}

std::optional<double> read_decimal(std::string_view text, double lowest, double highest) {
    const auto s = plain(text, true, true);
    const auto v = s ? std::optional<double>(decimal_value(*s)) : std::nullopt;
    if (!v || !std::isfinite(*v) || *v < lowest || *v > highest) return std::nullopt;
    return v;
}

}  // namespace tunas
