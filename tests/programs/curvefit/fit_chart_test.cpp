// The fit chart arithmetic: plot area and curve samples.
#include "curvefit/fit_chart.h"
#include "long_double_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace curvefit {
namespace {

// The arguments are the largest coordinates, not the sizes: 639 and 479 halve to 319 and 239 in
// whole numbers. The area reaches 200 columns either side, and its middle row is (55 + 355)/2 =
// 205, which is 239 - 34.
TEST(FitChartArea, LiesThirtyFourRowsAboveTheCentreOf640x480) {
    const charts::PlotArea area = FitChartAreaAround(639, 479);
    EXPECT_EQ(area.centreX, 319);
    EXPECT_EQ(area.centreY, 239);
    EXPECT_EQ(area.left, 119);
    EXPECT_EQ(area.right, 519);
    EXPECT_EQ(area.top, 55);
    EXPECT_EQ(area.bottom, 355);
}

struct SampleCase {
    const char* what;
    int k;
    long double a, b;
    long double first, last;  // samples[0] and samples[400]
    long double yMin, yMax;   // the range after sampling
};

// The y range may grow but never shrinks to the curve: y = x + 2 runs from 3 to 7 and leaves 3 to
// 11 alone, while 20 - 4x runs from 16 to 0 and moves both ends.
TEST(SampleCurve, SpansTheXRangeAndWidensTheYRangeEitherWay) {
    // The table's range: x from 1 to 5, y from 3 to 11.
    const std::vector<SampleCase> cases = {
        {"y = x + 2 within the table's y", 1, 1, 2, 3, 7, 3, 11},
        {"y = ln x below every table y", 5, 1, 0, 0, 0x1.9c041f7ed8p+0L, 0, 11},
        {"y = 3x above every table y", 1, 3, 0, 3, 15, 3, 15},
        {"y = 20 - 4x through both ends", 1, -4, 20, 16, 0, 0, 16},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.what);
        KindArray A;
        KindArray B;
        A[c.k] = Ext(c.a);
        B[c.k] = Ext(c.b);
        charts::DataRange range{1, 5, 3, 11};
        // The step is 4/400 = 0.01, so samples[400] falls on x = 5. The Extended operand matters:
        // plain 4 / 400 would be integer division and give 0.
        const charts::ColumnSamples samples = SampleCurve(range, numbers::Extended(4) / 400, c.k, A, B);
        EXPECT_EQ(Ld(samples[0]), c.first);
        EXPECT_EQ(Ld(samples[400]), c.last);
        EXPECT_EQ(Ld(range.yMin), c.yMin);
        EXPECT_EQ(Ld(range.yMax), c.yMax);
        EXPECT_EQ(Ld(range.xMin), 1.0L);
        EXPECT_EQ(Ld(range.xMax), 5.0L);
    }
}

}  // namespace
}  // namespace curvefit
