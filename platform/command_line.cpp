#include "platform/command_line.h"

#include <array>

#include "runtime/number_text.h"

namespace tunas {

namespace {

constexpr std::string_view kSpaces = " \t\r";
constexpr long kMaxFrames = 1'000'000'000;
constexpr int kMaxWindowSide = 16384;
constexpr int kMaxWindowOffset = 65535;

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kSpaces);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpaces) - first + 1);
}

template <class Int>
std::optional<Int> parse_whole(std::string_view s, Int lowest, Int highest) {
    const auto v = read_whole(s, lowest, highest);
    return v ? std::optional<Int>(Int(*v)) : std::nullopt;
}

// Splits "KEY=VALUE" (the first '=' separates); the key must not be empty.
std::optional<std::pair<std::string, std::string>> split_assignment(std::string_view s) {
    const auto eq = s.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const auto key = trim(s.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return std::pair{std::string(key), std::string(trim(s.substr(eq + 1)))};
}

struct Pending {
    LaunchOptions options;
    std::optional<std::string> config_path;
    ConfigValues overrides;
};

using OptionHandler = std::string (*)(Pending&, std::string_view value);

struct Option {
    std::string_view name;
    bool takes_value;
    OptionHandler apply;  // returns an error message, or empty
};

template <class T>
std::string set_once(std::optional<T>& slot, T value, std::string_view name) {
    if (slot) return "option " + std::string(name) + " given twice";
    slot = std::move(value);
    return {};
}

constexpr std::array<Option, 9> kOptions{{
    {"--config", true,
     [](Pending& p, std::string_view v) { return set_once(p.config_path, std::string(v), "--config"); }},
    {"--set", true,
     [](Pending& p, std::string_view v) -> std::string {
         const auto kv = split_assignment(v);
         if (!kv || !clean_utf8(v)) return "--set needs KEY=VALUE, got " + in_quotes(v);
         p.overrides[kv->first] = kv->second;
         return {};
     }},
    {"--assets", true,
     [](Pending& p, std::string_view v) -> std::string {
         if (v.empty()) return "--assets needs a folder";
         return set_once(p.options.assets_folder, std::string(v), "--assets");
     }},
    {"--data-dir", true,
     [](Pending& p, std::string_view v) -> std::string {
         if (v.empty()) return "--data-dir needs a folder";
         return set_once(p.options.data_folder, std::string(v), "--data-dir");
     }},
    {"--window", true,
     [](Pending& p, std::string_view v) -> std::string {
         const auto w = parse_window_placement(v);
         if (!w) return "--window needs WxH or WxH+X+Y, got " + in_quotes(v);
         return set_once(p.options.window, *w, "--window");
     }},
    {"--frames", true,
     [](Pending& p, std::string_view v) -> std::string {
         const auto n = parse_whole<long>(v, 0, kMaxFrames);
         if (!n) return "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames);
         return set_once(p.options.frames, *n, "--frames");
     }},
    {"--help", false,
     [](Pending& p, std::string_view) -> std::string {
         p.options.help = true;
         return {};
     }},
    {"--version", false,
     [](Pending& p, std::string_view) -> std::string {
         p.options.version = true;
         return {};
     }},
    {"--bare", false,
     [](Pending& p, std::string_view) -> std::string {
         p.options.bare = true;
         return {};
     }},
}};

const Option* find_option(std::string_view name) {
    for (const auto& o : kOptions)
        if (o.name == name) return &o;
    return nullptr;
}

bool looks_like_option(std::string_view arg) {
    return arg.size() > 1 && arg.front() == '-';
}

// Reads the options into `p`; returns an error message, or empty.
std::string read_arguments(const std::vector<std::string>& args, Pending& p) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") {
            p.options.settings.launch_parameters.insert(p.options.settings.launch_parameters.end(),
                                                        args.begin() + long(i) + 1, args.end());
            return {};
        }
        if (!looks_like_option(arg)) {
            p.options.settings.launch_parameters.emplace_back(arg);
            continue;
        }
        // "--name=value" and "--name value" mean the same.
        const auto eq = arg.find('=');
        const Option* option = find_option(arg.substr(0, eq));
        if (!option) return "unknown option " + in_quotes(arg.substr(0, eq));
        std::string_view value;
        if (eq != std::string_view::npos) {
            if (!option->takes_value) return "option " + std::string(option->name) + " takes no value";
            value = arg.substr(eq + 1);
        } else if (option->takes_value) {
            if (i + 1 == args.size()) return "option " + std::string(option->name) + " needs a value";
            value = args[++i];
        }
        if (auto error = option->apply(p, value); !error.empty()) return error;
    }
    return {};
}

}  // namespace

