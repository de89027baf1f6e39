// The software canvas: exact shape coverage, blending, picture placement, text layout and image files.

#include "runtime/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "runtime/image_file.h"
#include "runtime/png_reader.h"

namespace tunas {
namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The painted pixels of a rectangle of the surface as rows of '#' (painted) and '.' (untouched).
std::vector<std::string> art(const Surface& s, int x0, int y0, int w, int h) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) row += s.at(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

struct Bounds {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive; x1 < 0 when nothing is painted
    int count = 0;
};

Bounds painted(const Surface& s) {
    Bounds b;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (!s.at(x, y)) continue;
            b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y), b.count + 1};
        }
    }
    return b;
}

// A picture whose every pixel has its own opaque colour: r = 10 * x + 1, g = 10 * y + 1.
Surface numbered(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            s.at(x, y) = premultiply({uint8_t(10 * x + 1), uint8_t(10 * y + 1), 7, 255});
    }
    return s;
}

Pixel texel(int x, int y) {
    return premultiply({uint8_t(10 * x + 1), uint8_t(10 * y + 1), 7, 255});
}

TEST(CanvasPixels, PremultiplyIsExactAtTheEndsAndRounds) {
    struct Case {
        Rgba in;
        Pixel out;
    };
    const Case cases[] = {
        {{200, 100, 50, 255}, 0xff3264c8u},
        {{200, 100, 50, 0}, 0x00000000u},
        {{255, 255, 255, 128}, 0x80808080u},
        {{1, 2, 3, 128}, 0x80020101u},  // 1 * 128 / 255 = 0.502 rounds up, 3 * 128 / 255 = 1.506 to 2
    };
    for (const Case& c : cases) EXPECT_EQ(premultiply(c.in), c.out) << int(c.in.r) << " a=" << int(c.in.a);
    EXPECT_EQ(unpremultiply(0xff3264c8u), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(unpremultiply(0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(unpremultiply(0x80808080u), (Rgba{255, 255, 255, 128}));
    for (int a = 1; a < 256; a += 17) {
        for (int v = 0; v < 256; v += 5) {
            const Pixel p = premultiply({uint8_t(v), 0, 0, uint8_t(a)});
            EXPECT_EQ(premultiply(unpremultiply(p)), p) << v << " " << a;
        }
    }
}

TEST(CanvasPixels, ColourAtReadsStraightColourAndTransparentOutside) {
    Surface s(4, 4, premultiply({10, 20, 30, 255}));
    EXPECT_EQ(s.colour_at(1, 1), (Rgba{10, 20, 30, 255}));
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}})
        EXPECT_EQ(s.colour_at(x, y), (Rgba{0, 0, 0, 0}));
    EXPECT_TRUE(Surface(-5, 3).empty());
}

TEST(CanvasShapes, DiscOfRadiusThreePaintsPixelCentresWithinRadius) {
    Surface s(20, 20);
    Canvas(s).fill_disc({10, 10}, 3, kRed);
    const std::vector<std::string> expected{
        "........",  //
        "..####..",  //
        ".######.",  //
        ".######.",  //
        ".######.",  //
        ".######.",  //
        "..####..",  //
        "........",
    };
    EXPECT_EQ(art(s, 6, 6, 8, 8), expected);
    EXPECT_EQ(painted(s).count, 32);
    EXPECT_EQ(s.colour_at(10, 10), kRed);
}

TEST(CanvasShapes, BoundariesExactlyOnPixelCentres) {
    // A disc whose rim passes exactly through pixel centres includes them.
    Surface disc(30, 30);
    Canvas(disc).fill_disc({10.5, 10.5}, 3, kRed);
    EXPECT_NE(disc.at(13, 10), 0u);
    EXPECT_EQ(disc.at(14, 10), 0u);
    EXPECT_NE(disc.at(10, 7), 0u);
    Canvas(disc).fill_disc({20.5, 20.5}, 5, kRed);  // 3-4-5: pixel (23, 24) lies at distance 5
    EXPECT_NE(disc.at(23, 24), 0u);
    EXPECT_EQ(disc.at(24, 24), 0u);

    // Rectangles cover [x, x + w) by pixel centres.
    struct Case {
        Rect r;
        int first, past;  // painted columns (rows alike)
    };
    const Case rects[] = {
        {{0, 0, 3, 3}, 0, 3},     {{0.5, 0.5, 2, 2}, 0, 2}, {{0.4, 0.4, 1.2, 1.2}, 0, 2},
        {{0.6, 0.6, 1, 1}, 1, 2}, {{1.5, 1.5, 0, 0}, 0, 0}, {{2.5, 2.5, 0.5, 0.5}, 2, 3},
    };
    for (const Case& c : rects) {
        Surface s(8, 8);
        Canvas(s).fill_rect(c.r, kRed);
        const Bounds b = painted(s);
        SCOPED_TRACE(testing::Message() << c.r.x << "," << c.r.w);
        if (c.first == c.past) {
            EXPECT_EQ(b.count, 0);
            continue;
        }
        EXPECT_EQ(b.x0, c.first);
        EXPECT_EQ(b.x1, c.past - 1);
        EXPECT_EQ(b.y0, c.first);
        EXPECT_EQ(b.y1, c.past - 1);
        EXPECT_EQ(b.count, (c.past - c.first) * (c.past - c.first));
    }
}

TEST(CanvasShapes, LineOfWidthSixAlongAndAcrossAxes) {
    struct Case {
        Vec2 a, b;
        Bounds expected;
    };
    const Case cases[] = {
        {{10, 10}, {30, 10}, {10, 7, 29, 12, 120}},
        {{30, 10}, {10, 10}, {10, 7, 29, 12, 120}},
        {{10, 10}, {10, 30}, {7, 10, 12, 29, 120}},
        {{10.5, 10.5}, {20.5, 10.5}, {10, 7, 20, 13, 77}},  // ends and sides through pixel centres
    };
    for (const Case& c : cases) {
        Surface s(40, 40);
        Canvas(s).draw_line(c.a, c.b, 6, kRed);
        const Bounds b = painted(s);
        SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
        EXPECT_EQ(b.x0, c.expected.x0);
        EXPECT_EQ(b.y0, c.expected.y0);
        EXPECT_EQ(b.x1, c.expected.x1);
        EXPECT_EQ(b.y1, c.expected.y1);
        EXPECT_EQ(b.count, c.expected.count);
    }
}

// The definitions the hard-edged shapes follow, checked pixel by pixel on off-grid input.
bool in_line(Vec2 a, Vec2 b, double w, Vec2 p) {
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len;
    const double across = ((p.y - a.y) * dx - (p.x - a.x) * dy) / len;
    return along >= 0 && along <= len && std::abs(across) <= w / 2;
}

