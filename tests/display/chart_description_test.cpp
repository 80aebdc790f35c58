// The chart's text alternative from small charts of text calls: the scale
// labels told as the ranges of the axes (by their places, not their order
// or values), every other text a sentence in drawing order, and what is not
// a scale label although it looks like a number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/chart_description.h"
#include "program_run.h"

namespace {

using raster::DrawCall;

DrawCall Text(int x, int y, std::string text) { return testing_support::TextCall(x, y, std::move(text), 15); }

struct DescriptionCase {
    const char* name;
    std::vector<DrawCall> calls;
    const char* description;
};

// A chart's frame: the title, the X labels under the plot drawn right to
// left, the Y labels beside it drawn top to bottom, the axis letters, and
// the origin's label in the row and the column at once.
std::vector<DrawCall> Frame() {
    return {
        Text(200, 10, "  ГРАФИК  "), Text(300, 400, "4.00"),    Text(100, 400, "-2.50"),   Text(200, 400, "1E-05"),
        Text(20, 100, "16.00"),      Text(20, 300, "-1.5E+03"), Text(20, 200, "3.25"),     Text(20, 400, "0.00"),
        Text(310, 390, "X"),         Text(20, 90, " Y "),       Text(20, 450, "Подпись:"),
    };
}

// Labels "1" to "N" drawn at one place: more than a sort keeps in order
// unless it is a stable one.
std::vector<DrawCall> SamePlace(int count) {
    std::vector<DrawCall> calls;
    for (int i = 1; i <= count; ++i) calls.push_back(Text(0, 7, std::to_string(i)));
    return calls;
}

const DescriptionCase kCases[] = {
    {"no texts", {DrawCall{}}, "График программы p."},
    {"the frame's ranges last, by place", Frame(),
     "График программы p. ГРАФИК. Подпись: Ось X от 0.00 до 4.00, ось Y от 0.00 до 16.00."},
    {"a column of labels alone",
     {Text(5, 50, "2.0"), Text(5, 10, "9.0"), Text(5, 90, "-1.0"), Text(60, 5, "конец!")},
     "График программы p. конец! Ось Y от -1.0 до 9.0."},
    {"equal places keep the order drawn", SamePlace(20), "График программы p. Ось X от 1 до 20, ось Y от 1 до 20."},
    {"a number alone in its row and column is a sentence",
     {Text(10, 10, "1.5"), Text(20, 20, "2.5"), Text(30, 30, " a  b\tc ")},
     "График программы p. 1.5. 2.5. a b c."},
    {"texts like numbers that are not FormatFixed's",
     {Text(0, 9, "1."), Text(1, 9, ".5"), Text(2, 9, "+1"), Text(3, 9, "2E10"), Text(4, 9, "1e+05"), Text(5, 9, "1,5"),
      Text(6, 9, "- 1"), Text(7, 9, "1.0E+"), Text(8, 9, "5;"), Text(9, 9, "7")},
     "График программы p. 1. .5. +1. 2E10. 1e+05. 1,5. - 1. 1.0E+. 5; 7."},
    {"blank texts and lone axis letters left out, a letter in a text kept",
     {Text(0, 0, "   "), Text(0, 10, "X"), Text(0, 20, "Y"), Text(0, 30, "XY"), Text(0, 40, "Ось Y?")},
     "График программы p. XY. Ось Y?"},
};

TEST(ChartDescription, TellsTheTextsAndTheRangesOfTheAxes) {
    for (const DescriptionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display::ChartDescription("p", c.calls), c.description);
    }
}

}  // namespace
