// tunas-headless: runs scenario scripts against the real app with no window.
//   tunas-headless [--bare] [--assets DIR] [--data-dir DIR] [--config FILE] [--set KEY=VALUE]... SCRIPT...
//                                                                 (SCRIPT may be -, stdin)
//   tunas-headless [--assets DIR] --sheet FILE.png [SCREEN...]   every screen (or those named) on one picture
//   tunas-headless [--assets DIR] [--config FILE] [--set KEY=VALUE]... --soak FRAMES [--seed N] [--max-rss-mb
//   N]
//                                                                random input for FRAMES frames, checked each
//                                                                frame
// --config and --set are read as the desktop app reads them, over the app's shipped settings unless --bare
// leaves those out. Prints one line per failed expectation and
// ends with "N passed, N failed"; exits 1 on any failure, 2 when the command line is refused.

#include <charconv>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless/contact_sheet.h"
#include "headless/scenario.h"
#include "headless/soak.h"
#include "platform/command_line.h"
#include "platform/file_assets.h"
#include "platform/folder_storage.h"
#include "platform/outside_input.h"
#include "platform/shipped_settings.h"
#include "runtime/number_text.h"

namespace {

constexpr int kUsageError = 2;

constexpr const char* kUsage =
    "usage: tunas-headless [--bare] [--assets DIR] [--data-dir DIR] [--config FILE] [--set KEY=VALUE]...\n"
    "                      SCRIPT...\n"
    "       tunas-headless [--assets DIR] --sheet FILE.png [SCREEN...]\n"
    "       tunas-headless --version\n"
    "       tunas-headless [--bare] [--assets DIR] [--config FILE] [--set KEY=VALUE]... --soak FRAMES\n"
    "                      [--seed N] [--max-rss-mb N]\n"
    "SCRIPT may be - for standard input.\n";

int usage(const std::string& why) {
    std::cerr << "tunas-headless: " << why << "\n" << kUsage;
    return kUsageError;
}

// A whole number from 1 to 10^12, for the soak's options.
std::optional<int64_t> soak_number(const std::string& text) {
    return tunas::read_whole(text, 1, 1'000'000'000'000);
}

}  // namespace

int main(int argc, char** argv) {
    // Options the desktop app takes go to its parser; scripts and --sheet are this runner's own.
    std::vector<std::string> app_args, scripts;
    std::string sheet;
    bool only_scripts = false;
    std::optional<tunas::SoakOptions> soak;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--soak" || arg == "--seed" || arg == "--max-rss-mb") {
            if (!soak) soak.emplace();
            const auto n = i + 1 < argc ? soak_number(argv[++i]) : std::nullopt;
            if (!n) return usage(arg + " needs a whole number from 1");
            if (arg == "--soak") soak->frames = *n;
            if (arg == "--seed") soak->seed = uint64_t(*n);
            if (arg == "--max-rss-mb") soak->max_rss_mb = *n;
            continue;
        }
        const bool takes_value = arg == "--assets" || arg == "--data-dir" || arg == "--config" ||
                                 arg == "--set" || arg == "--sheet";
        if (only_scripts || arg == "-" || arg.empty() || arg[0] != '-') {
            scripts.push_back(arg);
        } else if (arg == "--") {
            only_scripts = true;
        } else if (arg == "--bare") {
            app_args.push_back(arg);
        } else if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--version") {
            std::cout << tunas::version_text("tunas-headless");
            return 0;
        } else if (takes_value && i + 1 < argc) {
            if (arg == "--sheet") {
                sheet = argv[++i];
            } else {
                app_args.push_back(arg);
                app_args.emplace_back(argv[++i]);
            }
        } else {
            return usage(takes_value ? arg + " needs a value" : "unknown option " + tunas::in_quotes(arg));
        }
    }
    // Every asset problem and refused setting is named once, whichever of the apps below meets it.
    tunas::HeadlessApp::report_on_stderr("tunas-headless");
    const auto parsed = tunas::parse_command_line(app_args);
    if (!parsed.value) return usage(parsed.error);
    const std::string assets = parsed.value->assets_folder.value_or(tunas::find_assets_folder(argv[0]));
    std::error_code ec;
    if (!std::filesystem::is_directory(assets, ec)) {
        std::cerr << "tunas-headless: no assets folder at " << tunas::in_quotes(assets) << "\n";
        return kUsageError;
    }
    tunas::FolderAssets folder(
        assets, [](const std::string& problem) { std::cerr << "tunas-headless: " << problem << "\n"; });
    const tunas::Settings settings = tunas::settings_for_launch(
        *parsed.value, folder,
        [](const std::string& problem) { std::cerr << "tunas-headless: " << problem << "\n"; });
    if (soak) {
        if (soak->frames == 0 || !scripts.empty() || !sheet.empty()) return usage("--soak FRAMES runs alone");
        soak->assets = assets;
        soak->settings = settings;
        return tunas::run_soak(*soak, std::cout);
    }
    if (!sheet.empty()) return tunas::write_png(tunas::contact_sheet(assets, scripts), sheet) ? 0 : 1;
    if (scripts.empty()) return usage("no script named");

    // Nothing is kept unless a folder is named, so scripts stay pure.
    std::optional<tunas::FolderStorage> storage;
    if (parsed.value->data_folder)
        storage.emplace(*parsed.value->data_folder,
                        [](const std::string& line) { std::cerr << "tunas-headless: " << line << "\n"; });
    tunas::ScenarioResult total;
    for (const std::string& path : scripts) {
        // A script is read whole, with a limit: a folder or an endless device is refused, not run.
        const auto text = tunas::read_text(path == "-" ? "/dev/stdin" : path);
        if (!text.value) {
            std::cout << tunas::printable(path) << ": cannot read: " << text.error << "\n";
            ++total.failed;
            continue;
        }
        tunas::HeadlessApp app(assets, settings, storage ? &*storage : nullptr);
        std::istringstream in(*text.value);
        const tunas::ScenarioResult r =
            tunas::run_scenario(app, in, path == "-" ? "stdin" : tunas::printable(path), std::cout);
        total.passed += r.passed;
        total.failed += r.failed;
    }
    std::cout << total.passed << " passed, " << total.failed << " failed\n";
    return total.failed == 0 ? 0 : 1;
}