TEST(CanvasShapes, LinesAndDiscsMatchTheirDefinitionPixelByPixel) {
    struct LineCase {
        Vec2 a, b;
        double w;
    };
    const LineCase lines[] = {
        {{10, 10}, {30, 30}, 6},
        {{5.3, 20.7}, {33.1, 4.2}, 6},
        {{3.7, 3.1}, {9.2, 35.9}, 2.3},
        {{20, 20}, {21.1, 20.4}, 9},
    };
    for (const LineCase& c : lines) {
        Surface s(40, 40);
        Canvas(s).draw_line(c.a, c.b, c.w, kRed);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(s.at(x, y) != 0, in_line(c.a, c.b, c.w, {x + 0.5, y + 0.5}))
                    << x << "," << y << " line from " << c.a.x << "," << c.a.y;
            }
        }
    }
    struct DiscCase {
        Vec2 c;
        double r;
    };
    for (const DiscCase& d : {DiscCase{{12.3, 17.9}, 7.77}, {{0.2, 39.1}, 11.4}, {{20, 20}, 0.4}}) {
        Surface s(40, 40);
        Canvas(s).fill_disc(d.c, d.r, kRed);
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(s.at(x, y) != 0, std::hypot(x + 0.5 - d.c.x, y + 0.5 - d.c.y) <= d.r)
                    << x << "," << y;
            }
        }
    }
}

TEST(CanvasShapes, DiagonalLineHasButtEndsAndItsWidth) {
    Surface s(40, 40);
    Canvas(s).draw_line({10, 10}, {30, 30}, 6, kRed);
    EXPECT_NE(s.at(10, 10), 0u);  // centre (10.5, 10.5) lies just past the start
    EXPECT_EQ(s.at(9, 9), 0u);    // before the start: butt end
    EXPECT_EQ(s.at(30, 30), 0u);  // past the end
    EXPECT_NE(s.at(22, 18), 0u);  // 2.83 from the axis
    EXPECT_EQ(s.at(23, 18), 0u);  // 3.54 from the axis
}

TEST(CanvasShapes, ZeroLengthLineAndBadInputPaintNothing) {
    Surface s(20, 20);
    Canvas c(s);
    c.draw_line({5, 5}, {5, 5}, 6, kRed);
    c.draw_line({kNaN, 5}, {10, 5}, 6, kRed);
    c.draw_line({1, 5}, {10, 5}, -3, kRed);
    c.draw_line({1, 5}, {kInf, 5}, 3, kRed);
    c.fill_disc({kNaN, 5}, 3, kRed);
    c.fill_disc({5, 5}, -1, kRed);
    c.fill_disc({5, 5}, kInf, kRed);
    c.fill_disc_shaded({5, kNaN}, 3, kRed, kBlack);
    c.fill_rect({kNaN, 0, 5, 5}, kRed);
    c.fill_rect({0, 0, -5, 5}, kRed);
    c.fill_round_rect({0, 0, 5, 5}, kNaN, kRed);
    c.fill_polygon({}, kRed);
    const std::vector<Vec2> two{{1, 1}, {8, 8}};
    c.fill_polygon(two, kRed);
    const std::vector<Vec2> with_nan{{1, 1}, {8, 1}, {kNaN, 8}};
    c.fill_polygon(with_nan, kRed);
    c.fill_disc({5, 5}, 3, kRed, kNaN);
    c.fill_disc({5, 5}, 3, kRed, 0);
    EXPECT_EQ(painted(s).count, 0);

    // Huge but finite coordinates clip to the surface.
    c.fill_disc({1e300, 1e300}, 1e300, kRed);
    c.draw_line({-1e18, 3}, {1e18, 3}, 2, kRed);
    c.fill_rect({-1e200, -1e200, 1e300, 1e300}, kRed);
    const std::vector<Vec2> huge{{-1e250, -1e250}, {1e250, 0}, {0, 1e250}};
    c.fill_polygon(huge, kRed);
    EXPECT_EQ(painted(s).count, 400);
}

TEST(CanvasBlending, OpacityBlendsPremultipliedSourceOver) {
    struct Case {
        Rgba colour;
        double opacity;
        int layers;
        Rgba expected;  // over opaque white
    };
    const Case cases[] = {
        {kBlack, 0.85, 1, {38, 38, 38, 255}},  // alpha 217: 255 * 38 / 255
        {kBlack, 0.85, 2, {6, 6, 6, 255}},     // denser where pieces overlap
        {kRed, 0.85, 1, {255, 38, 38, 255}},
        {kBlack, 1.7, 1, {0, 0, 0, 255}},  // above 1 is fully opaque
        {kBlack, -2, 1, kWhite},
        {{0, 0, 0, 128}, 1, 1, {127, 127, 127, 255}},
    };
    for (const Case& c : cases) {
        Surface s(4, 4, premultiply(kWhite));
        Canvas canvas(s);
        for (int i = 0; i < c.layers; ++i) canvas.fill_rect({0, 0, 4, 4}, c.colour, c.opacity);
        EXPECT_EQ(s.colour_at(2, 2), c.expected) << c.opacity << " x" << c.layers;
    }
    // Over a transparent surface the stored pixel is the premultiplied colour.
    Surface clear(2, 2);
    Canvas(clear).fill_rect({0, 0, 2, 2}, kRed, 0.85);
    EXPECT_EQ(clear.at(0, 0), premultiply({255, 0, 0, 217}));
}

