// The elementary functions of Extended: each rounded by its *Fields form, its
// fault raised as the arithmetic raises one.
#include "numbers/elementary/elementary.h"

#include "base/run_error.h"

namespace numbers {
namespace {

Extended Raised(ElementaryResult result) {
    return Checked(ExtendedResult{Extended::FromFields(result.value), result.fault});
}

}  // namespace

Extended Ln(Extended x) {
    if (!(x > 0)) {
        if (FaultTrap::Catch(ArithmeticFault::invalidOperation)) return Extended();
        base::RunError(207);
    }
    return Raised(LnFields(x.Fields()));
}

Extended Exp(Extended x) { return Raised(ExpFields(x.Fields())); }

Extended Cos(Extended x) { return Raised(CosFields(x.Fields())); }

Extended Sin(Extended x) { return Raised(SinFields(x.Fields())); }

Extended Sqrt(Extended x) { return Raised(SqrtFields(x.Fields())); }

}  // namespace numbers
