// Checks the committed picture assets the app's screens rely on.
//
//   tunas-asset-check page <png>...       colouring pages: every region closed
//   tunas-asset-check assets <assets dir> [<sound table>...]
//       the whole tree: counts and sizes of pictures, closed colouring pages, and one Ogg file
//       for every sound named in the first column of each table (and salah, sorak)
//
// A colouring page is black line art on a transparent background. The bucket fills through
// everything that is not a line, so a gap in a contour lets a fill run out of its shape. To find
// gaps without knowing the picture, the lines are thickened by a few pixels, which seals every
// gap narrower than twice that; a page leaks when the thickened lines cut off a sizeable pocket
// that the real lines leave connected to the outside.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The counts come from the app's own tables, so a picture or a song added to its table is looked for here.
#include "colouring/book.h"
#include "content/songs.h"
#include "writing/writing.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace fs = std::filesystem;

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    bool load(const std::string& path) {
        int n = 0;
        unsigned char* p = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!p) return false;
        rgba.assign(p, p + static_cast<size_t>(w) * h * 4);
        stbi_image_free(p);
        return true;
    }
    unsigned char alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

using Mask = std::vector<unsigned char>;

// Marks every open pixel (mask 0) 4-connected to the image border.
Mask reach_from_border(const Mask& wall, int w, int h) {
    Mask seen(wall.size(), 0);
    std::vector<int> stack;
    auto push = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (!wall[i] && !seen[i]) {
            seen[i] = 1;
            stack.push_back(static_cast<int>(i));
        }
    };
    for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        if (x > 0) push(x - 1, y);
        if (x + 1 < w) push(x + 1, y);
        if (y > 0) push(x, y - 1);
        if (y + 1 < h) push(x, y + 1);
    }
    return seen;
}

// Grows the walls by a disc of radius r (two separable passes of a square are close enough
// for sealing gaps; the square seals slightly more than the disc would).
Mask thicken(const Mask& wall, int w, int h, int r) {
    Mask rows(wall.size(), 0), out(wall.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int d = -r; d <= r && !rows[static_cast<size_t>(y) * w + x]; ++d) {
                const int xx = x + d;
                if (xx >= 0 && xx < w && wall[static_cast<size_t>(y) * w + xx])
                    rows[static_cast<size_t>(y) * w + x] = 1;
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int d = -r; d <= r && !out[static_cast<size_t>(y) * w + x]; ++d) {
                const int yy = y + d;
                if (yy >= 0 && yy < h && rows[static_cast<size_t>(yy) * w + x])
                    out[static_cast<size_t>(y) * w + x] = 1;
            }
    return out;
}

struct PageReport {
    long enclosed = 0;  // pixels a fill cannot reach from outside the picture
    long leaked = 0;    // pixels reachable from outside only through narrow gaps
};

constexpr int kGapRadius = 4;  // gaps up to 8 px wide count as leaks
constexpr long kMaxLeak = 600;
constexpr double kMinEnclosedShare = 0.06;

PageReport inspect_page(const Image& img) {
    const int w = img.w, h = img.h;
    Mask wall(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) wall[static_cast<size_t>(y) * w + x] = img.alpha(x, y) >= 128;
    const Mask outside = reach_from_border(wall, w, h);
    const Mask sealed_wall = thicken(wall, w, h, kGapRadius);
    const Mask sealed_outside = reach_from_border(sealed_wall, w, h);
    PageReport r;
    for (size_t i = 0; i < wall.size(); ++i) {
        if (!wall[i] && !outside[i]) ++r.enclosed;
        if (outside[i] && !sealed_wall[i] && !sealed_outside[i]) ++r.leaked;
    }
    return r;
}

bool check_page(const std::string& path) {
    Image img;
    if (!img.load(path)) {
        std::printf("FAIL %s: not a readable PNG\n", path.c_str());
        return false;
    }
    const PageReport r = inspect_page(img);
    const double share = static_cast<double>(r.enclosed) / (static_cast<double>(img.w) * img.h);
    const bool ok = r.leaked <= kMaxLeak && share >= kMinEnclosedShare;
    std::printf("%s %s: enclosed %.1f%% of the page, %ld px behind gaps\n", ok ? "ok  " : "FAIL",
                path.c_str(), share * 100.0, r.leaked);
    return ok;
}

