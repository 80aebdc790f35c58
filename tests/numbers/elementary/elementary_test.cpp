// Ln, Exp, Cos, Sin and Sqrt of extended values against MPFR at 64-bit precision with the
// x87 exponent range: bit for bit and fault for fault, on exact cases, hard
// arguments and random ones. --elementary-samples=N sets the random arguments
// per function (default 30000).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "case_name.h"
#include "number_test_support.h"
#include "numbers/elementary/elementary.h"

namespace {

using numbers::ArithmeticFault;
using numbers::ElementaryResult;
using numbers::ExtendedFields;

using testing_support::kTop;
constexpr int kBias = 16383;

int RandomSamples() { return static_cast<int>(testing_support::CountFlag("elementary-samples", 30000)); }

enum class Function { ln, exp, cos, sin, sqrt };

const char* Name(Function f) {
    switch (f) {
        case Function::ln: return "Ln";
        case Function::exp: return "Exp";
        case Function::cos: return "Cos";
        case Function::sin: return "Sin";
        case Function::sqrt: return "Sqrt";
    }
    return "?";
}

ElementaryResult Ours(Function f, ExtendedFields x) {
    switch (f) {
        case Function::ln: return numbers::LnFields(x);
        case Function::exp: return numbers::ExpFields(x);
        case Function::cos: return numbers::CosFields(x);
        case Function::sin: return numbers::SinFields(x);
        case Function::sqrt: return numbers::SqrtFields(x);
    }
    return {};
}

// An MPFR number of 64 bits within the x87 exponent range: the least
// subnormal is 2^-16445 = 0.5 * 2^-16444, the largest value below 2^16384.
class Mpfr {
public:
    // The exponent range is global MPFR state, not a property of the number, so it holds for all
    // MPFR work while an object lives. The number itself starts as NaN.
    Mpfr() {
        mpfr_set_emin(-16444);
        mpfr_set_emax(16384);
        mpfr_init2(value_, 64);
    }
    ~Mpfr() {
        mpfr_clear(value_);
        // Opens the range to the widest rather than to what it was before. When two objects
        // overlap, the end of the first already lifts the limits for the other, so range-dependent
        // work must be finished by then.
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }
    mpfr_ptr get() { return value_; }

private:
    mpfr_t value_;
};

void SetFields(mpfr_ptr m, ExtendedFields x) {
    // Exponent 0 has the scale of exponent 1: 1 - 16383 - 63 = -16445, so a subnormal with
    // significand 1 is 2^-16445. The value fits 64 bits, so setting it is exact.
    const long scale = (x.exponent == 0 ? 1 : x.exponent) - kBias - 63;
    mpfr_set_ui_2exp(m, x.significand, scale, MPFR_RNDN);
    // Negating after the value is set also turns a zero into -0, which ln and exp are tested with.
    if (x.negative) mpfr_neg(m, m, MPFR_RNDN);
}

// Expects a finite number; Reference sorts out NaN and infinity first. A zero returns early with
// its sign, since it has no exponent to read.
ExtendedFields FieldsOf(mpfr_srcptr m) {
    ExtendedFields x;
    x.negative = mpfr_signbit(m) != 0;
    if (mpfr_zero_p(m)) return x;
    const long e = mpfr_get_exp(m);  // |m| = f 2^e, f in [1/2, 1)
    // MPFR puts the fraction in [1/2, 1), one exponent above the x87 convention: 1 is 0.5 * 2^1,
    // so e = 1 gives 16383.
    const long biased = e - 1 + kBias;
    mpfr_t t;
    mpfr_init2(t, 64);
    mpfr_abs(t, m, MPFR_RNDN);
    // A normal value is scaled so that its leading bit lands on bit 63: for 1, 0.5 * 2^64 = 2^63.
    // A subnormal is counted in units of 2^-16445 instead, which leaves the integer bit clear. It
    // must already be rounded to such units, or mpfr_get_ui would round it a second time.
    mpfr_mul_2si(t, t, biased >= 1 ? 64 - e : 16445, MPFR_RNDN);
    x.significand = mpfr_get_ui(t, MPFR_RNDN);
    x.exponent = std::uint16_t(biased >= 1 ? biased : 0);
    mpfr_clear(t);
    return x;
}

ElementaryResult Reference(Function f, ExtendedFields x) {
    Mpfr a, y;
    SetFields(a.get(), x);
    int ternary = 0;
    switch (f) {
        case Function::ln: ternary = mpfr_log(y.get(), a.get(), MPFR_RNDN); break;
        case Function::exp: ternary = mpfr_exp(y.get(), a.get(), MPFR_RNDN); break;
        case Function::cos: ternary = mpfr_cos(y.get(), a.get(), MPFR_RNDN); break;
        case Function::sin: ternary = mpfr_sin(y.get(), a.get(), MPFR_RNDN); break;
        case Function::sqrt: ternary = mpfr_sqrt(y.get(), a.get(), MPFR_RNDN); break;
    }
    mpfr_subnormalize(y.get(), ternary, MPFR_RNDN);
    if (mpfr_nan_p(y.get()) || (f == Function::ln && mpfr_inf_p(y.get())))
        return {{}, ArithmeticFault::invalidOperation};
    if (mpfr_inf_p(y.get())) return {{}, ArithmeticFault::overflow};
    return {FieldsOf(y.get()), ArithmeticFault::none};
}

// The extended value nearest to a value MPFR computes at 20000 bits, or with
// bits = 53 the nearest double.
template <class Compute>
ExtendedFields Nearest(Compute compute, int bits = 64) {
    mpfr_t wide;
    mpfr_init2(wide, 20000);
    // Has to run before narrow exists, while the exponent range is wide. The callers build
    // 2^16384, which is 0.5 * 2^16385 for MPFR and would become infinity under the x87 limit.
    compute(wide);
    Mpfr narrow;
    // The one inexact step of the conversion: at most 64 bits are left, so the copy into narrow is
    // exact for the normal values used here. With 53 bits the low 11 bits of the significand come
    // out zero.
    mpfr_prec_round(wide, bits, MPFR_RNDN);
    mpfr_set(narrow.get(), wide, MPFR_RNDN);
    mpfr_clear(wide);
    return FieldsOf(narrow.get());
}

// x moved by steps units of its last place (normal values, same sign).
ExtendedFields Step(ExtendedFields x, int steps) {
    // The 128 bits make a carry out of bit 63 visible. Negative steps wrap modulo 2^128 and so
    // subtract as intended.
    unsigned __int128 s = x.significand;
    s += steps;
    // Past the largest significand: all ones plus 1 is 2^64, which becomes kTop with the next
    // exponent.
    if (s >> 64) {
        s >>= 1;
        ++x.exponent;
    } else if (!(s >> 63)) {
        // Below a power of two the units are half as large, so the significand doubles and the new
        // low bit is filled with 1. One step down from 1 gives all ones with exponent kBias - 1,
        // the nearest value below 1.
        s = s << 1 | 1;
        --x.exponent;
    }
    x.significand = std::uint64_t(s);
    return x;
}

// k must stay within -16382 to 16383 for a normal value.
ExtendedFields PowerOf2(int k, bool negative = false) { return {negative, std::uint16_t(kBias + k), kTop}; }

std::string Show(ExtendedFields x) { return testing_support::FieldsText(x); }

const char* FaultName(ArithmeticFault f) {
    switch (f) {
        case ArithmeticFault::none: return "none";
        case ArithmeticFault::invalidOperation: return "invalid";
        case ArithmeticFault::divisionByZero: return "division by zero";
        case ArithmeticFault::overflow: return "overflow";
    }
    return "?";
}

// Compares every argument with MPFR; returns the number of mismatches and
// reports the first few.
int CountMismatches(Function f, const std::vector<ExtendedFields>& arguments) {
    int mismatches = 0;
    for (ExtendedFields x : arguments) {
        const ElementaryResult ours = Ours(f, x);
        const ElementaryResult expected = Reference(f, x);
        const bool same =
            ours.fault == expected.fault && (expected.fault != ArithmeticFault::none || ours.value == expected.value);
        if (!same && ++mismatches <= 5) {
            ADD_FAILURE() << Name(f) << "(" << Show(x) << ") = " << Show(ours.value) << " fault "
                          << FaultName(ours.fault) << ", correctly rounded " << Show(expected.value) << " fault "
                          << FaultName(expected.fault);
        }
    }
    return mismatches;
}

// ----- exact results and faults --------------------------------------------

struct ExactCase {
    const char* what;
    Function f;
    ExtendedFields x;
    // Ignored when fault is not none; such cases leave it empty.
    ExtendedFields value;
    ArithmeticFault fault;
};

class ElementaryExact : public testing::TestWithParam<ExactCase> {};

TEST_P(ElementaryExact, GivesTheValueOrFault) {
    const ExactCase& c = GetParam();
    const ElementaryResult r = Ours(c.f, c.x);
    EXPECT_EQ(r.fault, c.fault) << c.what;
    if (c.fault == ArithmeticFault::none) {
        // Compares the printed fields, so that a failure shows both values in readable form.
        EXPECT_EQ(Show(r.value), Show(c.value)) << c.what;
    }
}

constexpr ExtendedFields kOneFields{false, kBias, kTop};
constexpr ExtendedFields kZeroFields{};
constexpr ExtendedFields kMinusZeroFields{true, 0, 0};
constexpr ExtendedFields kLargestFields{false, 32766, ~std::uint64_t(0)};

INSTANTIATE_TEST_SUITE_P(
    Cases, ElementaryExact,
    testing::Values(
        ExactCase{"ln 1 is +0", Function::ln, kOneFields, kZeroFields, ArithmeticFault::none},
        ExactCase{"ln +0", Function::ln, kZeroFields, {}, ArithmeticFault::invalidOperation},
        ExactCase{"ln -0", Function::ln, kMinusZeroFields, {}, ArithmeticFault::invalidOperation},
        ExactCase{"ln -1", Function::ln, {true, kBias, kTop}, {}, ArithmeticFault::invalidOperation},
        ExactCase{"ln of a negative subnormal", Function::ln, {true, 0, 1}, {}, ArithmeticFault::invalidOperation},
        ExactCase{"exp +0", Function::exp, kZeroFields, kOneFields, ArithmeticFault::none},
        ExactCase{"exp -0", Function::exp, kMinusZeroFields, kOneFields, ArithmeticFault::none},
        ExactCase{"exp 11357", Function::exp, {false, kBias + 13, 0xb175000000000000}, {}, ArithmeticFault::overflow},
        ExactCase{"exp of the largest value", Function::exp, kLargestFields, {}, ArithmeticFault::overflow},
        ExactCase{"exp -11400 is +0",
                  Function::exp,
                  {true, kBias + 13, 0xb220000000000000},
                  kZeroFields,
                  ArithmeticFault::none},
        ExactCase{"exp of minus the largest is +0",
                  Function::exp,
                  {true, 32766, ~std::uint64_t(0)},
                  kZeroFields,
                  ArithmeticFault::none},
        ExactCase{"cos +0", Function::cos, kZeroFields, kOneFields, ArithmeticFault::none},
        ExactCase{"cos -0", Function::cos, kMinusZeroFields, kOneFields, ArithmeticFault::none},
        ExactCase{"cos of the least subnormal", Function::cos, {false, 0, 1}, kOneFields, ArithmeticFault::none},
        ExactCase{"sin +0", Function::sin, kZeroFields, kZeroFields, ArithmeticFault::none},
        ExactCase{"sin -0", Function::sin, kMinusZeroFields, kMinusZeroFields, ArithmeticFault::none},
        ExactCase{"sin of a negative subnormal", Function::sin, {true, 0, 5}, {true, 0, 5}, ArithmeticFault::none},
        ExactCase{"sqrt +0", Function::sqrt, kZeroFields, kZeroFields, ArithmeticFault::none},
        ExactCase{"sqrt -0", Function::sqrt, kMinusZeroFields, kMinusZeroFields, ArithmeticFault::none},
        ExactCase{"sqrt 4", Function::sqrt, {false, kBias + 2, kTop}, {false, kBias + 1, kTop}, ArithmeticFault::none},
        ExactCase{"sqrt of the subnormal 9 * 2^-16428",
                  Function::sqrt,
                  {false, 0, 9 << 17},
                  {false, kBias - 8213, 0xc000000000000000},
                  ArithmeticFault::none},
        ExactCase{"sqrt -1", Function::sqrt, {true, kBias, kTop}, {}, ArithmeticFault::invalidOperation},
        ExactCase{"sqrt of a negative subnormal", Function::sqrt, {true, 0, 1}, {}, ArithmeticFault::invalidOperation}),
    testing_support::NamedByWhat());

// ----- hard arguments --------------------------------------------------------

std::vector<ExtendedFields> LnHardArguments() {
    std::vector<ExtendedFields> xs;
    for (int k = 1; k <= 70; ++k) {  // 1 + 2^-k and 1 - 2^-k, and their neighbours
        for (int d = -2; d <= 2; ++d) {
            if (k <= 63) xs.push_back(Step({false, std::uint16_t(kBias), kTop | (kTop >> k)}, d));
            if (k <= 64) xs.push_back(Step({false, std::uint16_t(kBias - 1), 0 - (std::uint64_t(1) << (64 - k))}, d));
        }
    }
    for (int d = -100; d <= 100; ++d) xs.push_back(Step(kOneFields, d));
    for (int i = 0; i < 64; ++i) {  // subnormals of every length
        xs.push_back({false, 0, std::uint64_t(1) << i});
        xs.push_back({false, 0, (std::uint64_t(1) << i) | 1});
        if (i > 0) xs.push_back({false, 0, ~std::uint64_t(0) >> (64 - i)});
    }
    for (int d = 0; d < 5; ++d) {
        xs.push_back(Step(kLargestFields, -d));
        xs.push_back(Step({false, 1, kTop}, d));                            // least normals
        xs.push_back(Step(PowerOf2(1), d - 2));                             // around 2
        xs.push_back(Step({false, kBias, 0xb504f333f9de6484}, d - 2));      // around sqrt 2
        xs.push_back(Step({false, kBias - 1, 0xb504f333f9de6484}, d - 2));  // around sqrt 1/2
    }
    for (std::uint64_t j = 0; j < 64; ++j) {  // both ends of every 64th of [1, 2), above and below 1
        for (std::uint16_t exponent : {std::uint16_t(kBias), std::uint16_t(kBias - 1)}) {
            xs.push_back({false, exponent, kTop | (j << 57)});
            xs.push_back({false, exponent, kTop | (j << 57) | ((std::uint64_t(1) << 57) - 1)});
        }
    }
    return xs;
}

std::vector<ExtendedFields> ExpHardArguments() {
    std::vector<ExtendedFields> xs;
    // exp x is close to 1 + x here, and half a unit above 1 is 2^-64. exp(2^-64) exceeds that
    // midpoint by about 2^-129 and must round up, while slightly smaller arguments give 1. Below 1
    // the units are half as large, so the same happens near -2^-65.
    for (int k = 1; k <= 70; ++k) {  // +-2^-k and neighbours, around the tiny-argument shortcut too
        for (int d = -2; d <= 2; ++d) {
            xs.push_back(Step(PowerOf2(-k), d));
            xs.push_back(Step(PowerOf2(-k, true), d));
        }
    }
    // Around ln of the largest value (the overflow bound), of the least
    // normal, of the least subnormal and of half of it (the underflow to 0).
    for (long power : {16384L, -16382L, -16445L, -16446L}) {
        ExtendedFields bound = Nearest([power](mpfr_ptr m) {
            mpfr_set_si_2exp(m, 1, power, MPFR_RNDN);
            mpfr_log(m, m, MPFR_RNDN);
        });
        // At about 11356 the last place of x is 2^-50, so 150 steps stay very close to the bound
        // while covering both sides of it.
        for (int d = -150; d <= 150; ++d) xs.push_back(Step(bound, d));
    }
    for (int k = 1; k <= 40; ++k) {  // around multiples of ln 2: results near powers of 2
        for (int sign = 0; sign < 2; ++sign) {
            ExtendedFields x = Nearest([k, sign](mpfr_ptr m) {
                mpfr_const_log2(m, MPFR_RNDN);
                // The multiples reach 40 * 397 = 15880, so the results lie near 2^15880 and
                // 2^-15880 at most, still normal and without a fault.
                mpfr_mul_si(m, m, sign ? -k * 397 : k * 397, MPFR_RNDN);
            });
            for (int d = -2; d <= 2; ++d) xs.push_back(Step(x, d));
        }
    }
    for (int i = 0; i < 64; i += 7) xs.push_back({i % 2 == 1, 0, std::uint64_t(1) << i});  // subnormals
    return xs;
}

// Extended values M 2^E whose multiple of 2/pi lies within 2^-74 of an integer,
// found by a search with the continued fraction of 2^E 2/pi for every E.
struct NearQuarterTurn {
    std::uint64_t M;
    int E;
};
// The significands all have their top bit set, so CosHardArguments can use M as it stands and add
// 63 to E for the exponent. An even quarter turn brings the cosine near 1 or -1, an odd one near
// 0, where the reduction must supply many extra bits of 2/pi.
constexpr NearQuarterTurn kNearQuarterTurns[] = {
    {0xf28ab66522546ee1, 10531}, {0xea338cba57f34d10, 1443}, {0x907d1087672f7a65, 12587},
    {0xd636c643eb75d585, 8426},  {0x8ecde8de1fbd5b06, 8445}, {0xb204c34cddbdcf2c, 12574},
    {0xe1eadbb392d89120, 1775},  {0xec616db0e2e339b9, 7070}, {0xf28ab66522546ee1, 10532},
};

std::vector<ExtendedFields> CosHardArguments() {
    std::vector<ExtendedFields> xs;
    // The extended values and the doubles nearest to k pi/2, small k and k up
    // to 2^63.
    std::vector<std::uint64_t> ks;
    for (std::uint64_t k = 1; k <= 600; ++k) ks.push_back(k);
    for (int shift = 1; shift < 63; ++shift) ks.push_back(0x9e3779b97f4a7c15u >> shift);
    for (int shift = 0; shift < 62; ++shift) ks.push_back((std::uint64_t(1) << shift) + 1);
    for (std::uint64_t k : ks) {
        for (int bits : {64, 53}) {
            ExtendedFields x = Nearest(
                [k](mpfr_ptr m) {
                    mpfr_const_pi(m, MPFR_RNDN);
                    mpfr_mul_ui(m, m, k, MPFR_RNDN);
                    mpfr_div_2ui(m, m, 1, MPFR_RNDN);
                },
                bits);
            for (int d = -1; d <= 1; ++d) {
                xs.push_back(Step(x, d));
                xs.push_back(Step({true, x.exponent, x.significand}, d));
            }
        }
    }
    for (NearQuarterTurn c : kNearQuarterTurns) {
        for (int d = -1; d <= 1; ++d) xs.push_back(Step({false, std::uint16_t(c.E + 63 + kBias), c.M}, d));
    }
    // The double nearest to a multiple of pi/2: 6381956970095103 2^797.
    xs.push_back({false, std::uint16_t(797 - 11 + 63 + kBias), std::uint64_t(6381956970095103) << 11});
    // cos 3.9033656138792458814 lies 2^-26 of a last place from a rounding
    // midpoint, found by a search: the far terms of the series count.
    xs.push_back({false, std::uint16_t(kBias + 1), 0xf9d0be01fc4f0c7c});
    for (int k : {14, 60, 63, 64, 100, 1000, 10000, 16383}) {
        for (int d = -3; d <= 3; ++d) xs.push_back(Step(PowerOf2(k), d));
    }
    for (int d = 0; d < 5; ++d) xs.push_back(Step(kLargestFields, -d));
    for (int k = 20; k <= 40; ++k) {  // around the tiny-argument shortcut
        for (int d = -2; d <= 2; ++d) xs.push_back(Step(PowerOf2(-k), d));
    }
    for (int i = 0; i < 64; i += 9) xs.push_back({false, 0, std::uint64_t(1) << i});
    return xs;
}

// sqrt x next to a rounding midpoint: x nearest to (q + 1/2)^2 for
// significands q of every kind, in both binades of the scaling, and the
// squares q^2 themselves, exact, with their neighbours.
std::vector<ExtendedFields> SqrtHardArguments() {
    std::vector<ExtendedFields> xs;
    std::mt19937_64 random(0x5a1);
    std::vector<std::uint64_t> qs = {kTop, kTop + 1, ~std::uint64_t(0), ~std::uint64_t(0) - 1, 0xb504f333f9de6484};
    for (int i = 0; i < 40; ++i) qs.push_back(random() | kTop);
    for (std::uint64_t q : qs) {
        for (long scale : {-64L, -63L, -8000L, 8001L}) {
            for (double offset : {0.5, 0.0}) {
                ExtendedFields x = Nearest([q, scale, offset](mpfr_ptr m) {
                    mpfr_set_ui(m, q, MPFR_RNDN);
                    mpfr_add_d(m, m, offset, MPFR_RNDN);
                    mpfr_sqr(m, m, MPFR_RNDN);
                    mpfr_mul_2si(m, m, scale, MPFR_RNDN);
                });
                for (int d = -2; d <= 2; ++d) xs.push_back(Step(x, d));
            }
        }
    }
    for (int d = 0; d < 5; ++d) {
        xs.push_back(Step(kLargestFields, -d));
        xs.push_back(Step({false, 1, kTop}, d));  // least normals
        xs.push_back(Step(kOneFields, d));
        xs.push_back(Step(PowerOf2(1), d));
    }
    for (int i = 0; i < 64; ++i) {  // subnormals of every length, both parities of the scale
        xs.push_back({false, 0, std::uint64_t(1) << i});
        xs.push_back({false, 0, ~std::uint64_t(0) >> (64 - i - 1) >> 1 | (std::uint64_t(1) << i)});
    }
    return xs;
}

TEST(ElementaryHard, LnNearOneAndAtTheEndsOfTheRange) {
    EXPECT_EQ(CountMismatches(Function::ln, LnHardArguments()), 0);
}

TEST(ElementaryHard, ExpNearZeroAndTheOverflowAndUnderflowBounds) {
    EXPECT_EQ(CountMismatches(Function::exp, ExpHardArguments()), 0);
}

TEST(ElementaryHard, CosNearMultiplesOfHalfPiAndHuge) {
    EXPECT_EQ(CountMismatches(Function::cos, CosHardArguments()), 0);
}

// Where the cosine is hard, the sine is too: its zeros and extremes are the
// cosine's a quarter turn on.
TEST(ElementaryHard, SinNearMultiplesOfHalfPiAndHuge) {
    EXPECT_EQ(CountMismatches(Function::sin, CosHardArguments()), 0);
}

TEST(ElementaryHard, SqrtNearRoundingMidpointsAndSquares) {
    EXPECT_EQ(CountMismatches(Function::sqrt, SqrtHardArguments()), 0);
}

// ----- random arguments ------------------------------------------------------

ExtendedFields RandomIn(std::mt19937_64& random, int lowExponent, int highExponent, bool anySign) {
    ExtendedFields x;
    x.negative = anySign && (random() & 1);
    // Both exponent bounds are included. Drawing the exponent evenly gives small and large
    // magnitudes the same share, where an even draw of values would almost always give large ones.
    x.exponent = std::uint16_t(kBias + lowExponent + int(random() % unsigned(highExponent - lowExponent + 1)));
    x.significand = random() | kTop;
    return x;
}

std::vector<ExtendedFields> RandomArguments(Function f, int count) {
    std::mt19937_64 random(0x5eed + int(f));
    std::vector<ExtendedFields> xs;
    for (int i = 0; i < count; ++i) {
        const unsigned kind = i % 4;
        switch (f) {
            case Function::ln:
                if (kind == 0)
                    xs.push_back(RandomIn(random, -1, 0, false));  // [1/2, 2)
                else if (kind == 1)
                    xs.push_back(RandomIn(random, -16382, 16383, false));
                else if (kind == 2)
                    xs.push_back(RandomIn(random, -30, 30, false));
                else
                    xs.push_back({false, 0, random() >> (1 + random() % 63)});  // subnormal
                break;
            case Function::exp:
                if (kind == 0)
                    xs.push_back(RandomIn(random, -70, 13, true));
                else
                    xs.push_back(RandomIn(random, -4, 13, true));
                break;
            case Function::cos:
            case Function::sin:
                if (kind == 0)
                    xs.push_back(RandomIn(random, 64, 16383, true));
                else if (kind == 1)
                    xs.push_back(RandomIn(random, -35, 63, true));
                else
                    xs.push_back(RandomIn(random, -3, 10, true));  // the programs' range
                break;
            case Function::sqrt:
                if (kind == 0)
                    xs.push_back(RandomIn(random, -16382, 16383, false));
                else if (kind == 1)
                    xs.push_back({false, 0, random() >> (random() % 64)});  // subnormal
                else
                    xs.push_back(RandomIn(random, -140, 140, false));  // the Real range and its squares
                break;
        }
    }
    return xs;
}

class ElementaryRandom : public testing::TestWithParam<Function> {};

TEST_P(ElementaryRandom, CorrectlyRounded) {
    EXPECT_EQ(CountMismatches(GetParam(), RandomArguments(GetParam(), RandomSamples())), 0);
}

INSTANTIATE_TEST_SUITE_P(Functions, ElementaryRandom,
                         testing::Values(Function::ln, Function::exp, Function::cos, Function::sin, Function::sqrt),
                         [](const testing::TestParamInfo<Function>& info) { return std::string(Name(info.param)); });

}  // namespace
