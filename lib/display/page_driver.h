// The output driver of the web page (the WebAssembly build): the chart drawn
// on the page's canvas, pixel for pixel the picture, with its files, encoded
// as --save encodes them, for the page's save buttons, and its texts, for the
// chart's text alternative; and the record of the run as it grows, from
// which the page makes the link to the run and its answers.
#pragma once

#include <memory>

#include "base/run_record.h"
#include "display/output_driver.h"

namespace display {

// A driver drawing on the page; nullptr where there is no page (under Node,
// and in the native build).
std::unique_ptr<OutputDriver> OpenPageDriver(const DriverSettings& settings);
// Whether there is a page to draw on.
bool PageDriverMayServe();
// Hands the page the record of the run so far, in the text form the saved
// files carry; nothing where there is no page.
void ShowRunRecord(const base::RunRecord& record);

}  // namespace display
