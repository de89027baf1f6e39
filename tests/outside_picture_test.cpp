// Pictures from outside the app: the limits that bound the worst of them, and reading them off the
// frame's thread where there are helper threads.

#include "runtime/outside_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "testkit/fakes.h"

namespace tunas {
namespace {

void be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    be32(out, uint32_t(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    be32(out, 0);  // the reader does not check chunk CRCs
}

// A PNG of `channels` 8-bit channels (1 grey, 3 RGB, 4 RGBA), its rows of bytes from `fill`, stored
// uncompressed.
template <class Fill>
std::vector<uint8_t> stored_png(uint32_t w, uint32_t h, int channels, Fill fill) {
    std::vector<uint8_t> raw;
    raw.reserve(size_t(h) * (size_t(w) * size_t(channels) + 1));
    for (uint32_t y = 0; y < h; ++y) {
        raw.push_back(0);
        for (size_t i = 0; i < size_t(w) * size_t(channels); ++i) raw.push_back(fill(y, i));
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size();) {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
        at += n;
    }
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
    be32(z, s2 << 16 | s1);
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, header;
    be32(header, w), be32(header, h);
    const uint8_t colour = channels == 1 ? 0 : channels == 3 ? 2 : 6;
    header.insert(header.end(), {8, colour, 0, 0, 0});
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> grey(uint32_t w, uint32_t h) {
    return stored_png(w, h, 1, [](uint32_t, size_t) { return uint8_t(200); });
}

// At most 4096 pixels a side, 4 million in all and 12 MiB of pixel data: the largest such picture still
// decodes in a fraction of a second and in tens of megabytes, on the desktop's helper thread and in the
// browser's frame alike.
TEST(OutsidePicture, ReadWithinASideAPixelCountAndAFileSize) {
    struct Case {
        uint32_t w, h;
        uint8_t depth, colour;
        const char* refused;  // why, or nullptr: read
    } cases[] = {{2048, 2048, 8, 0, nullptr},
                 {4096, 1024, 8, 0, nullptr},
                 {1, 4096, 8, 0, nullptr},
                 {2049, 2048, 8, 0, "pixels, more than is read"},
                 {4096, 1025, 8, 0, "pixels, more than is read"},
                 {4097, 1, 8, 0, "pixels, more than is read"},
                 {1, 4097, 8, 0, "pixels, more than is read"},
                 {4096, 4096, 8, 6, "pixels, more than is read"},
                 {2048, 2048, 8, 6, "bytes of pixel data, more than is read"},
                 {2048, 1537, 8, 6, "bytes of pixel data, more than is read"},
                 {1448, 1448, 16, 6, "bytes of pixel data, more than is read"}};
    for (const Case& c : cases) {
        // Those refused are refused by their header before anything is inflated: the data that follows
        // is a small grey picture's.
        std::vector<uint8_t> bytes = grey(c.refused ? 1 : c.w, c.refused ? 1 : c.h);
        for (int k = 0; k < 4; ++k) {
            bytes[size_t(16 + k)] = uint8_t(c.w >> (24 - 8 * k));
            bytes[size_t(20 + k)] = uint8_t(c.h >> (24 - 8 * k));
        }
        bytes[24] = c.depth, bytes[25] = c.colour;
        const ReadPicture r = read_outside_picture(bytes);
        EXPECT_EQ(bool(r.surface), !c.refused) << c.w << " x " << c.h << ": " << r.problem;
        if (c.refused) {
            EXPECT_NE(r.problem.find(c.refused), std::string::npos)
                << c.w << " x " << c.h << ": " << r.problem;
        }
    }
    std::vector<uint8_t> nine_mb = grey(8, 8);
    nine_mb.resize(9u << 20);
    EXPECT_EQ(read_outside_picture(nine_mb).problem, "larger than 8 MB");
}

class NamedFiles : public NullDevice {
  public:
    std::vector<uint8_t> bytes;
    std::optional<std::vector<uint8_t>> read_named_file(const std::string&, size_t) override { return bytes; }
};

Game with_helpers(NamedFiles& device, const char* threads) {
    Platform p;
    p.device = &device;
    p.settings.values["helper_threads"] = threads;
    p.report = [](const std::string&) {};
    return Game(std::move(p));
}

// With helper threads the frame that asks for a picture does not decode it: it is on its way, and the
// frames go on; without them (the browser) it is read at once. Either way it arrives whole, once.
TEST(OutsidePicture, DecodedOffTheFramesThreadWhereThereAreHelpers) {
    NamedFiles device;
    // 1600 x 1600 of noise, stored: 7.7 MB that take tens of milliseconds to read.
    uint32_t noise = 1;
    device.bytes =
        stored_png(1600, 1600, 3, [&](uint32_t, size_t) { return uint8_t((noise *= 1664525u) >> 24); });
    ASSERT_LT(device.bytes.size(), kMaxOutsidePictureBytes);
    bool seen_on_its_way = false;
    for (int attempt = 0; attempt < 5 && !seen_on_its_way; ++attempt) {
        Game g = with_helpers(device, "2");
        OutsidePicture p(g, "noise.png");
        seen_on_its_way = !p.ready();
        g.wait_for_helper_work();
        ASSERT_TRUE(p.ready());
        const auto s = p.take(g);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->width(), 1600);
        EXPECT_FALSE(p.ready());
        EXPECT_FALSE(p.take(g));
    }
    EXPECT_TRUE(seen_on_its_way);
    Game g = with_helpers(device, "0");
    OutsidePicture p(g, "noise.png");
    EXPECT_TRUE(p.ready());
    EXPECT_TRUE(p.take(g));
}

// A picture refused is named in one line, with why.
TEST(OutsidePicture, ARefusedPictureIsNamedInOneLine) {
    NamedFiles device;
    device.bytes = {'#', '?', 'R', 'A', 'D', 'I', 'A', 'N', 'C', 'E', '\n'};
    std::vector<std::string> lines;
    Platform p;
    p.device = &device;
    p.report = [&](const std::string& line) { lines.push_back(line); };
    Game g(std::move(p));
    OutsidePicture picture(g, "sky\x1b[2J.hdr");
    g.wait_for_helper_work();
    EXPECT_FALSE(picture.take(g));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "the picture 'sky?[2J.hdr' is not shown: not a PNG picture (an HDR picture); only PNG is read");
}

}  // namespace
}  // namespace tunas
