// The built-in right-hand side.
#include "right_hand_side.h"

namespace ivpsolve {

Real RightHandSide(Real x, Real y) {
    const long double t = y + 2.0L;
    const long double p = x * t;
    const long double q = (x * x) * x;
    return p - q;
}

}  // namespace ivpsolve
