// The tracing pages show how each letter and number is written: a numbered dot where every stroke of
// the stroke table starts. The table (tools/strokes.tsv) is checked here against the page pictures as
// they are committed, through where the pipeline says each glyph stands (glyphs.tsv beside them).

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "headless/headless_app.h"
#include "platform/file_assets.h"
#include "runtime/image_file.h"

namespace tunas {
namespace {

struct Point {
    double x, y;
};
struct Placed {
    std::string page;
    std::string glyph;
    double x, y, w, h;  // its ink box on the page
};

// Each glyph's strokes as their first points, in the table's units (0 to 100 across its ink box).
std::map<std::string, std::vector<Point>> stroke_starts() {
    std::ifstream in(std::string(TUNAS_TEST_DIR) + "/../tools/strokes.tsv");
    std::map<std::string, std::vector<Point>> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        std::istringstream path(line.substr(tab + 1));
        char m = 0;
        Point p{};
        path >> m >> p.x >> p.y;
        EXPECT_EQ(m, 'M') << line;
        out[line.substr(0, tab)].push_back(p);
    }
    return out;
}

std::vector<Placed> layout() {
    std::ifstream in(default_assets_folder() + "/pictures/writing/glyphs.tsv");
    std::vector<Placed> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        Placed p;
        row >> p.page >> p.glyph >> p.x >> p.y >> p.w >> p.h;
        out.push_back(p);
    }
    return out;
}

bool dot_green(Rgba c) {
    return c.a > 200 && c.g > c.r + 60 && c.g > c.b + 60;
}
// The glyph's dashed outline or its pale fill.
bool glyph_ink(Rgba c) {
    return c.a > 200 && std::abs(c.r - c.b) < 24 && c.r > 150 && c.r < 250 && !dot_green(c);
}

TEST(TracingStrokes, EveryStrokeStartsOnItsDotInsideItsGlyph) {
    const auto starts = stroke_starts();
    std::set<std::string> expected;
    for (char c = 'A'; c <= 'Z'; ++c)
        expected.insert({std::string(1, c), std::string(1, char(c - 'A' + 'a'))});
    for (char c = '0'; c <= '9'; ++c) expected.insert(std::string(1, c));
    std::set<std::string> tabled;
    for (const auto& [glyph, points] : starts) tabled.insert(glyph);
    EXPECT_EQ(tabled, expected) << "one row or more for each of 52 letters and 10 digits";

    const std::vector<Placed> glyphs = layout();
    ASSERT_FALSE(glyphs.empty());
    std::map<std::string, Surface> pages;
    std::set<std::string> shown;
    FolderAssets files(default_assets_folder());
    for (const Placed& g : glyphs) {
        SCOPED_TRACE(g.page + " " + g.glyph);
        if (!pages.count(g.page)) {
            const auto bytes = files.read("pictures/writing/" + g.page + ".png");
            ASSERT_TRUE(bytes);
            auto img = decode_image(*bytes);
            ASSERT_TRUE(img);
            pages.emplace(g.page, std::move(*img));
        }
        const Surface& s = pages.at(g.page);
        const auto px = [&](double x, double y) {
            const int ix = std::clamp(int(std::lround(x)), 0, s.width() - 1);
            const int iy = std::clamp(int(std::lround(y)), 0, s.height() - 1);
            return unpremultiply(s.at(ix, iy));
        };
        ASSERT_TRUE(starts.count(g.glyph));
        shown.insert(g.glyph);
        for (const Point& t : starts.at(g.glyph)) {
            EXPECT_TRUE(t.x >= 0 && t.x <= 100 && t.y >= 0 && t.y <= 100) << "inside the glyph's box";
            const Point at{g.x + t.x / 100 * g.w, g.y + t.y / 100 * g.h};
            int green = 0, ink = 0;
            for (int k = 0; k < 16; ++k) {
                const double a = k * 2 * 3.14159265358979 / 16;
                green += dot_green(px(at.x + 9.5 * std::cos(a), at.y + 9.5 * std::sin(a)));
                for (double r = 17; r <= 30; r += 3)
                    ink += glyph_ink(px(at.x + r * std::cos(a), at.y + r * std::sin(a)));
            }
            EXPECT_GE(green, 13) << "a dot where the stroke starts, at " << at.x << "," << at.y;
            EXPECT_GT(ink, 4) << "the glyph drawn about the start, at " << at.x << "," << at.y;
        }
    }
    EXPECT_EQ(shown, expected) << "every letter and digit on a page";
}

}  // namespace
}  // namespace tunas
