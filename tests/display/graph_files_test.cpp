// The chart and its --save files: the drawing calls recorded with their
// colours, the PNG decoded back to the surface's pixels, the SVG listing
// exactly and read back, and whole runs of screen_probe (a chart and its
// report, drawing without the surface, a write that fails partway at a
// file-size limit, a run-time error while the chart is open, which saves
// nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "codecs/png_writer.h"
#include "codecs/svg_writer.h"
#include "display/file_driver.h"
#include "display/graph.h"
#include "own_surface.h"
#include "png_decoder.h"
#include "program_run.h"
#include "raster/chart.h"
#include "raster/surface.h"
#include "report_file.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using raster::DrawCall;
using testing_support::DecodePng;
using testing_support::kNotInitialized;
using testing_support::ReadFile;
using testing_support::TemporaryFolder;

// The picture the calls draw.
testing_support::OwnSurface Drawn(const std::vector<DrawCall>& calls) {
    raster::Chart chart;
    for (const DrawCall& call : calls) chart.Draw(call);
    return testing_support::OwnSurface(chart.Picture());
}

using testing_support::DiscCall;
using testing_support::LineCall;
// Takes the colour before the text, like the other call helpers here, and hands the two on in the
// opposite order.
DrawCall TextCall(int x, int y, int colour, std::string text) {
    return testing_support::TextCall(x, y, std::move(text), colour);
}

// What screen_probe draws for its sample chart.
std::vector<DrawCall> ProbeChart() {
    return {
        LineCall(0, 0, 639, 479, 9),         LineCall(-30000, 240, 30000, 240, 9),
        testing_support::PixelCall(5, 6, 2), TextCall(16, 24, 14, "Ответ: a & <b> \"c\"  ё"),
        TextCall(636, 476, 14, "AB"),        DiscCall(100, 120, 3, 15, 4),
        DiscCall(-2, 479, 3, 15, 4),
    };
}

TEST(Chart, RecordsEachCallWithTheColoursInForceAndDrawsIt) {
    raster::Chart chart;
    chart.Line(1, 2, 1, 9);  // white lines and white discs until told otherwise
    chart.PieSlice(50, 60, 0, 359, 3);
    chart.SetColor(raster::lightBlue);
    chart.SetFillStyle(1, raster::red);
    chart.PutPixel(5, 6, raster::green);  // its own colour; the drawing colour stays
    chart.OutTextXY(10, 20, "Ж");
    chart.PieSlice(100, 120, 0, 359, 3);
    EXPECT_EQ(chart.Calls(), (std::vector<DrawCall>{
                                 LineCall(1, 2, 1, 9, 15),
                                 DiscCall(50, 60, 3, 15, 15),
                                 testing_support::PixelCall(5, 6, 2),
                                 TextCall(10, 20, 9, "Ж"),
                                 DiscCall(100, 120, 3, 9, 4),
                             }));
    const raster::Surface& picture = chart.Picture();
    const struct {
        int x, y, colour;
    } pixels[] = {{1, 2, 15},  {1, 9, 15},    {50, 60, 15}, {47, 60, 15}, {5, 6, 2},
                  {10, 20, 9}, {100, 120, 4}, {97, 120, 9}, {0, 0, 0}};
    for (const auto& p : pixels) EXPECT_EQ(picture.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

// Pictures the encoder meets: many colours and text, one colour all over,
// random noise (nothing repeats), a chart.
std::vector<std::pair<const char*, testing_support::OwnSurface>> PngPictures() {
    std::vector<std::pair<const char*, testing_support::OwnSurface>> pictures;
    testing_support::OwnSurface colours;
    for (int colour = 0; colour < 16; ++colour) {
        colours.DrawLine(0, colour * 3, 639, 479 - colour, colour);
        colours.DrawText(colour * 8 + 1, 400, "Ж", colour);
    }
    colours.Plot(639, 479, 13);
    colours.Plot(0, 479, 7);
    pictures.emplace_back("sixteen colours", colours);
    testing_support::OwnSurface oneColour;
    for (int y = 0; y < 480; ++y) oneColour.DrawLine(0, y, 639, y, 5);
    pictures.emplace_back("one colour", oneColour);
    testing_support::OwnSurface noise;
    std::mt19937 random(11);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) noise.Plot(x, y, static_cast<int>(random() % 16));
    }
    pictures.emplace_back("noise", noise);
    pictures.emplace_back("chart", Drawn(ProbeChart()));
    return pictures;
}

