#include "desktop/web_address.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace tunas::desktop {

namespace {

bool starts_with_nocase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

#if defined(__APPLE__)
constexpr const char* kOpener = "open";
#else
constexpr const char* kOpener = "xdg-open";
#endif

}  // namespace

bool is_openable_web_address(std::string_view address) {
    constexpr std::array<std::string_view, 2> kSchemes{"http://", "https://"};
    const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                     [&](std::string_view s) { return starts_with_nocase(address, s); });
    if (scheme == kSchemes.end()) return false;
    const auto rest = address.substr(scheme->size());
    if (rest.empty() || rest.front() == '/') return false;  // no host
    return std::none_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

#if defined(__ANDROID__) || defined(__IPHONEOS__)
// Phones have no opener program; SDL hands the address to the system.
bool WebOpener::open(std::string_view address) {
    return is_openable_web_address(address) && SDL_OpenURL(std::string(address).c_str()) == 0;
}
void WebOpener::reap() {}
WebOpener::~WebOpener() = default;
#else
bool WebOpener::open(std::string_view address) {
    if (!is_openable_web_address(address)) return false;
    std::string program = kOpener;
    std::string argument(address);
    std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, kOpener, nullptr, nullptr, argv.data(), environ) != 0) {
        SDL_Log("could not start %s to open a web address", kOpener);
        return false;
    }
    running_.push_back(pid);
    return true;
}

void WebOpener::reap() {
    std::erase_if(running_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;  // finished, or not ours to wait for any more
    });
}

// Openers still running when the app ends are left to finish on their own; the system adopts them.
WebOpener::~WebOpener() {
    reap();
}
#endif

}  // namespace tunas::desktop
