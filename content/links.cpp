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

}  // namespace

std::string store_address(const Settings& settings, const StoreLink& link) {
    return configured(settings, link.setting, link.package);
}

std::string own_store_address(const Settings& settings) {
    const auto own = std::find_if(kStoreLinks.begin(), kStoreLinks.end(),
                                  [](const StoreLink& l) { return l.setting == kOwnStoreSetting; });
    return store_address(settings, *own);
}

}  // namespace tunas
