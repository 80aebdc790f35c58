// The drawing operations of a chart, each made a drawing call and recorded
// through Draw, and the picture drawn from the calls.
#include "raster/chart.h"

#include <string>
#include <utility>

namespace raster {
namespace {

// Sets only the fields every kind shares; the end point, radius, fill and text keep their defaults
// unless the caller fills them in, so equal operations give equal calls.
DrawCall Call(DrawCall::Kind kind, std::int16_t x, std::int16_t y, int colour) {
    DrawCall call;
    call.kind = kind;
    call.x1 = x;
    call.y1 = y;
    call.colour = colour;
    return call;
}

}  // namespace

void Chart::Line(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    DrawCall call = Call(DrawCall::Kind::line, x1, y1, colour_);
    call.x2 = x2;
    call.y2 = y2;
    Draw(std::move(call));
}

// The text is copied into the call because it may be drawn long after the caller's view has
// expired.
void Chart::OutTextXY(std::int16_t x, std::int16_t y, std::string_view text) {
    DrawCall call = Call(DrawCall::Kind::text, x, y, colour_);
    call.text = std::string(text);
    Draw(std::move(call));
}

void Chart::PutPixel(std::int16_t x, std::int16_t y, int colour) { Draw(Call(DrawCall::Kind::pixel, x, y, colour)); }

// The colours are captured now, so a later SetColor or SetFillStyle leaves this disc unchanged.
void Chart::PieSlice(std::int16_t x, std::int16_t y, std::int16_t, std::int16_t, std::int16_t radius) {
    DrawCall call = Call(DrawCall::Kind::disc, x, y, colour_);
    call.radius = radius;
    call.fillColour = fillColour_;
    Draw(std::move(call));
}

const Surface& Chart::Picture() const {
    if (!picture_) {
        pixels_ = std::make_unique<base::PresentMemory>(sizeof(PackedPixels));  // zero: blank
        picture_.emplace(*reinterpret_cast<PackedPixels*>(pixels_->data()));
    }
    Surface& picture = *picture_;
    for (; drawnCalls_ < calls_.size(); ++drawnCalls_) {
        const DrawCall& call = calls_[drawnCalls_];
        switch (call.kind) {
            case DrawCall::Kind::line: picture.DrawLine(call.x1, call.y1, call.x2, call.y2, call.colour); break;
            case DrawCall::Kind::pixel: picture.Plot(call.x1, call.y1, call.colour); break;
            case DrawCall::Kind::disc:
                picture.DrawDisc(call.x1, call.y1, call.radius, call.colour, call.fillColour);
                break;
            case DrawCall::Kind::text: picture.DrawText(call.x1, call.y1, call.text, call.colour); break;
        }
    }
    return picture;
}

}  // namespace raster
