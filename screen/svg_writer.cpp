// The SVG listing of the drawing calls.
#include "svg_writer.h"

#include <string>

#include "surface.h"

namespace screen {
namespace {

std::string Attribute(std::string_view name, const std::string& value) {
    std::string attribute(1, ' ');
    attribute.append(name).append("=\"").append(value).append("\"");
    return attribute;
}

std::string Number(std::int16_t value) { return std::to_string(value); }

std::string Element(const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Kind::line:
            return "<line" + Attribute("x1", Number(call.x1)) + Attribute("y1", Number(call.y1)) +
                   Attribute("x2", Number(call.x2)) + Attribute("y2", Number(call.y2)) +
                   Attribute("stroke", HexColour(call.colour)) + "/>";
        case DrawCall::Kind::pixel:
            return "<rect" + Attribute("x", Number(call.x1)) + Attribute("y", Number(call.y1)) +
                   " width=\"1\" height=\"1\"" + Attribute("fill", HexColour(call.colour)) + "/>";
        case DrawCall::Kind::disc:
            return "<circle" + Attribute("cx", Number(call.x1)) + Attribute("cy", Number(call.y1)) +
                   Attribute("r", Number(call.radius)) +
                   Attribute("fill", HexColour(call.fillColour)) +
                   Attribute("stroke", HexColour(call.colour)) + "/>";
        case DrawCall::Kind::text:
            return "<text" + Attribute("x", Number(call.x1)) + Attribute("y", Number(call.y1)) +
                   Attribute("fill", HexColour(call.colour)) +
                   " font-family=\"monospace\" font-size=\"8\" dominant-baseline=\"text-before-edge\">" +
                   XmlEscape(call.text) + "</text>";
    }
    return {};
}

}  // namespace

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

std::string EncodeSvg(const std::vector<DrawCall>& calls) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\" "
        "viewBox=\"0 0 640 480\" xml:space=\"preserve\">\n"
        "<rect x=\"0\" y=\"0\" width=\"640\" height=\"480\" fill=\"#000000\"/>\n";
    for (const DrawCall& call : calls) svg += Element(call) + "\n";
    svg += "</svg>\n";
    return svg;
}

}  // namespace screen