struct Folder {
    const char* path;
    const char* prefix;  // only files starting with this
    int count;           // kAsNamed: as many as the app's tables name, which its own tests count
    int w, h;            // 0: any size
    bool min_button;     // every picture at least 96 x 96
};

constexpr int kAsNamed = -1;

// The folders the screens load, with what each must hold.
constexpr Folder kFolders[] = {
    {"pictures/cards", "o_", kAsNamed, 256, 256, false},
    {"pictures/backdrops", "", kAsNamed, 1280, 720, false},
    {"pictures/colouring", "page_", tunas::colouring::kPictureCount, 1200, 560, false},
    {"pictures/colouring", "thumb_", tunas::colouring::kPictureCount, 200, 140, false},
    {"pictures/writing", "huruf_", int(tunas::kLetterPages.size()), 1280, 560, false},
    {"pictures/writing", "angka_", int(tunas::kNumberPages.size()), 1280, 560, false},
    {"pictures/songs", "", int(tunas::kSongs.size()), 600, 400, false},
    {"pictures/ui", "", kAsNamed, 0, 0, true},
};

bool check_folder(const fs::path& root, const Folder& f) {
    int n = 0;
    bool ok = true;
    const fs::path dir = root / f.path;
    if (!fs::is_directory(dir)) {
        std::printf("FAIL %s: missing\n", dir.c_str());
        return false;
    }
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".png" || name.rfind(f.prefix, 0) != 0) continue;
        ++n;
        int w = 0, h = 0, c = 0;
        if (!stbi_info(e.path().c_str(), &w, &h, &c)) {
            std::printf("FAIL %s: not a readable PNG\n", e.path().c_str());
            ok = false;
        } else if ((f.w && (w != f.w || h != f.h)) || (f.min_button && (w < 96 || h < 96))) {
            std::printf("FAIL %s: %dx%d\n", e.path().c_str(), w, h);
            ok = false;
        }
    }
    if (f.count != kAsNamed && n != f.count) {
        std::printf("FAIL %s/%s*: %d pictures, expected %d\n", dir.c_str(), f.prefix, n, f.count);
        ok = false;
    }
    return ok;
}

bool is_ogg(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    char magic[4] = {};
    return f.read(magic, 4) && std::string(magic, 4) == "OggS";
}

// Every sound the app plays by name must be there: the first column of each table.
bool check_sounds(const fs::path& root, const std::vector<std::string>& tables) {
    bool ok = true;
    std::vector<std::string> names = {"salah", "sorak"};
    for (const std::string& t : tables) {
        std::ifstream in(t);
        if (!in) {
            std::printf("FAIL %s: cannot read\n", t.c_str());
            ok = false;
        }
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] != '#') names.push_back(line.substr(0, line.find('\t')));
    }
    for (const std::string& n : names) {
        const fs::path p = root / "sounds" / (n + ".ogg");
        if (!is_ogg(p)) {
            std::printf("FAIL %s: missing or not Ogg\n", p.c_str());
            ok = false;
        }
    }
    std::printf("%s %zu sounds\n", ok ? "ok  " : "FAIL", names.size());
    return ok;
}

bool check_assets(const fs::path& root, const std::vector<std::string>& tables) {
    bool ok = check_sounds(root, tables);
    for (const Folder& f : kFolders) ok = check_folder(root, f) && ok;
    for (int i = 0; i < tunas::colouring::kPictureCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "page_%02d.png", i);
        ok = check_page((root / "pictures/colouring" / name).string()) && ok;
    }
    std::printf("%s\n", ok ? "assets ok" : "assets FAILED");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "page" && argc > 2) {
        bool ok = true;
        for (int i = 2; i < argc; ++i) ok = check_page(argv[i]) && ok;
        return ok ? 0 : 1;
    }
    if (mode == "assets" && argc >= 3)
        return check_assets(argv[2], std::vector<std::string>(argv + 3, argv + argc)) ? 0 : 1;
    std::fprintf(stderr, "usage: %s page <png>... | assets <assets dir> [<sound table>...]\n", argv[0]);
    return 2;
}
