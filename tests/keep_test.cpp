// Keeping the child's paintings: what the colouring page finds in its data folder when a file there is
// damaged or the folder cannot be written, and what a save killed at any moment leaves behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "content/colouring_book.h"
#include "headless/headless_app.h"
#include "platform/folder_storage.h"
#include "runtime/image_file.h"

extern char** environ;

namespace tunas {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPicture = "colouring-00.png";
constexpr const char* kIndex = "colouring.index";
constexpr Vec2 kPainted{150, 100};

struct TempFolder {
    fs::path path;
    TempFolder() {
        char name[] = "/tmp/tunas-keep-XXXXXX";
        path = mkdtemp(name);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

void write_bytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> read_bytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::vector<uint8_t> text_bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// A painting of the page's size, a band of one colour across the point that the tests look at.
std::vector<uint8_t> painting_png(Rgba colour, int w = kScreenWidth, int h = kScreenHeight) {
    Surface s(w, h);
    Canvas(s).fill_rect({40, 80, 400, 40}, colour);
    return encode_png(s);
}

// The app with its pictures in `folder`: the storage's lines are collected.
struct KeptApp {
    std::vector<std::string> lines;
    FolderStorage storage;
    HeadlessApp app;
    explicit KeptApp(const std::string& folder, Settings settings = {})
        : storage(folder, [this](const std::string& line) { lines.push_back(line); }),
          app(default_assets_folder(), std::move(settings), &storage) {}

    void open_first_picture() {
        if (!app.started() || app.game().screen_name() != "lvlMap") {
            app.start("lvlMaster");
            app.frames(3);
        }
        ASSERT_TRUE(app.tap("HUD_btnLevel"));
        app.frames(2);
        ASSERT_EQ(app.game().screen_name(), "lvl1");
    }
    void paint_stroke(double y) {
        app.press({60, y});
        app.frames(1);
        app.move({300, y});
        app.frames(1);
        app.release();
        app.frames(1);
    }
    void leave() {
        ASSERT_TRUE(app.tap("HUDbtn_back"));
        app.frames(3);
    }
    Rgba shown(Vec2 p) { return app.game().frame().colour_at(int(p.x), int(p.y)); }
};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kPen{43, 42, 41, 255};  // the pen's colour as the page opens

// Each row lays something unusable where the picture (or the index) is kept. The page opens blank, the
// file is set aside as NAME.bad and one line names it; the next save writes a good picture again.
TEST(KeptPictures, AnUnusableFileOpensBlankAndIsSetAsideNamedInOneLine) {
    struct Row {
        const char* what;
        std::function<void(const fs::path&)> lay;
        std::vector<std::string> set_aside = {kPicture};  // the files that must now lie as NAME.bad
    };
    const std::vector<uint8_t> good = painting_png({200, 0, 0, 255});
    const std::vector<Row> rows = {
        {"damaged", [](const fs::path& d) { write_bytes(d / kPicture, text_bytes("not a picture at all")); }},
        {"cut short",
         [&](const fs::path& d) {
             write_bytes(d / kPicture,
                         std::vector<uint8_t>(good.begin(), good.begin() + long(good.size() / 2)));
         }},
        {"the wrong size",
         [](const fs::path& d) {
             write_bytes(d / kPicture, painting_png({0, 0, 200, 255}, 640, 360));
         }},
        {"from a newer format",
         [&](const fs::path& d) {
             write_bytes(d / kIndex, text_bytes("tunas colouring book\nformat 2\nsize 1280 720\n"));
             write_bytes(d / kPicture, good);
         },
         {kIndex, kPicture}},
        {"a folder", [](const fs::path& d) { fs::create_directory(d / kPicture); }},
        {"a FIFO", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / kPicture).c_str(), 0644), 0); }},
        {"a symlink out of the data folder",
         [&](const fs::path& d) {
             write_bytes(d.parent_path() / (d.filename().string() + "-outside.png"), good);
             fs::create_symlink(d.parent_path() / (d.filename().string() + "-outside.png"), d / kPicture);
         }},
        {"unreadable",
         [&](const fs::path& d) {
             write_bytes(d / kPicture, good);
             fs::permissions(d / kPicture, fs::perms::none);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (std::string(row.what) == "unreadable" && geteuid() == 0) continue;  // root reads every file
        TempFolder folder;
        row.lay(folder.path);
        KeptApp kept(folder.path);
        kept.open_first_picture();
        EXPECT_EQ(kept.shown(kPainted), kWhite) << "the picture opens blank";
        ASSERT_EQ(kept.lines.size(), row.set_aside.size()) << "one line a file";
        for (size_t i = 0; i < row.set_aside.size(); ++i) {
            EXPECT_TRUE(fs::exists(fs::symlink_status(folder.path / (row.set_aside[i] + ".bad"))))
                << row.set_aside[i] << " set aside, never deleted";
            EXPECT_NE(kept.lines[i].find(row.set_aside[i]), std::string::npos) << kept.lines[i];
        }
        // The child paints on; leaving keeps a good picture in its place.
        kept.paint_stroke(kPainted.y);
        kept.leave();
        kept.app.game().finish_keeping();
        const auto back = decode_image(read_bytes(folder.path / kPicture));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(unpremultiply(back->at(int(kPainted.x), int(kPainted.y))), kPen);
        std::error_code ec;
        fs::remove(folder.path.parent_path() / (folder.path.filename().string() + "-outside.png"), ec);
    }
}

// Stray files in the folder, and pictures past the book's last, are left alone.
TEST(KeptPictures, StrayFilesAreIgnoredAndLeftAlone) {
    char past_last[32];
    std::snprintf(past_last, sizeof past_last, "colouring-%02d.png", tunas::colouring::kPictureCount);
    TempFolder folder;
    write_bytes(folder.path / "notes.txt", text_bytes("a parent's note"));
    write_bytes(folder.path / past_last, painting_png({0, 200, 0, 255}));
    write_bytes(folder.path / kPicture, painting_png({200, 0, 0, 255}));
    KeptApp kept(folder.path);
    kept.open_first_picture();
    EXPECT_EQ(kept.shown(kPainted), (Rgba{200, 0, 0, 255}));
    kept.leave();
    EXPECT_TRUE(kept.lines.empty());
    EXPECT_TRUE(fs::exists(folder.path / "notes.txt"));
    EXPECT_TRUE(fs::exists(folder.path / past_last));
    EXPECT_EQ(kept.storage.list(), (std::vector<std::string>{kPicture, past_last, "notes.txt"}));
}

// A data folder that cannot be written: the page works as ever, and it is said once, however many saves
// are refused.
TEST(KeptPictures, AFolderThatCannotBeWrittenIsSaidOnceAndNothingElseChanges) {
    struct Row {
        const char* what;
        std::function<fs::path(const fs::path&)> folder;
    };
    const std::vector<Row> rows = {
        {"a file where the folder should be",
         [](const fs::path& d) {
             write_bytes(d / "data", text_bytes("a file"));
             return d / "data";
         }},
        {"a folder under a file",
         [](const fs::path& d) {
             write_bytes(d / "data", text_bytes("a file"));
             return d / "data" / "tunas";
         }},
        {"read-only",
         [](const fs::path& d) {
             fs::create_directory(d / "data");
             fs::permissions(d / "data", fs::perms::owner_read | fs::perms::owner_exec);
             // Root writes into a read-only folder all the same: a read-only file system stands in.
             return geteuid() == 0 ? fs::path("/proc/tunas-data") : d / "data";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder base;
        const fs::path folder = row.folder(base.path);
        KeptApp kept(folder);
        for (int visit = 0; visit < 3; ++visit) {
            kept.open_first_picture();
            EXPECT_EQ(kept.shown(kPainted), kWhite) << "nothing was kept";
            kept.paint_stroke(kPainted.y);
            EXPECT_EQ(kept.shown(kPainted), kPen) << "the page paints as ever";
            kept.leave();
            kept.app.game().finish_keeping();
            EXPECT_EQ(kept.app.game().screen_name(), "lvlMap");
        }
        ASSERT_EQ(kept.lines.size(), 1u) << "said once";
        EXPECT_NE(kept.lines[0].find("cannot be kept"), std::string::npos) << kept.lines[0];
    }
}

// A full disk, as a file size limit makes it: writes fail part-way, and the old picture stays whole.
TEST(KeptPictures, AFullDiskLeavesTheOldPictureWholeAndIsSaidOnce) {
    TempFolder folder;
    const std::vector<uint8_t> old = painting_png({200, 0, 0, 255});
    write_bytes(folder.path / kPicture, old);
    const std::string command = "sh -c 'trap \"\" XFSZ; ulimit -f 4; exec " + std::string(TUNAS_HEADLESS) +
                                " --data-dir " + folder.path.string() + " " + TUNAS_TEST_DIR +
                                "/keep/paint_and_leave.txt' 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        pclose(p);
    }
    size_t said = 0;
    for (size_t at = 0; (at = out.find("cannot be kept", at)) != std::string::npos; ++at) ++said;
    EXPECT_EQ(said, 1u) << out;
    EXPECT_EQ(read_bytes(folder.path / kPicture), old) << "the old picture, whole";
}

// A save killed at spread-out moments, 200 times: the file read back is always the old picture or the
// new one, whole, never a mixture or an empty file.
TEST(KeptPictures, ASaveKilledAtAnyMomentLeavesTheOldPictureOrTheNew) {
    TempFolder folder;
    const std::vector<uint8_t> a = painting_png({200, 0, 0, 255});
    std::vector<uint8_t> b = painting_png({0, 0, 200, 255});
    // A larger new picture spreads the moments over a longer write.
    Surface noisy(kScreenWidth, kScreenHeight);
    std::mt19937 rng(7);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.at(x, y) = premultiply(Rgba{uint8_t(rng()), uint8_t(rng()), 0, 255});
    b = encode_png(noisy);
    {
        FolderStorage storage(folder.path);
        ASSERT_TRUE(storage.put(kPicture, a));
    }
    const fs::path old_file = folder.path.string() + "-old.png", new_file = folder.path.string() + "-new.png";
    write_bytes(old_file, a);
    write_bytes(new_file, b);
    std::string writer = TUNAS_KILL_WRITER, dir = folder.path.string(), o = old_file.string(),
                n = new_file.string();
    std::vector<char*> argv{writer.data(), dir.data(), o.data(), n.data(), nullptr};
    std::mt19937 moments(2027);
    int olds = 0, news = 0;
    for (int i = 0; i < 200; ++i) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, started[1], 1);
        posix_spawn_file_actions_addclose(&actions, started[0]);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, writer.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(started[1]);
        ASSERT_EQ(spawned, 0);
        char said = 0;
        ASSERT_EQ(read(started[0], &said, 1), 1) << "the writer did not start";
        close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(moments() % 20000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::vector<uint8_t> back = read_bytes(folder.path / kPicture);
        ASSERT_TRUE(back == a || back == b) << "round " << i << ": " << back.size() << " bytes";
        (back == a ? olds : news) += 1;
    }
    fs::remove(old_file);
    fs::remove(new_file);
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
}

}  // namespace
}  // namespace tunas
