// Printing on the desktop, with a stand-in `lp` on PATH that records what it was given: the page goes to
// it as a PNG; with no printer (lp refusing, or no lp at all) the page is saved under the pictures folder.

#include "platform/printing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "runtime/image_file.h"

namespace tunas {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

void write_program(const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
}

// A home of its own and a PATH holding only the stand-ins (and the shell's own tools).
class Printing : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/tunas-print-XXXXXX";
        root_ = mkdtemp(name);
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "home");
        for (const char* v : {"PATH", "HOME"})
            if (const char* old = std::getenv(v)) saved_.emplace_back(v, old);
        setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        setenv("HOME", (root_ / "home").c_str(), 1);
        Surface page(64, 48, premultiply(Rgba{255, 255, 255, 255}));
        Canvas(page).fill_rect({10, 10, 20, 20}, {200, 0, 0, 255});
        png_ = encode_png(page);
    }
    void TearDown() override {
        for (const auto& [k, v] : saved_) setenv(k.c_str(), v.c_str(), 1);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A stand-in lp that keeps its arguments and what it read, and ends with `status`.
    void stand_in_lp(int status) {
        write_program(root_ / "bin" / "lp", "echo \"$@\" > '" + (root_ / "lp-args").string() + "'\ncat > '" +
                                                (root_ / "lp-page").string() + "'\nexit " +
                                                std::to_string(status));
    }
    void stand_in_xdg_user_dir(const fs::path& pictures) {
        write_program(root_ / "bin" / "xdg-user-dir", "echo '" + pictures.string() + "'");
    }
    std::vector<fs::path> saved_in(const fs::path& folder) {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) out.push_back(e.path());
        return out;
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::string>> saved_;
    std::vector<uint8_t> png_;
};

TEST_F(Printing, ThePageGoesToLpAsAPng) {
    stand_in_lp(0);
    const PrintOutcome out = print_or_save(png_);
    EXPECT_TRUE(out.printed);
    EXPECT_EQ(read_bytes(root_ / "lp-page"), png_);
    EXPECT_EQ(read_bytes(root_ / "lp-args").size(), std::string("-t Tunas\n").size());
    EXPECT_FALSE(fs::exists(root_ / "home" / "Pictures")) << "nothing saved when it printed";
    EXPECT_NE(out.words().find("printer"), std::string::npos);
}

// No printer: lp refuses, or there is none. The page is saved in the pictures folder the desktop names,
// else ~/Pictures, in Tunas/, and the words say where.
TEST_F(Printing, WithNoPrinterThePageIsSavedUnderThePicturesFolder) {
    struct Row {
        const char* what;
        bool lp_refuses;
        bool xdg;
        fs::path folder;
    };
    const std::vector<Row> rows = {
        {"lp refuses, the desktop names the folder", true, true, root_ / "Gambar" / "Tunas"},
        {"no lp, no xdg-user-dir", false, false, root_ / "home" / "Pictures" / "Tunas"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove(root_ / "bin" / "lp");
        fs::remove(root_ / "bin" / "xdg-user-dir");
        if (row.lp_refuses) stand_in_lp(1);
        if (row.xdg) stand_in_xdg_user_dir(root_ / "Gambar");
        const PrintOutcome first = print_or_save(png_);
        const PrintOutcome second = print_or_save(png_);
        EXPECT_FALSE(first.printed);
        ASSERT_FALSE(first.saved.empty());
        EXPECT_EQ(fs::path(first.saved).parent_path(), row.folder);
        EXPECT_EQ(read_bytes(first.saved), png_);
        EXPECT_NE(first.saved, second.saved) << "a second print never writes over the first";
        EXPECT_EQ(saved_in(row.folder).size(), 2u) << "no half-written file left beside them";
        EXPECT_NE(first.words().find(first.saved), std::string::npos) << first.words();
    }
}

// Nowhere to save (the pictures folder's place is a file): nothing printed, nothing saved, and it says so.
TEST_F(Printing, NowhereToPutThePageIsSaid) {
    stand_in_lp(1);
    std::ofstream(root_ / "home" / "Pictures") << "a file";
    const PrintOutcome out = print_or_save(png_);
    EXPECT_FALSE(out.printed);
    EXPECT_TRUE(out.saved.empty());
    EXPECT_FALSE(out.words().empty());
}

// Where the page went, in words and with the page itself: the message box shows the picture above them.
TEST(PrintNote, TheMessageShowsThePageAboveTheWords) {
    HeadlessApp app(default_assets_folder());
    app.start("rm_main");
    app.frames(1);
    Surface page(1280, 720, premultiply(Rgba{200, 0, 0, 255}));
    app.game().show_message("Tidak ada printer.#Gambar disimpan di:#/home/anak/Pictures/Tunas/tunas-1.png",
                            page);
    app.frames(1);
    EXPECT_EQ(app.game().frame().colour_at(640, 250), (Rgba{200, 0, 0, 255}));
    if (const char* shot = std::getenv("TUNAS_PRINT_NOTE_SHOT")) write_png(app.game().frame(), shot);
}

}  // namespace
}  // namespace tunas
