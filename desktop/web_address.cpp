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

#if defined(__APPLE__)
constexpr const char* kOpener = "open";
#else
constexpr const char* kOpener = "xdg-open";
#endif

}  // namespace

#if defined(__ANDROID__) || defined(__IPHONEOS__)
// Phones have no opener program; SDL hands the address to the system.
bool WebOpener::open(std::string_view address) {
    return is_web_address(address) && SDL_OpenURL(std::string(address).c_str()) == 0;
}
void WebOpener::reap() {}
WebOpener::~WebOpener() = default;
#else
bool WebOpener::open(std::string_view address) {
    if (!is_web_address(address)) return false;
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
