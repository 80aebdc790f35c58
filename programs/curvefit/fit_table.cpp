// The seven linearised fits and the choice of the best kind.
#include "curvefit/fit_table.h"

#include "numbers/elementary/elementary.h"

namespace curvefit {

using numbers::Exp;
using numbers::Ln;

// Fits seven two-coefficient formulas by turning each into a straight line. FitKinds fills work
// columns with logarithms or reciprocals, passes them to FitLine and converts slope and intercept
// back to a and b. DeviationSum then measures each formula against the original Y through
// KindValue, which makes the sums comparable for ChooseKind. The work columns are reused from kind
// to kind, so the order of the fits matters.
LineFit FitLine(const Column& P, const Column& Q, std::int16_t n) {
    Real Sp = 0;
    Real Sq = 0;
    Real Spp = 0;
    Real Spq = 0;
    for (int i = 1; i <= n; ++i) {
        Sp = Sp + P[i];
        Sq = Sq + Q[i];
        Spp = Spp + P[i] * P[i];
        Spq = Spq + P[i] * Q[i];
    }
    // For X = 1..5 and Y = 3, 5, 7, 9, 11 the sums are 15, 35, 55 and 125. Then D = 225 - 275 =
    // -50, E = 525 - 625 = -100 and F = 1875 - 1925 = -50, so the slope is 2 and the intercept 1.
    // The shared negative sign cancels in the quotients.
    const Real D = Sp * Sp - n * Spp;
    const Real E = Sp * Sq - n * Spq;
    const Real F = Sp * Spq - Sq * Spp;
    LineFit fit;
    fit.slope = E / D;
    fit.intercept = F / D;
    return fit;
}

Real KindValue(int k, Real x, Real a, Real b) {
    switch (k) {
        case 1: return a * x + b;
        // The power x^b goes through the logarithm, so x must be positive even for a whole b.
        case 2: return a * Exp(b * Ln(x));
        case 3: return a * Exp(b * x);
        case 4: return 1 / (a * x + b);
        case 5: return a * Ln(x) + b;
        case 6: return a / x + b;
        default: return x / (a * x + b);
    }
}

Real DeviationSum(const Column& X, const Column& Y, std::int16_t n, int k, Real a, Real b) {
    Real S = 0;
    for (int i = 1; i <= n; ++i) {
        const Real f = KindValue(k, X[i], a, b);
        S = S + (Y[i] - f) * (Y[i] - f);
    }
    return S;
}

int CountRejected(const Column& X, const Column& Y, std::int16_t n) {
    int count = 0;
    for (int i = 1; i <= n; ++i) {
        // A point with both values non-positive counts once.
        if (X[i] <= 0 || Y[i] <= 0) ++count;
    }
    return count;
}

namespace {

// Kind k from a fit whose slope is a and whose intercept is b.
void TakeSlopeIntercept(KindFits& fits, int k, const LineFit& line, const Column& X, const Column& Y, std::int16_t n) {
    fits.A[k] = line.slope;
    fits.B[k] = line.intercept;
    fits.S[k] = DeviationSum(X, Y, n, k, fits.A[k], fits.B[k]);
}

// Kinds 2 and 3: b is the slope and a = exp(intercept).
void TakeExponentialIntercept(KindFits& fits, int k, const LineFit& line, const Column& X, const Column& Y,
                              std::int16_t n) {
    fits.B[k] = line.slope;
    fits.A[k] = Exp(line.intercept);
    fits.S[k] = DeviationSum(X, Y, n, k, fits.A[k], fits.B[k]);
}

}  // namespace

KindFits FitKinds(const Column& X, const Column& Y, std::int16_t n) {
    KindFits fits;
    Column U;
    Column V;
    TakeSlopeIntercept(fits, 1, FitLine(X, Y, n), X, Y, n);

    for (int i = 1; i <= n; ++i) {
        U[i] = Ln(X[i]);
        V[i] = Ln(Y[i]);
    }
    TakeExponentialIntercept(fits, 2, FitLine(U, V, n), X, Y, n);
    TakeExponentialIntercept(fits, 3, FitLine(X, V, n), X, Y, n);

    // Overwrites ln y, which kinds 2 and 3 have finished with. Kind 4 needs 1/y = a*x + b, and
    // kind 7 uses this column again.
    for (int i = 1; i <= n; ++i) V[i] = 1 / Y[i];
    TakeSlopeIntercept(fits, 4, FitLine(X, V, n), X, Y, n);
    TakeSlopeIntercept(fits, 5, FitLine(U, Y, n), X, Y, n);  // U still holds ln x

    // Must come after kind 5, the last user of ln x. Kind 6 is linear in 1/x.
    for (int i = 1; i <= n; ++i) U[i] = 1 / X[i];
    TakeSlopeIntercept(fits, 6, FitLine(U, Y, n), X, Y, n);

    // Kind 7: 1/y = a + b/x, so a is the intercept and b the slope.
    const LineFit reciprocal = FitLine(U, V, n);
    fits.A[7] = reciprocal.intercept;
    fits.B[7] = reciprocal.slope;
    fits.S[7] = DeviationSum(X, Y, n, 7, fits.A[7], fits.B[7]);
    return fits;
}

int ChooseKind(const KindArray& S) {
    Real smallest = S[1];
    int chosen = 1;
    for (int k = 2; k <= kKindCount; ++k) {
        // The strict comparison keeps the earlier kind on a tie: if S[1] and S[4] are both the
        // smallest, the result is 1.
        if (S[k] < smallest) {
            smallest = S[k];
            chosen = k;
        }
    }
    return chosen;
}

}  // namespace curvefit
