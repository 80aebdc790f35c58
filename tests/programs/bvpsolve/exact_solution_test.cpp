// bvpsolve's exact solution against the same combination in MPFR: within
// 2^-38 of the sum of its terms' magnitudes for every form of the roots and of
// the particular solution; undetermined constants, values beyond range, resonance.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

#include "bvpsolve/exact_solution.h"
#include "long_double_values.h"
#include "mpfr_number.h"

namespace bvpsolve {
namespace {

using testing_support::Big;

struct Problem {
    long double P, G, F;
    std::array<long double, 6> conditions;  // Z0, Z1, A1, V0, V1, B1
    long double a, b;
};

BvpProblem Conditions(const Problem& p) {
    const Coefficient none = [](Real) { return Real(); };
    const auto& c = p.conditions;
    return BvpProblem{none,      none,      none,      Ext(c[0]), Ext(c[1]), Ext(c[2]),
                      Ext(c[3]), Ext(c[4]), Ext(c[5]), Ext(p.a),  Ext(p.b),  Ext(0.25L)};
}

ExactSolution Ours(const Problem& p) { return ExactSolution(Ext(p.P), Ext(p.G), Ext(p.F), Conditions(p)); }

// The same combination in MPFR, in the form ours took: the terms at x.
class Reference {
public:
    Reference(const Problem& p, RootsForm form, ParticularForm particular)
        : form_(form), particular_(particular), a_(Real(Ext(p.a))), b_(Real(Ext(p.b))) {
        const Big P(Real(Ext(p.P))), G(Real(Ext(p.G))), F(Real(Ext(p.F)));
        k_ = particular == ParticularForm::constant ? F / G : particular == ParticularForm::linear ? F / P : F / Big(2);
        const Big D = P * P - Big(4) * G;
        rate1_ = -P / Big(2);
        if (form == RootsForm::separate) {
            rate1_ = (-P - testing_support::Sqrt(D)) / Big(2);
            rate2_ = (-P + testing_support::Sqrt(D)) / Big(2);
        } else if (form == RootsForm::close) {
            rate2_ = testing_support::Sqrt(D) / Big(2);
        } else {
            rate2_ = testing_support::Sqrt(-D) / Big(2);
        }
        // The shift of the close and complex forms: the end that keeps
        // e^(rate t) at most 1 (only there does it change the terms).
        const bool growing = rate1_.Sign() > 0;
        shift_ = (Big(a_) < Big(b_)) == growing ? Big(b_) : Big(a_);
        SolveConstants(p);
    }

    Big Value(Real x) const {
        const Terms t = At(Big(x));
        return t.particular + C1_ * t.first + C2_ * t.second;
    }
    Big TermsMagnitude(Real x) const {
        const Terms t = At(Big(x));
        return testing_support::Abs(t.particular) + testing_support::Abs(C1_ * t.first) +
               testing_support::Abs(C2_ * t.second);
    }

private:
    struct Terms {
        Big particular, particularSlope, first, firstSlope, second, secondSlope;
    };

    Terms At(const Big& x) const {
        Terms t;
        const Big fromA = x - Big(a_);
        switch (particular_) {
            case ParticularForm::constant: t.particular = k_; break;
            case ParticularForm::linear:
                t.particular = k_ * fromA;
                t.particularSlope = k_;
                break;
            case ParticularForm::quadratic:
                t.particular = k_ * fromA * fromA;
                t.particularSlope = Big(2) * k_ * fromA;
                break;
        }
        const Big s = x - shift_;
        switch (form_) {
            case RootsForm::separate:
                t.first = testing_support::Exp(rate1_ * fromA);
                t.firstSlope = rate1_ * t.first;
                t.second = testing_support::Exp(rate2_ * fromA);
                t.secondSlope = rate2_ * t.second;
                break;
            case RootsForm::close: {
                const Big e = testing_support::Exp(rate1_ * s);
                const Big c = testing_support::Cosh(rate2_ * s);
                const Big sh = rate2_.IsZero() ? s : testing_support::Sinh(rate2_ * s) / rate2_;
                const Big d2 = rate2_ * rate2_;
                t.first = e * c;
                t.firstSlope = e * (rate1_ * c + d2 * sh);
                t.second = e * sh;
                t.secondSlope = e * (rate1_ * sh + c);
                break;
            }
            case RootsForm::complex: {
                const Big e = testing_support::Exp(rate1_ * s);
                const Big c = testing_support::Cos(rate2_ * fromA);
                const Big sn = testing_support::Sin(rate2_ * fromA);
                t.first = e * c;
                t.firstSlope = e * (rate1_ * c - rate2_ * sn);
                t.second = e * sn;
                t.secondSlope = e * (rate1_ * sn + rate2_ * c);
                break;
            }
        }
        return t;
    }