TEST(CanvasShapes, PolygonFillsByPixelCentresWithNonzeroWinding) {
    Surface s(12, 12);
    const std::vector<Vec2> square{{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    Canvas(s).fill_polygon(square, kRed);
    const Bounds b = painted(s);
    EXPECT_EQ(b.x0, 2);
    EXPECT_EQ(b.x1, 5);
    EXPECT_EQ(b.count, 16);

    // A pentagram: the centre is wound twice and stays filled.
    Surface star(40, 40);
    std::vector<Vec2> pts;
    for (int i = 0; i < 5; ++i) {
        const double a = (i * 144 - 90) * 3.14159265358979 / 180;
        pts.push_back({20 + 15 * std::cos(a), 20 + 15 * std::sin(a)});
    }
    Canvas(star).fill_polygon(pts, kRed);
    EXPECT_NE(star.at(20, 20), 0u);
    EXPECT_NE(star.at(20, 7), 0u);  // a point
    EXPECT_EQ(star.at(2, 2), 0u);
}

TEST(CanvasShapes, RoundRectCutsItsCorners) {
    Surface plain(20, 20), round0(20, 20), round4(20, 20);
    Canvas(plain).fill_rect({2, 3, 12, 9}, kRed);
    Canvas(round0).fill_round_rect({2, 3, 12, 9}, 0, kRed);
    EXPECT_EQ(art(plain, 0, 0, 20, 20), art(round0, 0, 0, 20, 20));
    Canvas(round4).fill_round_rect({2, 3, 12, 9}, 4, kRed);
    EXPECT_EQ(round4.at(2, 3), 0u);
    EXPECT_EQ(round4.at(13, 11), 0u);
    EXPECT_NE(round4.at(2, 7), 0u);  // the straight side
    EXPECT_NE(round4.at(7, 3), 0u);
    EXPECT_NE(round4.at(3, 4), 0u);  // (3.5, 4.5) lies 2.12 from the corner centre (6, 7)
}

TEST(CanvasShapes, ShadedDiscGoesFromInnerToOuter) {
    Surface s(40, 40);
    Canvas(s).fill_disc_shaded({20, 20}, 10, kWhite, kBlack);
    EXPECT_NEAR(s.colour_at(19, 19).r, 255 * (1 - 0.707 / 10), 1);  // 0.7 from the centre
    EXPECT_LE(s.colour_at(10, 19).r, 20);                           // 9.5 from the centre
    const int mid = s.colour_at(24, 19).r;                          // 4.5 from the centre: about 55 %
    EXPECT_NEAR(mid, 255 * (1 - 4.53 / 10), 3);
    EXPECT_EQ(s.at(9, 19), 0u);
}

TEST(CanvasShapes, SmoothShapesCoverTheirArea) {
    struct Case {
        const char* name;
        void (*draw)(Canvas&);
        double area;
    };
    const Case cases[] = {
        {"disc",
         [](Canvas& c) {
             c.fill_disc({30.3, 30.6}, 12.2, kRed);
         },
         3.14159265 * 12.2 * 12.2},
        {"line",
         [](Canvas& c) {
             c.draw_line({5.5, 9.1}, {50.2, 40.7}, 6, kRed);
         },
         std::hypot(44.7, 31.6) * 6},
        {"round rect",
         [](Canvas& c) {
             c.fill_round_rect({10.2, 10.7, 30, 20}, 5, kRed);
         },
         30 * 20 - (4 - 3.14159265) * 25},
        {"triangle",
         [](Canvas& c) {
             const std::vector<Vec2> t{{5.3, 5.1}, {50.7, 12.2}, {20.1, 48.9}};
             c.fill_polygon(t, kRed);
         },
         0.5 * std::abs((50.7 - 5.3) * (48.9 - 5.1) - (20.1 - 5.3) * (12.2 - 5.1))},
        {"rect",
         [](Canvas& c) {
             c.fill_rect({3.25, 4.5, 10.5, 7.75}, kRed);
         },
         10.5 * 7.75},
    };
    for (const Case& c : cases) {
        Surface s(64, 64);
        Canvas canvas(s);
        canvas.set_smooth_shapes(true);
        c.draw(canvas);
        double area = 0;
        int partial = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const int a = int(s.at(x, y) >> 24);
                area += a / 255.0;
                partial += a > 0 && a < 255;
            }
        }
        EXPECT_NEAR(area, c.area, c.area * 0.01) << c.name;
        EXPECT_GT(partial, 0) << c.name << " has soft edges";
    }
}

TEST(CanvasPictures, MirroredPictureLandsPixelForPixel) {
    const Picture p = Picture::single(numbered(4, 2));
    Surface s(20, 20);
    DrawOptions o;
    o.scale_x = -1;
    Canvas(s).draw_picture(p, 0, {10, 5}, o);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.at(9 - i, 5), texel(i, 0)) << i;
        EXPECT_EQ(s.at(9 - i, 6), texel(i, 1)) << i;
    }
    EXPECT_EQ(painted(s).count, 8);

    Surface v(20, 20);
    o = {};
    o.scale_y = -1;
    Canvas(v).draw_picture(p, 0, {3, 8}, o);
    EXPECT_EQ(v.at(3, 7), texel(0, 0));
    EXPECT_EQ(v.at(6, 6), texel(3, 1));
    EXPECT_EQ(painted(v).count, 8);
}

TEST(CanvasPictures, ScaledPictureIsCentredOnItsOrigin) {
    const Picture p = Picture::centred(Surface(8, 8, premultiply(kRed)));
    EXPECT_EQ(p.origin, (Vec2{4, 4}));
    Surface s(40, 40);
    DrawOptions o;
    o.scale_x = o.scale_y = 0.5;
    Canvas(s).draw_picture(p, 0, {20, 20}, o);
    const Bounds b = painted(s);
    EXPECT_EQ(b.x0, 18);
    EXPECT_EQ(b.y0, 18);
    EXPECT_EQ(b.x1, 21);
    EXPECT_EQ(b.y1, 21);
    EXPECT_EQ(s.at(18, 21), premultiply(kRed));

    o.scale_x = 0;
    Surface none(40, 40);
    Canvas(none).draw_picture(p, 0, {20, 20}, o);
    EXPECT_EQ(painted(none).count, 0);
}

TEST(CanvasPictures, RotationTurnsAnticlockwiseOnScreen) {
    const Picture p = Picture::single(numbered(4, 2));
    Surface s(20, 20);
    DrawOptions o;
    o.rotation = 90;  // the picture's right points up, its bottom points right
    Canvas(s).draw_picture(p, 0, {10, 10}, o);
    const Bounds b = painted(s);
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.x1, 11);
    EXPECT_EQ(b.y0, 6);
    EXPECT_EQ(b.y1, 9);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 2; ++j) EXPECT_EQ(s.at(10 + j, 9 - i), texel(i, j)) << i << "," << j;
    }
    // 180 degrees equals mirroring both ways.
    Surface turned(20, 20), mirrored(20, 20);
    o.rotation = 180;
    Canvas(turned).draw_picture(p, 0, {10, 10}, o);
    o = {};
    o.scale_x = o.scale_y = -1;
    Canvas(mirrored).draw_picture(p, 0, {10, 10}, o);
    EXPECT_EQ(art(turned, 0, 0, 20, 20), art(mirrored, 0, 0, 20, 20));
    EXPECT_EQ(turned.at(9, 9), texel(0, 0));
}

