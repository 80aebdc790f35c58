// The built-in right-hand side.
#include "ivpsolve/right_hand_side.h"

namespace ivpsolve {

Real RightHandSide(Real x, Real y) {
    const numbers::Extended t = y + 2;
    const numbers::Extended p = x * t;
    const numbers::Extended q = (x * x) * x;
    return p - q;
}

}  // namespace ivpsolve
