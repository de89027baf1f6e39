#include "runtime/services.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tunas {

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

}  // namespace tunas
