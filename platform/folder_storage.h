#pragma once
// The child's work kept as files in one folder (the user's data folder on the desktop, the one given to
// the headless runner): one file a name, written to a temporary file, flushed and renamed over the old.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "runtime/services.h"

namespace tunas {

class FolderStorage : public Storage {
  public:
    using Say = std::function<void(const std::string& line)>;
    // `say` hears each line the storage has to tell (standard error unless given).
    explicit FolderStorage(std::string folder, Say say = {});

    bool put(const std::string& name, std::span<const uint8_t> bytes) override;
    std::optional<std::vector<uint8_t>> get(const std::string& name, size_t max_bytes) override;
    std::vector<std::string> list() override;
    void set_aside(const std::string& name) override;

    const std::string& folder() const { return folder_; }

  private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    bool write_file(const std::string& name, std::span<const uint8_t> bytes);
    void set_aside(const std::string& name, const std::string& why);
    void say(const std::string& line);

    std::string folder_;
    Say say_;
    std::mutex saying_;
    std::atomic<bool> refused_said_{false};
};

// The desktop's data folder: $XDG_DATA_HOME/tunas, else ~/.local/share/tunas; empty when neither
// variable is usable.
std::string default_data_folder();

}  // namespace tunas
