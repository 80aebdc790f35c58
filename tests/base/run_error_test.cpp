// Arithmetic faults anywhere end the program with their run-time error code,
// raised by the number model itself; underflow is no fault.
#include <gtest/gtest.h>

#include "base/run_error.h"
#include "numbers/elementary/elementary.h"
#include "numbers/real.h"

namespace {

using numbers::Extended;

const Extended kLargest =
    Extended::FromFields(numbers::ExtendedFields{false, numbers::kExtendedMaxExponent, ~std::uint64_t{0}});
const Extended kSmallestNormal = Extended::FromFields(numbers::ExtendedFields{false, 1, std::uint64_t{1} << 63});

TEST(RunErrorDeathTest, ArithmeticFaultsMapToTheirCodes) {
    const struct {
        const char* what;
        void (*fault)();
        int code;
    } cases[] = {
        {"division by zero", [] { (void)(Extended(1) / Extended()); }, 200},
        {"division by minus zero", [] { (void)(Extended(-1) / -Extended()); }, 200},
        {"zero by zero", [] { (void)(Extended() / Extended()); }, 207},
        {"extended overflow", [] { (void)(kLargest * 2); }, 205},
        {"sum beyond the range", [] { (void)(kLargest + kLargest); }, 205},
        {"difference beyond the range", [] { (void)(-kLargest - kLargest); }, 205},
        {"quotient beyond the range", [] { (void)(kLargest / Extended(1) / 2 * 4); }, 205},
        {"exp beyond extended", [] { (void)numbers::Exp(Extended(20000)); }, 205},
        {"logarithm of zero", [] { (void)numbers::Ln(Extended()); }, 207},
        {"logarithm of a negative number", [] { (void)numbers::Ln(Extended(-1)); }, 207},
        {"integer division by zero", [] { (void)numbers::Div16(7, 0); }, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                c.fault();
                std::_Exit(0);
            },
            testing::ExitedWithCode(c.code), "")
            << c.what;
    }
}

TEST(RunError, UnderflowIsNoFault) {
    const Extended tiny = kSmallestNormal * kSmallestNormal;
    EXPECT_TRUE(tiny.IsZero());
    EXPECT_EQ((kSmallestNormal / 3).Fields().exponent, 0);  // a subnormal
    EXPECT_TRUE(static_cast<Extended>(numbers::Real(kSmallestNormal)).IsZero());
}

TEST(RunErrorDeathTest, RunErrorExitsWithTheCode) {
    EXPECT_EXIT(base::RunError(106), testing::ExitedWithCode(106), "");
    EXPECT_EXIT(base::ExitProgram(2), testing::ExitedWithCode(2), "");
}

}  // namespace
