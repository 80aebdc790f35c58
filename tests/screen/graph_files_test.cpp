// The --save files: the PNG decoded back to the surface's pixels, the SVG
// listing exactly and read back, the replace-by-rename writing, and whole runs
// of screen_probe (a chart, drawing without the surface, an unwritable file,
// a run-time error while the chart is open).
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "draw_call.h"
#include "file_driver.h"
#include "graph.h"
#include "png_writer.h"
#include "program_run.h"
#include "surface.h"
#include "svg_writer.h"

namespace {

namespace fs = std::filesystem;
using screen::DrawCall;
using Kind = screen::DrawCall::Kind;

// The line is kept whole, newline included, because the tests compare the program's output with it
// exactly.
constexpr const char* kNotInitialized = "BGI Error: Graphics not initialized (use InitGraph)\n";

// The other fields mean something only when valid is true: a decoder that gives up half-way may
// already have filled the palette or some pixels. The palette holds three bytes per colour, and
// pixels holds one colour index per pixel, row by row.
struct DecodedPng {
    bool valid = false;  // signature, chunk CRCs, IHDR 640x480 4-bit indexed, no interlace
    std::string palette;
    std::vector<std::uint8_t> pixels;
};

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // The cast to unsigned char matters where char is signed: 0x80 would otherwise be extended to
    // a negative number and set all the higher bits. The bytes 00 00 02 80 give 640. Four bytes
    // must be present from at on.
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A decoder for exactly the PNG files the surface writes: unfiltered rows
// (filter type 0) are required.
DecodedPng DecodePng(const std::string& png) {
    DecodedPng decoded;
    // A file shorter than the eight signature bytes compares unequal and is rejected here too.
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return decoded;
    std::string header, compressed;
    // A chunk is a length, a type, the data and a CRC, with 12 bytes around the data, so a tail
    // too short for an empty chunk ends the loop.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = BigEndian(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, length);
        const auto* crcBytes = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the count length + 4.
        if (crc32(0, crcBytes, length + 4) != BigEndian(png, at + 8 + length)) return decoded;
        if (type == "IHDR") header = data;
        if (type == "PLTE") decoded.palette = data;
        // The image may be split over several IDAT chunks. Together they form one zlib stream, so
        // they are joined before unpacking.
        if (type == "IDAT") compressed += data;
        at += 12 + length;
    }
    // The explicit length 13 is needed because the literal begins with a zero byte and would
    // otherwise give an empty string. 0x0280 is 640 and 0x01E0 is 480, followed by depth 4, colour
    // type 3 and zeros for compression, filter and interlace.
    if (header != std::string("\0\0\x02\x80\0\0\x01\xE0\x04\x03\0\0\0", 13)) return decoded;
    // A row is one filter byte and 320 bytes of two pixels each, 321 in all.
    constexpr int kRowBytes = 1 + 640 / 2;
    std::string raw(kRowBytes * 480, '\0');
    // The size goes in as the room available and comes back as the bytes unpacked. Too much data
    // makes uncompress fail, and too little is caught by comparing the size afterwards.
    uLongf size = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &size,
                   reinterpret_cast<const Bytef*>(compressed.data()), compressed.size()) != Z_OK ||
        size != raw.size()) {
        return decoded;
    }
    for (int y = 0; y < 480; ++y) {
        if (raw[y * kRowBytes] != 0) return decoded;
        for (int x = 0; x < 640; ++x) {
            const auto byte = static_cast<unsigned char>(raw[y * kRowBytes + 1 + x / 2]);
            // The left pixel of each pair sits in the high half of the byte. Pixels 4 and 5 share
            // byte 3 of the row, after the filter byte: 4 is its high half, 5 its low half.
            decoded.pixels.push_back(x % 2 == 0 ? byte >> 4 : byte & 0xF);
        }
    }
    decoded.valid = true;
    return decoded;
}

// The picture the calls draw.
screen::Surface Replay(const std::vector<DrawCall>& calls) {
    // The calls are drawn in list order, so later ones cover earlier ones. The result serves as
    // the expected picture for a PNG saved by another process.
    screen::Surface surface;
    for (const DrawCall& c : calls) {
        switch (c.kind) {
            case Kind::line: surface.DrawLine(c.x1, c.y1, c.x2, c.y2, c.colour); break;
            case Kind::pixel: surface.Plot(c.x1, c.y1, c.colour); break;
            case Kind::disc: surface.DrawDisc(c.x1, c.y1, c.radius, c.colour, c.fillColour); break;
            case Kind::text: surface.DrawText(c.x1, c.y1, c.text, c.colour); break;
        }
    }
    return surface;
}

using testing_support::DiscCall;
using testing_support::LineCall;
// Takes the colour before the text, the reverse of the helper it forwards to, which puts the
// colour last as in the line calls.
DrawCall TextCall(int x, int y, int colour, std::string text) {
    return testing_support::TextCall(x, y, std::move(text), colour);
}