    void SolveConstants(const Problem& p) {
        const auto& c = p.conditions;
        const Big Z0(Real(Ext(c[0]))), Z1(Real(Ext(c[1]))), A1(Real(Ext(c[2])));
        const Big V0(Real(Ext(c[3]))), V1(Real(Ext(c[4]))), B1(Real(Ext(c[5])));
        const Terms ta = At(Big(a_)), tb = At(Big(b_));
        const Big m11 = Z0 * ta.first + Z1 * ta.firstSlope, m12 = Z0 * ta.second + Z1 * ta.secondSlope;
        const Big m21 = V0 * tb.first + V1 * tb.firstSlope, m22 = V0 * tb.second + V1 * tb.secondSlope;
        const Big r1 = A1 - (Z0 * ta.particular + Z1 * ta.particularSlope);
        const Big r2 = B1 - (V0 * tb.particular + V1 * tb.particularSlope);
        const Big det = m11 * m22 - m12 * m21;
        C1_ = (r1 * m22 - m12 * r2) / det;
        C2_ = (m11 * r2 - m21 * r1) / det;
    }

    RootsForm form_;
    ParticularForm particular_;
    Real a_, b_;
    Big k_, rate1_, rate2_, shift_, C1_, C2_;
};

// The points checked: both ends and 15 between.
std::vector<Real> Points(const Problem& p) {
    std::vector<Real> xs;
    for (int i = 0; i <= 16; ++i) xs.push_back(Ext(p.a + (p.b - p.a) * i / 16));
    return xs;
}

// Whether ours is within 2^-bound of the terms at every point (and within
// the least Real, below which a stored value is 0).
testing::AssertionResult WithinBound(const Problem& p, int bound = 38) {
    const ExactSolution ours = Ours(p);
    if (ours.Status() != ExactStatus::solved) return testing::AssertionFailure() << "not solved";
    const Reference exact(p, ours.Form(), ours.Particular());
    for (const Real x : Points(p)) {
        const std::optional<Real> value = ours.At(x);
        if (!value) return testing::AssertionFailure() << "no value at " << Ld(x);
        const Big error = testing_support::Abs(Big(*value) - exact.Value(x));
        const Big terms = exact.TermsMagnitude(x);
        if (error > testing_support::Scaled(terms, -bound) + testing_support::Scaled(Big(1), -128)) {
            return testing::AssertionFailure() << "at " << Ld(x) << " error 2^" << testing_support::Log2Magnitude(error)
                                               << " against terms 2^" << testing_support::Log2Magnitude(terms);
        }
    }
    return testing::AssertionSuccess();
}

struct FormCase {
    const char* what;
    Problem p;
    RootsForm form;
    ParticularForm particular;
};

TEST(ExactSolution, EachFormWithinTheBound) {
    const FormCase cases[] = {
        {"real roots 2 and -2", {0, -4, 1, {1, 0, 0, 1, 0, 1}, 0, 1}, RootsForm::separate, ParticularForm::constant},
        {"real roots, third-kind conditions",
         {3, 2, -1, {2, -0.5L, 1, 1.5L, 0.7L, -2}, -0.3L, 1.65L},
         RootsForm::separate,
         ParticularForm::constant},
        // Roots near -1.3E9 and -7.7E-10: the small one from their product G,
        // not as -P + sqrt(D), which would lose most of its bits.
        {"real roots far apart",
         {1.3E9L, 1, 1, {1, 0, 0, 1, 0, 0}, 0, 1},
         RootsForm::separate,
         ParticularForm::constant},
        {"a double root -1", {2, 1, 3, {1, 0, 0, 0, 1, 1}, 0, 2}, RootsForm::close, ParticularForm::constant},
        // D L^2 = 0.9: d t reaches 0.47, where the series need their terms.
        {"real roots close beside the interval",
         {3, 2, -1, {2, -0.5L, 1, 1.5L, 0.7L, -2}, -0.3L, 0.65L},
         RootsForm::close,
         ParticularForm::constant},
        {"real roots 6E-4 apart",
         {0.2L, 0.0099999L, 1, {1, 0, 0, 1, 0, 0}, 0, 1},
         RootsForm::close,
         ParticularForm::constant},
        // 0.2^2 - 4 0.01 is not 0 once both are Reals: complex roots close to -0.1.
        {"nearly a double root",
         {0.2L, 0.01L, 1, {1, 0, 0, 1, 0, 0}, 0, 1},
         RootsForm::complex,
         ParticularForm::constant},
        {"complex roots: the oscillation example",
         {0.5L, 9, 0, {1, -0.2L, 1, 2, 1, 0}, 0, 3},
         RootsForm::complex,
         ParticularForm::constant},
        {"complex roots, many turns",
         {-0.3L, 400, 2, {1, 0, 1, 1, 0, -1}, 0, 2},
         RootsForm::complex,
         ParticularForm::constant},
        {"G = 0, P != 0: roots 0 and -P",
         {4, 0, 2, {1, 0, 0, 1, 0, 1}, 0, 1},
         RootsForm::separate,
         ParticularForm::linear},
        {"G = 0, a small P: roots 0 and -P close",
         {0.05L, 0, 2, {1, 0, 0, 0, 1, 1}, 0, 1},
         RootsForm::close,
         ParticularForm::linear},
        {"P = G = 0: y'' = F", {0, 0, 2, {1, 0, 0, 1, 0, 1}, 0, 1}, RootsForm::close, ParticularForm::quadratic},
        {"P = G = 0, a slope at a", {0, 0, 2, {0, 1, 0, 1, 0, 1}, 0, 1}, RootsForm::close, ParticularForm::quadratic},
        {"leftward, real roots",
         {1, -6, 1, {1, 0, 2, 0, 1, -1}, 1, -0.5L},
         RootsForm::separate,
         ParticularForm::constant},
        {"leftward, complex roots",
         {-1, 5, 3, {0, 1, 1, 1, 0.5L, 0}, 2, 0},
         RootsForm::complex,
         ParticularForm::constant},
        {"leftward, G = 0", {-2, 0, 1, {1, 0, 1, 1, 0, 0}, 0.5L, -1.5L}, RootsForm::separate, ParticularForm::linear},
        // e^(6000 x) on [0, 2] would pass the extended range: shifted to b it
        // stays at most 1.
        {"fast growth", {-6000, 0, 0, {1, 0, 1, 1, 0, 2}, 0, 2}, RootsForm::separate, ParticularForm::linear},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ExactSolution ours = Ours(c.p);
        ASSERT_EQ(ours.Status(), ExactStatus::solved);
        EXPECT_EQ(ours.Form(), c.form);
        EXPECT_EQ(ours.Particular(), c.particular);
        EXPECT_TRUE(WithinBound(c.p));
    }
}

TEST(ExactSolution, RandomProblemsWithinTheBound) {
    std::mt19937_64 random(11);
    auto uniform = [&](long double low, long double high) {
        return low + (high - low) * static_cast<long double>(random() >> 11) / 0x1p53L;
    };
    auto sometimesZero = [&](long double value) { return random() % 6 == 0 ? 0.0L : value; };
    int checked = 0;
    for (int i = 0; i < 400; ++i) {
        const long double a = uniform(-2, 2);
        const long double length = uniform(0.2L, 3) * (random() % 4 == 0 ? -1 : 1);
        const Problem p{sometimesZero(uniform(-6, 6)),
                        sometimesZero(uniform(-20, 40)),
                        uniform(-5, 5),
                        {uniform(-2, 2), sometimesZero(uniform(-2, 2)), uniform(-3, 3), uniform(-2, 2),
                         sometimesZero(uniform(-2, 2)), uniform(-3, 3)},
                        a,
                        a + length};
        if (Ours(p).Status() != ExactStatus::solved) continue;
        ++checked;
        EXPECT_TRUE(WithinBound(p)) << "P " << p.P << " G " << p.G << " F " << p.F << " on " << p.a << " " << p.b;
    }
    EXPECT_GT(checked, 350);
}

TEST(ExactSolution, ConditionsThatLeaveTheConstantsOpenGiveNoSolution) {
    const Problem cases[] = {
        {0, 0, 2, {0, 1, 0, 0, 1, 1}, 0, 1},        // y'' = 2 with y'(a) and y'(b): y + c is a solution too
        {3, 0, 1, {0, 1, 0, 0, 2, 1}, 0, 2},        // G = 0: only slopes, again
        {0, 4, 0, {0, 0, 1, 1, 0, 0}, 0, 1},        // Z0 = Z1 = 0: no first condition
        {1, 1, 1, {1, 2, 3, 2, 4, 6}, 0.5L, 0.5L},  // a = b, the two conditions alike
        // a = b and conditions alike but for 1E-8: the determinant is not 0,
        // but some 28 bits below its products.
        {1, 1, 1, {1, 3, 3, 1, 3.00000001L, 3}, 0.5L, 0.5L},
    };
    for (const Problem& p : cases) {
        const ExactSolution ours = Ours(p);
        EXPECT_EQ(ours.Status(), ExactStatus::notUnique) << p.P << " " << p.G;
        EXPECT_FALSE(ours.At(Ext(p.a)).has_value());
    }
}

TEST(ExactSolution, ADeterminantAboveTheLimitGivesTheConstants) {
    // As above but for 4E-6: 2^-19.5 of the products, so the constants are
    // determined.
    const Problem p{1, 1, 1, {1, 3, 3, 1, 3.000004L, 3}, 0.5L, 0.5L};
    EXPECT_EQ(Ours(p).Status(), ExactStatus::solved);
}

TEST(ExactSolution, NearResonanceLosesAboutThirtyBits) {
    // y'' + 9.8696044 y = 1, y(0) = y(1) = 0: 9.8696044 lies 1.1E-9 below pi^2,
    // so sin(sqrt(G)) is about 1.7E-10 and the constants about 1E9; the
    // rounding of sqrt(G) then costs some 30 of the extended format's 64
    // bits: within 2^-34 of the terms, not 2^-38.
    const Problem p{0, 9.8696044L, 1, {1, 0, 0, 1, 0, 0}, 0, 1};
    const ExactSolution ours = Ours(p);
    ASSERT_EQ(ours.Status(), ExactStatus::solved);
    EXPECT_FALSE(WithinBound(p, 38));
    EXPECT_TRUE(WithinBound(p, 34));
    const Reference exact(p, ours.Form(), ours.Particular());
    EXPECT_GT(Log2Magnitude(exact.TermsMagnitude(Ext(0.5L))), 29.0L);  // terms of about 1E9
}

TEST(ExactSolution, NoneWhereTheSolutionLeavesTheRealRange) {
    // y'' + 2 y = 0 with y(0) = y(2) = 1E38: the arc between rises to some 6E38.
    const Problem arc{0, 2, 0, {1, 0, 1.0E38L, 1, 0, 1.0E38L}, 0, 2};
    const ExactSolution ours = Ours(arc);
    ASSERT_EQ(ours.Status(), ExactStatus::solved);
    EXPECT_TRUE(ours.At(0).has_value());
    EXPECT_FALSE(ours.At(1).has_value());
    EXPECT_TRUE(ours.At(2).has_value());
}

}  // namespace
}  // namespace bvpsolve
