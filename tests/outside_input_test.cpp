// Files, folders and text from outside the app: every bad case has a defined result and a clear reason,
// and no message lets raw bytes reach the terminal.

#include "platform/outside_input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "headless/headless_app.h"
#include "platform/command_line.h"
#include "platform/file_assets.h"

namespace tunas {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the test's temporary directory, gone when the test ends.
class TempFolder {
  public:
    // Needs a running test: the folder takes its name from the current test's info, which
    // googletest leaves null outside one. As a fixture member it is built once per test, so that
    // holds there too.
    TempFolder() {
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test processes running side by side out of each other's folders.
        // Two of these objects inside one test would share a path, and the second would wipe the
        // first.
        path_ = fs::temp_directory_path() /
                ("tunas-" + std::string(t->name()) + "-" + std::to_string(::getpid()));
        // Clears what a killed run with the same name and process id may have left, so a stale
        // file cannot change a result.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() { fs::remove_all(path_); }
    fs::path operator/(const std::string& p) const { return path_ / p; }
    std::string str() const { return path_.string(); }
    // Makes the parent folders first, since opening a stream does not create them. An existing
    // file is replaced, which is how tests damage one already laid down.
    void write(const std::string& p, std::string_view bytes) const {
        fs::create_directories((path_ / p).parent_path());
        // The stream is a temporary, so it is flushed and closed by the end of this statement and
        // the file can be read back at once. Binary mode keeps the bytes and the size exact.
        std::ofstream(path_ / p, std::ios::binary) << bytes;
    }

  private:
    fs::path path_;
};

// True for bytes below 0x20 and for 0x7f. Newline is let through, so a message may span lines. The
// cast matters where char is signed: a UTF-8 byte such as 0xc3 would be negative and count as a
// control byte.
bool has_raw_control(std::string_view s) {
    for (char c : s)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7f) return true;
    return false;
}

// One manifest row: path, size in decimal and checksum as eight lowercase hex digits, split by
// tabs. For the nine bytes "123456789" the row ends in 9, a tab and cbf43926.
std::string manifest_line(const std::string& path, std::string_view bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    // Eight hex digits and the closing zero.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", crc32({p, bytes.size()}));
    return path + "\t" + std::to_string(bytes.size()) + "\t" + crc + "\n";
}

TEST(OutsideInput, FilesThatAreNotPlainFilesAreRefusedWithAReason) {
    TempFolder dir;
    dir.write("big.conf", std::string(2000, 'a'));
    struct Case {
        std::string path;
        size_t limit;
        std::string reason;
    };
    const std::vector<Case> cases{
        {dir.str(), kMaxTextFileBytes, "a folder, not a file"},
        {(dir / "missing.conf").string(), kMaxTextFileBytes, "no such file"},
        {(dir / "big.conf").string(), 1000, "larger than 1000 bytes"},
        {"/dev/zero", kMaxTextFileBytes, "larger than"},  // endless: stops at the limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto r = read_text(c.path, c.limit);
        EXPECT_FALSE(r.value);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    }
    // The limit is inclusive: the 2000-byte file refused at 1000 is read whole at exactly 2000.
    EXPECT_EQ(read_text((dir / "big.conf").string(), 2000).value, std::string(2000, 'a'));
}

TEST(OutsideInput, BadConfigurationFilesAndSettingsAreRefusedWithoutEchoingRawBytes) {
    TempFolder dir;
    // The literal is split after \x7f because a hex escape takes in every hex digit that follows,
    // and the E of ELF is one. The explicit length sets how many bytes go to the file.
    dir.write("binary.conf", std::string("\x7f"
                                         "ELF\x02\x01\x1b]0;pwned\x07\x1b[2J\n",
                                         17));
    dir.write("good.conf", "bucket_mode = 2\nno_such_key = 1\n");
    // Each row pairs the arguments with a piece of the expected error. The first two show that a
    // refusal by the file reader comes out through the command line with its reason intact.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--config", dir.str()}, "a folder, not a file"},
        {{"--config", "/dev/zero"}, "larger than"},
        {{"--config", (dir / "binary.conf").string()}, "expected 'key = value'"},
        {{"--set", "\x1b[31mred=1\r"}, "--set needs KEY=VALUE"},
        {{"--window", "\x1b[2J"}, "--window needs"},
        {{"--\x1b[2J"}, "unknown option"},
    };
    for (const auto& [args, reason] : cases) {
        // Traces the reason, not the arguments, as those hold raw escape bytes that a failure
        // would print.
        SCOPED_TRACE(reason);
        const auto r = parse_command_line(args);
        EXPECT_FALSE(r.value);
        EXPECT_NE(r.error.find(reason), std::string::npos) << r.error;
        EXPECT_FALSE(has_raw_control(r.error)) << r.error;
    }
    // A key the app does not know is kept and changes nothing.
    const auto ok = parse_command_line({"--config", (dir / "good.conf").string()});
    // Must stop the test on failure, because the next line dereferences the value.
    ASSERT_TRUE(ok.value) << ok.error;
    EXPECT_EQ(ok.value->settings.get("no_such_key"), "1");
}

