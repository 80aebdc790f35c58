// curvefit: reads a table of points, fits seven empirical formulas to it by
// least squares and charts the one with the smallest sum of squared
// deviations.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/run_error.h"
#include "charts/chart_dialogue.h"
#include "console/console.h"
#include "curvefit/error_explanation.h"
#include "curvefit/fit_chart.h"
#include "curvefit/fit_table.h"
#include "curvefit/formula_catalogue.h"
#include "display/graph.h"
#include "program/program.h"

namespace {

using curvefit::Column;

// What a table with a non-positive value is rejected with, a line each.
constexpr std::string_view kRejection[] = {"Алгоритм работает, если x[i]>0 и y[i]>0!!!",
                                           "Проверьте табличные данные!!!"};

// Rejects a table with a non-positive value (the run ends well, without a
// chart, its report saying why); otherwise fits the seven kinds, chooses the
// best and charts it.
void FitTable(const Column& X, const Column& Y, std::int16_t n) {
    if (curvefit::CountRejected(X, Y, n) > 0) {
        std::string reason;
        for (const std::string_view line : kRejection) {
            console::WriteLine(line);
            reason += (reason.empty() ? "" : "\n") + std::string(line);
        }
        display::EndWithoutChart(reason);
        // A value typed above 0 may be one too small to be stored.
        console::NoteValuesStoredAsZero();
        return;
    }
    curvefit::NoteStep(curvefit::RunStep::fitting, n, X, Y);
    const curvefit::KindFits fits = curvefit::FitKinds(X, Y, n);
    const int chosen = curvefit::ChooseKind(fits.S);
    const std::string text = curvefit::FormulaText(fits.A[chosen], fits.B[chosen], chosen);
    curvefit::NoteStep(curvefit::RunStep::charting, n, X, Y);
    display::SetResultTable([&] { return curvefit::KindsTable(fits, chosen); });
    curvefit::ShowFitChart(X, Y, fits.A, fits.B, n, chosen, text, fits.S[chosen]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dialogue = "  n - число точек (не более " + std::to_string(curvefit::kMaxPoints) +
                                 "), затем n значений X и n значений Y;\n"
                                 "  все значения должны быть больше нуля (таблицу с другими значениями\n"
                                 "  программа отвергает сообщением и завершается с кодом 0).\n";
    program::StartProgram(argc, argv,
                          {"curvefit", "Подбирает эмпирическую формулу к таблице точек", 106, dialogue,
                           "5\n1 2 3 4 5\n3 5 7 9 11", curvefit::ExplainRunError});
    console::ClearScreen();
    Column X;
    Column Y;
    const std::int16_t n = charts::AskTable(X, Y);
    FitTable(X, Y, n);
    return program::FinishProgram();
}
