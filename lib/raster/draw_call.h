// One recorded drawing call of the surface, as the SVG output lists them.
#pragma once

#include <cstdint>
#include <string>

namespace raster {

struct DrawCall {
    enum class Kind { line, pixel, disc, text };
    Kind kind = Kind::line;
    std::int16_t x1 = 0, y1 = 0;  // line start, pixel, disc centre, text origin
    std::int16_t x2 = 0, y2 = 0;  // line end
    std::int16_t radius = 0;      // disc
    int colour = 0;               // stroke, pixel or text colour
    int fillColour = 0;           // disc fill
    std::string text;             // UTF-8

    bool operator==(const DrawCall&) const = default;
};

}  // namespace raster
