// The desktop app's pieces that need no window: which web addresses are handed to the desktop's opener,
// and how.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop/web_address.h"

namespace tunas::desktop {
namespace {

TEST(DesktopWebAddress, OnlyPlainHttpAndHttpsAddressesAreOpened) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"https://example.org/store/apps/details?id=id.tunas.app", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"https://a.b/c?d=`x`;$(y)&'z'\"", true},  // shell characters are harmless: no shell runs
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"example.org", false},
        {" https://example.org", false},
        {"-https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\t", false},
        {std::string("https://example.org/\0x", 21), false},
        {"https://example.org/\x7f", false},
    };
    for (const auto& [address, openable] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(is_openable_web_address(address), openable);
    }
}

// Processes whose parent is this one, finished or not (a zombie still counts).
int child_processes() {
    namespace fs = std::filesystem;
    int children = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold spaces, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state;
        long parent = 0;
        if (rest >> state >> parent && parent == getpid()) ++children;
    }
    return children;
}

// The opener gets the address as its one argument, never through a shell, and is reaped.
TEST(DesktopWebAddress, HandsTheAddressToTheOpenerAsOneArgument) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tunas-opener-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path log = dir / "argv.txt";
    const fs::path marker = dir / "shell-ran";
    for (const char* name : {"xdg-open", "open"}) {
        std::ofstream(dir / name) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << log.string() << "'\n";
        fs::permissions(dir / name, fs::perms::owner_all);
    }
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", dir.c_str(), 1);

    const std::string address = "https://example.org/?q=$(touch${IFS}" + marker.string() + ")&x=`id`";
    WebOpener opener;
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_TRUE(opener.open(address));
    setenv("PATH", old_path.c_str(), 1);

    std::string count, argument;
    for (int i = 0; i < 200 && !(std::ifstream(log) >> count); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, address);
    EXPECT_FALSE(fs::exists(marker));
    for (int i = 0; i < 200 && child_processes() > 0; ++i) {
        opener.reap();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(child_processes(), 0) << "the finished opener was not reaped";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tunas::desktop
