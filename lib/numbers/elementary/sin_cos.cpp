// cos x and sin x, correctly rounded, with the argument reduced exactly however
// large |x| is: |x| = q pi/2 + r by the bits of 2/pi (or, below 2^14,
// directly), then the cosine or the sine series of r. sin |x| is
// cos(|x| - pi/2): the same evaluation a quarter turn on.
#include <array>
#include <cstdint>

#include "numbers/elementary/elementary.h"
#include "numbers/elementary/elementary_constants.h"
#include "numbers/elementary/error_bounds.h"
#include "numbers/elementary/evaluation.h"
#include "numbers/elementary/fixed_point.h"
#include "numbers/elementary/series.h"
#include "numbers/uint128.h"

namespace numbers {
namespace elementary {
namespace {

// Limb capacity of the reduction window and the bits of 2/pi it may use.
constexpr int kMaxWindow = 64;
constexpr long kTwoOverPiBitCount = 64L * sizeof(constants::kTwoOverPiBits) / 8;

// Bits i .. i+63 of 2/pi (bit i weighs 2^-i; bits before the point are 0).
uint64_t TwoOverPiBits(long i) {
    long index = i - 1;
    long limb = index >> 6;  // rounded down
    int offset = int(index & 63);
    auto at = [](long j) {
        return j >= 0 && j < long(sizeof(constants::kTwoOverPiBits) / 8) ? constants::kTwoOverPiBits[j] : uint64_t(0);
    };
    if (offset == 0) return at(limb);
    return (at(limb) << offset) | (at(limb + 1) >> (64 - offset));
}

// |x| = q pi/2 + r with q an integer (only q mod 4 is kept), |r| <= pi/4
// + 2^-15 and |r| = rm 2^-z. ReduceQuarterTurns leaves rm = |t| 2^z, in
// quarter turns, for |x| (2/pi) = q + t instead.
template <int N>
struct Angle {
    unsigned quadrant = 0;  // q mod 4
    bool negative = false;  // r < 0
    long z = 0;
    Fixed<N> rm;
    bool precise = true;  // rm within its bound
};

// Payne-Hanek reduction of x = X 2^E: the bits of 2/pi of weight above 2^(1-E)
// only add multiples of 4 to x (2/pi); the window of L limbs after them gives
// x (2/pi) - (those) as P 2^(2-64L) with P = X * window, too small by less than
// 2^(66-64L). So t is known within 2^(66-64L), and |t| 2^z in [1/2, 1)
// within 1 ulp plus its truncation once 64L >= F + z + 66; L grows until it is.
template <int N>
Angle<N> ReduceQuarterTurns(uint64_t X, long E) {
    constexpr long F = Fixed<N>::kFractionBits;
    auto windowFor = [](long z) { return (F + z + 66 + 63) / 64; };
    Angle<N> out;
    const long first = E - 1;
    long L = windowFor(0);
    for (;;) {
        if (L > kMaxWindow || first + 64 * L - 1 > kTwoOverPiBitCount) {
            out.precise = false;
            L = L < kMaxWindow ? L : kMaxWindow;
        }
        std::array<uint64_t, kMaxWindow + 1> P;  // limbs 0 .. L are written below
        U128 sum = 0;
        for (long i = 0; i < L; ++i) {  // window limb i from the least significant
            sum += U128(X) * TwoOverPiBits(first + 64 * (L - 1 - i));
            P[i] = uint64_t(sum);
            sum >>= 64;
        }
        P[L] = uint64_t(sum);
        const long B = 64 * L - 2;  // fraction bits of P
        unsigned q = unsigned(BitsAt(P.data(), int(L + 1), B) & 3);
        P[L] = 0;
        P[L - 1] &= ~uint64_t(0) >> 2;
        bool fold = (BitsAt(P.data(), int(L), B - 1) & 1) != 0;
        if (fold) {              // t - 1 instead of t: |t| = 2^B - P
            uint64_t carry = 1;  // -P = ~P + 1
            for (long i = 0; i < L; ++i) {
                P[i] = ~P[i] + carry;
                carry = carry && P[i] == 0;
            }
            P[L - 1] &= ~uint64_t(0) >> 2;
            q = (q + 1) & 3;
        }
        long top = TopBit(P.data(), int(L));
        long z = top < 0 ? B : B - 1 - top;
        if (out.precise && windowFor(z) > L) {
            L = windowFor(z);
            continue;
        }
        out.quadrant = q;
        out.negative = fold;
        out.z = z;
        for (int i = 0; i < N - 1; ++i) out.rm.w[i] = BitsAt(P.data(), int(L), B - z - F + 64L * i);
        if (top < 0) out.precise = false;
        return out;
    }
}

// r = t pi/2 from the quarter turns of any x: its rm within 2 pi/2 + 1 + 1 ulp.
template <int N>
Angle<N> ReduceAnywhere(ExtendedFields x) {
    Angle<N> angle = ReduceQuarterTurns<N>(x.significand, ScaleOf(x));
    angle.rm = Mul(angle.rm, FromConstant<N>(1, constants::kHalfPiFraction));
    return angle;
}

// r = |x| - q pi/2 directly for 2^-33 <= |x| < 2^14 (|x| exact in N limbs), q
// the nearest integer to |x| 2/pi estimated from |x| in 14.16 fixed point
// times 2/pi (0.64 fixed), so r is within 2^-15 of [-pi/4, pi/4]; rm = |r|
// within 1.01 ulp (q pi/2), z = 0. Only its absolute error is bounded: near a
// multiple of pi/2, Ziv's retries gain the precision.
template <int N>
Angle<N> ReduceNearZero(ExtendedFields x) {
    Fixed<N> a = FromScaled<N>(x.significand, ScaleOf(x));
    uint64_t a30 = (a.w[N - 1] << 16) | (a.w[N - 2] >> 48);
    uint64_t q = uint64_t((U128(a30) * constants::kTwoOverPiBits[0] + (U128(1) << 79)) >> 80);
    Fixed<N> turns = Multiple<N>(1, constants::kHalfPiFraction, q);
    Angle<N> angle;
    angle.quadrant = unsigned(q & 3);
    angle.negative = Less(a, turns);
    angle.rm = angle.negative ? Sub(turns, a) : Sub(a, turns);
    return angle;
}

// cos(|x| - turns pi/2), negated when `negate`: with |x| = q pi/2 + r and
// p = q - turns, +-cos r for even p, +-sin r for odd p; cos r = 1 - u/2!
// + u^2/4! ..., sin r = r (1 - u/3! + ...), u = r^2; within kCosErrorBound.
// Before the last try, |x| < 2^14 is reduced near zero.
template <int N>
bool QuarterTurnAttempt(ExtendedFields x, unsigned turns, bool negate, bool lastTry, ElementaryResult& out) {
    constexpr long F = Fixed<N>::kFractionBits;
    Angle<N> r = !lastTry && x.exponent < kExtendedBias + 14 ? ReduceNearZero<N>(x) : ReduceAnywhere<N>(x);
    if (!r.precise && !lastTry) return false;
    const unsigned quadrant = (r.quadrant - turns) & 3;
    Fixed<N> u = Mul(r.rm, r.rm);
    if (r.z != 0) {
        Fixed<N> shifted;
        for (int i = 0; i < N; ++i) shifted.w[i] = BitsAt(u.w.data(), N, 64L * i + 2 * r.z);
        u = shifted;
    }
    if (quadrant % 2 == 0) {
        Fixed<N> c = Horner<kTaylor<N, Taylor::cos>, kTaylor<N, Taylor::cos>.size(), 0, Signs::alternating>(u);
        return Settle(c, kCosErrorBound, -F, (quadrant == 2) != negate, lastTry, out);
    }
    Fixed<N> s = Mul(r.rm, Horner<kTaylor<N, Taylor::sin>, kTaylor<N, Taylor::sin>.size(), 0, Signs::alternating>(u));
    return Settle(s, kCosErrorBound, -F - r.z, ((quadrant == 1) != r.negative) != negate, lastTry, out);
}

template <int N>
struct CosAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) {
        return QuarterTurnAttempt<N>(x, 0, false, lastTry, out);
    }
};

// sin x = sign(x) cos(|x| - pi/2).
template <int N>
struct SinAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) {
        return QuarterTurnAttempt<N>(x, 1, x.negative, lastTry, out);
    }
};

}  // namespace
}  // namespace elementary

ElementaryResult CosFields(ExtendedFields x) {
    if (x.exponent < kExtendedBias + elementary::kCosIsOneBelow) return {elementary::kOne};
    return elementary::Evaluate<elementary::CosAt>(x);
}

ElementaryResult SinFields(ExtendedFields x) {
    if (x.exponent < kExtendedBias + elementary::kSinIsXBelow) {
        // x itself, a subnormal with the integer bit set written as the
        // least normal it is.
        if (x.exponent == 0 && (x.significand >> 63) != 0) x.exponent = 1;
        return {x};
    }
    return elementary::Evaluate<elementary::SinAt>(x);
}

}  // namespace numbers
