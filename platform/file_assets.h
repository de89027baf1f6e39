#pragma once
// Assets read from a folder on disk (desktop, headless, and the browser's preloaded file system).

#include <string>

#include "runtime/runtime.h"

namespace tunas {

class FolderAssets : public AssetSource {
public:
    explicit FolderAssets(std::string root) : root_(std::move(root)) {}
    // Only plain relative paths inside the folder are read: no "..", no absolute paths.
    std::optional<std::vector<uint8_t>> read(const std::string& path) override;
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

// The assets folder: $TUNAS_ASSETS, else "assets" beside the program or one of its parents, else the
// source tree's assets folder the build was made from.
std::string find_assets_folder(const char* argv0);

}  // namespace tunas