TEST(CanvasPictures, TintAndOpacityMultiplyColours) {
    struct Case {
        Rgba tint;
        double opacity;
        Pixel expected;  // over transparent
    };
    const Picture grey = Picture::single(Surface(2, 2, premultiply({200, 200, 200, 255})));
    const Case cases[] = {
        {kWhite, 1, premultiply({200, 200, 200, 255})},
        {{128, 255, 0, 255}, 1, premultiply({100, 200, 0, 255})},
        {{255, 255, 255, 128}, 1, premultiply({200, 200, 200, 128})},
        {kWhite, 0.5, premultiply({200, 200, 200, 128})},
        {kWhite, 0, 0},
    };
    for (const Case& c : cases) {
        Surface s(4, 4);
        DrawOptions o;
        o.tint = c.tint;
        o.opacity = c.opacity;
        Canvas(s).draw_picture(grey, 0, {1, 1}, o);
        for (int ch = 0; ch < 32; ch += 8) {
            EXPECT_NEAR(int(s.at(1, 1) >> ch & 0xff), int(c.expected >> ch & 0xff), 1)
                << "tint " << int(c.tint.r) << " opacity " << c.opacity << " channel " << ch / 8;
        }
    }
}

TEST(CanvasPictures, PartOfAFrameAtItsTopLeft) {
    Picture p = Picture::centred(numbered(4, 4));
    p.frames.push_back(numbered(4, 4));
    Surface s(20, 20);
    Canvas(s).draw_picture_part(p, 1, {1, 1, 2, 2}, {5, 5});
    EXPECT_EQ(s.at(5, 5), texel(1, 1));
    EXPECT_EQ(s.at(6, 6), texel(2, 2));
    EXPECT_EQ(painted(s).count, 4);

    Surface clipped(20, 20);
    Canvas(clipped).draw_picture_part(p, 0, {3, 3, 5, 5}, {5, 5});
    EXPECT_EQ(clipped.at(5, 5), texel(3, 3));
    EXPECT_EQ(painted(clipped).count, 1);

    Surface doubled(20, 20);
    DrawOptions o;
    o.scale_x = o.scale_y = 2;
    Canvas(doubled).draw_picture_part(p, 0, {0, 0, 2, 2}, {4, 4}, o);
    const Bounds db = painted(doubled);
    EXPECT_EQ(db.x0, 3);  // bilinear edges reach half a texel, one pixel at this scale, past the part
    EXPECT_EQ(db.x1, 8);
    EXPECT_EQ(db.y1, 8);
    EXPECT_EQ(doubled.at(5, 5) >> 24, 255u);                     // between the part's texels
    EXPECT_EQ(doubled.colour_at(5, 5).r, (1 * 3 + 11) / 4 + 1);  // three quarters texel 0, a quarter texel 1
    EXPECT_NEAR(int(doubled.at(4, 5) >> 24), 192, 1);            // a quarter reaches past the edge

    Surface none(20, 20);
    Canvas c(none);
    c.draw_picture_part(p, 2, {0, 0, 2, 2}, {5, 5});  // no such frame
    c.draw_picture_part(p, -1, {0, 0, 2, 2}, {5, 5});
    c.draw_picture_part(p, 0, {5, 5, 2, 2}, {5, 5});  // outside the frame
    c.draw_picture_part(p, 0, {0, 0, kNaN, 2}, {5, 5});
    c.draw_picture(p, 0, {kNaN, 5});
    o.rotation = kInf;
    c.draw_picture(p, 0, {5, 5}, o);
    EXPECT_EQ(painted(none).count, 0);
}

// A surface with opaque, clear and translucent pixels.
Surface mixed(int w, int h) {
    Surface s(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = (x * 7 + y * 13) % 5;
            const uint8_t a = k == 0 ? 0 : k < 3 ? 255 : uint8_t(40 * k);
            s.at(x, y) = premultiply({uint8_t(x * 9), uint8_t(y * 11), uint8_t(x + y), a});
        }
    }
    return s;
}

TEST(CanvasPictures, DrawSurfaceFastPathMatchesSampledDrawing) {
    const Surface src = mixed(23, 17);
    const Picture pic = Picture::single(src);
    for (double opacity : {1.0, 0.6}) {
        Surface fast(40, 30, premultiply({30, 60, 90, 255}));
        Surface slow = fast;
        Surface reference = fast;
        Canvas(fast).draw_surface(src, {-3.2, 5.4}, opacity);  // rounds to (-3, 5)
        DrawOptions o;
        o.scale_x = 1 + 1e-12;  // off the whole-pixel path, onto the sampled one
        o.opacity = opacity;
        Canvas(slow).draw_picture(pic, 0, {-3, 5}, o);
        const auto alpha = uint32_t(std::lround(256 * opacity));
        for (int y = 0; y < 17; ++y) {
            for (int x = 3; x < 23; ++x) {
                const Pixel p = src.at(x, y);
                Pixel s = 0;
                for (int ch = 0; ch < 32; ch += 8) s |= (((p >> ch & 0xff) * alpha + 128) >> 8) << ch;
                Pixel& d = reference.at(x - 3, y + 5);
                Pixel out = 0;
                for (int ch = 0; ch < 32; ch += 8) {
                    const int v = int(s >> ch & 0xff) +
                                  int(std::lround((d >> ch & 0xff) * (255 - int(s >> 24)) / 255.0));
                    out |= uint32_t(v) << ch;
                }
                d = out;
            }
        }
        EXPECT_EQ(art(fast, 0, 0, 40, 30), art(slow, 0, 0, 40, 30));
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(fast.at(x, y), slow.at(x, y)) << x << "," << y << " opacity " << opacity;
                ASSERT_EQ(fast.at(x, y), reference.at(x, y)) << x << "," << y << " opacity " << opacity;
            }
        }
    }
    // Drawing a surface onto itself reads what was there before.
    Surface self = mixed(8, 8);
    const Surface before = self;
    Canvas(self).draw_surface(self, {0, 0});
    Surface expected = before;
    Canvas(expected).draw_surface(before, {0, 0});
    for (int i = 0; i < 64; ++i) EXPECT_EQ(self.data()[i], expected.data()[i]);
}

std::shared_ptr<Font> test_font() {
    std::ifstream f("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!f) return nullptr;
    return Font::load(std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {}));
}

TEST(CanvasText, RejectsDataThatIsNoFont) {
    std::vector<std::vector<uint8_t>> cases{
        {}, {1, 2, 3}, std::vector<uint8_t>(64, 0xff), {0, 1, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0}};
    if (auto f = std::ifstream("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary)) {
        std::vector<uint8_t> truncated(std::istreambuf_iterator<char>(f), {});
        truncated.resize(truncated.size() / 3);
        cases.push_back(truncated);
    }
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Font::load(cases[i]), nullptr) << "case " << i;
}

