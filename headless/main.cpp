// tunas-headless: runs scenario scripts against the real app with no window.
//   tunas-headless [--assets DIR] SCRIPT...
//   tunas-headless [--assets DIR] --sheet FILE.png [SCREEN...]   every screen (or those named) on one picture
// Prints one line per failed expectation and ends with "N passed, N failed"; exits 1 on any failure.

#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless/contact_sheet.h"
#include "headless/scenario.h"
#include "platform/outside_input.h"

int main(int argc, char** argv) {
    std::string assets = tunas::find_assets_folder(argv[0]);
    std::vector<std::string> scripts;
    std::string sheet;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0 && i + 1 < argc) {
            assets = argv[++i];
        } else if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) {
            sheet = argv[++i];
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::cerr << "usage: tunas-headless [--assets DIR] SCRIPT...   (SCRIPT may be - for stdin)\n";
            return 2;
        } else {
            scripts.emplace_back(argv[i]);
        }
    }
    if (!sheet.empty()) return tunas::write_png(tunas::contact_sheet(assets, scripts), sheet) ? 0 : 1;
    if (scripts.empty()) {
        std::cerr << "usage: tunas-headless [--assets DIR] SCRIPT...   (SCRIPT may be - for stdin)\n";
        return 2;
    }
    tunas::ScenarioResult total;
    for (const std::string& path : scripts) {
        tunas::HeadlessApp app(assets);
        tunas::ScenarioResult r;
        if (path == "-") {
            r = tunas::run_scenario(app, std::cin, "stdin", std::cout);
        } else {
            // A script is read whole, with a limit: a folder or an endless device is refused, not run.
            const auto text = tunas::read_text(path);
            if (!text.value) {
                std::cout << tunas::printable(path) << ": cannot read: " << text.error << "\n";
                ++total.failed;
                continue;
            }
            std::istringstream in(*text.value);
            r = tunas::run_scenario(app, in, path, std::cout);
        }
        total.passed += r.passed;
        total.failed += r.failed;
    }
    std::cout << total.passed << " passed, " << total.failed << " failed\n";
    return total.failed == 0 ? 0 : 1;
}
