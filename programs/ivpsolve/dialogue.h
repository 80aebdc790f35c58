// ivpsolve's dialogue: the interval, the step, refused as soon as it is typed
// when it does not lead from a to b in at most kMaxSteps steps, and the
// initial value.
#pragma once

#include <string>

#include "ivpsolve/ivp_solver.h"

namespace ivpsolve {

struct TypedProblem {
    Real a, b;
    Real h;
    Real y0;
};

// The words of a refused run's status ("" for solved).
std::string StepRefusalText(IvpStatus status);

// The refusal of a step on [a, b] by the solver's test (CheckStep): not
// positive while a <= b, or more steps than the arrays hold; "" otherwise.
// A node beyond the Real range is the run-time error of the count.
std::string StepRefusal(Real a, Real b, Real h);

// Asks for a, b, then h, then y0.
TypedProblem AskProblem();

}  // namespace ivpsolve