TEST(CanvasText, MeasuresLinesAndBreaksAtHash) {
    const auto font = test_font();
    if (!font) GTEST_SKIP() << "no test font";
    const double lh = font->line_height(32);
    EXPECT_GT(lh, 32);
    EXPECT_LT(lh, 45);
    const Vec2 one = font->measure("Hello", 32);
    const Vec2 two = font->measure("Hello#Hi", 32);
    EXPECT_EQ(one.y, lh);
    EXPECT_EQ(two.y, 2 * lh);
    EXPECT_EQ(two.x, one.x);  // the widest line
    EXPECT_EQ(font->measure("Hello\nHi", 32), two);
    EXPECT_GT(one.x, 60);
    EXPECT_NEAR(font->measure("Hello", 64).x, 2 * one.x, 1);
    EXPECT_LT(font->measure("AV", 32).x, font->measure("A", 32).x + font->measure("V", 32).x);  // kerning
    // Broken UTF-8 neither crashes nor vanishes: the bad bytes become replacement characters.
    const Vec2 broken = font->measure("a\xff\xc3(b\xe2\x82", 32);
    EXPECT_GT(broken.x, font->measure("a(b", 32).x);
    EXPECT_EQ(font->measure("\xd8\xa8", 32).y, lh);  // Arabic letter beh
    EXPECT_GT(font->measure("\xd8\xa8", 32).x, 0);
    EXPECT_EQ(font->measure("x", kNaN), (Vec2{0, 0}));
    EXPECT_EQ(font->measure("x", -4), (Vec2{0, 0}));
}

TEST(CanvasText, DrawsInsideTheMeasuredBoxAsAligned) {
    const auto font = test_font();
    if (!font) GTEST_SKIP() << "no test font";
    const std::string text = "Hello#World";
    TextStyle style;
    style.size = 20;
    style.scale = 1.5;  // 30 px
    const Vec2 box = font->measure(text, 30);
    const Vec2 pos{200, 150};
    struct Case {
        HAlign h;
        VAlign v;
        double left, top;  // expected top-left corner of the box
    };
    const Case cases[] = {
        {HAlign::left, VAlign::top, pos.x, pos.y},
        {HAlign::centre, VAlign::middle, pos.x - box.x / 2, pos.y - box.y / 2},
        {HAlign::right, VAlign::bottom, pos.x - box.x, pos.y - box.y},
        {HAlign::right, VAlign::top, pos.x - box.x, pos.y},
    };
    for (const Case& c : cases) {
        Surface s(400, 300);
        style.halign = c.h;
        style.valign = c.v;
        Canvas(s).draw_text(*font, text, pos, style);
        const Bounds b = painted(s);
        SCOPED_TRACE(testing::Message() << "align " << int(c.h) << "," << int(c.v));
        ASSERT_GE(b.x1, 0);
        EXPECT_GE(b.x0, c.left - 2);
        EXPECT_LE(b.x1, c.left + box.x + 2);
        EXPECT_GE(b.y0, c.top);
        EXPECT_LE(b.y1, c.top + box.y);
        EXPECT_GT(b.x1 - b.x0, box.x * 0.9);  // the ink fills the box's width
        EXPECT_GT(b.y1 - b.y0, box.y * 0.6);
    }
    // The last line of right-aligned text ends at pos.x: "Hello" is wider than "World" only by kerning.
    Surface s(400, 300);
    style.halign = HAlign::centre;
    style.valign = VAlign::top;
    style.colour = kRed;
    style.opacity = 0.5;
    Canvas(s).draw_text(*font, "I", pos, style);
    const Bounds b = painted(s);
    EXPECT_NEAR((b.x0 + b.x1 + 1) / 2.0, pos.x, 1.5);
    int max_alpha = 0;
    for (int i = 0; i < 400 * 300; ++i) max_alpha = std::max(max_alpha, int(s.data()[i] >> 24));
    EXPECT_EQ(max_alpha, 128);

    Surface nothing(40, 40);
    Canvas(nothing).draw_text(*font, "Hi", {kNaN, 3}, style);
    Canvas(nothing).draw_text(*font, "Hi", {1e300, 3}, style);
    style.scale = 0;
    Canvas(nothing).draw_text(*font, "Hi", {3, 3}, style);
    EXPECT_EQ(painted(nothing).count, 0);
}

TEST(CanvasImages, PngRoundTripKeepsPixels) {
    Surface s = mixed(13, 7);
    s.at(0, 0) = premultiply({255, 255, 255, 1});
    const std::vector<uint8_t> png = encode_png(s);
    ASSERT_FALSE(png.empty());
    const auto back = decode_image(png);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width(), 13);
    ASSERT_EQ(back->height(), 7);
    for (int i = 0; i < 13 * 7; ++i) EXPECT_EQ(back->data()[i], s.data()[i]) << i;
    EXPECT_TRUE(encode_png(Surface()).empty());
    EXPECT_FALSE(write_png(s, "/nonexistent-dir/x.png"));
}

TEST(CanvasImages, DecodeRejectsBrokenData) {
    const std::vector<uint8_t> png = encode_png(mixed(40, 30));
    std::vector<uint8_t> too_big = png;  // IHDR width and height patched to 9000 x 9000
    for (size_t at : {16u, 20u}) {
        too_big[at] = 0, too_big[at + 1] = 0, too_big[at + 2] = 0x23, too_big[at + 3] = 0x28;
    }
    // An empty image-data chunk before the real one (length 0, "IDAT", its CRC-32), after the 33 bytes of
    // signature and header: the decoder would copy it to a buffer it has not made yet.
    std::vector<uint8_t> empty_data_first = png;
    const uint8_t empty_idat[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    empty_data_first.insert(empty_data_first.begin() + 33, std::begin(empty_idat), std::end(empty_idat));
    const std::vector<std::vector<uint8_t>> cases{
        {},
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
        std::vector<uint8_t>(png.begin(), png.begin() + 8),                     // signature only
        std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)),  // cut in the middle
        too_big,
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(decode_image(cases[i])) << "case " << i;
    EXPECT_TRUE(decode_image(png));
    // An empty first image-data chunk adds nothing to the picture.
    const auto empty_first = decode_image(empty_data_first), plain = decode_image(png);
    ASSERT_TRUE(empty_first);
    EXPECT_TRUE(std::equal(plain->data(), plain->data() + 40 * 30, empty_first->data()));
}