TEST(PngWriter, DecodesToTheSurfacePixelForPixel) {
    std::string palette;
    // Three bytes a colour in palette order. The conversion to char keeps the bit pattern, so 0xFF
    // still compares equal where char is signed.
    for (const raster::Rgb& rgb : raster::kPalette) palette += {char(rgb.red), char(rgb.green), char(rgb.blue)};
    for (const auto& [name, surface] : PngPictures()) {
        SCOPED_TRACE(name);
        const auto png = DecodePng(codecs::EncodePng(surface));
        ASSERT_TRUE(png);
        EXPECT_EQ(png->pixels, surface.Pixels());
        EXPECT_EQ(png->palette, palette);
        // Colour 9 starts at byte 27. The literal bytes pin the colour itself, since the check
        // above takes its expectation from kPalette and would follow a change there.
        EXPECT_EQ(png->palette.substr(9 * 3, 3), "\x55\x55\xFF");
    }
}

// The ids of the glyph paths the document defines, in order.
std::vector<std::string> DefinedGlyphs(const std::string& svg) {
    std::vector<std::string> ids;
    for (std::size_t at = 0; (at = svg.find("<path id=\"", at)) != std::string::npos;) {
        // Skips the 10 characters of the search text, which puts the position on the id and lets
        // the next search move past this path.
        at += 10;
        ids.push_back(svg.substr(at, svg.find('"', at) - at));
    }
    return ids;
}

TEST(SvgWriter, ListsEveryCallInItsElementAndPaintsTextsWithTheGlyphs) {
    std::vector<DrawCall> calls = {
        LineCall(-30000, 5, 700, -1, 9), testing_support::PixelCall(639, 0, 2),       DiscCall(100, -3, 3, 15, 4),
        LineCall(7, 8, 7, 9, 15),        TextCall(64, 348, 14, "  3.00 & <y>=\"ё\""), TextCall(1, 2, 9, "0 "),
        TextCall(5, 5, 9, "  "),
    };
    const std::string svg = codecs::EncodeSvg(calls);
    // Everything but the glyph definitions, exactly.
    const std::size_t defs = svg.find("<defs>\n");
    const std::size_t defsEnd = svg.find("</defs>\n");
    ASSERT_NE(defs, std::string::npos);
    ASSERT_NE(defsEnd, std::string::npos);
    EXPECT_EQ(svg.substr(0, defs) + svg.substr(defsEnd + 8),
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "width=\"640\" height=\"480\" viewBox=\"0 0 640 480\" xml:space=\"preserve\" "
              "shape-rendering=\"crispEdges\">\n"
              "<style>text{fill-opacity:0;font-size:13.33px}use{pointer-events:none}</style>\n"
              "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#000000\"/>\n"
              "<g transform=\"translate(.5 .5)\" stroke-linecap=\"square\">\n"
              "<line x1=\"-30000\" y1=\"5\" x2=\"700\" y2=\"-1\" stroke=\"#5555FF\"/>\n"
              "</g>\n"
              "<rect x=\"639\" y=\"0\" width=\"1\" height=\"1\" fill=\"#00AA00\"/>\n"
              "<g transform=\"translate(.5 .5)\" stroke-linecap=\"square\">\n"
              "<circle cx=\"100\" cy=\"-3\" r=\"3\" fill=\"#AA0000\" stroke=\"#FFFFFF\"/>\n"
              "<line x1=\"7\" y1=\"8\" x2=\"7\" y2=\"9\" stroke=\"#FFFFFF\"/>\n"
              "</g>\n"
              "<g fill=\"#FFFF55\" transform=\"translate(64 348)\"><use xlink:href=\"#g51\" x=\"16\"/>"
              "<use xlink:href=\"#g46\" x=\"24\"/><use xlink:href=\"#g48\" x=\"32\"/><use xlink:href=\"#g48\" "
              "x=\"40\"/><use xlink:href=\"#g38\" x=\"56\"/><use xlink:href=\"#g60\" x=\"72\"/><use "
              "xlink:href=\"#g121\" x=\"80\"/><use xlink:href=\"#g62\" x=\"88\"/><use xlink:href=\"#g61\" "
              "x=\"96\"/><use xlink:href=\"#g34\" x=\"104\"/><use xlink:href=\"#g537\" x=\"112\"/><use "
              "xlink:href=\"#g34\" x=\"120\"/></g>\n"
              "<text x=\"64\" y=\"348\" fill=\"#FFFF55\" font-family=\"monospace\" font-size=\"8\" "
              "dominant-baseline=\"text-before-edge\">  3.00 &amp; &lt;y&gt;=&quot;ё&quot;</text>\n"
              "<g fill=\"#5555FF\" transform=\"translate(1 2)\"><use xlink:href=\"#g48\"/></g>\n"
              "<text x=\"1\" y=\"2\" fill=\"#5555FF\" font-family=\"monospace\" font-size=\"8\" "
              "dominant-baseline=\"text-before-edge\">0 </text>\n"
              "<text x=\"5\" y=\"5\" fill=\"#5555FF\" font-family=\"monospace\" font-size=\"8\" "
              "dominant-baseline=\"text-before-edge\">  </text>\n"
              "</svg>\n");
    // Each glyph used once, the blank one never: the font's numbers of
    // " \"&.03<=>yё".
    EXPECT_EQ(DefinedGlyphs(svg),
              (std::vector<std::string>{"g34", "g38", "g46", "g48", "g51", "g60", "g61", "g62", "g121", "g537"}));
    EXPECT_NE(svg.find("<path id=\"g46\" d=\"" + codecs::GlyphOutline(raster::GlyphRows('.')) + "\"/>"),
              std::string::npos);
    EXPECT_EQ(testing_support::ParseSvgCalls(svg), calls);
    std::vector<std::string> hex;
    for (int colour = 0; colour < 16; ++colour) hex.push_back(raster::HexColour(colour));
    EXPECT_EQ(hex, (std::vector<std::string>{"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA",
                                             "#AA5500", "#AAAAAA", "#555555", "#5555FF", "#55FF55", "#55FFFF",
                                             "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"}));
}

