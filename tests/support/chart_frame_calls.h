// The drawing calls of the frame both differential-equation charts share on
// a 640 x 480 surface: the 11 labelled rows, "X", the 6 labelled columns,
// "Y" and the two caption lines, for the tests of either program.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "raster/draw_call.h"

namespace testing_support {

// rowLabels from the bottom row up, columnLabels from the left; order is the
// second caption line.
std::vector<raster::DrawCall> ChartFrameCalls(const std::array<std::string, 11>& rowLabels,
                                              const std::array<std::string, 6>& columnLabels, std::string_view order);

}  // namespace testing_support
