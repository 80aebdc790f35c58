// ln x, correctly rounded: x = m 2^e, m reduced by two tables of reciprocals
// to 1 + y with y < 2^-11.97, ln(1 + y) by its series; the first attempt
// takes a shorter series, good to about 2^-98.
#include <array>
#include <cstdint>

#include "numbers/elementary/elementary.h"
#include "numbers/elementary/elementary_tables.h"
#include "numbers/elementary/error_bounds.h"
#include "numbers/elementary/evaluation.h"
#include "numbers/elementary/fixed_point.h"
#include "numbers/elementary/series.h"
#include "numbers/uint128.h"

namespace numbers {
namespace elementary {
namespace {

// The reciprocals of ln's reduction, rounded up so that m c_j d_i >= 1:
// c_j = ceil(2^16 / (64 + j)) / 2^10 for m in the 64th [1 + j/64, 1 + (j+1)/64)
// of [1, 2), leaving y1 = m c_j - 1 in [0, 0.0162); d_i = ceil(2^30 /
// (4096 + i)) / 2^18 for y1 in [i/4096, (i+1)/4096), leaving y = (1 + y1) d_i
// - 1 in [0, 2^-11.97). The tables hold -ln c_j and -ln d_i.
constexpr uint64_t FirstReciprocal(uint64_t j) { return ((uint64_t(1) << 16) + 63 + j) / (64 + j); }
constexpr uint64_t SecondReciprocal(uint64_t i) { return ((uint64_t(1) << 30) + 4095 + i) / (4096 + i); }

// Both as tables made at compile time: a load costs far less than a
// division.
template <std::size_t Count>
constexpr std::array<uint64_t, Count> TableOf(uint64_t (*reciprocal)(uint64_t)) {
    std::array<uint64_t, Count> table{};
    for (std::size_t k = 0; k < Count; ++k) table[k] = reciprocal(k);
    return table;
}
inline constexpr auto kFirstReciprocals = TableOf<64>(FirstReciprocal);
inline constexpr auto kSecondReciprocals = TableOf<tables::kLnSecondCount>(SecondReciprocal);

// 1/(n+1), n = 0..K-1, for ln(1 + y) = y (1 - y/2 + y^2/3 - ...) with
// y < 2^-11: with 11K >= F + 1 the terms left out (falling, of alternating
// sign) sum to below 1/2 ulp.
template <int N>
constexpr std::array<Fixed<N>, Fixed<N>::kFractionBits / 11 + 1> LogReciprocals() {
    std::array<Fixed<N>, Fixed<N>::kFractionBits / 11 + 1> c{};
    for (std::size_t n = 0; n < c.size(); ++n) c[n] = DivSmall(One<N>(), n + 1);
    return c;
}

template <int N>
inline constexpr auto kLogReciprocals = LogReciprocals<N>();

// x = m 2^e with m in [1, 2), and the reduction of m: y = m c_j d_i - 1
// exact (64 + 11 + 19 bits), as y 2^91.
struct LnReduction {
    long e;
    uint64_t j, i;
    U128 y;
};

LnReduction ReduceForLn(ExtendedFields x) {
    uint64_t M = x.significand;
    int shift = __builtin_clzll(M);
    M <<= shift;
    LnReduction r;
    r.e = long(ScaleOf(x)) + 63 - shift;  // x = M / 2^63 * 2^e
    r.j = (M >> 57) & 63;
    U128 P = U128(M) * kFirstReciprocals[r.j];  // m c_j = P / 2^73
    r.i = uint64_t((P - (U128(1) << 73)) >> 61);
    U128 Q = P * kSecondReciprocals[r.i];  // m c_j d_i = Q / 2^91
    r.y = Q - (U128(1) << 91);
    return r;
}

// ln x = e ln 2 - ln c_j - ln d_i + ln(1 + y).
template <int N>
Fixed<N> LnFromReduction(const LnReduction& r, const Fixed<N>& lnYPlusOne) {
    Fixed<N> lnM =
        Add(Add(FromConstant<N>(0, tables::kLnFirst[r.j]), FromConstant<N>(0, tables::kLnSecond[r.i])), lnYPlusOne);
    if (r.e > 0) return Add(TimesLn2<N>(uint64_t(r.e)), lnM);
    if (r.e < 0) return Sub(TimesLn2<N>(uint64_t(-r.e)), lnM);  // ln m < ln 2
    return lnM;
}

// ln x with ln(1 + y) by the series above; within kLnErrorBound.
template <int N>
bool LnAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    const LnReduction r = ReduceForLn(x);
    Fixed<N> y = FromScaled<N>(r.y, -91);
    constexpr int K = kLogReciprocals<N>.size();
    Fixed<N> v = LnFromReduction(r, Mul(y, Horner<kLogReciprocals<N>, K, 11, Signs::alternating>(y)));
    return Settle(v, kLnErrorBound, -Fixed<N>::kFractionBits, r.e < 0, lastTry, out);
}

// The coefficients floor(2^64 / (n+1)) of ln(1 + y), for the word of the
// short series below.
constexpr std::array<uint64_t, 8> kLnWords = {
    0, 0, ~uint64_t(0) / 3, uint64_t(1) << 62, ~uint64_t(0) / 5, ~uint64_t(0) / 6, ~uint64_t(0) / 7, uint64_t(1) << 61};

// ln(1 + y) = y - y (y p1), p1 = 1/2 - y p2, p2 = 1/3 - y/4 + ... - y^5/8 in
// one word (units 2^-64), for the fraction y (units 2^-128) below 2^-11.97:
// good to about 2^-98.
U128 LnOfOnePlusQuickly(U128 y) {
    const uint64_t h = uint64_t(y >> 64);
    uint64_t p = kLnWords[7];
    for (int n = 6; n >= 2; --n) p = kLnWords[n] - MulHigh(h, p);
    const U128 p1 = (U128(1) << 127) - MulByWord(y, p);
    return y - MulHighRoughly(y, MulHighRoughly(y, p1));
}

// ln x reduced as LnAttempt reduces it, ln(1 + y) as above; within
// kLnQuickErrorBound. Only the straight-line rounding is tried.
bool LnQuickly(ExtendedFields x, ElementaryResult& out) {
    const LnReduction r = ReduceForLn(x);
    const Fixed<3> v = LnFromReduction(r, FromParts(0, LnOfOnePlusQuickly(r.y << 37)));
    return SettleQuickly(v, kLnQuickErrorBound, -128, r.e < 0, out);
}

template <int N>
struct LnAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) {
        if constexpr (N == 3) return LnQuickly(x, out);
        return LnAttempt<N>(x, lastTry, out);
    }
};
}  // namespace
}  // namespace elementary

ElementaryResult LnFields(ExtendedFields x) {
    if (x.significand == 0 || x.negative) return {{}, ArithmeticFault::invalidOperation};
    if (x == elementary::kOne) return {};
    return elementary::Evaluate<elementary::LnAt>(x);
}

}  // namespace numbers
