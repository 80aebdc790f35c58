// The built-in function: cos x.
#include "funcplot/built_in_function.h"

#include "numbers/elementary/elementary.h"

namespace funcplot {

Real BuiltInFunction(Real x) { return numbers::Cos(x); }

}  // namespace funcplot
