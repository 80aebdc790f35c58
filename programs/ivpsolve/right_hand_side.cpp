// The built-in right-hand side.
#include "ivpsolve/right_hand_side.h"

namespace ivpsolve {

Real RightHandSide(Real x, Real y) {
    const screen::Extended t = y + 2;
    const screen::Extended p = x * t;
    const screen::Extended q = (x * x) * x;
    return p - q;
}

}  // namespace ivpsolve
