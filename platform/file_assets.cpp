#include "platform/file_assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tunas {

namespace fs = std::filesystem;

namespace {
bool safe_relative(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}
}  // namespace

std::optional<std::vector<uint8_t>> FolderAssets::read(const std::string& path) {
    if (!safe_relative(path)) return std::nullopt;
    std::ifstream in(fs::path(root_) / path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

std::string find_assets_folder(const char* argv0) {
    if (const char* env = std::getenv("TUNAS_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path dir = argv0 ? fs::absolute(fs::path(argv0), ec).parent_path() : fs::current_path(ec);
    for (int up = 0; up < 4 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "pictures", ec)) return (dir / "assets").string();
        if (dir == dir.parent_path()) break;
    }
#ifdef TUNAS_SOURCE_ASSETS
    return TUNAS_SOURCE_ASSETS;
#else
    return "assets";
#endif
}

}  // namespace tunas
