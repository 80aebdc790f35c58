// Sampling and drawing the exact solution per pixel column of the frame.
#include "charts/exact_curve.h"

#include "display/graph.h"

namespace charts {

using numbers::PixelRound;
using numbers::Wrap16;

ExactCurve SampleExactCurve(Real a, Real b, const ExactFunction& exact) {
    ExactCurve curve;
    const Real xPerPixel = FrameXPerPixel(a, b);
    for (int i = 0; i <= kFrameColumns; ++i) {
        const Real x = a + i * xPerPixel;
        curve.samples[i] = exact(x);
        if (!curve.samples[i]) curve.complete = false;
    }
    return curve;
}

void WidenByExactCurve(ChartFrame& frame, const ExactCurve& curve) {
    for (const std::optional<Real>& sample : curve.samples) {
        if (sample) WidenDataRange(frame, *sample);
    }
}

void DrawExactCurve(const ChartFrame& frame, const ExactCurve& curve) {
    display::SetColor(raster::lightMagenta);
    auto row = [&](int i) { return PixelRound(frame.bottom - (*curve.samples[i] - frame.yMin) / frame.yPerPixel); };
    for (int i = 0; i <= kFrameColumns; ++i) {
        if (!curve.samples[i]) continue;
        const std::int16_t column = Wrap16(frame.left + i);
        const bool next = i < kFrameColumns && curve.samples[i + 1];
        if (next) {
            display::Line(column, row(i), Wrap16(column + 1), row(i + 1));
        } else if (i == 0 || !curve.samples[i - 1]) {
            display::Line(column, row(i), column, row(i));
        }
    }
}

}  // namespace charts
