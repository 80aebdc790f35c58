// The shared frame of the differential-equation charts, call by call.
#include "chart_frame_calls.h"

#include "program_run.h"

namespace testing_support {

std::vector<raster::DrawCall> ChartFrameCalls(const std::array<std::string, 11>& rowLabels,
                                              const std::array<std::string, 6>& columnLabels, std::string_view order) {
    constexpr int kLightBlue = 9;
    constexpr int kWhite = 15;
    std::vector<raster::DrawCall> calls;
    for (int j = 0; j < 11; ++j) {
        const int row = 389 - 30 * j;
        calls.push_back(LineCall(319, row, 619, row, kLightBlue));
        calls.push_back(TextCall(264, row - 7, rowLabels[j], kLightBlue));
    }
    calls.push_back(TextCall(629, 384, "X", kLightBlue));
    for (int j = 0; j < 6; ++j) {
        const int col = 319 + 60 * j;
        calls.push_back(LineCall(col, 89, col, 389, kLightBlue));
        calls.push_back(TextCall(col - 27, 399, columnLabels[j], kLightBlue));
    }
    calls.push_back(TextCall(316, 74, "Y", kLightBlue));
    calls.push_back(TextCall(139, 20, "РЕШЕНИЕ ОБЫКНОВЕННЫХ ДИФФЕРЕНЦИАЛЬНЫХ УРАВНЕНИЙ", kWhite));
    calls.push_back(TextCall(264, 40, std::string(order), kWhite));
    return calls;
}

}  // namespace testing_support
