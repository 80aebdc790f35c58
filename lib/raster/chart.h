// A chart as it is drawn: the drawing calls, with the colours in force, and
// the picture they make; owned by whoever draws (graph keeps the program's).
// The picture is drawn when first asked for, so a chart only saved as SVG
// never draws one. Conventions: coordinates and palette colours as on the
// surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/present_memory.h"
#include "raster/draw_call.h"
#include "raster/surface.h"

namespace raster {

// Palette indexes used by the programs.
enum Colour : int {
    black = 0,
    green = 2,
    red = 4,
    lightBlue = 9,
    lightMagenta = 13,
    yellow = 14,
    white = 15,
};

class Chart {
public:
    // Room for the calls of a whole chart of these programs, so that the
    // list is neither copied nor spread over fresh pages as it grows.
    static constexpr std::size_t kUsualCalls = 1024;
    Chart() { calls_.reserve(kUsualCalls); }

    // The picture of every call so far: those not yet drawn are drawn now.
    const Surface& Picture() const;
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
    void PieSlice(std::int16_t x, std::int16_t y, std::int16_t startAngle, std::int16_t endAngle, std::int16_t radius);

    // Records a call with the colours it carries: every drawing operation
    // ends here, and a list of calls is replayed with it.
    void Draw(DrawCall call) { calls_.push_back(std::move(call)); }

private:
    std::vector<DrawCall> calls_;
    // The picture of the first drawnCalls_ calls, made by Picture() on its
    // own pixels.
    mutable std::unique_ptr<base::PresentMemory> pixels_;
    mutable std::optional<Surface> picture_;
    mutable std::size_t drawnCalls_ = 0;
    int colour_ = white;
    int fillColour_ = white;
};

}  // namespace raster
