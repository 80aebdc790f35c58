// The built-in right-hand side and the three integrators called directly:
// the node count, the values of known runs, the refusals, and each method's
// order of accuracy against the exact solution y = x^2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ivpsolve/ivp_solver.h"
#include "ivpsolve/right_hand_side.h"
#include "ivpsolve/solutions_chart.h"
#include "long_double_values.h"
#include "numbers/format_fixed.h"

namespace {

using ivpsolve::IntegrateIvp;
using ivpsolve::IvpSolution;
using ivpsolve::IvpStatus;
using ivpsolve::Real;
using ivpsolve::RightHandSide;

std::string Decimals4(Real value) { return numbers::FormatFixed(value, 0, 4); }

TEST(RightHandSide, VanishesAtZeroAndGivesTwoXOnTheParabola) {
    for (const long double y : {0.0L, 1.0L, -2.0L, 1.0E30L, -3.5L}) EXPECT_EQ(Ld(RightHandSide(0, Ext(y))), 0.0L) << y;
    for (const long double x : {0.25L, 0.5L, 1.0L, -1.5L, 3.0L})
        EXPECT_EQ(Ld(RightHandSide(Ext(x), Ext(x * x))), 2 * x) << x;
    EXPECT_NEAR(Ld(RightHandSide(Ext(0.1L), Real(Ext(0.1L)) * Real(Ext(0.1L)))), 0.2L, 1.0E-11L);
    // x (y + 2) - x^3 away from the parabola: 2 (1 + 2) - 8.
    EXPECT_EQ(Ld(RightHandSide(2, 1)), -2.0L);
}

TEST(RightHandSide, IsEvaluatedInExtendedPrecisionAndRoundedOnceOnReturn) {
    // Near the parabola x (y + 2) and x^3 almost cancel, so rounding y + 2,
    // the product, x^2 or x^3 to Real on the way would show. The values are
    // those of the x87 for x = 2.9 and y = 6.411 and 6.4101 stored as Real.
    const struct {
        long double x, y, value;
    } cases[] = {
        {0xb.99999999ap-2L, 0xc.d26e978d5p-1L, 0xb.e0ded0dd3p-12L},
        {0xb.99999999ap-2L, 0xc.d1f8a0903p-1L, 0x9.80b2361cbp-15L},
    };
    for (const auto& c : cases) EXPECT_EQ(Ld(RightHandSide(Ext(c.x), Ext(c.y))), c.value) << c.y;
}

TEST(RightHandSide, BeyondTheRealRangeIsError205) {
    EXPECT_EXIT(RightHandSide(Ext(1.0E20L), Ext(1.0E20L)), testing::ExitedWithCode(205), "");
}

struct NodeCase {
    const char* what;
    long double a, b, h;
    int stepCount;
    int node;  // the node whose values are checked
    const char* euler;
    const char* modifiedEuler;
    const char* rungeKutta;
};

TEST(IntegrateIvp, KnownRunsFromTheOrigin) {
    const NodeCase cases[] = {
        {"h = 0.25, node 4 (x = 1)", 0, 1, 0.25L, 4, 4, "0.6911", "0.9761", "1.0000"},
        {"h = 0.1, node 10 slightly above 1", 0, 1, 0.1L, 10, 10, "0.8670", "0.9965", "1.0000"},
        {"a = b: no step", 0.5L, 0.5L, 0.5L, 0, 0, "0.0000", "0.0000", "0.0000"},
    };
    for (const NodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        IvpSolution solution;
        ASSERT_EQ(IntegrateIvp(Ext(c.a), Ext(c.b), Ext(c.h), 0, RightHandSide, solution), IvpStatus::solved);
        EXPECT_EQ(solution.stepCount, c.stepCount);
        EXPECT_EQ(Decimals4(solution.euler[c.node]), c.euler);
        EXPECT_EQ(Decimals4(solution.modifiedEuler[c.node]), c.modifiedEuler);
        EXPECT_EQ(Decimals4(solution.rungeKutta[c.node]), c.rungeKutta);
    }
}

TEST(IntegrateIvp, EveryStoreInItsPlaceGivesTheseBitsAtTheLastNode) {
    // The values of the x87 running each method as written, every slope,
    // predictor, increment, argument and node stored as Real.
    const struct {
        long double a, b, h, y0;
        int stepCount;
        long double euler, modifiedEuler, rungeKutta;
    } cases[] = {
        {0, 1, 0.1L, 0, 10, 0xd.df201fa7ep-4L, 0xf.f1b8f7c72p-4L, 0x8.00005a889p-3L},
        {0.2L, 2, 0.3L, 1.7L, 6, 0x9.cbbe7f2b5p+0L, 0xf.344fa2fcp+0L, 0x8.021b8e83dp+1L},
        {-1, 1.1L, 0.15L, -0.4L, 14, -0xf.64a983df7p-5L, -0xb.15a1b601cp-5L, -0xb.0a32361f2p-5L},
        // Here storing the Runge-Kutta increment d before y + d shows.
        {-1.62L, -0.42L, 0.4L, -0.4L, 3, -0x8.3306073ccp-4L, -0xb.449759ebdp-4L, -0xb.6abcf64f6p-4L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.a << " by " << c.h);
        IvpSolution solution;
        ASSERT_EQ(IntegrateIvp(Ext(c.a), Ext(c.b), Ext(c.h), Ext(c.y0), RightHandSide, solution), IvpStatus::solved);
        ASSERT_EQ(solution.stepCount, c.stepCount);
        EXPECT_EQ(Ld(solution.euler[c.stepCount]), c.euler);
        EXPECT_EQ(Ld(solution.modifiedEuler[c.stepCount]), c.modifiedEuler);
        EXPECT_EQ(Ld(solution.rungeKutta[c.stepCount]), c.rungeKutta);
    }
}

TEST(IntegrateIvp, OneStepOfEachMethodFromAOffTheParabola) {
    // From (1, 1) with h = 0.5: f(1, 1) = 2, so Euler gives 2; the predictor 2
    // has the slope f(1.5, 2) = 2.625, so the corrector gives 1 + 0.5 * 4.625 / 2.
    IvpSolution solution;
    ASSERT_EQ(IntegrateIvp(1, Ext(1.5L), Ext(0.5L), 1, RightHandSide, solution), IvpStatus::solved);
    ASSERT_EQ(solution.stepCount, 1);
    EXPECT_EQ(Ld(solution.euler[1]), 2.0L);
    EXPECT_EQ(Ld(solution.modifiedEuler[1]), 2.15625L);
    // k1 = 1, k2 = 0.5 f(1.25, 1.5) = 1.2109375, k3 = 0.5 f(1.25, 1.60546875)
    // = 1.27685546875, k4 = 0.5 f(1.5, 2.27685546875) = 1.5201416015625, all
    // exact; y + (k1 + 2 k2 + 2 k3 + k4) / 6 = 1 + 7.4957275390625 / 6.
    EXPECT_NEAR(Ld(solution.rungeKutta[1]), 2.24928792317708333L, 1.0E-11L);
}

TEST(IntegrateIvp, InitialValueAloneWhenAExceedsB) {
    for (const long double h : {0.25L, 0.0L, -0.25L}) {
        SCOPED_TRACE(static_cast<double>(h));
        IvpSolution solution;
        ASSERT_EQ(IntegrateIvp(1, 0, Ext(h), 3, RightHandSide, solution), IvpStatus::solved);
        EXPECT_EQ(solution.stepCount, 0);
        EXPECT_EQ(Ld(solution.euler[0]), 3.0L);
        EXPECT_EQ(Ld(solution.modifiedEuler[0]), 3.0L);
        EXPECT_EQ(Ld(solution.rungeKutta[0]), 3.0L);
    }
}

struct StepCase {
    long double a, b, h;
    int steps;
};

TEST(StepCount, TheLastNodeIsTheLastOneNotPastB) {
    const StepCase cases[] = {
        {0, 1, 0.25L, 4},                                                  // ends at 1
        {0, 1, 0.1L, 10},                                                  // node 10 lies a little above 1
        {0, 1, 0.02L, 50},       {0, 1, 0.3L, 3},                          // ends at 0.9
        {0, 12.5L, 0.25L, 50},   {0, 1, 1, 1},    {0.5L, 0.5L, 0.25L, 0},  // a = b: the first step passes b
        {0, 1, 1.5L, 0},                                                   // h larger than b - a
        {1, 0, 0.25L, 0},                                                  // a > b
        {0, 1 - 0x1p-20L, 1, 1},                                           // node 1 past b by h / 2^20 exactly
        {0, 1 - 0x1p-19L, 1, 0},                                           // by twice that
        {0, 50, 1, 50},          {0, 51, 1, -1},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.h);
        EXPECT_EQ(ivpsolve::StepCount(Ext(c.a), Ext(c.b), Ext(c.h)), c.steps);
    }
}

