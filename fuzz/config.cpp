// Settings text: any bytes give the settings or the first bad line, printable.

#include "fuzz/fuzz_support.h"
#include "platform/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    const auto r = parse_config(fuzz::text_of(data, size), "fuzz.conf");
    fuzz::require(fuzz::printable(r.error), "the reason is printable", r.error);
    if (r.value)
        for (const auto& [key, value] : *r.value)
            fuzz::require(!key.empty() && clean_utf8(key) && clean_utf8(value), "settings are clean text",
                          key);
    return 0;
}
