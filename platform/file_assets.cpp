#include "platform/file_assets.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/outside_input.h"

namespace tunas {

namespace fs = std::filesystem;

namespace {

bool safe_relative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

// Eight tables, so the check takes eight bytes a step: a font is checked each time the app starts.
// Table k holds the CRC of a byte followed by k zero bytes.
constexpr std::array<std::array<uint32_t, 256>, 8> kCrcTables = [] {
    std::array<std::array<uint32_t, 256>, 8> t{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        t[0][n] = c;
    }
    for (size_t k = 1; k < 8; ++k)
        for (size_t n = 0; n < 256; ++n) t[k][n] = t[0][t[k - 1][n] & 0xff] ^ (t[k - 1][n] >> 8);
    return t;
}();

template <class Int>
bool parse_number(std::string_view s, Int& out, int base) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, base);
    return !s.empty() && ec == std::errc{} && end == s.data() + s.size();
}

// Fonts go to a parser that trusts its input; only files the manifest vouches for may reach it.
bool needs_vouching(std::string_view path) {
    return path.starts_with("fonts/");
}

}  // namespace

uint32_t crc32(std::span<const uint8_t> bytes) {
    const auto& t = kCrcTables;
    uint32_t c = 0xffffffffu;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        const uint8_t* b = bytes.data() + i;
        const uint32_t lo =
            c ^ (uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        c = t[7][lo & 0xff] ^ t[6][lo >> 8 & 0xff] ^ t[5][lo >> 16 & 0xff] ^ t[4][lo >> 24] ^ t[3][b[4]] ^
            t[2][b[5]] ^ t[1][b[6]] ^ t[0][b[7]];
    }
    for (; i < bytes.size(); ++i) c = t[0][(c ^ bytes[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

bool matches(const ManifestEntry& entry, std::span<const uint8_t> bytes) {
    return bytes.size() == entry.size && crc32(bytes) == entry.crc;
}

std::optional<Manifest> parse_manifest(std::string_view text) {
    Manifest m;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto tab1 = line.find('\t');
        const auto tab2 = line.find('\t', tab1 == std::string_view::npos ? tab1 : tab1 + 1);
        if (tab2 == std::string_view::npos) return std::nullopt;
        ManifestEntry e;
        const std::string path(line.substr(0, tab1));
        if (!safe_relative(path) || !parse_number(line.substr(tab1 + 1, tab2 - tab1 - 1), e.size, 10) ||
            !parse_number(line.substr(tab2 + 1), e.crc, 16))
            return std::nullopt;
        m.emplace(path, e);
    }
    return m;
}

FolderAssets::FolderAssets(std::string root, Reporter report)
    : root_(std::move(root)), report_(std::move(report)) {
    const auto text = read_text((fs::path(root_) / kManifestFile).string());
    if (!text.value) return;  // a folder made by hand: nothing to check against
    manifest_ = parse_manifest(*text.value);
    if (!manifest_ && report_)
        report_(tunas::in_quotes((fs::path(root_) / kManifestFile).string()) +
                ": damaged; no file is checked");
}

std::optional<std::vector<uint8_t>> FolderAssets::refuse(const std::string& path, const std::string& why) {
    if (report_ && reported_.insert(path).second)
        report_(tunas::in_quotes((fs::path(root_) / path).string()) + ": " + why + "; a stand-in is used");
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> FolderAssets::read(const std::string& path) {
    if (!safe_relative(path)) return std::nullopt;
    const ManifestEntry* listed = nullptr;
    if (manifest_)
        if (auto it = manifest_->find(path); it != manifest_->end()) listed = &it->second;
    if (!listed && needs_vouching(path)) {
        std::error_code ec;
        if (!fs::exists(fs::path(root_) / path, ec)) return std::nullopt;
        return refuse(path, std::string("not in the folder's ") + kManifestFile + ", so not read");
    }
    auto bytes = read_bytes((fs::path(root_) / path).string());
    // A file the app looks for and the folder never had is no fault; a listed one gone missing is.
    if (!bytes.value) return listed ? refuse(path, bytes.error) : std::nullopt;
    if (listed && !matches(*listed, *bytes.value))
        return refuse(path, "damaged: it differs from the folder's " + std::string(kManifestFile));
    return std::move(bytes.value);
}

std::string find_assets_folder(const char* argv0) {
    if (const char* env = std::getenv("TUNAS_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path dir = argv0 ? fs::absolute(fs::path(argv0), ec).parent_path() : fs::current_path(ec);
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "pictures", ec)) return (dir / "assets").string();
        // Installed: the program in PREFIX/bin, its assets in PREFIX/share/tunas.
        const fs::path installed = dir / "share" / "tunas" / "assets";
        if (fs::is_directory(installed / "pictures", ec)) return installed.string();
        if (dir == dir.parent_path()) break;
    }
#ifdef TUNAS_SOURCE_ASSETS
    return TUNAS_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace tunas
