/*
 * Reads whole files under a byte limit and checks or escapes text by its UTF-8 sequences. Both
 * readers share one template, which reports failure through the error string with no value set.
 * The text check and the escaping share one decoder, so they agree on what is well formed.
 */
#include "platform/outside_input.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace tunas {

namespace {

constexpr size_t kQuotedBytes = 240;

// The length of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8_sequence(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    // Bytes 0x80 to 0xc1 can't lead: they are continuations, or could only start an overlong form.
    const int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc2 ? 1 : -1;
    // The size test refuses a sequence cut off by the end of the text, so the loop below stays in
    // bounds.
    if (extra < 0 || c > 0xf4 || s.size() - i <= size_t(extra)) return 0;
    // Keeps the lead byte's payload bits: 0xe2 gives 2, then 0x82 and 0xac make it 0x20ac.
    uint32_t code = c & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc & 0xc0) != 0x80) return 0;
        code = code << 6 | (cc & 0x3f);
    }
    constexpr std::array<uint32_t, 4> kLowest{0, 0x80, 0x800, 0x10000};
    if (code < kLowest[size_t(extra)] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return size_t(extra) + 1;
}

bool control(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

std::string open_problem(int error) {
    switch (error) {
        case ENOENT:
            return "no such file";
        case EACCES:
            return "permission denied";
        default:
            return "cannot open it";
    }
}

template <class Bytes>
Parsed<Bytes> read_whole(const std::string& path, size_t limit) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) return {std::nullopt, "a folder, not a file"};
    const auto too_large = "larger than " + std::to_string(limit) + " bytes";
    // An early refusal only; a pipe has no such size and a file may grow, so the loop below
    // enforces the limit itself.
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) > limit) return {std::nullopt, too_large};
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!f) return {std::nullopt, open_problem(errno)};
    Bytes out;
    constexpr size_t kChunk = 64 * 1024;
    // Runs until the limit is passed, not just met, so a file of exactly `limit` bytes is told
    // from a longer one. At most one chunk is held beyond it.
    while (out.size() <= limit) {
        const size_t at = out.size();
        out.resize(at + kChunk);
        const size_t got = std::fread(out.data() + at, 1, kChunk, f.get());
        out.resize(at + got);
        if (got < kChunk) break;
    }
    if (std::ferror(f.get())) return {std::nullopt, "read error"};
    if (out.size() > limit) return {std::nullopt, too_large};
    return {std::move(out), {}};
}

}  // namespace

Parsed<std::string> read_text(const std::string& path, size_t limit) {
    return read_whole<std::string>(path, limit);
}

Parsed<std::vector<uint8_t>> read_bytes(const std::string& path, size_t limit) {
    return read_whole<std::vector<uint8_t>>(path, limit);
}

bool clean_utf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8_sequence(s, i);
        if (n == 0 || (n == 1 && control(static_cast<unsigned char>(s[i])) && s[i] != '\t')) return false;
        i += n;
    }
    return true;
}

std::string in_quotes(std::string_view text) {
    return "'" + printable(text) + "'";
}

std::string printable(std::string_view text) {
    std::string out;
    size_t i = 0;
    // The cap counts input bytes, not output. A sequence that starts at byte 239 is still copied
    // whole, so no character is split.
    for (; i < text.size() && i < kQuotedBytes;) {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t n = utf8_sequence(text, i);
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // What fails here is escaped one byte at a time, so decoding resumes at the very next
        // byte.
        if (n == 1 && !control(c) && c != '\\') {
            out += char(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
        ++i;
    }
    if (i < text.size()) out += "...";
    return out;
}

}  // namespace tunas
