// The names and printable forms of the seven formula kinds.
#include "curvefit/formula_catalogue.h"

#include "numbers/format_fixed.h"

namespace curvefit {

const charts::OneBasedArray<std::string_view, kKindCount> KindNames = {
    "Линейная",        "Степенная",       "Показательная",       "Дробно-линейная",
    "Логарифмическая", "Гиперболическая", "Дробно-рациональная",
};

std::string FormulaText(Real a, Real b, int k) {
    // A negative b brings its own minus: a = 2 and b = -1.5 give "y=2.000x-1.500" for kind 1.
    const std::string sign = b < 0 ? "" : "+";
    const std::string ta = numbers::FormatFixed(a, 5, 3);
    const std::string tb = numbers::FormatFixed(b, 5, 3);
    switch (k) {
        case 1: return "y=" + ta + "x" + sign + tb;
        case 2: return "y=" + ta + "x^" + tb;
        case 3: return "y=" + ta + "exp(" + tb + "x)";
        case 4: return "y=1/(" + ta + "x" + sign + tb + ")";
        case 5: return "y=" + ta + "ln(x)" + sign + tb;
        case 6: return "y=" + ta + "/x" + sign + tb;
        default: return "y=x/(" + ta + "x" + sign + tb + ")";
    }
}

Real FormulaValue(Real x, int k, const KindArray& A, const KindArray& B) { return KindValue(k, x, A[k], B[k]); }

}  // namespace curvefit
