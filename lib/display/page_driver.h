// The output driver of the web page (the WebAssembly build): the chart drawn
// on the page's canvas, pixel for pixel the picture, with its PNG, SVG and
// CSV files, encoded as --save encodes them, for the page's save buttons, and
// its texts, for the chart's text alternative.
#pragma once

#include <memory>

#include "display/output_driver.h"

namespace display {

// A driver drawing on the page; nullptr where there is no page (under Node,
// and in the native build).
std::unique_ptr<OutputDriver> OpenPageDriver(const DriverSettings& settings);
// Whether there is a page to draw on.
bool PageDriverMayServe();

}  // namespace display
