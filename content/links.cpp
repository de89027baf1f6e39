#include "content/links.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tunas {

namespace {

std::string configured(const Settings& settings, std::string_view key, std::string_view package) {
    if (auto v = settings.get(std::string(key))) return *v;
    return std::string(kStoreDetailsPage) + std::string(package);
}

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(),
                      [](char p, char c) { return std::tolower(static_cast<unsigned char>(c)) == p; });
}

}  // namespace

std::string store_address(const Settings& settings, const StoreLink& link) {
    return configured(settings, link.setting, link.package);
}

std::string own_store_address(const Settings& settings) {
    const auto own = std::find_if(kStoreLinks.begin(), kStoreLinks.end(),
                                  [](const StoreLink& l) { return l.setting == kOwnStoreSetting; });
    return store_address(settings, *own);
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