// The pixels an outline's rectangles cover, each counted: "M c r h w v h h-w z"
// as GlyphOutline writes them.
std::array<std::array<int, 8>, 8> CoveredPixels(const std::string& d) {
    std::array<std::array<int, 8>, 8> covered{};
    int column = 0, row = 0, width = 0, height = 0, back = 0;
    for (const char* at = d.c_str(); *at != '\0';) {
        const int read = std::sscanf(at, "M%d %dh%dv%dh-%dz", &column, &row, &width, &height, &back);
        EXPECT_EQ(read, 5) << d;
        EXPECT_EQ(back, width) << d;
        if (read != 5) break;
        for (int y = row; y < row + height; ++y) {
            for (int x = column; x < column + width; ++x) {
                if (x >= 0 && x < 8 && y >= 0 && y < 8)
                    ++covered[y][x];
                else
                    ADD_FAILURE() << d;
            }
        }
        at = std::strchr(at, 'z') + 1;
    }
    return covered;
}

TEST(SvgWriter, EachGlyphOutlineCoversExactlyItsSetPixelsOnce) {
    // Indexed by glyph number, so code points that share a glyph have its outline checked once.
    std::vector<bool> seen;
    for (char32_t codePoint = 0; codePoint < 0x10000; ++codePoint) {
        const std::uint16_t glyph = raster::GlyphNumber(codePoint);
        if (glyph < seen.size() && seen[glyph]) continue;
        if (glyph >= seen.size()) seen.resize(glyph + 1u);
        seen[glyph] = true;
        const std::uint8_t* rows = raster::GlyphRowsOf(glyph);
        // Compares addresses: both lookups must lead to the same rows, not merely to equal ones.
        EXPECT_EQ(rows, raster::GlyphRows(codePoint));
        const auto covered = CoveredPixels(codecs::GlyphOutline(rows));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // The highest bit is the leftmost pixel: a row of 0x80 sets only x = 0. A pixel
                // covered twice counts 2 and fails, as does one left out.
                EXPECT_EQ(covered[y][x], (rows[y] >> (7 - x)) & 1) << "glyph " << glyph << " at " << x << "," << y;
            }
        }
    }
    // Keeps the loop from passing on next to nothing, as it would if the lookup gave every code
    // point the same few glyphs.
    EXPECT_GT(std::count(seen.begin(), seen.end(), true), 400);
}

TEST(Graph, ScreenSizeIsKnownWithoutTheSurface) {
    EXPECT_EQ(display::GetMaxX(), 639);
    EXPECT_EQ(display::GetMaxY(), 479);
}