TEST(OutsideInput, QuotedTextShowsControlBytesAndBrokenUtf8AsEscapes) {
    // In "bad \xC3\x28" the first byte opens a two-byte sequence but 0x28 cannot continue it, so
    // 0xc3 alone is escaped and the bracket survives. A real backslash is escaped too, so it
    // cannot pass for the start of an escape. Text of 300 characters is cut to 240 and marked with
    // dots.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"plain.conf", "'plain.conf'"},
        {"Schlüssel", "'Schlüssel'"},
        {"\x1b[2J", "'\\x1b[2J'"},
        {"a\nb\tc", "'a\\x0ab\\x09c'"},
        {"bad \xC3\x28", "'bad \\xc3('"},
        {"back\\slash", "'back\\x5cslash'"},
        {std::string(300, 'x'), "'" + std::string(240, 'x') + "...'"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(in_quotes(in), want);
}

// Lays out three good files and a manifest that lists them plus one picture that does not exist.
// Tests alter the folder first and then call assets(), whose messages collect in problems_.
class FolderAssetsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files_ = {{"pictures/a.png", "picture bytes"},
                  {"sounds/b.ogg", "sound bytes"},
                  {"fonts/good.ttf", "font bytes"}};
        std::string manifest = "# made by the tools\n";
        for (const auto& [path, bytes] : files_) {
            dir_.write(path, bytes);
            manifest += manifest_line(path, bytes);
        }
        // Listed but not written, so reading it has to report a missing file.
        manifest += manifest_line("pictures/gone.png", "x");
        dir_.write(kManifestFile, manifest);
    }
    FolderAssets assets() {
        return FolderAssets(dir_.str(), [this](const std::string& m) { problems_.push_back(m); });
    }
    std::vector<std::pair<std::string, std::string>> files_;
    TempFolder dir_;
    std::vector<std::string> problems_;
};

TEST_F(FolderAssetsTest, ReadsListedFilesThatMatchAndUnlistedPicturesAsTheyAre) {
    // Written after SetUp built the manifest, so no row covers it.
    dir_.write("pictures/extra.png", "added by a packager");
    auto a = assets();
    ASSERT_TRUE(a.has_manifest());
    for (const auto& [path, bytes] : files_)
        EXPECT_EQ(a.read(path), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(a.read("pictures/extra.png"));
    EXPECT_FALSE(a.read("pictures/never_there.png"));  // the app looking: no fault
    // Paths that climb out of the folder or start at the root are refused without a message.
    EXPECT_FALSE(a.read("../outside.png"));
    EXPECT_FALSE(a.read("/etc/passwd"));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems_.empty()) << problems_.front();
}

TEST_F(FolderAssetsTest, RefusesDamagedMissingFolderAndUnvouchedFilesByName) {
    fs::remove(dir_ / "pictures/a.png");
    fs::create_directory(dir_ / "pictures/a.png");
    // Same length as the original, 11 bytes, so the size agrees and the checksum has to catch it.
    dir_.write("sounds/b.ogg", "sound byteZ");
    dir_.write("fonts/good.ttf", "font");
    // Unlike an unlisted picture, an unlisted font is refused.
    dir_.write("fonts/evil.ttf", "a font the manifest never saw");
    auto a = assets();
    const std::vector<std::pair<std::string, std::string>> cases{
        {"pictures/a.png", "a folder, not a file"},
        {"sounds/b.ogg", "damaged: it differs"},
        {"fonts/good.ttf", "damaged: it differs"},  // cut short
        {"fonts/evil.ttf", "not in the folder's manifest.tsv"},
        {"pictures/gone.png", "no such file"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path);
        problems_.clear();
        EXPECT_FALSE(a.read(path));
        ASSERT_EQ(problems_.size(), 1u);
        EXPECT_NE(problems_[0].find(path), std::string::npos) << problems_[0];
        EXPECT_NE(problems_[0].find(reason), std::string::npos) << problems_[0];
        problems_.clear();
        // The second read is still refused, but its message is not repeated.
        EXPECT_FALSE(a.read(path));
        EXPECT_TRUE(problems_.empty()) << "each file is named once";
    }
}

TEST_F(FolderAssetsTest, WithoutAManifestFontsAreRefusedAndTheRestIsRead) {
    fs::remove(dir_ / kManifestFile);
    auto a = assets();
    EXPECT_FALSE(a.has_manifest());
    EXPECT_TRUE(a.read("pictures/a.png"));
    EXPECT_FALSE(a.read("fonts/good.ttf"));
    // The single message is about the font; neither the absent manifest nor the unlisted picture
    // adds one.
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find("fonts/good.ttf"), std::string::npos);

    // A size that is not a number makes the whole manifest count as absent, with one message
    // saying it is damaged.
    dir_.write(kManifestFile, "pictures/a.png\tnot a number\t0\n");
    problems_.clear();
    EXPECT_FALSE(assets().has_manifest());
    ASSERT_EQ(problems_.size(), 1u);
    EXPECT_NE(problems_[0].find("manifest.tsv': damaged"), std::string::npos) << problems_[0];
}

