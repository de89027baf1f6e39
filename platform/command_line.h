#pragma once
// The command line of the desktop app (and of any backend that starts from one):
//
//   tunas [--bare] [--config FILE] [--set KEY=VALUE]... [--assets DIR] [--data-dir DIR]
//         [--window WxH[+X+Y]] [--frames N] [--help] [--version] [--] [LAUNCH PARAMETER]...
//
// The configuration file holds `key = value` lines; `#` starts a comment line and blank lines are
// skipped. Values given with --set override the file, and both override the app's shipped settings
// (platform/shipped_settings.h), which --bare leaves out. Everything that is not an option is a launch
// parameter, in order; after `--` every argument is one.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outside_input.h"
#include "runtime/services.h"

namespace tunas {

// An exact window size, and optionally its position on the display, in display pixels.
struct WindowPlacement {
    int width = 0;
    int height = 0;
    std::optional<int> x;
    std::optional<int> y;
};

struct LaunchOptions {
    Settings settings;
    std::optional<std::string> assets_folder;
    std::optional<std::string> data_folder;  // where the child's pictures are kept
    std::optional<WindowPlacement> window;
    std::optional<long> frames;  // run this many frames, then end
    bool help = false;
    bool version = false;  // print the app's version and end
    bool bare = false;     // without the shipped settings
};

using ConfigValues = std::map<std::string, std::string>;

// Reads configuration text; `source` names it in error messages ("settings.conf:3: ...").
Parsed<ConfigValues> parse_config(std::string_view text, std::string_view source);

// Reads a whole file, or says why it cannot.
using FileReader = std::function<Parsed<std::string>(const std::string& path)>;
Parsed<std::string> read_text_file(const std::string& path);

// args are the arguments after the program's name.
Parsed<LaunchOptions> parse_command_line(const std::vector<std::string>& args,
                                         const FileReader& read_file = read_text_file);

// "WxH" or "WxH+X+Y".
std::optional<WindowPlacement> parse_window_placement(std::string_view text);

std::string usage_text(std::string_view program);

// "tunas 0.1\n": the program's name and the version the build (and its package) carries.
std::string version_text(std::string_view program);

}  // namespace tunas
