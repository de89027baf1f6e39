#pragma once
// The app's shipped settings: the kind defaults for a child (the adult check before every way out of the
// app, and the like), kept in one file, assets/settings.conf, in the same `key = value` form as a
// configuration file. They lie under everything the person starting the app sets: a --config file and
// --set on the desktop and in tunas-headless, the page's settings in the browser. `--bare` (`?bare=1` in
// the browser) leaves them out, for the app exactly as its screens were first written.

#include "platform/command_line.h"
#include "runtime/runtime.h"

namespace tunas {

inline constexpr const char* kShippedSettingsFile = "settings.conf";

// The shipped settings as the assets folder holds them. When the folder's copy cannot be read or is not
// settings text, the copy built into the program stands in (so a damaged install never drops the adult
// check) and `report` is told once.
ConfigValues shipped_settings(AssetSource& assets,
                              const std::function<void(const std::string&)>& report = {});

// `settings` with each shipped value whose key it does not set itself.
Settings under_shipped(Settings settings, const ConfigValues& shipped);

// The settings a launch runs with: its own over the shipped ones, or its own alone with --bare.
Settings settings_for_launch(const LaunchOptions& options, AssetSource& assets,
                             const std::function<void(const std::string&)>& report = {});

// The built-in copy of assets/settings.conf, made by the build.
ConfigValues built_in_shipped_settings();

}  // namespace tunas