TEST(GraphRun, SavesTheChartAsDrawnInBothFormats) {
    TemporaryFolder folder;
    // The capital extension checks that the format is chosen whatever the case of the letters.
    const fs::path png = folder.path() / "chart.PNG";
    const auto run = testing_support::RunProgram("screen_probe", "1\n", {"--save", png});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "рисую\nконец\n");
    EXPECT_EQ(run.errors, "");
    ASSERT_TRUE(run.svgWritten);
    EXPECT_EQ(run.calls, ProbeChart());
    const auto picture = DecodePng(ReadFile(png));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, Drawn(ProbeChart()).Pixels());
    // Pixels lie row after row, one entry each: (97, 120) is entry 120 * 640 + 97 = 76897.
    const auto at = [&](int x, int y) { return picture->pixels[y * 640 + x]; };
    // Fixed colours, independent of Drawn, which uses the same drawing code as the program. (0,
    // 240) shows that the line starting at x = -30000 still reaches the left edge.
    EXPECT_EQ(at(5, 6), 2);
    EXPECT_EQ(at(100, 120), 4);
    EXPECT_EQ(at(97, 120), 15);
    EXPECT_EQ(at(0, 240), 9);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.PNG"}));
}

// The report of the probe's run: its own description, name and version, the
// run's SVG inline and its texts told; no table, since the probe hands over
// none.
TEST(GraphRun, ReportsTheRunWithItsChart) {
    TemporaryFolder folder;
    const fs::path html = folder.path() / "report.html";
    const fs::path svg = folder.path() / "chart.svg";
    const auto run = testing_support::RunProgramWithArgs("screen_probe", "1\n", {"--save", html, "--save", svg});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string report = ReadFile(html);
    EXPECT_NE(report.find("<h1>Проба графики</h1>"), std::string::npos);
    EXPECT_NE(report.find("Программа screen_probe (Practicum) версии " PRACTICUM_VERSION_TEXT ", запуск <time"),
              std::string::npos);
    EXPECT_NE(report.find("aria-label=\"График программы screen_probe. Ответ: a &amp; &lt;b&gt; &quot;c&quot; ё. "
                          "AB.\">\n" +
                          ReadFile(svg) + "</div>"),
              std::string::npos);
    EXPECT_EQ(report.find("<table"), std::string::npos);
    EXPECT_NE(testing_support::WithoutReportDate(report).find("<time datetime=\"DATE\">DATE</time>"),
              std::string::npos);
    const auto record = testing_support::ReadReportRecord(report);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->starts_with("#practicum-input 1\n#program screen_probe\n#version " PRACTICUM_VERSION_TEXT "\n"))
        << *record;
}

// InitGraph that finds no driver though start-up found a display is the
// window test's (a display that listens but is no X server).
TEST(GraphRun, DrawingBeforeInitGraphEndsWithTheBgiError) {
    // Scenario 2 draws before InitGraph, though a file is named.
    const auto before = testing_support::RunProgram("screen_probe", "2\n");
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_EQ(before.output, std::string(kNotInitialized) + "\n");
    EXPECT_EQ(before.errors, "") << "no advice for the program's own fault";
    EXPECT_FALSE(before.svgWritten);
}

TEST(GraphRun, AWriteThatFailsPartwayKeepsTheOldFileAndLeavesNoTemporary) {
    for (const char* name : {"chart.svg", "chart.png"}) {
        TemporaryFolder folder;
        const fs::path path = folder.path() / name;
        std::ofstream(path) << "the old chart";
        testing_support::ProgramRun run;
        {
            const testing_support::FileSizeLimit limit(100);
            run = testing_support::RunProgramWithArgs("screen_probe", "1\n", {"--save", path});
        }
        EXPECT_EQ(run.exitCode, 1) << name << run.errors;
        EXPECT_EQ(run.errors, "screen_probe: не удалось записать график в файл «" + path.string() +
                                  "»: файл больше допустимого размера\n");
        EXPECT_EQ(ReadFile(path), "the old chart") << name;
        EXPECT_EQ(folder.Entries(), (std::vector<std::string>{name})) << name;
    }
}

// The chart as it stood when the error came is no --save file: the old files
// stay, and the missing one stays missing.
TEST(GraphRun, ARunTimeErrorWithTheChartOpenSavesNothing) {
    TemporaryFolder folder;
    const fs::path png = folder.path() / "chart.png";
    std::ofstream(png) << "the old chart";
    const auto run = testing_support::RunProgram("screen_probe", "3\n0\n", {"--save", png});
    EXPECT_EQ(run.exitCode, 200);
    EXPECT_EQ(run.output.rfind("рисую\nRuntime error 200 at ", 0), 0u) << run.output;
    EXPECT_FALSE(run.svgWritten);
    EXPECT_EQ(ReadFile(png), "the old chart");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.png"}));
}

}  // namespace
