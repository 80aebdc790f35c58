// The seven linearised fits: exact recovery of known coefficients, the
// deviation sums measured on y, the positivity check and the choice of kind.
#include "curvefit/fit_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "base/run_error.h"
#include "long_double_values.h"

namespace curvefit {
namespace {

// Values go in from index 1, matching the 1-based tables of the code under test, so entry 0 is
// left as constructed. The list must fit the chosen array type, as nothing here checks its length.
template <typename Array = Column>
Array MakeColumn(const std::vector<long double>& values) {
    Array column;
    int i = 1;
    for (const long double value : values) column[i++] = Ext(value);
    return column;
}

// The table of x = 1..5 and y = f(x), each value stored as Real.
struct Table {
    Column X;
    Column Y;
    std::int16_t n = 5;
};
// f is evaluated in long double and rounded only when stored, so the table is as close to the
// exact curve as its element type allows.
Table TableOf(const std::function<long double(long double)>& f) {
    Table table;
    for (int i = 1; i <= table.n; ++i) {
        table.X[i] = i;
        table.Y[i] = Ext(f(i));
    }
    return table;
}

TEST(FitLine, SolvesTheStraightLineExactly) {
    const Table line = TableOf([](long double x) { return 2 * x + 1; });
    const LineFit fit = FitLine(line.X, line.Y, line.n);
    EXPECT_EQ(Ld(fit.slope), 2.0L);
    EXPECT_EQ(Ld(fit.intercept), 1.0L);
    // The last three arguments are the kind, a and b. The sum is exactly 0 because the small whole
    // numbers involved are represented without rounding.
    EXPECT_EQ(Ld(DeviationSum(line.X, line.Y, line.n, 1, 2, 1)), 0.0L);
}

// The first three points lie on q = 2p - 1. The fourth, (100, -7), is far off that line, so
// reading even one entry too many would change both coefficients.
TEST(FitLine, UsesOnlyTheFirstNEntries) {
    const Column P = MakeColumn({1, 2, 3, 100});
    const Column Q = MakeColumn({1, 3, 5, -7});
    const LineFit fit = FitLine(P, Q, 3);
    EXPECT_EQ(Ld(fit.slope), 2.0L);
    EXPECT_EQ(Ld(fit.intercept), -1.0L);
}

struct RecoveryCase {
    const char* what;
    std::function<long double(long double)> f;
    int k;
    long double a, b;
};

// Each function belongs to one kind, and its coefficients should return through that kind's
// straight-line form: for kind 4, 1/y = 2x + 1, and for kind 7, x/y = 2x + 1. Logarithms,
// reciprocals and rounding of the stored y make the match approximate, hence the tolerances.
TEST(FitKinds, RecoversTheCoefficientsOfExactData) {
    const std::vector<RecoveryCase> cases = {
        {"y = 2x + 1", [](long double x) { return 2 * x + 1; }, 1, 2, 1},
        {"y = 3x^2", [](long double x) { return 3 * x * x; }, 2, 3, 2},
        {"y = 2e^(0.5x)", [](long double x) { return 2 * std::exp(0.5L * x); }, 3, 2, 0.5L},
        {"y = 1/(2x + 1)", [](long double x) { return 1 / (2 * x + 1); }, 4, 2, 1},
        {"y = 2 ln x + 1", [](long double x) { return 2 * std::log(x) + 1; }, 5, 2, 1},
        {"y = 2/x + 1", [](long double x) { return 2 / x + 1; }, 6, 2, 1},
        {"y = x/(2x + 1)", [](long double x) { return x / (2 * x + 1); }, 7, 2, 1},
    };
    for (const RecoveryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Table table = TableOf(c.f);
        const KindFits fits = FitKinds(table.X, table.Y, table.n);
        EXPECT_NEAR(Ld(fits.A[c.k]), c.a, 1e-9L);
        EXPECT_NEAR(Ld(fits.B[c.k]), c.b, 1e-9L);
        EXPECT_LT(Ld(fits.S[c.k]), 1e-15L);
    }
}

// The expected values are hexadecimal literals, so they state binary values directly and no
// decimal conversion blurs the comparison.
struct KindBits {
    long double a, b, S;
};

// X and Y must have equal length, since n is taken from X alone. The array kinds starts at 0, so
// kind k is kinds[k - 1].
struct BitsCase {
    const char* what;
    std::vector<long double> X, Y;
    KindBits kinds[kKindCount];
};

// The comparisons are exact on purpose: a change in the order of operations, or in where a value
// is rounded, can alter the last bits even when the result looks the same. Kind 2 of the power
// table, for instance, is about a = 3.0062, b = 1.9993 and S = 0.1665.
TEST(FitKinds, EveryStoreInItsPlaceGivesTheseBits) {
    // a, b and S of each kind as the x87 computes them with every sum, square,
    // formula value and coefficient stored as Real (Ln and Exp the number
    // model's own).
    const BitsCase cases[] = {
        {"examples/curvefit-power.txt",
         {1, 1.5L, 2, 2.5L, 3, 3.5L, 4},
         {3.02L, 6.71L, 12.1L, 18.6L, 27.2L, 36.6L, 48.3L},
         {{0xf.0d2a6c405p+0L, -0xf.d6ac9dfd1p+0L, 0xc.56ddc4e64p+2L},
          {0xc.065ee4c25p-2L, 0xf.fe923d03dp-3L, 0xa.a828af3c4p-6L},
          {0xd.4c01c4becp-3L, 0xe.4ed42a8dbp-4L, 0x9.5d0629ec9p+4L},
          {-0xb.28d0d7eaap-7L, 0xa.2e4c0beaap-5L, 0x8.2e492211cp+10L},
          {0xf.a1b2409e4p+1L, -0xf.9baac14ebp-2L, 0xd.4e5e0e1d8p+4L},
          {-0xd.283a8718bp+2L, 0xb.e7bdd9812p+2L, 0xe.74047e46dp+5L},
          {-0xd.0a490b10cp-7L, 0xd.2ca9f6bebp-5L, 0xc.8125a4fb8p+16L}}},
        // Scattered x, whose squares are not exact in 40 bits: each is added
        // to its sum before anything is rounded.
        {"a scatter",
         {4.19L, 2.48L, 0.84L, 3.46L, 1.67L, 8.78L},
         {1.38L, 1.39L, 3.96L, 4.95L, 3.16L, 3.74L},
         {{0x9.6f76456ddp-8L, 0xb.dc3fca13p-2L, 0xa.67577ec36p+0L},
          {0xb.dfba9f32cp-2L, -0x9.1140cdbaap-7L, 0xb.0b3512f8ep+0L},
          {0xa.79ed158e1p-2L, 0xf.495d6dcfp-10L, 0xb.0e5693c59p+0L},
          {-0xd.1c4c6bb0ep-11L, 0xd.f894a661ep-5L, 0xd.1f48f5b4bp+0L},
          {-0x8.7981b982bp-6L, 0xc.ecafbde9ap-2L, 0xa.669ecda4ep+0L},
          {0xc.4077ccc03p-4L, 0xa.f09c8f5c1p-2L, 0xa.041f125f6p+0L},
          {0xf.dc34bcac6p-5L, -0xb.1878db8cep-6L, 0xc.3893ad662p+0L}}},
    };
    for (const BitsCase& c : cases) {
        const auto n = static_cast<std::int16_t>(c.X.size());
        const KindFits fits = FitKinds(MakeColumn(c.X), MakeColumn(c.Y), n);
        for (int k = 1; k <= kKindCount; ++k) {
            // The trace names the table and the kind, because the numbers alone would not show
            // which of the fourteen fits differs.
            SCOPED_TRACE(testing::Message() << c.what << ", kind " << k);
            EXPECT_EQ(Ld(fits.A[k]), c.kinds[k - 1].a);
            EXPECT_EQ(Ld(fits.B[k]), c.kinds[k - 1].b);
            EXPECT_EQ(Ld(fits.S[k]), c.kinds[k - 1].S);
        }
    }
}

// The line's own sum is exactly 0, and no sum of squares can be below that, so kind 1 must win.
// For 3x^2 the power law's sum only has to be the smallest, which is why its value is not
// compared.
TEST(FitKinds, ChoosesTheLineForALineAndThePowerLawForSquares) {
    const Table line = TableOf([](long double x) { return 2 * x + 1; });
    const KindFits lineFits = FitKinds(line.X, line.Y, line.n);
    EXPECT_EQ(Ld(lineFits.S[1]), 0.0L);
    EXPECT_EQ(ChooseKind(lineFits.S), 1);

    const Table squares = TableOf([](long double x) { return 3 * x * x; });
    EXPECT_EQ(ChooseKind(FitKinds(squares.X, squares.Y, squares.n).S), 2);
}

TEST(FitKinds, MeasuresEveryDeviationOnYItself) {
    // On the straight line every other kind misses; its sum is that of y - f(x),
    // not of the transformed ordinates.
    const Table line = TableOf([](long double x) { return 2 * x + 1; });
    const KindFits fits = FitKinds(line.X, line.Y, line.n);
    // Two sums are built from the same power-law coefficients: powerSum from y - a*x^b, and lnSum
    // from the residuals of ln y = ln a + b ln x, the form in which the law is a straight line.
    long double powerSum = 0;
    long double lnSum = 0;
    const long double a = Ld(fits.A[2]);
    const long double b = Ld(fits.B[2]);
    for (int i = 1; i <= line.n; ++i) {
        const long double x = Ld(line.X[i]);
        const long double y = Ld(line.Y[i]);
        powerSum += (y - a * std::pow(x, b)) * (y - a * std::pow(x, b));
        lnSum += std::pow(std::log(y) - std::log(a) - b * std::log(x), 2);
    }
    // The tolerance is relative, because this sum is computed in long double while the fit rounds
    // its stored values. The check after it shows that the two measures differ more than tenfold,
    // so neither could pass for the other.
    EXPECT_NEAR(Ld(fits.S[2]), powerSum, powerSum * 1e-9L);
    // The sum of the linearised residuals is far smaller.
    EXPECT_LT(lnSum, powerSum / 10) << lnSum << " " << powerSum;
}

TEST(KindValue, EvaluatesEachKindsFormula) {
    const std::vector<long double> expected = {
        5,                  // 2*2 + 1
        4,                  // 2 * 2^1
        14.7781121978613L,  // 2 * e^(1*2)
        0.2L,               // 1 / (2*2 + 1)
        2.38629436111989L,  // 2 ln 2 + 1
        2,                  // 2/2 + 1
        0.4L,               // 2 / (2*2 + 1)
    };
    for (int k = 1; k <= kKindCount; ++k) {
        EXPECT_NEAR(Ld(KindValue(k, 2, 2, 1)), expected[k - 1], 1e-11L) << "kind " << k;
    }
}

TEST(KindValue, AZeroDenominatorOfKinds4And7IsError200) {
    // a x + b = 2 * 3 - 6 = 0.
    for (const int k : {4, 7}) {
        // The call ends the process, so it runs in a child process and its exit code is examined.
        // The empty pattern accepts whatever is written to standard error.
        EXPECT_EXIT(KindValue(k, 3, 2, -6), testing::ExitedWithCode(200), "") << "kind " << k;
    }
}

struct RejectCase {
    const char* what;
    std::vector<long double> X, Y;
    std::int16_t n;
    int rejected;
};

// Points are counted, not coordinates: (-2, -5) adds one, not two. In the case of three rejections
// the points fail by x = 0, by a negative y and by a negative x. With n = 0 the result is 0
// whatever the arrays hold.
TEST(CountRejected, CountsPointsWithANonPositiveCoordinate) {
    const std::vector<RejectCase> cases = {
        {"all positive", {1, 2, 3}, {4, 5, 6}, 3, 0},
        {"one y of exactly 0", {1, 2, 3}, {4, 0, 6}, 3, 1},
        {"negative x and y in one point", {1, -2, 3}, {4, -5, 6}, 3, 1},
        {"several", {0, 2, -3}, {4, -5, 6}, 3, 3},
        {"beyond n is not looked at", {1, 2, -3}, {4, 5, 6}, 2, 0},
        {"no points", {-1}, {-1}, 0, 0},
    };
    for (const RejectCase& c : cases) {
        EXPECT_EQ(CountRejected(MakeColumn(c.X), MakeColumn(c.Y), c.n), c.rejected) << c.what;
    }
}

struct ChoiceCase {
    const char* what;
    std::vector<long double> S;
    int chosen;
};

// A later kind replaces the current choice only if its sum is strictly smaller. With sums 4, 3, 2,
// 3, 2, 3, 9 the choice moves to 2 and then 3, and kind 5, equal at 2, does not displace it.
TEST(ChooseKind, TakesTheStrictlySmallestSumAndKeepsTheLowerKindOnATie) {
    const std::vector<ChoiceCase> cases = {
        {"all equal", {1, 1, 1, 1, 1, 1, 1}, 1},
        {"the first is smallest", {0, 1, 2, 3, 4, 5, 6}, 1},
        {"the last is smallest", {7, 6, 5, 4, 3, 2, 1}, 7},
        {"a tie of 3 and 5", {4, 3, 2, 3, 2, 3, 9}, 3},
        {"a tie of 2 and 6 below the rest", {1, 0.5L, 1, 1, 1, 0.5L, 1}, 2},
        {"a later tie of a larger sum", {1, 0.5L, 0.75L, 0.75L, 1, 1, 1}, 2},
    };
    // KindArray is named explicitly because MakeColumn would otherwise build a Column, while the
    // sums are indexed by kind.
    for (const ChoiceCase& c : cases) EXPECT_EQ(ChooseKind(MakeColumn<KindArray>(c.S)), c.chosen) << c.what;
}

// For y = 4 the best line in x, ln x or 1/x has slope 0 and intercept 4, so kinds 1, 5 and 6 leave
// no deviation at all. The tie must go to the lowest number.
TEST(FitKinds, AConstantTableTiesSeveralKindsAtZeroAndKeepsTheLine) {
    const Table flat = TableOf([](long double) { return 4; });
    const KindFits fits = FitKinds(flat.X, flat.Y, flat.n);
    EXPECT_EQ(Ld(fits.S[1]), 0.0L);
    EXPECT_EQ(Ld(fits.S[5]), 0.0L);
    EXPECT_EQ(Ld(fits.S[6]), 0.0L);
    EXPECT_EQ(ChooseKind(fits.S), 1);
}

}  // namespace
}  // namespace curvefit
