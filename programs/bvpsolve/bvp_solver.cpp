// The grid, the difference system and the sweep. Every matrix entry, right
// side, node and sweep coefficient is rounded to Real when stored, in the
// order of evaluation written here.
#include "bvpsolve/bvp_solver.h"

namespace bvpsolve {

namespace {

// 2^-20: how far the quotient may lie from a whole number, for the rounding
// of a typed step (0.1 is stored a little above 0.1) and no more.
constexpr numbers::Extended kWholeTolerance =
    numbers::Extended::FromFields(numbers::ExtendedFields{false, numbers::kExtendedBias - 20, std::uint64_t{1} << 63});

}  // namespace

GridCount NodeCount(Real a, Real b, Real h, int maxNodes) {
    const numbers::Extended t = (b - a) / h;
    const numbers::Extended k = numbers::RoundToIntegral(t);
    if (k < 0 || k > maxNodes - 1) return {GridStatus::outOfRange, 0};
    // t and k are within one half of each other: the difference is exact.
    if (numbers::Abs(t - k) > kWholeTolerance) return {GridStatus::stepDoesNotFit, 0};
    // One node is the grid of a = b alone: a step that passes b does not fit.
    if (k == 0 && a != b) return {GridStatus::stepDoesNotFit, 0};
    return {GridStatus::fits, static_cast<int>(numbers::IntegerOf(k)) + 1};
}

Vector GridNodes(Real a, Real b, Real h, int n) {
    Vector X{};
    for (int i = 1; i <= n - 1; ++i) X[i] = a + (i - 1) * h;
    X[n] = b;
    return X;
}

void BuildSystem(const BvpProblem& problem, int n, const Vector& X, Matrix& M, Vector& R) {
    const Real h = problem.h;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) M[i][j] = 0;
    for (int i = 1; i <= n; ++i) {
        if (i == 1) {
            M[1][1] = problem.Z0 * h - problem.Z1;
            M[1][2] = problem.Z1;
            R[1] = problem.A1 * h;
        }
        if (2 <= i && i <= n - 1) {
            M[i][i - 1] = 2 - problem.P(X[i]) * h;
            M[i][i] = ((problem.G(X[i]) * 2) * h) * h - 4;
            M[i][i + 1] = problem.P(X[i]) * h + 2;
            R[i] = ((problem.F(X[i]) * 2) * h) * h;
        }
        if (i == n) {
            if (n >= 2) M[n][n - 1] = -problem.V1;
            M[n][n] = problem.V0 * h + problem.V1;
            R[n] = problem.B1 * h;
        }
    }
}

void TridiagonalSweep(Matrix M, Vector R, int n, Vector& Y) {
    Vector lower{}, negDiag{}, upper{}, alpha{}, beta{};
    for (int i = 1; i <= n; ++i) {
        lower[i] = i == 1 ? Real() : M[i][i - 1];
        negDiag[i] = -M[i][i];
        upper[i] = i == n ? Real() : M[i][i + 1];
    }
    alpha[1] = upper[1] / negDiag[1];
    beta[1] = (-R[1]) / negDiag[1];
    for (int i = 2; i <= n; ++i) {
        alpha[i] = (-upper[i]) / (lower[i] * alpha[i - 1] - negDiag[i]);
        beta[i] = (R[i] - lower[i] * beta[i - 1]) / (lower[i] * alpha[i - 1] - negDiag[i]);
    }
    if (n == 1) {
        Y[1] = R[1] / M[1][1];
    } else {
        Y[n] = (R[n] - lower[n] * beta[n - 1]) / (lower[n] * alpha[n - 1] - negDiag[n]);
    }
    for (int i = n - 1; i >= 1; --i) Y[i] = alpha[i] * Y[i + 1] + beta[i];
}

void SolveOnGrid(const BvpProblem& problem, BvpGrid& grid) {
    grid.X = GridNodes(problem.a, problem.b, problem.h, grid.n);
    Matrix M{};
    Vector R{};
    BuildSystem(problem, grid.n, grid.X, M, R);
    TridiagonalSweep(M, R, grid.n, grid.Y);
}

GridStatus SolveGrid(const BvpProblem& problem, BvpGrid& grid, const StageNote& note, int maxNodes) {
    if (note) note(BvpStage::counting);
    const GridCount count = NodeCount(problem.a, problem.b, problem.h, maxNodes);
    if (count.status != GridStatus::fits) return count.status;
    grid.n = count.n;
    if (note) note(BvpStage::solving);
    SolveOnGrid(problem, grid);
    return GridStatus::fits;
}

}  // namespace bvpsolve
