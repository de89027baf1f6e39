#include "platform/folder_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <utility>

#include "platform/outside_input.h"

namespace tunas {

namespace fs = std::filesystem;

namespace {

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

bool write_all(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// A folder made and its parents, as `mkdir -p` does; false when it is not a folder afterwards.
bool make_folder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec);
}

}  // namespace

FolderStorage::FolderStorage(std::string folder, Say say)
    : folder_(std::move(folder)), say_(std::move(say)) {}

void FolderStorage::say(const std::string& line) {
    std::lock_guard lock(saying_);
    if (say_)
        say_(line);
    else
        std::cerr << "tunas: " << line << "\n";
}

bool FolderStorage::put(const std::string& name, std::span<const uint8_t> bytes) {
    if (!is_storage_name(name)) return false;
    if (write_file(name, bytes)) return true;
    if (!refused_said_.exchange(true))
        say("pictures cannot be kept: the data folder " + in_quotes(printable(folder_)) +
            " cannot be written (" + std::strerror(errno) + ")");
    return false;
}

// Written beside the old one and renamed over it once flushed: a reader, even after a crash at any moment,
// finds the whole old file or the whole new one.
bool FolderStorage::write_file(const std::string& name, std::span<const uint8_t> bytes) {
    if (!make_folder(folder_)) {
        if (errno == 0) errno = ENOTDIR;
        return false;
    }
    const std::string tmp = path(name) + ".tmp";
    bool ok = false;
    {
        Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)};
        if (f.fd < 0) return false;
        ok = write_all(f.fd, bytes) && ::fsync(f.fd) == 0;
        const int saved = errno;
        ok = ::close(std::exchange(f.fd, -1)) == 0 && ok;
        if (!ok && errno == 0) errno = saved;
    }
    if (ok) ok = ::rename(tmp.c_str(), path(name).c_str()) == 0;
    if (!ok) {
        const int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return false;
    }
    // The rename itself lasts once the folder is flushed.
    Fd dir{::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    return true;
}

std::optional<std::vector<uint8_t>> FolderStorage::get(const std::string& name, size_t max_bytes) {
    if (!is_storage_name(name)) return std::nullopt;
    struct stat st {};
    if (::lstat(path(name).c_str(), &st) != 0) return std::nullopt;  // none kept yet
    // Only a plain file of its own: never a link (it may lead out of the folder), a folder or a FIFO.
    if (!S_ISREG(st.st_mode)) {
        set_aside(name, "not a plain file");
        return std::nullopt;
    }
    if (size_t(st.st_size) > max_bytes) {
        set_aside(name, "too large");
        return std::nullopt;
    }
    Fd f{::open(path(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    struct stat opened {};
    if (f.fd < 0 || ::fstat(f.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        set_aside(name, f.fd < 0 ? std::strerror(errno) : "not a plain file");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(size_t(opened.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            set_aside(name, std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        done += size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

std::vector<std::string> FolderStorage::list() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (is_storage_name(name)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void FolderStorage::set_aside(const std::string& name) {
    set_aside(name, "damaged");
}

// Renamed to NAME.bad (NAME.2.bad, ... when that is taken): never deleted, and never read again.
void FolderStorage::set_aside(const std::string& name, const std::string& why) {
    if (!is_storage_name(name)) return;
    std::error_code ec;
    std::string aside;
    for (int n = 1; n <= 100 && aside.empty(); ++n) {
        const std::string candidate = path(name) + (n == 1 ? "" : "." + std::to_string(n)) + ".bad";
        if (!fs::exists(fs::symlink_status(candidate, ec))) aside = candidate;
    }
    const bool moved = !aside.empty() && ::rename(path(name).c_str(), aside.c_str()) == 0;
    say("a kept picture could not be read (" + why + "): " + in_quotes(printable(path(name))) +
        (moved ? " is now " + in_quotes(printable(aside)) : " is left as it is"));
}

std::string default_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::string(xdg) + "/tunas";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/.local/share/tunas";
    return {};
}

}  // namespace tunas
