// The names and printable forms of the formula kinds and the curve values.
#include "curvefit/formula_catalogue.h"
#include "long_double_values.h"

#include <gtest/gtest.h>

#include <vector>

namespace curvefit {
namespace {

TEST(KindNames, NamesTheSevenKinds) {
    const std::vector<std::string_view> names = {"Линейная",           "Степенная",       "Показательная",
                                                 "Дробно-линейная",    "Логарифмическая", "Гиперболическая",
                                                 "Дробно-рациональная"};
    for (int k = 1; k <= kKindCount; ++k) EXPECT_EQ(KindNames[k], names[k - 1]) << k;
}

struct TextCase {
    long double a, b;
    int k;
    const char* text;
};

TEST(FormulaText, JoinsThePiecesOfEachKind) {
    const std::vector<TextCase> cases = {
        {2, 1, 1, "y=2.000x+1.000"},         {2, -0.5L, 1, "y=2.000x-0.500"},     {2, 1, 2, "y=2.000x^1.000"},
        {2, -0.5L, 2, "y=2.000x^-0.500"},    {2, 1, 3, "y=2.000exp(1.000x)"},     {2, -0.5L, 3, "y=2.000exp(-0.500x)"},
        {2, 1, 4, "y=1/(2.000x+1.000)"},     {2, -0.5L, 4, "y=1/(2.000x-0.500)"}, {2, 1, 5, "y=2.000ln(x)+1.000"},
        {2, -0.5L, 5, "y=2.000ln(x)-0.500"}, {2, 1, 6, "y=2.000/x+1.000"},        {2, -0.5L, 6, "y=2.000/x-0.500"},
        {2, 1, 7, "y=x/(2.000x+1.000)"},     {2, -0.5L, 7, "y=x/(2.000x-0.500)"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(FormulaText(Ext(c.a), Ext(c.b), c.k), c.text);
}

// The sign comes from b before rounding: -0.0001 prints as -0.000, while 0 prints as +0.000.
// Values are rounded to three decimals, so 0.0004 becomes 0.000 and 0.0006 becomes 0.001, and
// larger numbers simply take more characters.
TEST(FormulaText, SignPieceFollowsBAndNumbersAreNeverCut) {
    const std::vector<TextCase> cases = {
        {2, 0, 1, "y=2.000x+0.000"},
        {2, -0.0001L, 1, "y=2.000x-0.000"},
        {1.5L, -0.25L, 3, "y=1.500exp(-0.250x)"},
        {12.5L, 100, 1, "y=12.500x+100.000"},
        {-3, -1, 6, "y=-3.000/x-1.000"},
        {0.0004L, 0.0006L, 4, "y=1/(0.000x+0.001)"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(FormulaText(Ext(c.a), Ext(c.b), c.k), c.text);
}

TEST(FormulaValue, UsesTheCoefficientsOfItsKindAtFullPrecision) {
    KindArray A;
    KindArray B;
    for (int k = 1; k <= kKindCount; ++k) {
        A[k] = 100 + k;
        B[k] = -k;
    }
    A[1] = Ext(2.0004L);  // shown as 2.000, drawn with its full value
    B[1] = 1;
    A[7] = 2;
    B[7] = 1;
    EXPECT_NEAR(Ld(FormulaValue(10, 1, A, B)), 21.004L, 1e-9L);
    EXPECT_EQ(Ld(FormulaValue(2, 7, A, B)), Ld(Real(Ext(0.4L))));
    EXPECT_EQ(Ld(FormulaValue(2, 6, A, B)), 47.0L);  // 106 / 2 - 6
}

}  // namespace
}  // namespace curvefit
