// The desktop's command line and the settings file it names: any argument list and any file content
// gives options or a reason, and no reason carries raw control bytes.

#include "platform/command_line.h"

#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    // Arguments up to the first "\x01", then the settings file's text.
    const std::string_view input = fuzz::text_of(data, size);
    const size_t cut = input.find('\x01');
    const auto args = fuzz::split(input.substr(0, cut));
    const std::string file = cut == std::string_view::npos ? "" : std::string(input.substr(cut + 1));
    const auto r = parse_command_line(args, [&](const std::string&) {
        return Parsed<std::string>{file, {}};
    });
    fuzz::require(r.value.has_value() != !r.error.empty(), "options or a reason, never both");
    fuzz::require(fuzz::printable(r.error), "the reason is printable", r.error);
    if (r.value)
        for (const auto& [key, value] : r.value->settings.values)
            fuzz::require(!key.empty() && clean_utf8(key) && clean_utf8(value), "settings are clean text",
                          key);
    return 0;
}
