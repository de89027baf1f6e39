#pragma once
// A folder of this test process's own under the temporary directory, made on first use and removed
// when the process ends: other checkouts on the same machine may run the same tests at the same time.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tunas {

inline const std::filesystem::path& scratch_folder() {
    struct Folder {
        std::filesystem::path path;
        Folder() {
            std::string name = (std::filesystem::temp_directory_path() / "tunas-test-XXXXXX").string();
            if (!mkdtemp(name.data())) throw std::runtime_error("no scratch folder under " + name);
            path = name;
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace tunas
