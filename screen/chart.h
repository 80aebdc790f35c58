// A chart as it is drawn: the picture and the drawing calls that made it, with
// the colours in force; owned by whoever draws (graph keeps the program's).
// Conventions: coordinates and palette colours as on the surface.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "draw_call.h"
#include "surface.h"

namespace screen {

// Palette indexes used by the programs.
enum Colour : int {
    black = 0,
    green = 2,
    red = 4,
    lightBlue = 9,
    yellow = 14,
    white = 15,
};

class Chart {
public:
    const Surface& Picture() const { return picture_; }
    // Every call in drawing order.
    const std::vector<DrawCall>& Calls() const { return calls_; }

    // The colour of later lines, texts and disc outlines (white at first).
    void SetColor(int colour) { colour_ = colour; }
    // The fill of later discs (white at first); only the solid pattern is
    // drawn, so the pattern is accepted and ignored.
    void SetFillStyle(int, int colour) { fillColour_ = colour; }

    // A straight line, both end points drawn.
    void Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
    // UTF-8 text in 8 x 8 glyphs, the top-left of the first cell at (x, y).
    void OutTextXY(std::int16_t x, std::int16_t y, std::string_view text);
    // One pixel in the given colour; the drawing colour is unchanged.
    void PutPixel(std::int16_t x, std::int16_t y, int colour);
    // Always the whole disc of the radius, whatever the angles: the programs
    // draw only 0 to 359 degrees. Pixels are square, so no aspect correction.
    void PieSlice(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle,
                  std::int16_t radius);

    // Draws a call with the colours it carries and records it: every
    // drawing operation ends here, and a list of calls is replayed with it.
    void Draw(DrawCall call);

private:
    Surface picture_;
    std::vector<DrawCall> calls_;
    int colour_ = white;
    int fillColour_ = white;
};

}  // namespace screen
