// Scenario scripts: any text runs to its end with a count of passed and failed lines.

#include "headless/scenario.h"

#include <sstream>

#include "fuzz/fuzz_support.h"
#include "headless/headless_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    const std::string_view text = fuzz::text_of(data, size);
    // Each run stays short: few lines, and no step that runs thousands of frames.
    if (size > 2000 || text.find("frames") != std::string_view::npos ||
        text.find("shot") != std::string_view::npos)
        return 0;
    static const std::string assets = default_assets_folder();
    HeadlessApp app(assets);
    std::istringstream in{std::string(text)};
    std::ostringstream out;
    const ScenarioResult r = run_scenario(app, in, "fuzz", out);
    fuzz::require(r.passed >= 0 && r.failed >= 0, "counts are never negative");
    return 0;
}
