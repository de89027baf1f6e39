#pragma once
// Helpers the fuzz targets share: cutting one input into parts, and a check that stops the run.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tunas::fuzz {

inline std::string_view text_of(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every NUL byte (an argument list, a query's pairs).
inline std::vector<std::string> split(std::string_view s, char at = '\0') {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = s.find(at, start);
        parts.emplace_back(s.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// A property that must hold for every input; a broken one is a finding like a crash.
inline void require(bool holds, const char* what, std::string_view detail = {}) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s: %.*s\n", what, int(detail.size()), detail.data());
    std::abort();
}

// No byte that could steer a terminal.
inline bool printable(std::string_view s) {
    for (char c : s)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) return false;
    return true;
}

}  // namespace tunas::fuzz
