// Faults inside a FaultTrap: noted there, the result +0, the run going on;
// outside any trap, and once the trap has closed, raised as before.
#include <gtest/gtest.h>

#include <functional>

#include "numbers/elementary/elementary.h"
#include "numbers/fault_trap.h"
#include "numbers/real.h"

namespace {

using numbers::ArithmeticFault;
using numbers::Extended;
using numbers::FaultTrap;
using numbers::Real;

struct TrappedCase {
    const char* what;
    std::function<Extended()> compute;
    ArithmeticFault fault;
    int code;  // the run-time error outside a trap
};

const TrappedCase kTrapped[] = {
    {"division by zero", [] { return Extended(1) / Extended(); }, ArithmeticFault::divisionByZero, 200},
    {"zero by zero", [] { return Extended() / Extended(); }, ArithmeticFault::invalidOperation, 207},
    {"extended overflow", [] { return numbers::Exp(Extended(20000)); }, ArithmeticFault::overflow, 205},
    {"a store beyond Real", [] { return Extended(Real(numbers::Exp(Extended(100)))); }, ArithmeticFault::overflow, 205},
    {"logarithm of zero", [] { return numbers::Ln(Extended()); }, ArithmeticFault::invalidOperation, 207},
    {"square root of -1", [] { return numbers::Sqrt(Extended(-1)); }, ArithmeticFault::invalidOperation, 207},
};

TEST(FaultTrap, NotesTheFaultAndGivesZero) {
    for (const TrappedCase& c : kTrapped) {
        SCOPED_TRACE(c.what);
        FaultTrap trap;
        EXPECT_FALSE(trap.Sprung());
        const Extended value = c.compute();
        EXPECT_TRUE(value.IsZero());
        EXPECT_TRUE(trap.Sprung());
        EXPECT_EQ(trap.Fault(), c.fault);
    }
}

TEST(FaultTrapDeathTest, OutsideATrapAndOnceItClosedTheFaultEndsTheRun) {
    for (const TrappedCase& c : kTrapped) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT((void)c.compute(), testing::ExitedWithCode(c.code), "");
        EXPECT_EXIT(
            {
                { FaultTrap trap; }
                (void)c.compute();
            },
            testing::ExitedWithCode(c.code), "");
    }
}

TEST(FaultTrap, TheInnermostTrapNotesTheFirstFaultAndTheOuterStaysClean) {
    FaultTrap outer;
    {
        FaultTrap inner;
        (void)(Extended(1) / Extended());
        (void)(Extended() / Extended());
        EXPECT_EQ(inner.Fault(), ArithmeticFault::divisionByZero);
    }
    EXPECT_FALSE(outer.Sprung());
    const Extended fine = Extended(3) / 2;
    EXPECT_EQ(fine, Extended(3) / Extended(2));
    EXPECT_FALSE(outer.Sprung());
    (void)numbers::Ln(Extended(-1));
    EXPECT_EQ(outer.Fault(), ArithmeticFault::invalidOperation);
}

}  // namespace
