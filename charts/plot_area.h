// The plot area of a chart: its edges in pixels around the screen centre, and
// where a data point falls in it. Conventions: pixel values are 16-bit signed
// with y downwards; all pixel arithmetic wraps at 16 bits; a data value maps
// to column left + (x - xMin) / xPerPixel and row bottom - (y - yMin) / yPerPixel.
#pragma once

#include <cstdint>

#include "charts/data_range.h"

namespace charts {

struct PlotArea {
    std::int16_t centreX = 0;  // GetMaxX div 2
    std::int16_t centreY = 0;  // GetMaxY div 2
    std::int16_t left = 0;
    std::int16_t right = 0;
    std::int16_t top = 0;
    std::int16_t bottom = 0;
};

// The area of a Wx x Wy grid centred on (maxX div 2, maxY div 2): Wx div 2
// and Wy div 2 pixels either side, so an odd size gives an area one pixel
// narrower (lower) than typed.
PlotArea PlotAreaAround(std::int16_t maxX, std::int16_t maxY, std::int16_t Wx, std::int16_t Wy);
// The same on the open surface.
PlotArea ScreenPlotArea(std::int16_t Wx, std::int16_t Wy);

// The pixel of point (x, y), each coordinate rounded as a whole:
// round(left + (x - xMin) / xPerPixel), round(bottom - (y - yMin) / yPerPixel).
struct Pixel {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const Pixel&) const = default;
};
Pixel PointPixel(const PlotArea& area, const DataRange& range, Real xPerPixel, Real yPerPixel, Real x, Real y);

}  // namespace charts
