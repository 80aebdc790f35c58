// The least-squares fits of curvefit: the seven formula kinds made linear by a
// change of variables, fitted by one straight-line routine, judged by the sum
// of squared deviations of y, and the choice of the best kind.
#pragma once

#include <cstdint>

#include "charts/data_range.h"
#include "charts/one_based_array.h"
#include "numbers/real.h"

namespace curvefit {

using numbers::Real;

// A column of the table or a work column, entries 1..n (n <= kMaxPoints).
using charts::Column;
using charts::kMaxPoints;

// The formula kinds are numbered 1..kKindCount.
constexpr int kKindCount = 7;
// A per-kind array: entry k belongs to kind k.
using KindArray = charts::OneBasedArray<Real, kKindCount>;

// Q = slope * P + intercept through entries 1..n of P and Q by least squares,
// the normal equations solved by Cramer's rule in negated form. Every partial
// sum, D, E, F, the slope and the intercept are stored as Real. D = 0 is a
// division by zero (error 200, or 207 when E is 0 too, as for n < 1).
struct LineFit {
    Real slope;
    Real intercept;
};
LineFit FitLine(const Column& P, const Column& Q, std::int16_t n);

// f_k(x; a, b), the value of kind k at x, stored as Real:
// 1 a*x+b, 2 a*exp(b*ln x), 3 a*exp(b*x), 4 1/(a*x+b), 5 a*ln x+b, 6 a/x+b,
// 7 x/(a*x+b). A zero denominator is error 200, overflow 205.
Real KindValue(int k, Real x, Real a, Real b);

// The sum of (Y[i] - f_k(X[i]; a, b))^2 over i = 1..n in that order, each
// formula value and each partial sum stored.
Real DeviationSum(const Column& X, const Column& Y, std::int16_t n, int k, Real a, Real b);

// How many of points 1..n have x <= 0 or y <= 0; the fits need none.
int CountRejected(const Column& X, const Column& Y, std::int16_t n);

// Coefficients a = A[k], b = B[k] and deviation sums S[k] of kinds 1..7.
struct KindFits {
    KindArray A;
    KindArray B;
    KindArray S;
};
// Runs the seven fits in kind order, each followed by its deviation sum. All
// table values must be positive.
KindFits FitKinds(const Column& X, const Column& Y, std::int16_t n);

// The kind with the smallest of S[1..7]; on equal sums the lower kind.
int ChooseKind(const KindArray& S);

}  // namespace curvefit