Parsed<ConfigValues> parse_config(std::string_view text, std::string_view source) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    ConfigValues values;
    int number = 0;
    while (!text.empty() || number == 0) {
        ++number;
        const auto end = text.find('\n');
        const auto line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto kv = clean_utf8(line) ? split_assignment(line) : std::nullopt;
        if (!kv)
            return {std::nullopt, printable(source) + ":" + std::to_string(number) +
                                      ": expected 'key = value', got " + in_quotes(line)};
        values[kv->first] = kv->second;
    }
    return {std::move(values), {}};
}

Parsed<std::string> read_text_file(const std::string& path) {
    return read_text(path);
}

Parsed<LaunchOptions> parse_command_line(const std::vector<std::string>& args, const FileReader& read_file) {
    Pending p;
    if (auto error = read_arguments(args, p); !error.empty()) return {std::nullopt, error};
    if (p.options.help || p.options.version) return {std::move(p.options), {}};
    if (p.config_path) {
        const auto text = read_file(*p.config_path);
        if (!text.value)
            return {std::nullopt,
                    "cannot read configuration file " + in_quotes(*p.config_path) + ": " + text.error};
        auto config = parse_config(*text.value, *p.config_path);
        if (!config.value) return {std::nullopt, config.error};
        p.options.settings.values = std::move(*config.value);
    }
    for (auto& [key, value] : p.overrides) p.options.settings.values[key] = std::move(value);
    return {std::move(p.options), {}};
}

std::optional<WindowPlacement> parse_window_placement(std::string_view text) {
    const auto x_mark = text.find('x');
    if (x_mark == std::string_view::npos) return std::nullopt;
    const auto plus = text.find('+', x_mark);
    WindowPlacement w;
    const auto width = parse_whole<int>(text.substr(0, x_mark), 1, kMaxWindowSide);
    const auto height = parse_whole<int>(text.substr(x_mark + 1, plus - x_mark - 1), 1, kMaxWindowSide);
    if (!width || !height) return std::nullopt;
    w.width = *width;
    w.height = *height;
    if (plus == std::string_view::npos) return w;
    const auto rest = text.substr(plus + 1);
    const auto plus2 = rest.find('+');
    if (plus2 == std::string_view::npos) return std::nullopt;
    w.x = parse_whole<int>(rest.substr(0, plus2), 0, kMaxWindowOffset);
    w.y = parse_whole<int>(rest.substr(plus2 + 1), 0, kMaxWindowOffset);
    if (!w.x || !w.y) return std::nullopt;
    return w;
}

std::string usage_text(std::string_view program) {
    return "usage: " + std::string(program) +
           " [options] [--] [LAUNCH PARAMETER]...\n"
           "\n"
           "  --config FILE      read settings from FILE ('key = value' lines, '#' comments)\n"
           "  --set KEY=VALUE    set one setting; overrides the configuration file\n"
           "  --bare             leave out the app's shipped settings (assets/settings.conf)\n"
           "  --assets DIR       take pictures, sounds and fonts from DIR\n"
           "  --data-dir DIR     keep the child's pictures in DIR\n"
           "  --window WxH+X+Y   open the window W by H pixels, at X, Y when given\n"
           "  --frames N         run N frames (60 a second), then quit\n"
           "  --help             show this help\n"
           "  --version          show the version\n"
           "  --                 every argument after it is a launch parameter\n"
           "\n"
           "  --set seed=N       the same questions in the same order on every start (N: a whole number)\n";
}

std::string version_text(std::string_view program) {
    return std::string(program) + " " TUNAS_VERSION "\n";
}

}  // namespace tunas
