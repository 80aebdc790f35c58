// The grid, the difference system and the sweep of the boundary-value solver.
#include "bvpsolve/bvp_solver.h"
#include "long_double_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bvpsolve {
namespace {

// Checks the boundary-value solver stage by stage and as a whole. NodeCount turns a, b and h into
// a status and a node count, GridNodes places the nodes, BuildSystem fills the matrix M and right
// side R from them, and TridiagonalSweep solves for Y; SolveGrid is given a problem and its
// finished grid is compared. Vectors and matrices are read from index 1, whereas the expected
// tables start at 0, hence the i - 1. Ext and Ld carry values between long double and the solver's
// arithmetic, and exact comparisons are used where the rounding itself is under test.
Real Constant(long double value, Real) { return Ext(value); }

// A problem with constant coefficients on [a, b].
BvpProblem ConstantProblem(long double P, long double G, long double F, std::array<long double, 6> conditions,
                           long double a, long double b, long double h) {
    return BvpProblem{[P](Real x) { return Constant(P, x); },
                      [G](Real x) { return Constant(G, x); },
                      [F](Real x) { return Constant(F, x); },
                      Ext(conditions[0]),
                      Ext(conditions[1]),
                      Ext(conditions[2]),
                      Ext(conditions[3]),
                      Ext(conditions[4]),
                      Ext(conditions[5]),
                      Ext(a),
                      Ext(b),
                      Ext(h)};
}

struct GridCase {
    long double a, b, h;
    std::vector<long double> X;  // the nodes, the last one b
};

TEST(NodeCount, RoundsTheQuotientToTheNearestWholeNumber) {
    const GridCase cases[] = {
        {0, 1, 0.25L, {0, 0.25L, 0.5L, 0.75L, 1}},
        // The stored 0.1 lies a little above 0.1: the quotient 9.99... counts 11 nodes.
        {0, 1, 0.1L, {0, 0.1L, 0.2L, 0.3L, 0.4L, 0.5L, 0.6L, 0.7L, 0.8L, 0.9L, 1}},
        {0,
         1,
         0.0625L,
         {0, 0.0625L, 0.125L, 0.1875L, 0.25L, 0.3125L, 0.375L, 0.4375L, 0.5L, 0.5625L, 0.625L, 0.6875L, 0.75L, 0.8125L,
          0.875L, 0.9375L, 1}},
        {1, 0, -0.25L, {1, 0.75L, 0.5L, 0.25L, 0}},  // leftward
        {0, 19, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {0.5L, 0.5L, 0.25L, {0.5L}},                    // b = a: one node
        {0, 3 + 0x1p-20L, 1, {0, 1, 2, 3 + 0x1p-20L}},  // at the tolerance
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.h);
        const int count = static_cast<int>(c.X.size());
        const GridCount n = NodeCount(Ext(c.a), Ext(c.b), Ext(c.h));
        ASSERT_EQ(n.status, GridStatus::fits);
        ASSERT_EQ(n.n, count);
        const Vector X = GridNodes(Ext(c.a), Ext(c.b), Ext(c.h), count);
        for (int i = 1; i <= count; ++i) EXPECT_NEAR(Ld(X[i]), c.X[i - 1], 1e-11) << "node " << i;
        EXPECT_EQ(Ld(X[count]), Ld(Real(Ext(c.b))));
    }
}

struct RefusalCase {
    long double a, b, h;
    GridStatus status;
};

TEST(NodeCount, RefusesCountsOutsideOneToTwentyAndStepsThatDoNotFit) {
    const RefusalCase cases[] = {
        {0, 1, 0.05L, GridStatus::outOfRange},           // 21 nodes
        {0, 1, 0.04L, GridStatus::outOfRange},           // 26 nodes
        {0, 19.5L, 1, GridStatus::outOfRange},           // 19.5 rounds to even 20: 21 nodes
        {1, 0, 0.25L, GridStatus::outOfRange},           // b < a: quotient -4
        {0, 1, -0.5L, GridStatus::outOfRange},           // negative step: quotient -2
        {0, 0.3L, -0.5L, GridStatus::outOfRange},        // quotient -0.6 rounds to -1
        {0, 1.0E30L, 1.0E-30L, GridStatus::outOfRange},  // far beyond any integer type
        {0, -1.0E30L, 1.0E-30L, GridStatus::outOfRange},
        {0, 1, 0.3L, GridStatus::stepDoesNotFit},   // 3.33 nodes apart
        {0, 18.5L, 1, GridStatus::stepDoesNotFit},  // rounds to even 18, half a step left
        {0, 3 + 0x1p-19L, 1, GridStatus::stepDoesNotFit},
        {0, 3 + 0x1p-20L + 0x1p-38L, 1, GridStatus::stepDoesNotFit},  // just past the tolerance
        // Steps longer than the interval: the quotient within 2^-20 of 0.
        {0, 1, 1.0E30L, GridStatus::stepDoesNotFit},
        {0, 1, -1.0E30L, GridStatus::stepDoesNotFit},
        {0, 1.0E-7L, 1, GridStatus::stepDoesNotFit},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.h);
        EXPECT_EQ(NodeCount(Ext(c.a), Ext(c.b), Ext(c.h)).status, c.status);
    }
}