// What screen_probe draws for its sample chart.
std::vector<DrawCall> ProbeChart() {
    // This list must match what screen_probe draws call by call, in order. Some calls cross the
    // edges on purpose: the text at (636, 476) has only four columns and four rows on the screen,
    // yet the coordinates are expected back unclipped.
    return {
        LineCall(0, 0, 639, 479, 9),
        LineCall(-30000, 240, 30000, 240, 9),
        testing_support::PixelCall(5, 6, 2),
        TextCall(16, 24, 14, "Ответ: a & <b> \"c\"  ё"),
        TextCall(636, 476, 14, "AB"),
        DiscCall(100, 120, 3, 15, 4),
        DiscCall(-2, 479, 3, 15, 4),
    };
}

std::string ReadFile(const fs::path& path) {
    // A file that cannot be opened gives an empty string, which then fails the comparison or the
    // decoding in the test.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A fresh folder for the files of one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "graph-files-XXXXXX").string();
        // mkdtemp replaces the X characters in place with a unique name, so it needs a writable
        // buffer, not a constant.
        path_ = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path_)) names.push_back(entry.path().filename());
        // The iterator gives the names in no particular order, so they are sorted to compare with
        // a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

// Pictures the encoder meets: many colours and text, one colour all over,
// random noise (nothing repeats), a chart.
std::vector<std::pair<const char*, screen::Surface>> PngPictures() {
    std::vector<std::pair<const char*, screen::Surface>> pictures;
    screen::Surface colours;
    for (int colour = 0; colour < 16; ++colour) {
        colours.DrawLine(0, colour * 3, 639, 479 - colour, colour);
        colours.DrawText(colour * 8 + 1, 400, "Ж", colour);
    }
    // The bottom corners test both halves of a byte: x = 639 is the low half of the last byte, x =
    // 0 the high half of the first byte in that row.
    colours.Plot(639, 479, 13);
    colours.Plot(0, 479, 7);
    pictures.emplace_back("sixteen colours", colours);
    screen::Surface oneColour;
    for (int y = 0; y < 480; ++y) oneColour.DrawLine(0, y, 639, y, 5);
    pictures.emplace_back("one colour", oneColour);
    screen::Surface noise;
    // The fixed seed makes the noise the same in every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) noise.Plot(x, y, static_cast<int>(random() % 16));
    }
    pictures.emplace_back("noise", noise);
    pictures.emplace_back("chart", Replay(ProbeChart()));
    return pictures;
}

TEST(PngWriter, DecodesToTheSurfacePixelForPixel) {
    std::string palette;
    // Three bytes per entry in palette order, the layout of the PLTE chunk, so the two strings can
    // be compared directly.
    for (const screen::Rgb& rgb : screen::kPalette) palette += {char(rgb.red), char(rgb.green), char(rgb.blue)};
    for (const auto& [name, surface] : PngPictures()) {
        SCOPED_TRACE(name);
        const DecodedPng png = DecodePng(screen::EncodePng(surface));
        ASSERT_TRUE(png.valid);
        EXPECT_EQ(png.pixels, surface.Pixels());
        EXPECT_EQ(png.palette, palette);
        // The expected palette comes from the same table the surface uses, so one colour is also
        // checked against literal bytes. Entry 9 starts at byte 27.
        EXPECT_EQ(png.palette.substr(9 * 3, 3), "\x55\x55\xFF");
    }
}

TEST(SvgWriter, ListsEveryCallExactlyAndReadsBack) {
    std::vector<DrawCall> calls = {
        LineCall(-30000, 5, 700, -1, 9),
        testing_support::PixelCall(639, 0, 2),
        DiscCall(100, -3, 3, 15, 4),
        TextCall(64, 348, 14, "  3.00 & <y>=\"ё\""),
    };
    const std::string svg = screen::EncodeSvg(calls);
    EXPECT_EQ(svg,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
              "viewBox=\"0 0 640 480\" xml:space=\"preserve\">\n"
              "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#000000\"/>\n"
              "<line x1=\"-30000\" y1=\"5\" x2=\"700\" y2=\"-1\" stroke=\"#5555FF\"/>\n"
              "<rect x=\"639\" y=\"0\" width=\"1\" height=\"1\" fill=\"#00AA00\"/>\n"
              "<circle cx=\"100\" cy=\"-3\" r=\"3\" fill=\"#AA0000\" stroke=\"#FFFFFF\"/>\n"
              "<text x=\"64\" y=\"348\" fill=\"#FFFF55\" font-family=\"monospace\" font-size=\"8\" "
              "dominant-baseline=\"text-before-edge\">  3.00 &amp; &lt;y&gt;=&quot;ё&quot;</text>\n"
              "</svg>\n");
    // Reading back has to leave out the black background rectangle, which no call drew, while
    // still taking the 1 x 1 rectangle as a pixel.
    EXPECT_EQ(testing_support::ParseSvgCalls(svg), calls);
    std::vector<std::string> hex;
    for (int colour = 0; colour < 16; ++colour) hex.push_back(screen::HexColour(colour));
    // The sixteen codes all differ, so a colour number can be recovered from its code without
    // doubt.
    EXPECT_EQ(hex, (std::vector<std::string>{"#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000",
                                             "#AA00AA", "#AA5500", "#AAAAAA", "#555555", "#5555FF",
                                             "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55",
                                             "#FFFFFF"}));
}

