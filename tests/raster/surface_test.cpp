// The drawing primitives of the surface: lines, 8 x 8 text from the generated
// font, the disc, and clipping at every edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "own_surface.h"
#include "raster/surface.h"
#include "text/utf8.h"

namespace {

using raster::Surface;
using testing_support::OwnSurface;
using Points = std::vector<std::pair<int, int>>;

// The coloured pixels, row by row.
Points SetPixels(const Surface& surface) {
    Points points;
    // The scan runs top to bottom and left to right, so the result is sorted by y, then x. Tests
    // that compare it with a list of their own must put that list in the same order.
    for (int y = 0; y < raster::kSurfaceHeight; ++y) {
        for (int x = 0; x < raster::kSurfaceWidth; ++x) {
            // Only pixels that are not black count, so a primitive drawn in colour 0 would leave
            // no trace here. The colour itself is dropped, and tests that care about it ask At as
            // well.
            if (surface.At(x, y) != 0) points.emplace_back(x, y);
        }
    }
    return points;
}

// The rows x0 .. x0 + width - 1 of rows y0 .. as text: '.' black, else the
// colour's hex digit.
std::vector<std::string> Picture(const Surface& surface, int x0, int y0, int width, int height) {
    std::vector<std::string> rows;
    for (int y = y0; y < y0 + height; ++y) {
        std::string row;
        for (int x = x0; x < x0 + width; ++x) {
            const int colour = surface.At(x, y);
            // The colour is the index into the digits, so 14 gives 'E' and 15 gives 'F'. The
            // digits cover colours 0 to 15 only.
            row += colour == 0 ? '.' : "0123456789ABCDEF"[colour];
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(SurfaceLine, DrawsBothEndPointsAndOnePixelPerStep) {
    const struct {
        int x1, y1, x2, y2;
        Points expected;
    } cases[] = {
        {10, 5, 14, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}, {14, 5}}},
        {7, 9, 7, 6, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        // A steep line half-way between two columns: the same pixels
        // mirrored, the step taken on the tie.
        {0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            OwnSurface surface;
            if (reversed) {
                surface.DrawLine(c.x2, c.y2, c.x1, c.y1, 9);
            } else {
                surface.DrawLine(c.x1, c.y1, c.x2, c.y2, 9);
            }
            Points got = SetPixels(surface);
            Points want = c.expected;
            std::sort(want.begin(), want.end(),
                      [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
            EXPECT_EQ(got, want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2
                                 << (reversed ? " reversed" : "");
            EXPECT_EQ(surface.At(c.x1, c.y1), 9);
        }
    }
}

TEST(SurfaceLine, SteepLineHasOnePixelPerRow) {
    OwnSurface surface;
    surface.DrawLine(20, 10, 27, 100, 14);
    const Points points = SetPixels(surface);
    ASSERT_EQ(points.size(), 91u);
    for (int i = 0; i < 91; ++i) EXPECT_EQ(points[i].second, 10 + i);
    EXPECT_EQ(points.front(), std::pair(20, 10));
    EXPECT_EQ(points.back(), std::pair(27, 100));
}

TEST(SurfaceText, DrawsGlyphsInEightPixelCellsOverTheBackground) {
    // From an even and an odd column: two pixels share a byte of the image.
    for (int x : {10, 11}) {
        SCOPED_TRACE(x);
        OwnSurface surface;
        // Pixels the glyphs leave blank, in the first and the second cell.
        surface.Plot(x + 1, 20, 2);
        surface.Plot(x + 10, 20, 3);
        surface.DrawText(x, 20, "AЖ", 14);
        EXPECT_EQ(Picture(surface, x, 20, 16, 8), (std::vector<std::string>{
                                                      ".2EEE...EE3E.EE.",
                                                      ".EE.EE..EE.E.EE.",
                                                      "EE...EE..EEEEE..",
                                                      "EEEEEEE....E....",
                                                      "EE...EE..EEEEE..",
                                                      "EE...EE.EE.E.EE.",
                                                      "EE...EE.EE.E.EE.",
                                                      "................",
                                                  }));
        EXPECT_EQ(SetPixels(surface).size(), 63u);  // nothing outside the two cells
    }
}

TEST(SurfaceText, CyrillicIsDrawnAndMissingCharactersShowTheReplacementGlyph) {
    const auto drawn = [](const std::string& text) {
        OwnSurface surface;
        surface.DrawText(0, 0, text, 15);
        return Picture(surface, 0, 0, 8 * 3, 8);
    };
    const auto replacement = drawn("\xEF\xBF\xBD");  // U+FFFD itself
    EXPECT_EQ(replacement[3].substr(0, 8), "FFFFFFF.");
    for (const std::string text : {"абвгдеёжзийклмнопрстуфхцчшщъыьэюя", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"}) {
        for (char32_t letter : text::DecodeUtf8(text)) {
            const std::uint8_t* rows = raster::GlyphRows(letter);
            EXPECT_NE(rows, raster::GlyphRows(0xFFFD)) << static_cast<unsigned>(letter);
        }
    }
    // The letters the general console font gets wrong.
    EXPECT_EQ(drawn("ГПФ"), (std::vector<std::string>{
                                "FFFFFFF.FFFFFFF....F....",
                                "FF......FF...FF..FFFFF..",
                                "FF......FF...FF.FF.F.FF.",
                                "FF......FF...FF.FF.F.FF.",
                                "FF......FF...FF.FF.F.FF.",
                                "FF......FF...FF..FFFFF..",
                                "FF......FF...FF....F....",
                                "...................F....",
                            }));
    // A character the font lacks, a malformed byte and a truncated sequence.
    for (const std::string text : {"中", "\xFF", "\xD0"}) {
        EXPECT_EQ(drawn(text), drawn("\xEF\xBF\xBD")) << text;
    }
}

TEST(SurfaceDisc, IsRoundAndOutlinedInTheOutlineColour) {
    OwnSurface surface;
    surface.DrawDisc(50, 40, 3, 15, 4);
    EXPECT_EQ(Picture(surface, 46, 36, 9, 9), (std::vector<std::string>{
                                                  ".........",
                                                  "...FFF...",
                                                  "..F444F..",
                                                  ".F44444F.",
                                                  ".F44444F.",
                                                  ".F44444F.",
                                                  "..F444F..",
                                                  "...FFF...",
                                                  ".........",
                                              }));
    OwnSurface dot;
    dot.DrawDisc(5, 5, 0, 15, 4);
    EXPECT_EQ(SetPixels(dot), (Points{{5, 5}}));
    EXPECT_EQ(dot.At(5, 5), 15);
}

// Each primitive drawn across an edge shows exactly the part of the same
// primitive drawn inside that falls on the screen.
TEST(SurfaceClipping, KeepsTheOnScreenPartAtEveryEdge) {
    using Draw = std::function<void(Surface&, int, int)>;
    const std::pair<const char*, Draw> primitives[] = {
        {"text", [](Surface& s, int x, int y) { s.DrawText(x, y, "AЖ", 14); }},
        {"disc", [](Surface& s, int x, int y) { s.DrawDisc(x, y, 3, 15, 4); }},
        {"line", [](Surface& s, int x, int y) { s.DrawLine(x, y, x + 9, y + 4, 9); }},
    };
    const std::pair<int, int> corners[] = {{-2, -2},  {634, -2}, {-2, 476},  {636, 477},
                                           {-2, 200}, {300, -2}, {637, 100}, {200, 478}};
    for (const auto& [name, draw] : primitives) {
        OwnSurface inside;
        draw(inside, 200, 200);
        for (const auto& [x, y] : corners) {
            OwnSurface edge;
            draw(edge, x, y);
            Points expected;
            for (const auto& [px, py] : SetPixels(inside)) {
                const int ex = px - 200 + x;
                const int ey = py - 200 + y;
                if (ex >= 0 && ey >= 0 && ex < raster::kSurfaceWidth && ey < raster::kSurfaceHeight) {
                    expected.emplace_back(ex, ey);
                }
            }
            std::sort(expected.begin(), expected.end(),
                      [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
            EXPECT_EQ(SetPixels(edge), expected) << name << " at " << x << "," << y;
            EXPECT_FALSE(expected.empty()) << name << " at " << x << "," << y;
        }
    }
}

// A line along an edge, from far off to far off, lights exactly that row or
// column; a line of one pixel in a corner lights that pixel.
TEST(SurfaceClipping, LinesAlongEachEdgeAreDrawnWhole) {
    const struct {
        int x1, y1, x2, y2;
        std::size_t pixels;
    } cases[] = {{-30000, 0, 30000, 0, 640},     {-30000, 479, 30000, 479, 640}, {0, -30000, 0, 30000, 480},
                 {639, -30000, 639, 30000, 480}, {639, 479, 639, 479, 1},        {0, 0, 0, 0, 1},
                 {640, -30000, 640, 30000, 0},   {-30000, 480, 30000, 480, 0}};
    for (const auto& c : cases) {
        OwnSurface surface;
        surface.DrawLine(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(SetPixels(surface).size(), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(SurfaceClipping, FarOffCoordinatesDrawOnlyWhatCrossesTheScreen) {
    OwnSurface surface;
    surface.DrawLine(-30000, -30000, 30000, 30000, 9);
    surface.DrawLine(-30000, 479, 30000, 479, 2);
    surface.DrawLine(-30000, -1, 30000, -1, 4);
    surface.DrawLine(640, -30000, 640, 30000, 4);
    surface.DrawText(-30000, 10, "AAAA", 4);
    surface.DrawText(30000, -30000, "A", 4);
    surface.DrawDisc(-30000, 30000, 3, 4, 4);
    surface.DrawDisc(100, 100, 32767, 14, 5);  // covers the whole screen
    for (const auto& [x, y] : {std::pair(-1, 0), {0, -1}, {640, 0}, {0, 480}, {-30000, 30000}}) {
        surface.Plot(x, y, 4);
    }
    EXPECT_EQ(surface.At(0, 0), 5);
    EXPECT_EQ(surface.At(639, 479), 5);

    OwnSurface lines;
    lines.DrawLine(-30000, -30000, 30000, 30000, 9);
    lines.DrawLine(-30000, 479, 30000, 479, 2);
    lines.DrawLine(-30000, -1, 30000, -1, 4);
    lines.DrawText(-30000, 10, "AAAA", 4);
    const Points points = SetPixels(lines);
    ASSERT_EQ(points.size(), 479u + 640u);
    for (int i = 0; i < 479; ++i) EXPECT_EQ(points[i], std::pair(i, i));
    EXPECT_EQ(lines.At(478, 478), 9);
    EXPECT_EQ(lines.At(479, 479), 2);  // the bottom row drawn over the diagonal's end
    EXPECT_EQ(lines.At(0, 479), 2);
}

}  // namespace
