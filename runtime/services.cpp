#include "runtime/services.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tunas {

namespace {

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char p, char c) { return std::tolower(static_cast<unsigned char>(c)) == p; });
}

}  // namespace

std::optional<double> AdNotice::number(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    const std::string& s = it->second;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string AdNotice::text(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
}

std::optional<std::string> Settings::get(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool is_web_address(std::string_view address) {
    constexpr std::array<std::string_view, 2> kSchemes{"http://", "https://"};
    const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                     [&](std::string_view s) { return starts_with_nocase(address, s); });
    if (scheme == kSchemes.end()) return false;
    const auto rest = address.substr(scheme->size());
    if (rest.empty() || rest.front() == '/') return false;  // no host
    return std::none_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

}  // namespace tunas

namespace tunas {

bool is_storage_name(std::string_view name) {
    auto ends = [&](std::string_view tail) { return name.size() >= tail.size() && name.ends_with(tail); };
    if (name.empty() || name.size() > 64 || ends(".bad") || ends(".tmp")) return false;
    auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!plain(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return plain(c) || c == '-' || c == '_' || c == '.'; });
}

}  // namespace tunas