// A PNG with a palette, written here byte by byte: its rows filtered as asked and its image data
// stored uncompressed, so that every filter and bit depth the decoder reads can be tried.
struct PalettePng {
    int width = 0, height = 0, depth = 8;
    std::vector<Rgba> palette;     // with alpha: a tRNS chunk carries the alphas up to the last below 255
    std::vector<uint8_t> index;    // width * height palette indices
    std::vector<uint8_t> filters;  // one per row (0 to 4), cycled

    static void be32(std::vector<uint8_t>& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
    }
    static void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
        be32(out, uint32_t(body.size()));
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), body.begin(), body.end());
        uint32_t crc = 0xffffffffu;  // the chunk's CRC-32, over its type and body
        for (uint8_t b : typed) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xedb88320u & (0u - (crc & 1)));
        }
        out.insert(out.end(), typed.begin(), typed.end());
        be32(out, ~crc);
    }
    static uint8_t paeth(int a, int b, int c) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
    std::vector<uint8_t> bytes() const {
        const size_t stride = (size_t(width) * size_t(depth) + 7) / 8;
        std::vector<uint8_t> raw, prior(stride, 0);
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row(stride, 0);
            for (int x = 0; x < width; ++x) {
                const int per = 8 / depth;
                row[size_t(x / per)] |= uint8_t(index[size_t(y * width + x)] << (8 - depth * (x % per + 1)));
            }
            const uint8_t f = filters.empty() ? 0 : filters[size_t(y) % filters.size()];
            raw.push_back(f);
            for (size_t i = 0; i < stride; ++i) {
                const int a = i ? row[i - 1] : 0, b = prior[i], c = i ? prior[i - 1] : 0;
                const int predicted = f == 1   ? a
                                      : f == 2 ? b
                                      : f == 3 ? (a + b) / 2
                                      : f == 4 ? paeth(a, b, c)
                                               : 0;
                raw.push_back(uint8_t(row[i] - predicted));
            }
            prior = row;
        }
        const std::vector<uint8_t> z = stored(raw);
        std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        std::vector<uint8_t> header;
        be32(header, uint32_t(width)), be32(header, uint32_t(height));
        header.insert(header.end(), {uint8_t(depth), 3, 0, 0, 0});
        chunk(out, "IHDR", header);
        std::vector<uint8_t> plte, trns;
        for (const Rgba& c : palette) plte.insert(plte.end(), {c.r, c.g, c.b});
        for (size_t i = 0; i < palette.size(); ++i)
            if (palette[i].a != 255) trns.resize(i + 1, 255), trns[i] = palette[i].a;
        chunk(out, "PLTE", plte);
        if (!trns.empty()) chunk(out, "tRNS", trns);
        chunk(out, "IDAT", z);
        chunk(out, "IEND", {});
        return out;
    }
    // zlib data in stored blocks.
    static std::vector<uint8_t> stored(const std::vector<uint8_t>& raw) {
        std::vector<uint8_t> z{0x78, 0x01};
        for (size_t at = 0; at < raw.size() || at == 0;) {
            const size_t n = std::min<size_t>(raw.size() - at, 65535);
            z.push_back(at + n == raw.size() ? 1 : 0);
            z.push_back(uint8_t(n)), z.push_back(uint8_t(n >> 8));
            z.push_back(uint8_t(~n)), z.push_back(uint8_t(~n >> 8));
            z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
            at += n;
            if (n == 0) break;
        }
        uint32_t s1 = 1, s2 = 0;  // Adler-32
        for (uint8_t b : raw) s1 = (s1 + b) % 65521, s2 = (s2 + s1) % 65521;
        be32(z, s2 << 16 | s1);
        return z;
    }
};

// Pictures with a palette are decoded by a path of their own: every bit depth, every row filter (in
// turn, from row to row), odd widths and partial alphas give the pixels the general decoder gives, and
// the colours the indices name.
TEST(CanvasImages, PalettePicturesDecodeAsTheGeneralDecoderDoes) {
    for (int depth : {1, 2, 4, 8}) {
        for (int width : {1, 7, 13, 64}) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", width " + std::to_string(width));
            PalettePng png;
            png.width = width, png.height = 11, png.depth = depth;
            const int colours = 1 << depth;
            for (int i = 0; i < colours; ++i)
                png.palette.push_back({uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 91),
                                       uint8_t(i % 4 == 1   ? 0
                                               : i % 4 == 2 ? 128
                                                            : 255)});
            for (int i = 0; i < width * 11; ++i) png.index.push_back(uint8_t((i * 7 + i / width) % colours));
            png.filters = {0, 1, 2, 3, 4, 4, 3, 2, 1};
            const std::vector<uint8_t> bytes = png.bytes();
            const auto quick = decode_image(bytes);
            const auto general = decode_image_generally(bytes);
            ASSERT_TRUE(quick);
            ASSERT_TRUE(general);
            ASSERT_EQ(quick->width(), width);
            ASSERT_EQ(quick->height(), 11);
            for (int i = 0; i < width * 11; ++i) {
                ASSERT_EQ(quick->data()[i], general->data()[i]) << "pixel " << i;
                ASSERT_EQ(quick->data()[i], premultiply(png.palette[png.index[size_t(i)]])) << "pixel " << i;
            }
        }
    }
}

// Odd palette files: each gets the general decoder's answer, or, for an index past the palette's end
// (which the general decoder reads from memory it never filled), a clear pixel.
TEST(CanvasImages, OddPaletteFilesAreDecodedSafely) {
    PalettePng good{5, 3, 8, {{10, 20, 30, 255}, {40, 50, 60, 255}}, std::vector<uint8_t>(15, 1), {2}};
    const std::vector<uint8_t> bytes = good.bytes();
    auto patched = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = bytes;
        b[at] = v;
        return b;
    };
    constexpr size_t kDepth = 24, kInterlace = 28, kFirstFilter = 33 + 12 + 6 + 8 + 2 + 5;
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases{
        {"cut short", std::vector<uint8_t>(bytes.begin(), bytes.end() - 30)},
        {"bit depth 3", patched(kDepth, 3)},
        {"bit depth 16", patched(kDepth, 16)},
        {"interlaced", patched(kInterlace, 1)},
        {"row filter 5", patched(kFirstFilter, 5)},
        {"no end", std::vector<uint8_t>(bytes.begin(), bytes.end() - 12)},
    };
    for (const auto& [what, b] : cases) {
        SCOPED_TRACE(what);
        const auto quick = decode_image(b), general = decode_image_generally(b);
        EXPECT_EQ(b[kFirstFilter], what == std::string("row filter 5") ? 5 : 2);
        ASSERT_EQ(bool(quick), bool(general));
        if (quick) {
            ASSERT_EQ(quick->width(), general->width());
            EXPECT_TRUE(
                std::equal(quick->data(), quick->data() + quick->width() * quick->height(), general->data()));
        }
    }
    PalettePng past_the_end = good;
    past_the_end.index[7] = 200;
    const auto decoded = decode_image(past_the_end.bytes());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(2, 1), 0u);
    EXPECT_EQ(decoded->at(3, 1), premultiply({40, 50, 60, 255}));
}

