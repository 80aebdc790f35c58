// The built-in function: cos x.
#include "funcplot/built_in_function.h"

namespace funcplot {

Real BuiltInFunction(Real x) { return numbers::Cos(x); }

}  // namespace funcplot
