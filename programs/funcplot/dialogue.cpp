// funcplot's questions.
#include "funcplot/dialogue.h"

#include "console/console.h"

namespace funcplot {

// One sample per pixel column: the sample array limits the width.
std::string WidthRefusal(std::int16_t Wx) {
    if (Wx <= kMaxGridWidth) return "";
    return "Ширина сетки не может превышать " + std::to_string(kMaxGridWidth);
}

TypedChart AskChart() {
    TypedChart chart;
    chart.grid = charts::AskGridParameters(WidthRefusal);
    console::WriteLine("Введите интервал");
    chart.a = console::ReadReal("a");
    chart.b = console::ReadReal("b");
    return chart;
}

}  // namespace funcplot
