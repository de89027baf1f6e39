// For the test of saves killed part-way: keeps saving two pictures by turns into a data folder, as the app
// saves, until it is killed. It says "!" on its standard output once it has started.
//   tunas-kill-writer DIR OLD.png NEW.png
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/folder_storage.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    auto read = [](const char* path) {
        std::ifstream f(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    };
    const std::vector<uint8_t> pictures[2] = {read(argv[2]), read(argv[3])};
    tunas::FolderStorage storage(argv[1], [](const std::string&) {});
    // Started: the moments of the kill are counted from here, however long the start took.
    std::fputc('!', stdout);
    std::fflush(stdout);
    for (int i = 1;; i ^= 1) storage.put("colouring-00.png", pictures[i]);
}