// y' = 1: the nodes alone decide the run, whatever the values.
Real UnitSlope(Real, Real) { return 1; }

struct LimitCase {
    const char* what;
    long double a, b, h;
    IvpStatus status;
    int stepCount;
};

TEST(IntegrateIvp, RefusesStepsThatNeverPassBAndMoreThanFiftySteps) {
    const LimitCase cases[] = {
        {"zero step", 0, 1, 0, IvpStatus::stepNotPositive, 0},
        {"negative step", 0, 1, -0.1L, IvpStatus::stepNotPositive, 0},
        {"zero step on an empty interval", 1, 1, 0, IvpStatus::stepNotPositive, 0},
        {"100 steps", 0, 1, 0.01L, IvpStatus::tooManySteps, 0},
        {"51 steps", 0, 51, 1, IvpStatus::tooManySteps, 0},
        {"a step that vanishes beside x", 1, 2, 1.0E-20L, IvpStatus::tooManySteps, 0},
        {"50 steps", 0, 50, 1, IvpStatus::solved, 50},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        IvpSolution solution;
        EXPECT_EQ(IntegrateIvp(Ext(c.a), Ext(c.b), Ext(c.h), 0, UnitSlope, solution), c.status);
        EXPECT_EQ(solution.stepCount, c.stepCount);
    }
}

