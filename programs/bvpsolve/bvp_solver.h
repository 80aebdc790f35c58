// The finite-difference solver of the boundary-value problem
// y'' + P y' + G y = F, Z0 y(a) + Z1 y'(a) = A1, V0 y(b) + V1 y'(b) = B1:
// the grid, the tridiagonal system and its solution by the sweep method.
#pragma once

#include <functional>

#include "charts/one_based_array.h"
#include "numbers/real.h"

namespace bvpsolve {

using numbers::Real;

// The largest grid of a run: kMaxNodes nodes. The grid at half the step that
// estimates the order has up to kMaxHalfStepNodes = 2 kMaxNodes - 1, and the
// nodes, the vectors and the matrix have room for it.
constexpr int kMaxNodes = 20;
constexpr int kMaxHalfStepNodes = 2 * kMaxNodes - 1;

// Node values and the rows and columns of the system, indexed from 1.
using Vector = charts::OneBasedArray<Real, kMaxHalfStepNodes>;
using Matrix = charts::OneBasedArray<Vector, kMaxHalfStepNodes>;

// A coefficient of the equation as a function of x.
using Coefficient = std::function<Real(Real x)>;

struct BvpProblem {
    Coefficient P;
    Coefficient G;
    Coefficient F;
    Real Z0, Z1, A1;  // first boundary condition, at x = a
    Real V0, V1, B1;  // second boundary condition, at x = b
    Real a, b;
    Real h;
};

// The grid and the solution at its nodes, entries 1..n.
struct BvpGrid {
    int n = 0;
    Vector X{};
    Vector Y{};
};

// Whether a step gives a grid the solver can use.
enum class GridStatus {
    fits,            // n nodes, 1..maxNodes
    outOfRange,      // the nearest whole quotient gives n < 1 or n > maxNodes
    stepDoesNotFit,  // h does not go a whole number of times into b - a
};

struct GridCount {
    GridStatus status = GridStatus::fits;
    int n = 0;  // when the grid fits
};

// t = (b - a) / h in extended precision, k = t rounded to the nearest whole
// number (ties to even) and n = k + 1: outOfRange when n lies outside
// 1..maxNodes, however far; stepDoesNotFit when |t - k| > 2^-20, so that
// the last interval would not be h, or when k = 0 while a != b (a step
// longer than the interval). h = 0 stops the run with error 200 (207 when
// b = a as well). The one check of a step: every refusal of one asks here.
GridCount NodeCount(Real a, Real b, Real h, int maxNodes = kMaxNodes);

// The nodes X[i] = a + (i - 1) h for i < n and X[n] = b.
Vector GridNodes(Real a, Real b, Real h, int n);

// The difference equations on n nodes: one-sided differences in the two
// boundary rows (the last overwriting the first when n = 1), central
// differences multiplied by 2 h^2 in the inner rows.
void BuildSystem(const BvpProblem& problem, int n, const Vector& X, Matrix& M, Vector& R);

// Solves the tridiagonal system M y = R on n nodes by forward elimination and
// back substitution, on its own copies and without pivoting; a zero divisor
// stops the run with error 200 (207 when its dividend is zero too).
void TridiagonalSweep(Matrix M, Vector R, int n, Vector& Y);

// The nodes, the system and the sweep on the grid of grid.n nodes (a count
// that fits): fills grid.X and grid.Y.
void SolveOnGrid(const BvpProblem& problem, BvpGrid& grid);

// The stages of SolveGrid, told to its caller as each begins (so that a
// run-time error is explained by the stage it ends).
enum class BvpStage {
    counting,  // t = (b - a) / h
    solving,   // the nodes, the difference equations and the sweep
};
using StageNote = std::function<void(BvpStage)>;

// The whole computation: node count, nodes, system and sweep. The grid is
// solved only when the node count fits (at most maxNodes nodes: kMaxNodes
// but for the half-step grid); the status says why it was not.
GridStatus SolveGrid(const BvpProblem& problem, BvpGrid& grid, const StageNote& note = nullptr,
                     int maxNodes = kMaxNodes);

}  // namespace bvpsolve
