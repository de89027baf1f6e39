#include "platform/named_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tunas {

std::optional<std::vector<uint8_t>> read_file_limited(const std::string& path, size_t max_bytes) {
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path p(path);
    if (!std::filesystem::is_regular_file(p, ec) || ec) return std::nullopt;
    const auto size = std::filesystem::file_size(p, ec);
    if (ec || size > max_bytes) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    // Read at most one byte past the limit, in case the file grew since its size was taken.
    std::vector<uint8_t> bytes(size_t(size) + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    const size_t got = size_t(in.gcount());
    if (got > max_bytes || in.bad()) return std::nullopt;
    bytes.resize(got);
    return bytes;
}

}  // namespace tunas