TEST(IntegrateIvp, FiftyStepsFillEveryEntry) {
    IvpSolution solution;
    ASSERT_EQ(IntegrateIvp(0, 50, 1, Ext(0.5L), UnitSlope, solution), IvpStatus::solved);
    for (int j = 0; j <= ivpsolve::kMaxSteps; ++j) {
        EXPECT_EQ(Ld(solution.euler[j]), j + 0.5L) << j;
        EXPECT_EQ(Ld(solution.modifiedEuler[j]), j + 0.5L) << j;
        EXPECT_EQ(Ld(solution.rungeKutta[j]), j + 0.5L) << j;
    }
}

TEST(IntegrateIvp, RefusalComesBeforeAValueOverflows) {
    // On [0, 50] the errors grow like exp(x^2 / 2) and would overflow long
    // before the 51st step.
    IvpSolution solution;
    EXPECT_EQ(IntegrateIvp(0, 51, 1, 1, RightHandSide, solution), IvpStatus::tooManySteps);
}

// The error of a run from (0, 0) at x = 1 against y(1) = 1, for h = 1 / steps.
struct Errors {
    long double euler, modifiedEuler, rungeKutta;
};

Errors ErrorsAtOne(int steps) {
    IvpSolution solution;
    EXPECT_EQ(IntegrateIvp(0, 1, numbers::Extended(1) / steps, 0, RightHandSide, solution), IvpStatus::solved);
    return {std::fabs(Ld(solution.euler[steps]) - 1.0L), std::fabs(Ld(solution.modifiedEuler[steps]) - 1.0L),
            std::fabs(Ld(solution.rungeKutta[steps]) - 1.0L)};
}

TEST(IntegrateIvp, HalvingTheStepShrinksTheErrorsByTheMethodsOrders) {
    // Steps of 1/4, 1/8, 1/16, 1/32: the nodes are exact, node 1/h is x = 1.
    for (const int steps : {4, 8, 16}) {
        SCOPED_TRACE(steps);
        const Errors coarse = ErrorsAtOne(steps);
        const Errors fine = ErrorsAtOne(2 * steps);
        EXPECT_GT(coarse.rungeKutta, 0.0L);
        EXPECT_NEAR(coarse.euler / fine.euler, 2.0L, 0.3L);
        EXPECT_NEAR(coarse.modifiedEuler / fine.modifiedEuler, 4.0L, 0.6L);
        EXPECT_NEAR(coarse.rungeKutta / fine.rungeKutta, 16.0L, 3.0L);
    }
}

struct RowsCase {
    int stepCount;
    std::vector<int> nodes;
};

TEST(TableNodes, EveryNodeUpToTwentyThenEveryKthAndTheLast) {
    const RowsCase cases[] = {
        {0, {0}},
        {19, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {20, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
        {38, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38}},
        {39, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39}},
        {50, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 50}},
    };
    for (const RowsCase& c : cases) {
        EXPECT_EQ(ivpsolve::TableNodes(c.stepCount), c.nodes) << c.stepCount << " steps";
    }
}

}  // namespace
