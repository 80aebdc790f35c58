// The SVG listing of the drawing calls.
#include "codecs/svg_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "raster/surface.h"

namespace screen {
namespace {

// The text with & < > " as their XML entities, appended.
void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

// "#RRGGBB" of each palette colour, as HexColour writes it, made at compile
// time.
constexpr std::array<std::array<char, 7>, kPaletteSize> kHexColours = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<std::array<char, 7>, kPaletteSize> colours{};
    for (int i = 0; i < kPaletteSize; ++i) {
        const std::uint8_t channels[] = {kPalette[i].red, kPalette[i].green, kPalette[i].blue};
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
    ElementText& operator<<(std::int16_t value) {
        end_ = std::to_chars(end_, end_ + 6, value).ptr;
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
            e << "<line x1=\"" << call.x1 << "\" y1=\"" << call.y1 << "\" x2=\"" << call.x2 << "\" y2=\""
              << call.y2 << "\" stroke=\"";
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
            AppendEscaped(out, call.text);
            out += "</text>\n";
            break;
    }
}

}  // namespace

std::string XmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    AppendEscaped(escaped, text);
    return escaped;
}

std::string EncodeSvg(const std::vector<DrawCall>& calls) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
        "viewBox=\"0 0 640 480\" xml:space=\"preserve\">\n"
        "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#000000\"/>\n";
    svg.reserve(svg.size() + 80 * calls.size());
    for (const DrawCall& call : calls) AppendElement(svg, call);
    svg += "</svg>\n";
    return svg;
}

}  // namespace screen