std::vector<uint8_t> picture_fixture(const std::string& name) {
    std::ifstream f(std::string(TUNAS_TEST_DIR) + "/fixtures/pictures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Pictures made to hurt: each is refused at once, saying why, without inflating more than the header's
// rows need (tests/fixtures/pictures/make-pictures.py writes them).
TEST(CanvasImages, HostilePicturesAreRefusedSayingWhy) {
    const std::vector<uint8_t> png = encode_png(mixed(4, 4));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* problem;
    } cases[] = {
        {"an HDR header of 4096 x 4096 cut short (a general decoder spins on it)",
         picture_fixture("freeze.hdr"), "not a PNG picture (an HDR picture)"},
        {"64 x 64 pixels whose data inflates to 16 MiB", picture_fixture("bomb-16m.png"),
         "damaged image data"},
        {"a header claiming 65535 x 65535", picture_fixture("huge-header.png"), "65535 x 65535 pixels"},
        {"a JPEG",
         {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0},
         "not a PNG picture (a JPEG photo)"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "not a PNG picture (a GIF picture)"},
        {"a BMP", {'B', 'M', 0, 0, 0, 0}, "not a PNG picture (a BMP picture)"},
        {"something else", {1, 2, 3, 4, 5, 6, 7, 8, 9}, "not a PNG picture"},
        {"nothing", {}, "empty"},
        {"the signature alone", std::vector<uint8_t>(png.begin(), png.begin() + 8), "cut short"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty() && std::string(c.what) != "nothing") << "fixture missing: " << c.what;
        const ReadPicture r = read_png(c.bytes);
        EXPECT_FALSE(r.surface) << c.what;
        EXPECT_TRUE(r.problem.starts_with(c.problem)) << c.what << ": " << r.problem;
        EXPECT_FALSE(decode_image(c.bytes)) << c.what;
    }
    // Within limits asked for: a side, and pixels in all.
    EXPECT_TRUE(read_png(png, {4, 16}).surface);
    EXPECT_FALSE(read_png(png, {3, 16}).surface);
    EXPECT_FALSE(read_png(png, {4, 15}).surface);
}

// Any PNG, however it is written: every colour type and bit depth, plain or interlaced, every filter,
// with or without a transparent colour, and rows of random bytes (any bytes are a picture) read exactly
// as stb_image's PNG decoder reads them.
TEST(CanvasImages, EveryKindOfPngReadsAsTheReferenceReadsIt) {
    struct Kind {
        int colour, depth;
    } kinds[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                 {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};
    uint64_t seed = 88172645463325252ull;
    auto next = [&] {
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        return uint8_t(seed >> 24);
    };
    for (const Kind& k : kinds)
        for (int interlace : {0, 1})
            for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {9, 2}, {17, 13}}) {
                SCOPED_TRACE("colour " + std::to_string(k.colour) + ", depth " + std::to_string(k.depth) +
                             (interlace ? ", interlaced " : ", ") + std::to_string(w) + " x " +
                             std::to_string(h));
                const int channels = k.colour == 0 || k.colour == 3 ? 1
                                     : k.colour == 4                ? 2
                                     : k.colour == 2                ? 3
                                                                    : 4;
                auto stride = [&](int pw) { return (size_t(pw) * size_t(channels * k.depth) + 7) / 8; };
                std::vector<uint8_t> raw;
                constexpr int kX0[] = {0, 4, 0, 2, 0, 1, 0}, kY0[] = {0, 0, 4, 0, 2, 0, 1};
                constexpr int kDx[] = {8, 8, 4, 4, 2, 2, 1}, kDy[] = {8, 8, 8, 4, 4, 2, 2};
                for (int p = 0; p < (interlace ? 7 : 1); ++p) {
                    const int x0 = interlace ? kX0[p] : 0, y0 = interlace ? kY0[p] : 0;
                    const int dx = interlace ? kDx[p] : 1, dy = interlace ? kDy[p] : 1;
                    const int pw = w > x0 ? (w - x0 + dx - 1) / dx : 0,
                              ph = h > y0 ? (h - y0 + dy - 1) / dy : 0;
                    if (!pw || !ph) continue;
                    for (int r = 0; r < ph; ++r) {
                        raw.push_back(uint8_t(next() % 5));
                        for (size_t i = 0; i < stride(pw); ++i) raw.push_back(next());
                    }
                }
                PalettePng z;  // its writer's chunks and stored zlib blocks
                std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, header;
                PalettePng::be32(header, uint32_t(w)), PalettePng::be32(header, uint32_t(h));
                header.insert(header.end(), {uint8_t(k.depth), uint8_t(k.colour), 0, 0, uint8_t(interlace)});
                PalettePng::chunk(out, "IHDR", header);
                if (k.colour == 3) {
                    std::vector<uint8_t> plte, trns;
                    for (int i = 0; i < 256; ++i)
                        plte.insert(plte.end(), {next(), next(), next()}), trns.push_back(next());
                    PalettePng::chunk(out, "PLTE", plte);
                    PalettePng::chunk(out, "tRNS", trns);
                } else if (k.colour == 0 || k.colour == 2) {
                    // A transparent colour some pixels have: the first sample values written.
                    std::vector<uint8_t> key;
                    const int keys = k.colour == 0 ? 1 : 3;
                    for (int i = 0; i < keys; ++i)
                        key.insert(key.end(), {0, uint8_t(i == 0 && k.depth < 8 ? 1 : 0)});
                    PalettePng::chunk(out, "tRNS", key);
                }
                PalettePng::chunk(out, "IDAT", z.stored(raw));
                PalettePng::chunk(out, "IEND", {});
                const auto mine = decode_image(out), reference = decode_image_generally(out);
                ASSERT_TRUE(reference);
                ASSERT_TRUE(mine);
                ASSERT_EQ(mine->width(), w);
                ASSERT_EQ(mine->height(), h);
                for (int i = 0; i < w * h; ++i)
                    ASSERT_EQ(mine->data()[i], reference->data()[i]) << "pixel " << i;
            }
}

