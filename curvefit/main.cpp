// curvefit: reads a table of points, fits seven empirical formulas to it by
// least squares and charts the one with the smallest sum of squared
// deviations.
#include <cstdint>
#include <string>
#include <string_view>

#include "console.h"
#include "fit_chart.h"
#include "fit_table.h"
#include "formula_catalogue.h"
#include "program.h"
#include "run_error.h"

namespace {

using curvefit::Column;

void ReadColumn(std::string_view prompt, std::int16_t n, Column& column) {
    screen::WriteLine(prompt);
    for (int i = 1; i <= n; ++i) column[i] = screen::ReadReal();
}

// Rejects a table with a non-positive value; otherwise fits the seven kinds,
// chooses the best and charts it.
void FitTable(const Column& X, const Column& Y, std::int16_t n) {
    if (curvefit::CountRejected(X, Y, n) > 0) {
        screen::WriteLine("Алгоритм работает, если x[i]>0 и y[i]>0!!!");
        screen::WriteLine("Проверьте табличные данные!!!");
        return;
    }
    const curvefit::KindFits fits = curvefit::FitKinds(X, Y, n);
    const int chosen = curvefit::ChooseKind(fits.S);
    const std::string text = curvefit::FormulaText(fits.A[chosen], fits.B[chosen], chosen);
    curvefit::ShowFitChart(X, Y, fits.A, fits.B, n, chosen, text, fits.S[chosen]);
}

}  // namespace

int main(int argc, char** argv) {
    screen::StartProgram(argc, argv,
                         {"curvefit", "Подбирает эмпирическую формулу к таблице точек", 106,
                          "  n - число точек (не более 50), затем n значений X и n значений Y;\n"
                          "  все значения должны быть больше нуля (таблицу с другими значениями\n"
                          "  программа отвергает сообщением и завершается с кодом 0).\n",
                          "5\n1 2 3 4 5\n3 5 7 9 11"});
    screen::ClearScreen();
    screen::WriteText("Введите размер таблицы: n=");
    const std::int16_t n = screen::ReadInteger();
    if (n > curvefit::maxPoints) {
        // The table has room for maxPoints points; a larger one is refused.
        screen::WriteLine("Размер таблицы не может превышать 50");
        screen::ExitProgram(2);
    }
    Column X;
    Column Y;
    ReadColumn("Введите массив X", n, X);
    ReadColumn("Введите массив Y", n, Y);
    FitTable(X, Y, n);
    return screen::FinishProgram();
}
