// A scope in which a fault of the number model is noted instead of ending the
// run, for a computation the run can do without (an exact value, a second run
// to compare with), whose result is set aside when it faulted.
// Conventions: while a trap is open, an operation that faults (Extended's
// arithmetic, a store beyond the Real range, an elementary function) gives +0
// and goes on; the innermost open trap notes the first fault. Traps nest and
// close in the reverse order of opening.
#pragma once

#include "numbers/extended_fields.h"

namespace numbers {

class FaultTrap {
public:
    FaultTrap() : outer_(innermost_) { innermost_ = this; }
    ~FaultTrap() { innermost_ = outer_; }
    FaultTrap(const FaultTrap&) = delete;
    FaultTrap& operator=(const FaultTrap&) = delete;

    // Whether a fault has happened since the trap opened.
    bool Sprung() const { return fault_ != ArithmeticFault::none; }
    ArithmeticFault Fault() const { return fault_; }

    // Notes the fault in the innermost open trap and says whether there is
    // one; without one the caller raises the fault.
    static bool Catch(ArithmeticFault fault) {
        if (innermost_ == nullptr) return false;
        if (!innermost_->Sprung()) innermost_->fault_ = fault;
        return true;
    }

private:
    static inline FaultTrap* innermost_ = nullptr;
    FaultTrap* outer_;
    ArithmeticFault fault_ = ArithmeticFault::none;
};

}  // namespace numbers