// The check eight bytes at a time gives what the definition gives, a bit at a time, for every length
// and every start, so whatever tail a file has.
TEST(OutsideInput, TheFileCheckSumIsTheStandardCrc32) {
    const std::string check = "123456789";
    // The published check value of CRC-32 for these nine digits.
    EXPECT_EQ(crc32({reinterpret_cast<const uint8_t*>(check.data()), check.size()}), 0xcbf43926u);
    std::vector<uint8_t> bytes(80);
    // An odd multiplier modulo 256 gives 80 different bytes: 17, 168, 63 and so on. A byte skipped
    // or read twice therefore shows up in the sum.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 151 + 17);
    // The reflected form: start from all ones, fold each byte into the low end, shift right eight
    // times, invert at the end. No bytes at all give 0.
    auto bit_by_bit = [](std::span<const uint8_t> b) {
        uint32_t c = 0xffffffffu;
        for (uint8_t v : b) {
            c ^= v;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xffffffffu;
    };
    for (size_t start = 0; start < 8; ++start)
        for (size_t n = 0; start + n <= bytes.size(); ++n) {
            const std::span<const uint8_t> part(bytes.data() + start, n);
            ASSERT_EQ(crc32(part), bit_by_bit(part)) << "from " << start << ", " << n << " bytes";
        }
}

TEST(OutsideInput, TheShippedManifestListsEveryAssetTheAppReads) {
    std::vector<std::string> problems;
    FolderAssets a(default_assets_folder(), [&](const std::string& m) { problems.push_back(m); });
    ASSERT_TRUE(a.has_manifest()) << "run tools/make-manifest";
    for (const auto& f : fs::recursive_directory_iterator(default_assets_folder())) {
        // Forward slashes on every platform, to match the manifest's paths.
        const std::string rel = fs::relative(f.path(), default_assets_folder()).generic_string();
        if (!f.is_regular_file() || rel == kManifestFile || rel.ends_with(".txt")) continue;
        EXPECT_TRUE(a.read(rel)) << rel;
    }
    // Turns each message into a failure of its own, so the log gives the reason beside the path
    // that failed above.
    for (const auto& p : problems) ADD_FAILURE() << p << " (after changing assets, run tools/make-manifest)";
}

// A picture's path taken by a folder, in a copy of the real assets: the app draws a stand-in, names the
// path, and runs on.
TEST(OutsideInput, AnAssetThatIsAFolderGetsAStandInAndIsNamed) {
    TempFolder dir;
    // The target folder already exists, so the contents land directly in it. Working on a copy
    // leaves the shipped assets untouched.
    fs::copy(default_assets_folder(), dir.str(), fs::copy_options::recursive);
    const std::string victim = "pictures/backdrops/start.png";
    fs::remove(dir / victim);
    fs::create_directory(dir / victim);
    HeadlessApp app(dir.str());
    app.start("rm_mulai");
    app.frames(3);
    app.tap({640, 360});
    app.frames(3);
    ASSERT_FALSE(app.asset_problems().empty());
    EXPECT_NE(app.asset_problems()[0].find(victim), std::string::npos) << app.asset_problems()[0];
    EXPECT_NE(app.asset_problems()[0].find("a folder, not a file"), std::string::npos);
}

// A font cut short in a copy of the assets: the quiz, which draws its clock in it, runs on without it.
TEST(OutsideInput, ADamagedFontIsNeverParsed) {
    TempFolder dir;
    fs::copy(default_assets_folder(), dir.str(), fs::copy_options::recursive);
    // Half a font no longer matches the size and checksum in the copied manifest, so it is refused
    // when read.
    for (const auto& f : fs::directory_iterator(dir / "fonts"))
        if (f.path().extension() == ".ttf") fs::resize_file(f.path(), fs::file_size(f.path()) / 2);
    HeadlessApp app(dir.str());
    app.start("rm_huruf_tanya");
    // The quiz clock ticks in frame 1 and every 60 frames after, so 90 frames take in a second
    // tick at frame 61 and the clock is due in two values.
    app.frames(90);
    EXPECT_EQ(app.game().screen_name(), "rm_huruf_tanya");
    ASSERT_FALSE(app.asset_problems().empty());
    EXPECT_NE(app.asset_problems()[0].find("fonts/"), std::string::npos) << app.asset_problems()[0];
    EXPECT_NE(app.asset_problems()[0].find("damaged"), std::string::npos) << app.asset_problems()[0];
}

}  // namespace
}  // namespace tunas