TEST(GridNodes, EachNodeIsAPlusItsStepsRoundedOnce) {
    // Not the node before plus h: the sums of h = 0.1 drift from the products.
    const struct { long double b, h; } cases[] = {{0.7L, 0.1L}, {0.98L, 0.08L}, {0.9L, 0.3L}};
    for (const auto& c : cases) {
        const Real a = Ext(-0.3L), b = Ext(c.b), h = Ext(c.h);
        const GridCount count = NodeCount(a, b, h);
        ASSERT_EQ(count.status, GridStatus::fits) << c.h;
        const int n = count.n;
        const Vector X = GridNodes(a, b, h, n);
        for (int i = 1; i < n; ++i) {
            EXPECT_EQ(Ld(X[i]), Ld(Real(Ext(Ld(a) + (i - 1) * Ld(h))))) << "h " << c.h << ", node " << i;
        }
        EXPECT_EQ(Ld(X[n]), Ld(b));
    }
}

struct SolutionCase {
    const char* name;
    long double Z0, Z1;
    std::vector<long double> Y;
};

TEST(SolveGrid, SolvesYEqualsXSquared) {
    // y'' = 2 on [0, 1], y(1) = 1, and y(0) = 0 or y'(0) = 0 (forward difference).
    const SolutionCase cases[] = {
        {"value at a", 1, 0, {0, 0.0625L, 0.25L, 0.5625L, 1}},
        {"derivative at a", 0, 1, {0.25L, 0.25L, 0.375L, 0.625L, 1}},
    };
    for (const SolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        BvpGrid solved;
        ASSERT_EQ(SolveGrid(ConstantProblem(0, 0, 2, {c.Z0, c.Z1, 0, 1, 0, 1}, 0, 1, 0.25L), solved), GridStatus::fits);
        const BvpGrid* grid = &solved;
        ASSERT_EQ(grid->n, 5);
        const long double X[] = {0, 0.25L, 0.5L, 0.75L, 1};
        for (int i = 1; i <= 5; ++i) {
            EXPECT_EQ(Ld(grid->X[i]), X[i - 1]) << "node " << i;
            EXPECT_NEAR(Ld(grid->Y[i]), c.Y[i - 1], 1e-10) << "node " << i;
        }
    }
}

TEST(SolveGrid, OneNodeTakesTheSecondCondition) {
    // The second condition overwrites the first: Y[1] = B1 h / (V0 h + V1).
    BvpGrid solved;
    ASSERT_EQ(SolveGrid(ConstantProblem(1, 1, 1, {1, 0, 5, 2, 1, 3}, 0.5L, 0.5L, 0.25L), solved), GridStatus::fits);
    const BvpGrid* grid = &solved;
    EXPECT_EQ(grid->n, 1);
    EXPECT_EQ(Ld(grid->X[1]), 0.5L);
    EXPECT_EQ(Ld(grid->Y[1]), 0.5L);
}

// Dense Gaussian elimination with partial pivoting in extended precision.
std::vector<long double> DenseSolve(const Matrix& M, const Vector& R, int n) {
    // A zero-based working copy with the right side as an extra column n, so that row swaps and
    // eliminations carry it along.
    std::vector<std::vector<long double>> A(n, std::vector<long double>(n + 1));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) A[i][j] = Ld(M[i + 1][j + 1]);
        A[i][n] = Ld(R[i + 1]);
    }
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A[i][k]) > std::fabs(A[pivot][k])) pivot = i;
        // Taking the largest entry of the column as divisor keeps every factor below at most 1 in
        // size. The matrix must be nonsingular, or the divisor would be zero.
        std::swap(A[k], A[pivot]);
        for (int i = k + 1; i < n; ++i) {
            const long double factor = A[i][k] / A[k][k];
            for (int j = k; j <= n; ++j) A[i][j] -= factor * A[k][j];
        }
    }
    std::vector<long double> y(n);
    // Back substitution runs from the last row up, since row i needs the y[j] of all later rows.
    for (int i = n - 1; i >= 0; --i) {
        long double sum = A[i][n];
        for (int j = i + 1; j < n; ++j) sum -= A[i][j] * y[j];
        y[i] = sum / A[i][i];
    }
    return y;
}

