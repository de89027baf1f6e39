#pragma once
// Assets read from a folder on disk (desktop, headless, and the browser's preloaded file system).
//
// The asset tools write manifest.tsv into the folder: every file's path, size and CRC-32. A listed file is
// read only while it still matches, so a damaged, cut-short or replaced file is refused by name and the app
// draws or plays its stand-in. Fonts are read only when the manifest vouches for them: the TrueType
// rasteriser trusts its input, while the picture and sound decoders are hardened against anything.
// Files that are not listed (pictures and sounds a packager adds) are read as they are.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "runtime/runtime.h"

namespace tunas {

inline constexpr const char* kManifestFile = "manifest.tsv";

struct ManifestEntry {
    size_t size = 0;
    uint32_t crc = 0;
};
using Manifest = std::map<std::string, ManifestEntry, std::less<>>;

// Reads manifest.tsv text: "path<TAB>size<TAB>crc32 in hex" lines, '#' comments.
std::optional<Manifest> parse_manifest(std::string_view text);
// CRC-32 as zlib and PNG compute it.
uint32_t crc32(std::span<const uint8_t> bytes);
// Whether the bytes are the file the entry describes.
bool matches(const ManifestEntry& entry, std::span<const uint8_t> bytes);

class FolderAssets : public AssetSource {
  public:
    // Each problem found with a file, once, as a line for the person who installed the app.
    using Reporter = std::function<void(const std::string& message)>;

    explicit FolderAssets(std::string root, Reporter report = {});
    // Only plain relative paths inside the folder are read: no "..", no absolute paths.
    std::optional<std::vector<uint8_t>> read(const std::string& path) override;
    const std::string& root() const { return root_; }
    bool has_manifest() const { return manifest_.has_value(); }
    const std::optional<Manifest>& manifest() const { return manifest_; }

  private:
    std::optional<std::vector<uint8_t>> refuse(const std::string& path, const std::string& why);

    std::string root_;
    Reporter report_;
    std::optional<Manifest> manifest_;
    std::set<std::string, std::less<>> reported_;
};

// The assets folder: $TUNAS_ASSETS, else "assets" beside the program or one of its parents (or, when
// installed, in share/tunas beside the program's bin folder), else the source tree's assets folder the
// build was made from.
std::string find_assets_folder(const char* argv0);

}  // namespace tunas
