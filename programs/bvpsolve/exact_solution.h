// The exact solution of y'' + P y' + G y = F with constant P, G, F under two
// conditions of the third kind: a particular solution and a combination of two
// solutions of the homogeneous equation, its constants from the conditions.
// Conventions: D = P^2 - 4 G (its sign exact: 4 G is a Real, so it cannot
// fall between P^2 and P^2 rounded), L = b - a. Each exponential
// e^(rate (x - s)) has the shift s at the end of [a, b] that keeps it at most
// 1 there (the larger end for a positive rate, the smaller otherwise), so
// that none overflows needlessly. Everything is evaluated in extended
// precision; a value is rounded to Real once.
#pragma once

#include <optional>

#include "bvpsolve/bvp_solver.h"
#include "numbers/extended.h"

namespace bvpsolve {

using numbers::Extended;

// The combination, by the roots of r^2 + P r + G = 0.
enum class RootsForm {
    separate,  // D L^2 >= 1: e^(r1 (x - s1)) and e^(r2 (x - s2))
    close,     // 0 <= D L^2 < 1 (D = 0 a double root): e^(r t) cosh(d t) and
               // e^(r t) sinh(d t) / d, r = -P/2, d^2 = D/4, t = x - s
    complex,   // D < 0: e^(alpha t) cos(beta (x - a)) and e^(alpha t) sin(beta
               // (x - a)), alpha = -P/2, beta = sqrt(-D) / 2, t = x - s
};

// The particular solution: F/G when G != 0, (F/P) (x - a) when G = 0 and
// P != 0, (F/2) (x - a)^2 when P = G = 0.
enum class ParticularForm { constant, linear, quadratic };

enum class ExactStatus {
    solved,
    notUnique,    // the conditions do not determine the constants
    beyondRange,  // the constants could not be computed in the extended range
};

class ExactSolution {
public:
    // Solves for the constants: notUnique when the determinant of their 2 x 2
    // system is at most 2^-24 (|m11 m22| + |m12 m21|).
    ExactSolution(Real P, Real G, Real F, const BvpProblem& problem);

    ExactStatus Status() const { return status_; }
    RootsForm Form() const { return form_; }
    ParticularForm Particular() const { return particular_; }

    // y(x) rounded to Real; none when it lies beyond the Real range, or when
    // the status is not solved.
    std::optional<Real> At(Real x) const;

private:
    // The two solutions of the homogeneous equation and their derivatives at x.
    struct Basis {
        Extended first, firstSlope, second, secondSlope;
    };
    Basis BasisAt(Real x) const;
    // The particular solution and its derivative at x.
    std::pair<Extended, Extended> ParticularAt(Real x) const;
    // The constants from the conditions.
    void SolveConstants(const BvpProblem& problem);

    Real a_;
    RootsForm form_ = RootsForm::separate;
    ParticularForm particular_ = ParticularForm::constant;
    ExactStatus status_ = ExactStatus::solved;
    Extended k_;              // the particular solution's coefficient
    Extended rate1_, rate2_;  // r1, r2; r and d^2; alpha and beta
    Real shift1_, shift2_;
    Extended C1_, C2_;
};

}  // namespace bvpsolve
