// Arithmetic faults anywhere end the program with their run-time error code
// once the fault handlers are installed; library calls under TrapsOff do not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "real.h"
#include "run_error.h"

namespace {

// volatile keeps the compiler from folding the faulting operations away.
volatile long double zero = 0.0L;
volatile long double one = 1.0L;
volatile long double huge = 1e4000L;
volatile int integerZero = 0;
// Results go to volatile sinks: the store is what raises a pending x87 fault.
volatile long double sink = 0.0L;
volatile int integerSink = 0;
volatile double doubleSink = 0.0;

TEST(RunErrorDeathTest, ArithmeticFaultsMapToTheirCodes) {
    const struct {
        const char* what;
        void (*fault)();
        int code;
    } cases[] = {
        {"division by zero", [] { sink = one / zero; }, 200},
        {"zero by zero", [] { sink = zero / zero; }, 207},
        {"extended overflow", [] { sink = huge * huge; }, 205},
        {"square root of -1", [] { sink = std::sqrt(-one); }, 207},
        {"exp beyond extended", [] { sink = screen::Exp(one * 20000); }, 205},
        {"integer division by zero", [] { integerSink = 7 / integerZero; }, 200},
        {"double division by zero", [] { volatile double d = 0.0; doubleSink = 1.0 / d; }, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                screen::InstallFaultHandlers();
                c.fault();
                std::_Exit(0);
            },
            testing::ExitedWithCode(c.code), "")
            << c.what;
    }
}

TEST(RunErrorDeathTest, UnderflowAndInexactDoNotTrap) {
    EXPECT_EXIT(
        {
            screen::InstallFaultHandlers();
            volatile long double tiny = 1e-4000L;
            sink = tiny * tiny;
            sink = one / 3;
            const screen::Real r = std::ldexp(1.0L, -140);
            std::_Exit(r == 0.0L ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RunErrorDeathTest, TrapsOffSilencesLibraryCallsAndRestoresTraps) {
    EXPECT_EXIT(
        {
            screen::InstallFaultHandlers();
            {
                screen::TrapsOff quiet;
                sink = one / zero;
                char text[64];
                std::snprintf(text, sizeof text, "%Lf", static_cast<long double>(huge));
            }
            sink = one / zero;  // traps again
            std::_Exit(0);
        },
        testing::ExitedWithCode(200), "");
}

TEST(RunErrorDeathTest, RunErrorExitsWithTheCode) {
    EXPECT_EXIT(screen::RunError(106), testing::ExitedWithCode(106), "");
    EXPECT_EXIT(screen::ExitProgram(2), testing::ExitedWithCode(2), "");
}

}  // namespace
