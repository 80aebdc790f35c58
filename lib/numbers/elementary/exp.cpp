// e^x, correctly rounded: x = k ln 2 + r, e^r = e^(j/64) e^(i/4096) e^r''
// with r'' < 2^-12 by tables and e^r'' by its series; the first attempt takes
// a shorter series, good to about 2^-98.
#include <array>
#include <cstdint>

#include "numbers/elementary/elementary.h"
#include "numbers/elementary/elementary_constants.h"
#include "numbers/elementary/elementary_tables.h"
#include "numbers/elementary/error_bounds.h"
#include "numbers/elementary/evaluation.h"
#include "numbers/elementary/fixed_point.h"
#include "numbers/elementary/series.h"
#include "numbers/uint128.h"

namespace numbers {
namespace elementary {
namespace {

// e^x = 2^k e^r with k = floor(x / ln 2), r = x - k ln 2 in [0, ln 2), r
// within 4.01 ulps.
template <int N>
Fixed<N> ReduceForExp(ExtendedFields x, long& k) {
    Fixed<N> a = FromScaled<N>(x.significand, ScaleOf(x));  // |x| < 2^14
    // k estimated from |x| in 14.16 fixed point times 1/ln 2 (1.64 fixed),
    // then corrected against the computed k ln 2.
    uint64_t a30 = (a.w[N - 1] << 16) | (a.w[N - 2] >> 48);
    k = long((U128(a30) * (U128(1) << 64 | 0x71547652b82fe177u)) >> 80);
    // The estimate is floor(a / ln 2) or one less, so r drops ln 2 at most
    // twice.
    const Fixed<N> ln2 = FromConstant<N>(0, constants::kLn2Fraction);
    Fixed<N> r;
    if (!x.negative) {
        Fixed<N> t = TimesLn2<N>(uint64_t(k));
        while (k > 0 && Less(a, t)) t = TimesLn2<N>(uint64_t(--k));
        for (r = Sub(a, t); !Less(r, ln2); ++k) r = Sub(r, ln2);
    } else {  // x = -a = -k ln 2 + r
        Fixed<N> t = TimesLn2<N>(uint64_t(++k));
        while (Less(t, a)) t = TimesLn2<N>(uint64_t(++k));
        for (r = Sub(t, a); !Less(r, ln2); --k) r = Sub(r, ln2);
        k = -k;
    }
    return r;
}

// e^r = e^(j/64) e^(i/4096) e^r'' with j and i the leading 12 bits of r, so
// r'' < 2^-12, and e^r'' by its Taylor series; within kExpErrorBound.
template <int N>
bool ExpAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    constexpr int F = Fixed<N>::kFractionBits;
    long k;
    Fixed<N> r = ReduceForExp<N>(x, k);
    const uint64_t lead = r.w[N - 2];  // r < 1
    r.w[N - 2] = lead & ((uint64_t(1) << 52) - 1);
    Fixed<N> p = Horner<kTaylor<N, Taylor::exp>, TermsFor<N, Taylor::exp>(12), 12, Signs::plus>(r);
    Fixed<N> q = Mul(FromConstant<N>(1, tables::kExpSixtyFourths[lead >> 58]),
                     FromConstant<N>(1, tables::kExpFourThousandths[(lead >> 52) & 63]));
    return Settle(Mul(q, p), kExpErrorBound, k - F, false, lastTry, out);
}

// The coefficients floor(2^64 / n!) of e^r, for the word of the short
// series below.
constexpr std::array<uint64_t, 8> kExpWords = {
    0, 0, 0, ~uint64_t(0) / 6, ~uint64_t(0) / 24, ~uint64_t(0) / 120, ~uint64_t(0) / 720, ~uint64_t(0) / 5040};

// e^r - 1 = r + r (r p2), p2 = 1/2 + r p3, p3 = 1/3! + r/4! + ... + r^4/7! in
// one word (units 2^-64), for the fraction r (units 2^-128) below 2^-12:
// good to about 2^-98.
U128 ExpMinusOneQuickly(U128 r) {
    const uint64_t h = uint64_t(r >> 64);
    uint64_t p = kExpWords[7];
    for (int n = 6; n >= 3; --n) p = kExpWords[n] + MulHigh(h, p);
    const U128 p2 = (U128(1) << 127) + MulByWord(r, p);
    return r + MulHighRoughly(r, MulHighRoughly(r, p2));
}

// e^x reduced as ExpAttempt reduces it, e^r'' - 1 = s by ExpMinusOneQuickly and
// (1 + t1)(1 + t2)(1 + s) = 1 + q + s + q s, q = t1 + t2 + t1 t2, all below 3;
// within kExpQuickErrorBound.
bool ExpQuickly(ExtendedFields x, ElementaryResult& out) {
    long k;
    const Fixed<3> r = ReduceForExp<3>(x, k);
    const uint64_t lead = r.w[1];
    const U128 t1 = FractionOf(FromConstant<3>(0, tables::kExpSixtyFourths[lead >> 58]));
    const U128 t2 = FractionOf(FromConstant<3>(0, tables::kExpFourThousandths[(lead >> 52) & 63]));
    const U128 q = t1 + t2 + MulHighRoughly(t1, t2);  // below 1, as the product below 2 = e^(ln 2)
    const U128 s = ExpMinusOneQuickly(FractionOf(r) & ((U128(1) << 116) - 1));
    const Fixed<3> v = Add(Add(FromParts(1, q), FromParts(0, s)), FromParts(0, MulHighRoughly(q, s)));
    return SettleQuickly(v, kExpQuickErrorBound, k - 128, false, out);
}

template <int N>
struct ExpAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) {
        if constexpr (N == 3) return ExpQuickly(x, out);
        return ExpAttempt<N>(x, lastTry, out);
    }
};
}  // namespace
}  // namespace elementary

ElementaryResult ExpFields(ExtendedFields x) {
    if (x.exponent < kExtendedBias + elementary::kExpIsOneBelow) return {elementary::kOne};
    // Beyond the largest finite value, or below half the least subnormal.
    if (x.exponent >= kExtendedBias + elementary::kExpRangeLimit) {
        if (x.negative) return {};
        return {{}, ArithmeticFault::overflow};
    }
    return elementary::Evaluate<elementary::ExpAt>(x);
}

}  // namespace numbers
