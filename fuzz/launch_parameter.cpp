// The colouring book's launch parameters: the value after the first occurrence of a prefix, from any
// text and any prefix.

#include "colouring/book.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tunas;
    // The parameter up to the first NUL, then the prefix; without a NUL the book's three prefixes.
    const std::string_view input = fuzz::text_of(data, size);
    const size_t cut = input.find('\0');
    const std::string_view text = input.substr(0, cut);
    std::vector<std::string_view> prefixes{"mde=", "i=", "p="};
    if (cut != std::string_view::npos) prefixes = {input.substr(cut + 1)};
    for (std::string_view prefix : prefixes) {
        const auto value = colouring::extract_parameter(text, prefix);
        const size_t at = text.find(prefix);
        fuzz::require(value.has_value() == (at != std::string_view::npos),
                      "a value exactly when the prefix is there");
        if (value)
            fuzz::require(*value == text.substr(at + prefix.size()), "the rest after the first occurrence");
    }
    return 0;
}