TEST(TridiagonalSweep, AgreesWithDenseSolveOnThirdKindConditions) {
    const BvpProblem problem{[](Real x) { return Real(Ext(1.5L) + x); },
                             [](Real x) { return Real(-Ext(2.0L) - x * x); },
                             [](Real x) { return Real(Ext(3.0L) * x - Ext(1.0L)); },
                             2,
                             Ext(-0.5L),
                             1,
                             Ext(1.5L),
                             Ext(0.7L),
                             -2,
                             Ext(-0.3L),
                             Ext(0.65L),
                             Ext(0.05L)};
    const int n = NodeCount(problem.a, problem.b, problem.h).n;
    ASSERT_EQ(n, 20);
    const Vector X = GridNodes(problem.a, problem.b, problem.h, n);
    Matrix M{};
    Vector R{};
    BuildSystem(problem, n, X, M, R);
    Vector Y{};
    TridiagonalSweep(M, R, n, Y);
    const std::vector<long double> reference = DenseSolve(M, R, n);
    for (int i = 1; i <= n; ++i)
        EXPECT_NEAR(Ld(Y[i]), reference[i - 1], 1e-9 * (1 + std::fabs(reference[i - 1]))) << "node " << i;
}

TEST(TridiagonalSweep, EachDivisorIsEvaluatedAfreshInExtendedPrecision) {
    // The values of the x87 running the sweep as written: the divisor of
    // alpha, of beta and of the last value each computed anew and not stored.
    const BvpProblem problem = ConstantProblem(-1.8L, 1.1L, 0.4L, {2, -2.6L, 1, -0.9L, -1.9L, -2}, -0.3L, 0.58L, 0.08L);
    BvpGrid grid;
    ASSERT_EQ(SolveGrid(problem, grid), GridStatus::fits);
    const long double expected[] = {0x9.b6158976p-3L,  0xa.100efc423p-3L, 0xa.6a1a049bp-3L,  0xa.c38a7e52bp-3L,
                                    0xb.1b9abb3a3p-3L, 0xb.71690c853p-3L, 0xb.c3f520b5fp-3L, 0xc.121d346e7p-3L,
                                    0xc.5a9b149cfp-3L, 0xc.9c00f0956p-3L, 0xc.d4b5facf5p-3L, 0xd.02f2d72b7p-3L};
    ASSERT_EQ(grid.n, 12);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(Ld(grid.Y[i]), expected[i - 1]) << "node " << i;
}

TEST(BuildSystem, AnInnerRightSideIsMultipliedByHTwiceNotByHSquared) {
    // ((F 2) h) h and (F 2) (h h) differ once rounded to Real for this F.
    const BvpProblem problem = ConstantProblem(0, 0, 0xb.7ffffe849p-2L, {1, 0, 0, 1, 0, 0}, 0, 1, 0.1L);
    // Three nodes do not match this interval and step, but they are enough for one inner row, and
    // with constant coefficients the node positions do not affect its right side.
    const Vector X = GridNodes(problem.a, problem.b, problem.h, 3);
    Matrix M{};
    Vector R{};
    BuildSystem(problem, 3, X, M, R);
    EXPECT_EQ(Ld(R[2]), 0xe.b851e99f8p-8L);
}

TEST(BuildSystem, RowsOfTheDifferenceEquations) {
    // P = x, G = 3, F = -1 on [0, 1], h = 0.25; the inner rows times 2 h^2.
    const BvpProblem problem{[](Real x) { return x; },
                             [](Real) { return Real(3); },
                             [](Real) { return Real(-1); },
                             2,
                             1,
                             4,
                             3,
                             -1,
                             5,
                             0,
                             1,
                             Ext(0.25L)};
    const Vector X = GridNodes(problem.a, problem.b, problem.h, 5);
    Matrix M{};
    Vector R{};
    BuildSystem(problem, 5, X, M, R);
    const std::vector<std::vector<long double>> expected = {
        {-0.5L, 1, 0, 0, 0},
        {2 - 0.0625L, -3.625L, 2.0625L, 0, 0},
        {0, 1.875L, -3.625L, 2.125L, 0},
        {0, 0, 2 - 0.1875L, -3.625L, 2.1875L},
        {0, 0, 0, 1, -0.25L},
    };
    const long double expectedR[] = {1, -0.125L, -0.125L, -0.125L, 1.25L};
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) EXPECT_EQ(Ld(M[i][j]), expected[i - 1][j - 1]) << i << "," << j;
        EXPECT_EQ(Ld(R[i]), expectedR[i - 1]) << i;
    }
}

}  // namespace
}  // namespace bvpsolve
