// bvpsolve's dialogue: the twelve numbers of the problem, the step refused as
// soon as it is typed when its grid does not fit.
#pragma once

#include <string>

#include "bvpsolve/bvp_solver.h"

namespace bvpsolve {

// The numbers as typed, in the order they are asked.
struct TypedProblem {
    Real P, G, F;
    Real Z0, Z1, A1;
    Real V0, V1, B1;
    Real a, b;
    Real h;
};

// The node counts the solver takes, as the texts give them: "от 1 до 20".
std::string NodeRange();

// The words of a grid that does not fit ("" for one that fits).
std::string GridRefusalText(GridStatus status);

// The refusal of a step whose grid on [a, b] does not fit (NodeCount, the
// solver's test), or "". A zero step is the run-time error of the count.
std::string StepRefusal(Real a, Real b, Real h);

// Asks for P, G, F, then Z0, Z1, A1, then V0, V1, B1, then a, b, then h.
TypedProblem AskProblem();

}  // namespace bvpsolve
