#pragma once
// What comes from outside the app: whole files read with a limit, and outside text shown in messages.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tunas {

// Either the value or the reason it was refused.
template <class T>
struct Parsed {
    std::optional<T> value;
    std::string error;
};

inline constexpr size_t kMaxTextFileBytes = size_t(1) << 20;  // a settings file or a scenario script
inline constexpr size_t kMaxAssetBytes = size_t(64) << 20;    // one picture, sound or font

// Reads a whole file of at most `limit` bytes. A folder, an unreadable file and anything longer are refused
// with the reason; a device or pipe that never ends stops at the limit.
Parsed<std::string> read_text(const std::string& path, size_t limit = kMaxTextFileBytes);
Parsed<std::vector<uint8_t>> read_bytes(const std::string& path, size_t limit = kMaxAssetBytes);

// Strict UTF-8 (no overlong forms, no surrogates), and no control characters but tab.
bool clean_utf8(std::string_view s);

// Outside text for a message, in single quotes: control characters, backslashes and broken UTF-8 shown
// as \xNN, so nothing can steer the terminal, and very long text cut short.
std::string in_quotes(std::string_view text);
// The same without the quotes, for a name that leads a message ("settings.conf:3: ...").
std::string printable(std::string_view text);

}  // namespace tunas