// ---- Exactness of the fast paths ---------------------------------------------------------------------
//
// Seeded random scenes drawn through every picture path (whole-pixel copies, mirrors, tints, pictures
// landing between pixels, scaling, frame parts, quarter turns), over a random background and with
// sources whose alpha comes in runs of clear, opaque and partial pixels, as the app's pictures do. Each
// family of scenes must hash to the pixels the plain per-pixel canvas produced, so a faster path that
// changes a single channel of a single pixel fails here and says which family it broke.

struct Rng {
    uint64_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return uint32_t(state >> 16);
    }
    int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }  // closed
    double real(double lo, double hi) { return lo + (hi - lo) * (next() % 100000) / 100000.0; }
    uint8_t byte() { return uint8_t(next()); }
};

// Mostly valid premultiplied pixels in runs; now and then a pixel whose colour exceeds its alpha, which
// surfaces written through data() can hold.
Surface random_surface(Rng& r, int w, int h) {
    Surface s(w, h);
    int run = 0;
    int kind = 0;
    for (int i = 0; i < w * h; ++i) {
        if (run-- <= 0) {
            run = r.range(0, 12);
            kind = r.range(0, 3);
        }
        const uint8_t a = kind == 0 ? 0 : kind == 1 ? 255 : r.byte();
        Pixel p = premultiply({r.byte(), r.byte(), r.byte(), a});
        if (r.range(0, 60) == 0) p = r.next();
        s.data()[i] = p;
    }
    return s;
}

DrawOptions random_options(Rng& r, bool tinted) {
    DrawOptions o;
    if (tinted && r.range(0, 1)) {
        o.tint = {r.byte(), r.byte(), r.byte(), uint8_t(r.range(0, 2) ? 255 : r.byte())};
        o.opacity = r.range(0, 1) ? 1.0 : r.real(0, 1);
    }
    return o;
}

// 0.2 to 3, mirrored one time in four.
double random_scale(Rng& r) {
    const double s = r.real(0.2, 3);
    return r.range(0, 3) ? s : -s;
}

enum class Scene { surface, whole, mirrored, between, scaled, part, quarter, turned, smooth };

// Every draw from the generator is its own statement: the order of a call's arguments is up to the
// compiler, and the scenes must be the same under every compiler.
void draw_scene(Canvas& c, Rng& r, Scene kind) {
    const int w = r.range(1, 40);
    const int h = r.range(1, 30);
    Surface pixels = random_surface(r, w, h);
    const Picture p = Picture::single(std::move(pixels), {r.range(0, 20) * 0.5, r.range(0, 15) * 0.5});
    DrawOptions o = random_options(r, true);
    const Vec2 whole{double(r.range(-45, 90)), double(r.range(-35, 70))};
    const Vec2 any{r.real(-40, 100), r.real(-30, 75)};
    switch (kind) {
        case Scene::surface:
            c.draw_surface(p.frames[0], whole, r.range(0, 1) ? 1.0 : r.real(0, 1));
            break;
        case Scene::whole:
            c.draw_picture(p, 0, whole, o);
            break;
        case Scene::mirrored:
            o.scale_x = r.range(0, 1) ? -1 : 1;
            o.scale_y = r.range(0, 1) ? -1 : 1;
            c.draw_picture(p, 0, whole, o);
            break;
        case Scene::between:
            c.draw_picture(p, 0, any, o);
            break;
        case Scene::scaled:
            o.scale_x = random_scale(r);
            o.scale_y = r.range(0, 1) ? o.scale_x : random_scale(r);
            c.draw_picture(p, 0, any, o);
            break;
        case Scene::part: {
            o.scale_x = o.scale_y = r.range(0, 1) ? 1 : r.real(0.5, 2);
            const Rect part{r.real(-5, 30), r.real(-5, 20), r.real(0, 40), r.real(0, 30)};
            c.draw_picture_part(p, 0, part, r.range(0, 1) ? whole : any, o);
            break;
        }
        case Scene::quarter:
            o.rotation = 90.0 * r.range(1, 3);
            o.scale_x = o.scale_y = r.range(0, 1) ? 1 : r.real(0.5, 2);
            c.draw_picture(p, 0, any, o);
            break;
        case Scene::smooth: {  // soft-edged shapes, small and large, opaque and not
            c.set_smooth_shapes(true);
            const Rgba colour{r.byte(), r.byte(), r.byte(), uint8_t(r.range(0, 1) ? 255 : r.byte())};
            const double opacity = r.range(0, 1) ? 1.0 : r.real(0, 1);
            const Rect box{r.real(-20, 80), r.real(-15, 60), r.real(0, 70), r.real(0, 50)};
            const double size = r.real(0, 35);
            const Rgba outer{r.byte(), r.byte(), r.byte(), 255};
            switch (r.range(0, 3)) {
                case 0:
                    c.fill_rect(box, colour, opacity);
                    break;
                case 1:
                    c.fill_round_rect(box, size, colour, opacity);
                    break;
                case 2:
                    c.fill_disc(any, size, colour, opacity);
                    break;
                default:
                    c.fill_disc_shaded(any, size, colour, outer, opacity);
                    break;
            }
            c.set_smooth_shapes(false);
            break;
        }
        case Scene::turned:  // any angle, as the rocking medal and the tilted cards are drawn
            o.rotation = r.real(-200, 200);
            o.scale_x = r.range(0, 1) ? 1 : random_scale(r);
            o.scale_y = r.range(0, 1) ? o.scale_x : random_scale(r);
            c.draw_picture(p, 0, any, o);
            break;
    }
}

uint64_t scene_hash(Scene kind) {
    uint64_t h = 14695981039346656037ull;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Rng r{seed * 0x9e3779b97f4a7c15ull};
        Surface target = random_surface(r, 83, 61);
        Canvas c(target);
        for (int n = 0; n < 4; ++n) draw_scene(c, r, kind);
        for (int i = 0; i < 83 * 61; ++i) h = (h ^ target.data()[i]) * 1099511628211ull;
    }
    return h;
}

TEST(CanvasExactness, RandomScenesKeepTheirPixels) {
    const std::vector<std::pair<Scene, uint64_t>> expected{
        {Scene::surface, 2811950087241784572ull},  {Scene::whole, 16910692774333146313ull},
        {Scene::mirrored, 6053701794639225271ull}, {Scene::between, 4494891130713819439ull},
        {Scene::scaled, 9673411284211699109ull},   {Scene::part, 9119292371706839501ull},
        {Scene::quarter, 14878118530229246418ull}, {Scene::turned, 17070201497346772374ull},
        {Scene::smooth, 12549584593120247938ull},
    };
    for (const auto& [kind, hash] : expected)
        EXPECT_EQ(scene_hash(kind), hash) << "scene family " << int(kind);
}

}  // namespace
}  // namespace tunas
