// What the evaluations of the elementary functions share: the constant 1,
// multiples of ln 2, the rounding of a fixed-point result known within an
// error bound, and Ziv's loop of attempts.
// Conventions: an attempt evaluates its function in Fixed<N> to a result v
// within its error bound (error_bounds.h) and rounds v * 2^scale through
// Settle, which succeeds only when the whole interval v +- error rounds
// alike, so that its rounding is the correct one. When it does not, the
// function is evaluated again with twice as many limbs: 3, 6, then 12, whose
// rounding is taken anyway.
#pragma once

#include <cstdint>

#include "numbers/elementary/elementary.h"
#include "numbers/elementary/elementary_constants.h"
#include "numbers/elementary/fixed_point.h"
#include "numbers/round_pack.h"

namespace numbers::elementary {

inline constexpr ExtendedFields kOne{false, kExtendedBias, uint64_t(1) << 63};

// k ln 2 for k < 2^15, within 1.01 ulp.
template <int N>
Fixed<N> TimesLn2(uint64_t k) {
    return Multiple<N>(0, constants::kLn2Fraction, k);
}

// Whether v +- error rounds as v does, judged from its guard bits G alone,
// the last of weight 2^below in ulps, for a value kept normal: when G stays
// at least error + 2 of its units (error in them rounded up, and the bits
// below G) from 0, from the half 2^63 and from 2^64, every value in the
// interval has v's significand, so its top bit, and rounds the same way
// (docs/elementary-error-bounds.md, "Rounding from the interval"). False
// when it cannot tell, or when the error reaches 2^62 units or more.
constexpr bool FarFromRoundingBoundaries(uint64_t guard, long below, uint64_t error) {
    constexpr uint64_t kHalf = uint64_t(1) << 63;
    if (below < -62 || (below < 0 && (error >> (62 + below)) != 0)) return false;
    const uint64_t reach = (below >= 0 ? (below < 64 ? error >> below : 0) : error << -below) + 2;
    const uint64_t offset = guard & ~kHalf;  // G above the boundary below it
    return offset >= reach && offset <= kHalf - reach;
}

// The first attempt's common case of Settle below, straight-line: a normal
// result with v's guard bits far from the rounding boundaries. False when it
// does not apply.
[[gnu::always_inline]] inline bool SettleQuickly(const Fixed<3>& v, uint64_t error, long scale, bool negative,
                                                 ElementaryResult& out) {
    U128 bits;  // v from its top bit on: significand above, guard below (0 below v's last bit)
    long top;
    if (v.w[2] != 0) {
        const int shift = __builtin_clzll(v.w[2]);
        top = 191 - shift;
        bits = (U128(v.w[2]) << 64 | v.w[1]) << shift;
        if (shift != 0) bits |= v.w[0] >> (64 - shift);
    } else if (v.w[1] != 0) {
        const int shift = __builtin_clzll(v.w[1]);
        top = 127 - shift;
        bits = FractionOf(v) << shift;
    } else {
        return false;
    }
    const uint64_t guard = uint64_t(bits);
    const long exponent = top + scale + kExtendedBias;
    // A subnormal result is cut below the normal significand's last bit.
    if (exponent < 1 || !FarFromRoundingBoundaries(guard, top - 127, error)) return false;
    // With the guard bits that far from the half, the bits below them cannot
    // change the rounding: they are left out.
    out = RoundPack(negative, int(exponent), uint64_t(bits >> 64), guard);
    return true;
}

// Rounds v * 2^scale if the whole interval v +- error rounds alike; with
// lastTry the centre's rounding is taken anyway. Made for 3, 6 and 12 limbs,
// out of line: it is seldom needed.
template <int N>
bool SettleCarefully(const Fixed<N>& v, uint64_t error, long scale, bool negative, bool lastTry, ElementaryResult& out);
extern template bool SettleCarefully<3>(const Fixed<3>&, uint64_t, long, bool, bool, ElementaryResult&);
extern template bool SettleCarefully<6>(const Fixed<6>&, uint64_t, long, bool, bool, ElementaryResult&);
extern template bool SettleCarefully<12>(const Fixed<12>&, uint64_t, long, bool, bool, ElementaryResult&);

// Settles v as SettleCarefully does, trying the straight-line test first on
// three limbs; made inline, so that the test is made for the caller's error
// bound.
template <int N>
[[gnu::always_inline]] inline bool Settle(const Fixed<N>& v, uint64_t error, long scale, bool negative, bool lastTry,
                                          ElementaryResult& out) {
    if constexpr (N == 3) {
        if (!lastTry && SettleQuickly(v, error, scale, negative, out)) return true;
    }
    return SettleCarefully(v, error, scale, negative, lastTry, out);
}

// Ziv's loop over Attempt<N>::Run(x, lastTry, out), which returns whether it
// settled out.
template <template <int> class Attempt>
ElementaryResult Evaluate(ExtendedFields x) {
    ElementaryResult out;
    if (Attempt<3>::Run(x, false, out)) return out;
    if (Attempt<6>::Run(x, false, out)) return out;
    // 704 fraction bits: hundreds of bits beyond the closest any extended
    // value's result is known to come to a rounding boundary ("The last
    // attempt").
    Attempt<12>::Run(x, true, out);
    return out;
}

}  // namespace numbers::elementary
