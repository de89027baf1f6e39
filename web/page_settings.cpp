#include "web/page_settings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>

namespace tunas::web {

namespace {

constexpr size_t kMaxKey = 64;
constexpr size_t kMaxValue = 2048;
constexpr size_t kMaxConfigEntries = 64;
constexpr int kMaxParameters = 16;
constexpr std::string_view kConfigPrefix = "cfg.";
constexpr std::string_view kParameterKey = "param";
constexpr std::string_view kSeedKey = "seed";  // short for cfg.seed: fixes the random draws

bool is_key(std::string_view key) {
    return !key.empty() && key.size() <= kMaxKey && std::all_of(key.begin(), key.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '-' || c == '.';
    });
}

// "p1" .. "p16" give a launch parameter's position; anything else, "p01" and "p0" among them, is not one.
std::optional<int> parameter_position(std::string_view key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'p' || key[1] == '0') return std::nullopt;
    int n = 0;
    for (char c : key.substr(1)) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > kMaxParameters) return std::nullopt;
    return n;
}

void put_config(Settings& s, std::string_view key, const std::string& value) {
    if (!is_key(key) || value.size() > kMaxValue) return;
    const auto at = s.values.find(std::string(key));
    if (at != s.values.end()) {
        at->second = value;
    } else if (s.values.size() < kMaxConfigEntries) {
        s.values.emplace(key, value);
    }
}

std::vector<std::string> launch_parameters(const std::vector<PageEntry>& query) {
    std::map<int, std::string> by_position;
    std::vector<std::string> in_order;
    for (const auto& e : query) {
        if (e.value.size() > kMaxValue) continue;
        if (const auto n = parameter_position(e.key)) {
            by_position[*n] = e.value;
        } else if (e.key == kParameterKey && in_order.size() < size_t(kMaxParameters)) {
            in_order.push_back(e.value);
        }
    }
    if (by_position.empty()) return in_order;
    std::vector<std::string> out(size_t(by_position.rbegin()->first));
    for (auto& [n, value] : by_position) out[size_t(n - 1)] = std::move(value);
    return out;
}

}  // namespace

Settings settings_from_page(const std::vector<PageEntry>& query, const std::vector<PageEntry>& page_config) {
    Settings s;
    for (const auto& e : page_config) put_config(s, e.key, e.value);
    for (const auto& e : query) {
        const std::string_view key = e.key;
        if (key.starts_with(kConfigPrefix)) put_config(s, key.substr(kConfigPrefix.size()), e.value);
        if (key == kSeedKey) put_config(s, key, e.value);
    }
    s.launch_parameters = launch_parameters(query);
    return s;
}

bool page_is_bare(const std::vector<PageEntry>& query) {
    bool bare = false;
    for (const auto& e : query)
        if (e.key == "bare") bare = e.value == "1";
    return bare;
}

}  // namespace tunas::web
