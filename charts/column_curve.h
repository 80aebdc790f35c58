// A curve drawn one pixel per pixel column: a function sampled at the x of
// each column of the plot area and each sample drawn as a single pixel.
// Conventions: samples are indexed by their column's offset from `left`,
// 0..lastColumn (not a table, so from 0).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "charts/plot_area.h"

namespace charts {

// The widest curve: columns 0..kMaxSampleColumn.
inline constexpr int kMaxSampleColumn = 600;
using ColumnSamples = std::array<Real, kMaxSampleColumn + 1>;

using SampledFunction = std::function<Real(Real x)>;

// For i = 0..lastColumn in order: x = first + i * xPerPixel, stored as
// abscissae[i]; samples[i] = f(x), which widens [yMin, yMax]. Nothing for a
// negative lastColumn; lastColumn must not exceed kMaxSampleColumn.
void SampleColumns(Real first, Real xPerPixel, int lastColumn, const SampledFunction& f, ColumnSamples& abscissae,
                   ColumnSamples& samples, Real& yMin, Real& yMax);

// The row of a sample: only the offset from bottom is rounded,
// bottom - round((sample - yMin) / yPerPixel).
std::int16_t SampleRow(std::int16_t bottom, Real sample, Real yMin, Real yPerPixel);

// PutPixel(left + i, SampleRow(...), colour) for i = 0..lastColumn; the
// drawing colour is left as it was.
void DrawColumnSamples(const PlotArea& area, const ColumnSamples& samples, int lastColumn, Real yMin, Real yPerPixel,
                       int colour);

}  // namespace charts
