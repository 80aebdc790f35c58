// The plot area of a chart: its edges in pixels around the screen centre, as
// every chart of the programs places it (16-bit pixel values, y downwards).
#pragma once

#include <cstdint>

namespace screen {

struct PlotArea {
    std::int16_t centreX = 0;  // GetMaxX div 2
    std::int16_t centreY = 0;  // GetMaxY div 2
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t top = 0;
    std::int16_t bottom = 0;
};

}  // namespace screen
