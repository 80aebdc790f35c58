// The SVG listing of the drawing calls.
#include "codecs/svg_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "codecs/glyph_rectangles.h"
#include "codecs/run_record_text.h"
#include "codecs/xml_text.h"
#include "raster/surface.h"
#include "text/utf8.h"

namespace codecs {
namespace {

using raster::DrawCall;
using raster::kGlyphSize;
using raster::kPaletteSize;

// "#RRGGBB" of each palette colour, as HexColour writes it, made at compile
// time.
constexpr std::array<std::array<char, 7>, kPaletteSize> kHexColours = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 7>, kPaletteSize> colours{};
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint8_t channels[] = {raster::kPalette[i].red, raster::kPalette[i].green, raster::kPalette[i].blue};
        colours[i][0] = '#';
        for (int c = 0; c < 3; ++c) {
            colours[i][1 + 2 * c] = kDigits[channels[c] >> 4];
            colours[i][2 + 2 * c] = kDigits[channels[c] & 0xF];
        }
    }
    return colours;
}();

// One element's text up to its content, written into a buffer long enough
// for any of them: literals, numbers as std::to_string writes them, colours.
class ElementText {
public:
    ElementText& operator<<(std::string_view text) {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
        return *this;
    }
    ElementText& operator<<(int value) {
        end_ = std::to_chars(end_, end_ + 11, value).ptr;
        return *this;
    }
    ElementText& Colour(int colour) {
        const auto& hex = kHexColours[static_cast<unsigned>(colour) % kPaletteSize];
        return *this << std::string_view(hex.data(), hex.size());
    }
    std::string_view Text() const { return {buffer_, static_cast<std::size_t>(end_ - buffer_)}; }

private:
    char buffer_[192];
    char* end_ = buffer_;
};

void AppendElement(std::string& out, const DrawCall& call) {
    ElementText e;
    switch (call.kind) {
        case DrawCall::Kind::line:
            e << "<line x1=\"" << call.x1 << "\" y1=\"" << call.y1 << "\" x2=\"" << call.x2 << "\" y2=\"" << call.y2
              << "\" stroke=\"";
            e.Colour(call.colour) << "\"/>\n";
            out += e.Text();
            break;
        case DrawCall::Kind::pixel:
            e << "<rect x=\"" << call.x1 << "\" y=\"" << call.y1 << "\" width=\"1\" height=\"1\" fill=\"";
            e.Colour(call.colour) << "\"/>\n";
            out += e.Text();
            break;
        case DrawCall::Kind::disc:
            e << "<circle cx=\"" << call.x1 << "\" cy=\"" << call.y1 << "\" r=\"" << call.radius << "\" fill=\"";
            e.Colour(call.fillColour) << "\" stroke=\"";
            e.Colour(call.colour) << "\"/>\n";
            out += e.Text();
            break;
        case DrawCall::Kind::text:
            e << "<text x=\"" << call.x1 << "\" y=\"" << call.y1 << "\" fill=\"";
            e.Colour(call.colour)
                << "\" font-family=\"monospace\" font-size=\"8\" dominant-baseline=\"text-before-edge\">";
            out += e.Text();
            AppendXmlText(out, call.text);
            out += "</text>\n";
            break;
    }
}

bool IsBlank(const std::uint8_t* rows) {
    for (int row = 0; row < kGlyphSize; ++row) {
        if (rows[row] != 0) return false;
    }
    return true;
}

