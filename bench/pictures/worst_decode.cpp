// The worst an outside picture can cost: each file named (or each file in each folder named) is read as a
// page reads a picture from outside, in a process of its own, and its time and the memory it added at its
// peak are printed; the worst of each comes last.
//
//   build/default/bench/worst-decode tests/fixtures/pictures fuzz/corpus/image /tmp/big
//   (tests/fixtures/pictures/make-pictures.py --large /tmp/big writes the big ones)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/outside_picture.h"

namespace {

struct Cost {
    double ms = 0;
    long kb = 0;  // peak resident memory added
    bool read = false;
};

long peak_kb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// In a child: read the file, decode it, and write the cost to `out`.
[[noreturn]] void measure(const std::string& path, int out) {
    std::ifstream f(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(f), {}};
    const long before = peak_kb();
    const auto start = std::chrono::steady_clock::now();
    const tunas::ReadPicture r = tunas::read_outside_picture(bytes);
    Cost c;
    c.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    c.kb = peak_kb() - before;
    c.read = r.surface.has_value();
    (void)!write(out, &c, sizeof c);
    _exit(0);
}

Cost cost_of(const std::string& path) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        measure(path, fds[1]);
    }
    close(fds[1]);
    Cost c;
    if (read(fds[0], &c, sizeof c) != sizeof c) c = {-1, -1, false};
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i]))
                if (e.is_regular_file()) files.push_back(e.path().string());
        } else {
            files.emplace_back(argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    Cost slowest, largest;
    std::string slowest_file, largest_file;
    for (const std::string& path : files) {
        const Cost c = cost_of(path);
        std::printf("%9.2f ms %8.1f MB  %-7s %s\n", c.ms, c.kb / 1024.0, c.read ? "read" : "refused",
                    path.c_str());
        if (c.ms > slowest.ms) slowest = c, slowest_file = path;
        if (c.kb > largest.kb) largest = c, largest_file = path;
    }
    std::printf("slowest: %.2f ms (%s)\nmost memory: %.1f MB (%s)\n", slowest.ms, slowest_file.c_str(),
                largest.kb / 1024.0, largest_file.c_str());
    return 0;
}
