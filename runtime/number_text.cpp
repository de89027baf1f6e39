#include "runtime/number_text.h"

#include <charconv>
#include <cmath>

namespace tunas {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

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
    const auto v = s ? converted<double>(*s) : std::nullopt;
    if (!v || !std::isfinite(*v) || *v < lowest || *v > highest) return std::nullopt;
    return v;
}

}  // namespace tunas