// Each glyph the texts use, defined once as a path "g<number>" in the
// pixel cell from (0, 0) to (8, 8).
void AppendGlyphDefinitions(std::string& out, const std::vector<DrawCall>& calls) {
    std::vector<bool> used;
    for (const DrawCall& call : calls) {
        if (call.kind != DrawCall::Kind::text) continue;
        // Characters as the surface decodes them, a malformed byte the
        // replacement glyph.
        for (std::size_t at = 0; at < call.text.size();) {
            const std::uint16_t glyph = raster::GlyphNumber(text::NextCodePoint(call.text, at));
            if (glyph >= used.size()) used.resize(glyph + 1u);
            used[glyph] = true;
        }
    }
    out += "<defs>\n";
    for (std::size_t glyph = 0; glyph < used.size(); ++glyph) {
        const std::uint8_t* rows = raster::GlyphRowsOf(static_cast<std::uint16_t>(glyph));
        if (!used[glyph] || IsBlank(rows)) continue;
        out += "<path id=\"g" + std::to_string(glyph) + "\" d=\"" + GlyphOutline(rows) + "\"/>\n";
    }
    out += "</defs>\n";
}

// What paints a text: its glyphs' shapes, one use a character with a set
// pixel, 8 pixels apart from the text's origin, in a group of the text's
// colour (none when every character is blank).
void AppendGlyphs(std::string& out, const DrawCall& call) {
    bool open = false;
    int cellX = 0;
    for (std::size_t at = 0; at < call.text.size(); cellX += kGlyphSize) {
        const std::uint16_t glyph = raster::GlyphNumber(text::NextCodePoint(call.text, at));
        if (IsBlank(raster::GlyphRowsOf(glyph))) continue;
        ElementText e;
        if (!open) {
            e << "<g fill=\"";
            e.Colour(call.colour) << "\" transform=\"translate(" << call.x1 << " " << call.y1 << ")\">";
            open = true;
        }
        e << "<use xlink:href=\"#g" << glyph << "\"";
        if (cellX != 0) e << " x=\"" << cellX << "\"";
        out += (e << "/>").Text();
    }
    if (open) out += "</g>\n";
}

// Lines and discs are drawn on the pixel centres: pixel (x, y) is the square
// from (x, y) to (x + 1, y + 1), so the calls' integer coordinates are moved
// by half a pixel, and square line caps reach the end pixels' outer edges.
constexpr std::string_view kCentredOpen = "<g transform=\"translate(.5 .5)\" stroke-linecap=\"square\">\n";
constexpr std::string_view kCentredClose = "</g>\n";

bool OnPixelCentres(const DrawCall& call) {
    return call.kind == DrawCall::Kind::line || call.kind == DrawCall::Kind::disc;
}

}  // namespace

std::string GlyphOutline(const std::uint8_t* rows) {
    std::string d;
    for (const GlyphRectangle& r : GlyphRectangles(rows)) {
        ElementText e;
        e << "M" << r.x << " " << r.y << "h" << r.width << "v" << r.height << "h-" << r.width << "z";
        d += e.Text();
    }
    return d;
}

std::string EncodeSvg(const std::vector<DrawCall>& calls, const base::RunRecord* record) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"640\" height=\"480\" viewBox=\"0 0 640 480\" xml:space=\"preserve\" "
        "shape-rendering=\"crispEdges\">\n"
        // The texts stay for selecting, searching and copying, unseen, at a
        // size whose monospace letters (0.6 em wide) span the 8-pixel cells
        // of the glyphs drawn with them.
        "<style>text{fill-opacity:0;font-size:13.33px}use{pointer-events:none}</style>\n";
    if (record != nullptr) {
        svg += "<metadata>";
        AppendXmlText(svg, RunRecordText(*record));
        svg += "</metadata>\n";
    }
    svg.reserve(svg.size() + 4096 + 80 * calls.size());
    AppendGlyphDefinitions(svg, calls);
    svg += "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#000000\"/>\n";
    bool centred = false;
    for (const DrawCall& call : calls) {
        if (OnPixelCentres(call) != centred) {
            centred = !centred;
            svg += centred ? kCentredOpen : kCentredClose;
        }
        if (call.kind == DrawCall::Kind::text) AppendGlyphs(svg, call);
        AppendElement(svg, call);
    }
    if (centred) svg += kCentredClose;
    svg += "</svg>\n";
    return svg;
}

}  // namespace codecs
