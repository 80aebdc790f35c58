// The SVG listing of the drawing calls.
#include "svg_writer.h"

#include <charconv>
#include <string>

#include "surface.h"

namespace screen {
namespace {

// One attribute, ` name="value"`, appended; a number is written as
// std::to_string writes it.
void AppendAttribute(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// The decimal text goes through a string_view of exactly the digits written, since to_chars adds
// no terminating zero; that type also selects the overload above.
void AppendAttribute(std::string& out, std::string_view name, std::int16_t value) {
    // The longest value, -32768, takes six characters, so to_chars cannot run out of room and its
    // error code needs no check.
    char digits[8];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    AppendAttribute(out, name, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

// Attribute values are appended unescaped, which holds because they are only numbers and HexColour
// strings; the text content is the one free string and goes through XmlEscape.
void AppendElement(std::string& out, const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Kind::line:
            out += "<line";
            AppendAttribute(out, "x1", call.x1);
            AppendAttribute(out, "y1", call.y1);
            AppendAttribute(out, "x2", call.x2);
            AppendAttribute(out, "y2", call.y2);
            AppendAttribute(out, "stroke", HexColour(call.colour));
            out += "/>";
            break;
        case DrawCall::Kind::pixel:
            out += "<rect";
            AppendAttribute(out, "x", call.x1);
            AppendAttribute(out, "y", call.y1);
            out += " width=\"1\" height=\"1\"";
            AppendAttribute(out, "fill", HexColour(call.colour));
            out += "/>";
            break;
        case DrawCall::Kind::disc:
            out += "<circle";
            AppendAttribute(out, "cx", call.x1);
            AppendAttribute(out, "cy", call.y1);
            AppendAttribute(out, "r", call.radius);
            AppendAttribute(out, "fill", HexColour(call.fillColour));
            AppendAttribute(out, "stroke", HexColour(call.colour));
            out += "/>";
            break;
        case DrawCall::Kind::text:
            out += "<text";
            AppendAttribute(out, "x", call.x1);
            AppendAttribute(out, "y", call.y1);
            AppendAttribute(out, "fill", HexColour(call.colour));
            // With this baseline y is the top of the characters, as in Surface::DrawText; the
            // default baseline would put the text above y.
            out += " font-family=\"monospace\" font-size=\"8\" dominant-baseline=\"text-before-edge\">";
            out += XmlEscape(call.text);
            out += "</text>";
            break;
    }
}

}  // namespace

// Works in one pass over the input, so the ampersand of a replacement is not escaped again:
// "a<b&c" gives "a&lt;b&amp;c". Bytes of multi-byte UTF-8 characters match no case and are copied
// as they are.
std::string XmlEscape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

// Elements keep the order of the calls, because SVG paints later elements over earlier ones; the
// black background therefore comes first. An empty list gives just that background.
std::string EncodeSvg(const std::vector<DrawCall>& calls) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
        "viewBox=\"0 0 640 480\" xml:space=\"preserve\">\n"
        "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#000000\"/>\n";
    // The 80 bytes per call are only an estimate to save reallocations; longer elements still fit,
    // as the string grows.
    svg.reserve(svg.size() + 80 * calls.size());
    for (const DrawCall& call : calls) {
        AppendElement(svg, call);
        svg += '\n';
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace screen
