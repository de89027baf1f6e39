#include "platform/shipped_settings.h"

#include <string_view>

namespace tunas {

extern const unsigned char kShippedSettingsText[];
extern const std::size_t kShippedSettingsText_size;

ConfigValues built_in_shipped_settings() {
    const std::string_view text(reinterpret_cast<const char*>(kShippedSettingsText),
                                kShippedSettingsText_size);
    auto parsed = parse_config(text, "settings.conf (built in)");
    return parsed.value ? std::move(*parsed.value) : ConfigValues{};
}

ConfigValues shipped_settings(AssetSource& assets, const std::function<void(const std::string&)>& report) {
    const auto bytes = assets.read(kShippedSettingsFile);
    if (bytes) {
        const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        auto parsed = parse_config(text, kShippedSettingsFile);
        if (parsed.value) return std::move(*parsed.value);
        if (report) report(parsed.error + "; the built-in settings stand in");
    } else if (report) {
        report(std::string(kShippedSettingsFile) + " cannot be read; the built-in settings stand in");
    }
    return built_in_shipped_settings();
}

Settings under_shipped(Settings settings, const ConfigValues& shipped) {
    for (const auto& [key, value] : shipped) settings.values.try_emplace(key, value);
    return settings;
}

Settings settings_for_launch(const LaunchOptions& options, AssetSource& assets,
                             const std::function<void(const std::string&)>& report) {
    if (options.bare) return options.settings;
    return under_shipped(options.settings, shipped_settings(assets, report));
}

}  // namespace tunas
