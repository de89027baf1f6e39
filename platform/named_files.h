#pragma once
// Files named from outside the app (launch parameters), read with a size limit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace tunas {

// The bytes of a regular file no larger than max_bytes; nothing for anything else (missing, a folder,
// unreadable, too large).
std::optional<std::vector<uint8_t>> read_file_limited(const std::string& path, size_t max_bytes);

// A device that does nothing but read named files from disk: the headless app's.
class FileReadingDevice : public NullDevice {
  public:
    std::optional<std::vector<uint8_t>> read_named_file(const std::string& name, size_t max_bytes) override {
        return read_file_limited(name, max_bytes);
    }
};

}  // namespace tunas
