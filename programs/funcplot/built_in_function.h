// The one function funcplot draws.
#pragma once

#include "numbers/real.h"

namespace funcplot {

using numbers::Real;

// cos x, x in radians, computed in extended precision.
Real BuiltInFunction(Real x);

}  // namespace funcplot
