// The browser fetches the assets after the start screen in packages (web/packages.txt), and a screen
// waits only for the packages its name matches. Every screen, opened with only the first package and
// its own packages in, and every entity on it tapped, reads no file from any other package: so no screen
// opens without a picture, a font or a sound it uses.

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/app.h"
#include "headless/headless_app.h"

namespace tunas {
namespace {

struct Package {
    std::string name;
    std::vector<std::string> screens, files;
};

bool matches(const std::vector<std::string>& patterns, const std::string& s) {
    for (const std::string& p : patterns)
        if (fnmatch(p.c_str(), s.c_str(), 0) == 0) return true;
    return false;
}

// web/packages.txt: [name], then "screens = ..." and "files = ..." going on over indented lines.
std::vector<Package> packages() {
    std::ifstream in(TUNAS_TEST_DIR "/../web/packages.txt");
    std::vector<Package> out;
    std::vector<std::string>* key = nullptr;
    for (std::string raw; std::getline(in, raw);) {
        std::string line = raw.substr(0, raw.find('#'));
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (line[0] == '[') {
            out.push_back({line.substr(1, line.find(']') - 1), {}, {}});
            key = nullptr;
            continue;
        }
        if (line[0] != ' ' && line[0] != '\t') {
            const std::string name = line.substr(0, line.find_first_of(" ="));
            key = name == "screens" ? &out.back().screens : &out.back().files;
            line = line.substr(line.find('=') + 1);
        }
        std::istringstream words(line);
        for (std::string w; words >> w;) key->push_back(w);
    }
    return out;
}

std::set<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.insert(line);
    return out;
}

// Which package each asset goes into, as web/pack.py packs them.
std::map<std::string, std::string> package_of(const std::vector<Package>& list) {
    const std::set<std::string> first = lines_of(TUNAS_TEST_DIR "/../web/first-assets.txt");
    std::map<std::string, std::string> out;
    const std::filesystem::path root = default_assets_folder();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = std::filesystem::relative(entry.path(), root).generic_string();
        if (first.contains(path)) {
            out[path] = "first";
            continue;
        }
        for (const Package& p : list)
            if (matches(p.files, path)) {
                out[path] = p.name;
                break;
            }
    }
    return out;
}

// The assets folder with only some packages in; the rest still arriving.
class SomePackages : public AssetSource {
  public:
    SomePackages(std::map<std::string, std::string> package_of, std::set<std::string> in)
        : package_of_(std::move(package_of)), in_(std::move(in)) {}
    std::optional<std::vector<uint8_t>> read(const std::string& path) override {
        auto it = package_of_.find(path);
        if (it != package_of_.end() && !in_.contains(it->second)) {
            absent_.insert(path + " (" + it->second + ")");
            return std::nullopt;
        }
        return folder_.read(path);
    }
    bool arriving() const override { return true; }

    std::set<std::string> absent_;

  private:
    std::map<std::string, std::string> package_of_;
    std::set<std::string> in_;
    FolderAssets folder_{default_assets_folder()};
};

TEST(WebPackages, EveryScreenReadsOnlyTheFirstPackageAndItsOwn) {
    const std::vector<Package> list = packages();
    ASSERT_FALSE(list.empty());
    const auto of = package_of(list);
    std::vector<std::string> names;
    {
        HeadlessApp probe(default_assets_folder());
        for (const ScreenDef& s : probe.game().screens()) names.push_back(s.name);
    }
    for (const std::string& screen : names) {
        std::set<std::string> in{"first"};
        for (const Package& p : list)
            if (matches(p.screens, screen)) in.insert(p.name);
        SomePackages assets(of, in);
        Game game{Platform{&assets, nullptr, nullptr, {}, {}}};
        install_app(game);
        game.start(screen);
        InputSnapshot none;
        for (int i = 0; i < 5; ++i) game.step(none);
        // Each entity tapped in turn: a card speaks, a button asks for its screen (which waits).
        std::vector<Vec2> centres;
        for (const Entity* e : game.entities())
            if (auto b = e->drawn_bounds()) centres.push_back({b->x + b->w / 2, b->y + b->h / 2});
        for (Vec2 c : centres) {
            InputSnapshot press;
            press.pointer = c;
            press.pointer_down = true;
            game.step(press);
            InputSnapshot release;
            release.pointer = c;
            for (int i = 0; i < 3; ++i) game.step(release);
        }
        for (const std::string& path : assets.absent_) ADD_FAILURE() << screen << " reads " << path;
    }
}

}  // namespace
}  // namespace tunas