TEST(ReplaceFile, ReplacesWholeOrLeavesEverythingAsItWas) {
    TemporaryFolder folder;
    const fs::path chart = folder.path() / "chart.svg";
    std::ofstream(chart) << "old";
    // ReplaceFile returns an empty string on success and a non-empty one on failure.
    EXPECT_EQ(screen::ReplaceFile(chart, "new contents"), "");
    EXPECT_EQ(ReadFile(chart), "new contents");

    EXPECT_NE(screen::ReplaceFile(folder.path() / "missing" / "x.svg", "new"), "");
    const fs::path taken = folder.path() / "taken.png";
    fs::create_directory(taken);
    std::ofstream(taken / "inside") << "kept";
    // The target is a folder with a file in it, which a rename cannot replace, so the write must
    // fail and leave the content alone.
    EXPECT_NE(screen::ReplaceFile(taken, "new"), "");
    EXPECT_EQ(ReadFile(taken / "inside"), "kept");
    // Besides the untouched entries, this shows that neither failure left a temporary file and
    // that the missing folder was not created.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.svg", "taken.png"}));
}

TEST(Graph, ScreenSizeIsKnownWithoutTheSurface) {
    EXPECT_EQ(screen::GetMaxX(), 639);
    EXPECT_EQ(screen::GetMaxY(), 479);
}

TEST(GraphRun, SavesTheChartAsDrawnInBothFormats) {
    TemporaryFolder folder;
    // The extension is in capitals to check that the format is recognised regardless of case.
    const fs::path png = folder.path() / "chart.PNG";
    const auto run = testing_support::RunProgram("screen_probe", "1\n", {"--save", png});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output, "рисую\nконец\n");
    EXPECT_EQ(run.errors, "");
    ASSERT_TRUE(run.svgWritten);
    EXPECT_EQ(run.calls, ProbeChart());
    const DecodedPng picture = DecodePng(ReadFile(png));
    ASSERT_TRUE(picture.valid);
    EXPECT_EQ(picture.pixels, Replay(ProbeChart()).Pixels());
    const auto at = [&](int x, int y) { return picture.pixels[y * 640 + x]; };
    EXPECT_EQ(at(5, 6), 2);
    EXPECT_EQ(at(100, 120), 4);
    // Three pixels left of the disc's centre lies its outline, in 15, while the centre above shows
    // the fill 4.
    EXPECT_EQ(at(97, 120), 15);
    EXPECT_EQ(at(0, 240), 9);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"chart.PNG"}));
}

TEST(GraphRun, DrawingWithoutTheSurfaceEndsWithTheBgiError) {
    // Scenario 2 draws before InitGraph (though a file is named); scenario 4
    // calls InitGraph with nothing to show the surface on.
    const auto before = testing_support::RunProgram("screen_probe", "2\n");
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_EQ(before.output, kNotInitialized);
    EXPECT_FALSE(before.svgWritten);
    // No --save argument is passed here. The program still prints its first line, which shows that
    // the error comes from InitGraph and not from the start of the program.
    const auto noDriver = testing_support::RunProgramWithArgs("screen_probe", "4\n", {});
    EXPECT_EQ(noDriver.exitCode, 1);
    EXPECT_EQ(noDriver.output, std::string("рисую\n") + kNotInitialized);
}

TEST(GraphRun, AFileThatCannotBeWrittenIsNamedAndEndsWithCode1) {
    TemporaryFolder folder;
    const fs::path taken = folder.path() / "taken.svg";
    fs::create_directory(taken);
    std::ofstream(taken / "inside") << "kept";
    for (const fs::path& path : {folder.path() / "missing" / "chart.png", taken}) {
        const auto run = testing_support::RunProgramWithArgs("screen_probe", "1\n", {"--save", path});
        EXPECT_EQ(run.exitCode, 1) << path;
        // The closing line of a normal run is absent: the failed save ends the program before it
        // is printed.
        EXPECT_EQ(run.output, "рисую\n") << path;
        EXPECT_NE(run.errors.find("«" + path.string() + "»"), std::string::npos) << run.errors;
    }
    EXPECT_EQ(ReadFile(taken / "inside"), "kept");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"taken.svg"}));
}

TEST(GraphRun, ARunTimeErrorWithTheChartOpenStillSavesIt) {
    TemporaryFolder folder;
    const fs::path png = folder.path() / "chart.png";
    const auto run = testing_support::RunProgram("screen_probe", "3\n0\n", {"--save", png});
    EXPECT_EQ(run.exitCode, 200);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix.
    // What follows "at" is left unchecked.
    EXPECT_EQ(run.output.rfind("рисую\nRuntime error 200 at ", 0), 0u) << run.output;
    ASSERT_TRUE(run.svgWritten);
    // The error struck after the drawing, so both files must hold the complete chart and not just
    // a part of it.
    EXPECT_EQ(run.calls, ProbeChart());
    const DecodedPng picture = DecodePng(ReadFile(png));
    ASSERT_TRUE(picture.valid);
    EXPECT_EQ(picture.pixels, Replay(ProbeChart()).Pixels());
}

}  // namespace
