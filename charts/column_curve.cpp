// Sampling a function per pixel column and drawing the samples.
#include "charts/column_curve.h"

#include "display/graph.h"

namespace charts {

using numbers::Wrap16;

void SampleColumns(Real first, Real xPerPixel, int lastColumn, const SampledFunction& f, ColumnSamples& abscissae,
                   ColumnSamples& samples, Real& yMin, Real& yMax) {
    for (int i = 0; i <= lastColumn; ++i) {
        abscissae[i] = first + i * xPerPixel;
        samples[i] = f(abscissae[i]);
        WidenRange(yMin, yMax, samples[i]);
    }
}

std::int16_t SampleRow(std::int16_t bottom, Real sample, Real yMin, Real yPerPixel) {
    // With bottom 389, yMin 0 and 0.02 per row, a sample of 3 lies 150 rows up, at row 239.
    return Wrap16(bottom - numbers::PixelRound((sample - yMin) / yPerPixel));
}

void DrawColumnSamples(const PlotArea& area, const ColumnSamples& samples, int lastColumn, Real yMin, Real yPerPixel,
                       int colour) {
    for (int i = 0; i <= lastColumn; ++i) {
        display::PutPixel(Wrap16(area.left + i), SampleRow(area.bottom, samples[i], yMin, yPerPixel), colour);
    }
}

}  // namespace charts
