// The chart's part of the texts that explain a run-time error in the
// student's terms (each program's own texts call on them): why a gridded
// chart of typed size and lines could not be scaled, a point too far off the
// screen, a value of the chart beyond the Real range. Russian, UTF-8, no
// program name; they only compare stored values, so they never fault.
#pragma once

#include <string>
#include <string_view>

#include "charts/chart_dialogue.h"
#include "numbers/real.h"

namespace charts {

// A point whose pixel coordinate reaches 2^31 (error 207).
inline constexpr std::string_view kFarPointText =
    "точка графика лежит слишком далеко от экрана (2^31 пикселей и больше)";
// What lies beyond the Real range, as every program's texts say it.
inline const std::string kBeyondRangeText = "по модулю больше " + std::string(numbers::kRealLimitText);
// A scale, grid step, label or point beyond the Real range (error 205).
inline const std::string kChartBeyondRangeText =
    "масштаб, шаг сетки или подпись графика вне допустимого диапазона (" + kBeyondRangeText + ")";

// What a gridded chart of typed size (tableplot, funcplot) is scaled from.
struct GridScaleFacts {
    GridParameters grid;
    bool xValuesEqual = false;  // the x range is empty
    bool yValuesEqual = false;  // the y range is empty
    std::string_view xValues;   // how the text names the x values, e.g. "все значения X равны"
    std::string_view yValues;
};

// The cause of an error 200 or 207 (or 205) while the chart is scaled, in the
// order the chart divides: by Wx, by Wy, by Nx - 1 and the y range, by Ny - 1
// and the x range; otherwise a point off the screen.
std::string ExplainGridScale(int code, const GridScaleFacts& facts);

}  // namespace charts
