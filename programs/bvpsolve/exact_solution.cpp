// The closed form of bvpsolve's problem in the number model: the roots, the
// particular solution, the constants from the two conditions, and the value
// at any x.
#include "bvpsolve/exact_solution.h"

#include <cstdint>

#include "numbers/elementary/elementary.h"
#include "numbers/fault_trap.h"

namespace bvpsolve {
namespace {

// 2^-24: a determinant this small beside its two products leaves the
// constants undetermined.
const Extended kSingular = Extended::FromFields({false, numbers::kExtendedBias - 24, std::uint64_t{1} << 63});

// The terms of cosh(d t) = sum u^k / (2k)! and sinh(d t) / (d t) =
// sum u^k / (2k + 1)! for u = (d t)^2 < 1/4: beyond them each series leaves
// out less than 2^-70 of its sum.
constexpr int kSeriesTerms = 10;

Extended CoshSeries(Extended u) {
    Extended sum = 1;
    for (int k = kSeriesTerms; k >= 1; --k) sum = 1 + u * sum / ((2 * k - 1) * (2 * k));
    return sum;
}

Extended SinhSeries(Extended u) {
    Extended sum = 1;
    for (int k = kSeriesTerms; k >= 1; --k) sum = 1 + u * sum / ((2 * k) * (2 * k + 1));
    return sum;
}

// The end of [a, b] that keeps e^(rate (x - s)) at most 1 on it.
Real ShiftFor(Extended rate, Real a, Real b) {
    const bool growing = rate > 0;
    return (a < b) == growing ? b : a;
}

}  // namespace

ExactSolution::ExactSolution(Real P, Real G, Real F, const BvpProblem& problem) : a_(problem.a) {
    numbers::FaultTrap trap;
    if (!(G == 0)) {
        particular_ = ParticularForm::constant;
        k_ = F / G;
    } else if (!(P == 0)) {
        particular_ = ParticularForm::linear;
        k_ = F / P;
    } else {
        particular_ = ParticularForm::quadratic;
        k_ = Extended(F) / 2;
    }
    const Extended D = Extended(P) * P - Extended(G) * 4;
    const Extended L = problem.b - problem.a;
    if (D < 0) {
        form_ = RootsForm::complex;
        rate1_ = -Extended(P) / 2;
        rate2_ = numbers::Sqrt(-D) / 2;
    } else if (D * L * L < 1) {
        form_ = RootsForm::close;
        rate1_ = -Extended(P) / 2;
        rate2_ = D / 4;
    } else {
        // The root of the larger magnitude first, then the other from their
        // product G, so that neither is a difference of close values.
        form_ = RootsForm::separate;
        const Extended root = numbers::Sqrt(D);
        rate1_ = -(Extended(P) + (P < 0 ? -root : root)) / 2;
        rate2_ = G / rate1_;
    }
    shift1_ = ShiftFor(rate1_, problem.a, problem.b);
    shift2_ = form_ == RootsForm::separate ? ShiftFor(rate2_, problem.a, problem.b) : shift1_;
    SolveConstants(problem);
    if (trap.Sprung() && status_ == ExactStatus::solved) status_ = ExactStatus::beyondRange;
}

void ExactSolution::SolveConstants(const BvpProblem& problem) {
    const Basis atA = BasisAt(problem.a);
    const Basis atB = BasisAt(problem.b);
    const auto [pa, slopeA] = ParticularAt(problem.a);
    const auto [pb, slopeB] = ParticularAt(problem.b);
    const Extended m11 = problem.Z0 * atA.first + problem.Z1 * atA.firstSlope;
    const Extended m12 = problem.Z0 * atA.second + problem.Z1 * atA.secondSlope;
    const Extended m21 = problem.V0 * atB.first + problem.V1 * atB.firstSlope;
    const Extended m22 = problem.V0 * atB.second + problem.V1 * atB.secondSlope;
    const Extended r1 = problem.A1 - (problem.Z0 * pa + problem.Z1 * slopeA);
    const Extended r2 = problem.B1 - (problem.V0 * pb + problem.V1 * slopeB);
    const Extended det = m11 * m22 - m12 * m21;
    if (numbers::Abs(det) <= kSingular * (numbers::Abs(m11 * m22) + numbers::Abs(m12 * m21))) {
        status_ = ExactStatus::notUnique;
        return;
    }
    C1_ = (r1 * m22 - m12 * r2) / det;
    C2_ = (m11 * r2 - m21 * r1) / det;
}

ExactSolution::Basis ExactSolution::BasisAt(Real x) const {
    switch (form_) {
        case RootsForm::separate: {
            const Extended e1 = numbers::Exp(rate1_ * (x - shift1_));
            const Extended e2 = numbers::Exp(rate2_ * (x - shift2_));
            return {e1, rate1_ * e1, e2, rate2_ * e2};
        }
        case RootsForm::close: {
            // cosh(d t) and sinh(d t) / d from their series in u = d^2 t^2;
            // their derivatives are d^2 sinh(d t) / d and cosh(d t).
            const Extended t = x - shift1_;
            const Extended e = numbers::Exp(rate1_ * t);
            const Extended u = rate2_ * t * t;
            const Extended c = CoshSeries(u);
            const Extended s = t * SinhSeries(u);
            return {e * c, e * (rate1_ * c + rate2_ * s), e * s, e * (rate1_ * s + c)};
        }
        case RootsForm::complex: {
            const Extended e = numbers::Exp(rate1_ * (x - shift1_));
            const Extended phase = rate2_ * (x - a_);
            const Extended c = numbers::Cos(phase);
            const Extended s = numbers::Sin(phase);
            return {e * c, e * (rate1_ * c - rate2_ * s), e * s, e * (rate1_ * s + rate2_ * c)};
        }
    }
    return {};
}

std::pair<Extended, Extended> ExactSolution::ParticularAt(Real x) const {
    switch (particular_) {
        case ParticularForm::constant: return {k_, Extended()};
        case ParticularForm::linear: return {k_ * (x - a_), k_};
        case ParticularForm::quadratic: return {k_ * (x - a_) * (x - a_), k_ * 2 * (x - a_)};
    }
    return {};
}

std::optional<Real> ExactSolution::At(Real x) const {
    if (status_ != ExactStatus::solved) return std::nullopt;
    numbers::FaultTrap trap;
    const Basis basis = BasisAt(x);
    const Extended y = (ParticularAt(x).first + C1_ * basis.first) + C2_ * basis.second;
    const Real stored = y;
    if (trap.Sprung()) return std::nullopt;
    return stored;
}

}  // namespace bvpsolve
