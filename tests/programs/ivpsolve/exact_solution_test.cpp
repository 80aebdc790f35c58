// ivpsolve's exact solution against the same formula in MPFR: within 2^-38 of
// |x^2| + |(y0 - a^2) e^(...)| at chosen and random points; none beyond the
// Real range.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "ivpsolve/exact_solution.h"
#include "long_double_values.h"
#include "mpfr_number.h"

namespace {

using ivpsolve::ExactSolution;
using ivpsolve::Real;
using testing_support::Big;

struct Point {
    long double a, y0, x;
};

// The exact value and the sum of the magnitudes of its terms.
struct Reference {
    Big value;
    Big terms;
};

Reference Exact(Real a, Real y0, Real x) {
    const Big A(a), Y0(y0), X(x);
    const Big square = X * X;
    const Big c = Y0 - A * A;
    const Big second = c * testing_support::Exp(testing_support::Scaled(square - A * A, -1));
    return {square + second, testing_support::Abs(square) + testing_support::Abs(second)};
}

// Whether ours is within 2^-38 of the terms from the exact value (and within
// the least Real, below which a stored value is 0); the failure says by how
// many bits it misses.
testing::AssertionResult WithinBound(const Point& p) {
    const Real a = Ext(p.a), y0 = Ext(p.y0), x = Ext(p.x);
    const std::optional<Real> ours = ExactSolution(a, y0, x);
    if (!ours) return testing::AssertionFailure() << "no value";
    const Reference exact = Exact(a, y0, x);
    const Big error = testing_support::Abs(Big(*ours) - exact.value);
    const Big bound = testing_support::Scaled(exact.terms, -38) + testing_support::Scaled(Big(1), -128);
    if (!(error > bound)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "error 2^" << testing_support::Log2Magnitude(error) << " against terms 2^"
                                       << testing_support::Log2Magnitude(exact.terms);
}

TEST(ExactSolution, WithinTheBoundAtChosenPoints) {
    const struct {
        const char* what;
        Point p;
    } cases[] = {
        {"the worked example's last node", {0, 1, 1}},
        {"from the origin on the parabola: y = x^2", {0, 0, 0.7L}},
        {"a node stored a little above 0.1", {0, 1, 0.1L}},
        {"left of a", {1.5L, -2, -0.4L}},
        {"a negative a", {-2, 3, -1.25L}},
        // y0 = a^2 - 2^-78, a of 40 bits: y0 - a^2 must come out exact, as
        // at x = 0 it is the only term.
        {"y0 just below a^2", {1 + 0x1p-39L, 1 + 0x1p-38L, 0}},
        {"y0 and a^2 far apart", {3, 1.0E-6L, 2}},
        // x^2 rounded would move the exponent (50) by 2^-32 of itself.
        {"a large x near a: x^2 - a^2 as (x - a)(x + a)", {100000, 10000000001.0L, 100000.0005L}},
        {"the second term vanishing below the first", {10, 1, 0}},
        {"close to the top of the range", {0, 1, 13.2L}},
    };
    for (const auto& c : cases) EXPECT_TRUE(WithinBound(c.p)) << c.what;
}

TEST(ExactSolution, WithinTheBoundAtRandomPoints) {
    std::mt19937_64 random(7);
    auto uniform = [&](long double low, long double high) {
        return low + (high - low) * static_cast<long double>(random() >> 11) / 0x1p53L;
    };
    for (int i = 0; i < 3000; ++i) {
        const long double a = uniform(-4, 4);
        const Point p{a, uniform(-5, 5), a + uniform(0, 4)};
        EXPECT_TRUE(WithinBound(p)) << p.a << " " << p.y0 << " " << p.x;
    }
}

TEST(ExactSolution, ExactWhereTheTermsAreExact) {
    // y0 = a^2: y = x^2, e^(...) not taken at all (it would overflow at x = 200).
    EXPECT_EQ(Ld(*ExactSolution(2, 4, Ext(0.5L))), 0.25L);
    EXPECT_EQ(Ld(*ExactSolution(2, 4, 200)), 40000.0L);
    // At x = a the exponential is 1.
    EXPECT_EQ(Ld(*ExactSolution(Ext(0.5L), 3, Ext(0.5L))), 3.0L);
}

TEST(ExactSolution, NoneBeyondTheRealRangeOrTheExtendedOne) {
    // e^(13.3^2 / 2) is about 2.5E38; e^(200^2 / 2) is beyond the extended range.
    EXPECT_TRUE(ExactSolution(0, 1, Ext(13.2L)).has_value());
    EXPECT_FALSE(ExactSolution(0, 1, Ext(13.3L)).has_value());
    EXPECT_FALSE(ExactSolution(0, -1, 200).has_value());
    // Far below a the second term underflows: y = x^2.
    EXPECT_EQ(Ld(*ExactSolution(200, 1, 3)), 9.0L);
}

}  // namespace
