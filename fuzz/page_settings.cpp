// The browser page's address and page script: any pairs give settings within the stated limits.

#include "web/page_settings.h"

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    // Pairs "key=value" cut at NUL; those after a "\x01" come from the page script.
    const std::string_view input = fuzz::text_of(data, size);
    const size_t cut = input.find('\x01');
    const auto pairs = [](std::string_view part) {
        std::vector<web::PageEntry> out;
        for (const std::string& p : fuzz::split(part)) {
            const size_t eq = p.find('=');
            out.push_back({p.substr(0, eq), eq == std::string::npos ? "" : p.substr(eq + 1)});
        }
        return out;
    };
    const Settings s = web::settings_from_page(
        pairs(input.substr(0, cut)),
        cut == std::string_view::npos ? std::vector<web::PageEntry>{} : pairs(input.substr(cut + 1)));
    fuzz::require(s.launch_parameters.size() <= 16 && s.values.size() <= 64,
                  "at most 16 parameters, 64 keys");
    for (const auto& p : s.launch_parameters)
        fuzz::require(p.size() <= 2048, "parameters of at most 2048 bytes");
    for (const auto& [key, value] : s.values)
        fuzz::require(!key.empty() && key.size() <= 64 && value.size() <= 2048,
                      "keys and values within limits", key);
    return 0;
}
