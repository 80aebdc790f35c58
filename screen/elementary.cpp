// Ln, Exp and Cos of extended values, correctly rounded for every argument.
// Conventions: each function is evaluated in unsigned fixed point, Fixed<N>,
// with N 64-bit limbs of which the top one is the integer part, so F = 64(N-1)
// fraction bits; an "ulp" below is 2^-F. Every step truncates, and each
// evaluation carries a proven bound on its error in ulps. The result is
// rounded from both ends of that error interval: when the two agree the
// rounding is the correct one; when not, the function is evaluated again with
// twice as many limbs (Ziv's strategy): 3, 6, then 12 limbs.
#include "elementary.h"

#include <array>
#include <cstdint>

#include "elementary_constants.h"

namespace screen {
namespace {

using std::uint64_t;
using U128 = unsigned __int128;
namespace constants = elementary_constants;

// ----- fixed-point arithmetic --------------------------------------------

template <int N>
struct Fixed {
    static constexpr int kFractionBits = 64 * (N - 1);
    std::array<uint64_t, N> w{};  // least significant limb first
};

template <int N>
constexpr Fixed<N> One() {
    Fixed<N> one;
    one.w[N - 1] = 1;
    return one;
}

template <int N>
constexpr bool IsZero(const Fixed<N>& a) {
    for (uint64_t limb : a.w) {
        if (limb != 0) return false;
    }
    return true;
}

template <int N>
constexpr bool Less(const Fixed<N>& a, const Fixed<N>& b) {
    for (int i = N - 1; i >= 0; --i) {
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    }
    return false;
}

template <int N>
constexpr Fixed<N> Add(Fixed<N> a, const Fixed<N>& b) {
    U128 carry = 0;
    for (int i = 0; i < N; ++i) {
        carry += U128(a.w[i]) + b.w[i];
        a.w[i] = uint64_t(carry);
        carry >>= 64;
    }
    return a;
}

// a - b for a >= b.
template <int N>
constexpr Fixed<N> Sub(Fixed<N> a, const Fixed<N>& b) {
    uint64_t borrow = 0;
    for (int i = 0; i < N; ++i) {
        U128 d = U128(a.w[i]) - b.w[i] - borrow;
        a.w[i] = uint64_t(d);
        borrow = uint64_t(d >> 64) != 0;
    }
    return a;
}

// Limbs first .. first+count-1 of the product of the M-limb integers a and
// b, column by column (the column sum is acc + high 2^128).
template <int M>
constexpr void ProductLimbs(const uint64_t* a, const uint64_t* b, int first, int count, uint64_t* out) {
    U128 acc = 0;
    for (int k = 0; k < first + count; ++k) {
        uint64_t high = 0;
        for (int i = k < M ? 0 : k - M + 1; i <= k && i < M; ++i) {
            U128 t = U128(a[i]) * b[k - i];
            acc += t;
            high += acc < t;
        }
        if (k >= first) out[k - first] = uint64_t(acc);
        acc = (acc >> 64) | (U128(high) << 64);
    }
}

// a * b truncated to F fraction bits (error below 1 ulp); the product must
// stay below 2^64.
template <int N>
constexpr Fixed<N> Mul(const Fixed<N>& a, const Fixed<N>& b) {
    Fixed<N> r;
    ProductLimbs<N>(a.w.data(), b.w.data(), N - 1, N, r.w.data());
    return r;
}

// a * k, exact; the product must stay below 2^64.
template <int N>
constexpr Fixed<N> MulSmall(Fixed<N> a, uint64_t k) {
    U128 carry = 0;
    for (int i = 0; i < N; ++i) {
        carry += U128(a.w[i]) * k;
        a.w[i] = uint64_t(carry);
        carry >>= 64;
    }
    return a;
}

// u * p for u < 1 likewise, multiplying fraction limbs only: u * frac(p) from
// the fraction limbs, plus u * int(p) exactly.
template <int N>
constexpr Fixed<N> MulByFraction(const Fixed<N>& u, const Fixed<N>& p) {
    Fixed<N> r;
    ProductLimbs<N - 1>(u.w.data(), p.w.data(), N - 1, N - 1, r.w.data());
    if (p.w[N - 1] != 0) r = Add(r, MulSmall(u, p.w[N - 1]));
    return r;
}

// a / d rounded down.
template <int N>
constexpr Fixed<N> DivSmall(Fixed<N> a, uint64_t d) {
    U128 rest = 0;
    for (int i = N - 1; i >= 0; --i) {
        U128 n = (rest << 64) | a.w[i];
        a.w[i] = uint64_t(n / d);
        rest = n % d;
    }
    return a;
}

// 64 bits of a little-endian limb string starting at bit pos (bit 0 is the
// least significant); bits outside the string read as 0.
constexpr uint64_t BitsAt(const uint64_t* limbs, int count, long pos) {
    auto limb = [&](long i) { return i >= 0 && i < count ? limbs[i] : uint64_t(0); };
    long index = pos >= 0 ? pos / 64 : -((-pos + 63) / 64);
    int offset = int(pos - index * 64);
    if (offset == 0) return limb(index);
    return (limb(index) >> offset) | (limb(index + 1) << (64 - offset));
}

// Whether any bit below pos is set.
constexpr bool AnyBitBelow(const uint64_t* limbs, int count, long pos) {
    for (long i = 0; i < count && i * 64 < pos; ++i) {
        uint64_t limb = limbs[i];
        if (pos - i * 64 < 64) limb &= (uint64_t(1) << (pos - i * 64)) - 1;
        if (limb != 0) return true;
    }
    return false;
}

// Index of the highest set bit, -1 for none.
constexpr long TopBit(const uint64_t* limbs, int count) {
    for (int i = count - 1; i >= 0; --i) {
        if (limbs[i] != 0) return 64L * i + 63 - __builtin_clzll(limbs[i]);
    }
    return -1;
}

// X * 2^E truncated to F fraction bits; it must stay below 2^64.
template <int N>
Fixed<N> FromScaled(uint64_t X, int E) {
    Fixed<N> r;
    for (int i = 0; i < N; ++i) r.w[i] = BitsAt(&X, 1, 64L * i - (E + Fixed<N>::kFractionBits));
    return r;
}

// integerPart + the fraction given by most-significant-first limbs, truncated.
template <int N>
constexpr Fixed<N> FromConstant(uint64_t integerPart, const uint64_t* fraction) {
    Fixed<N> r;
    r.w[N - 1] = integerPart;
    for (int i = 0; i < N - 1; ++i) r.w[N - 2 - i] = fraction[i];
    return r;
}

// k ln 2 for k < 2^15, within 1.01 ulp: ln 2 with a limb more, times k exact,
// then truncated to N limbs.
template <int N>
Fixed<N> TimesLn2(uint64_t k) {
    Fixed<N + 1> wide = MulSmall(FromConstant<N + 1>(0, constants::kLn2Fraction), k);
    Fixed<N> r;
    for (int i = 0; i < N; ++i) r.w[i] = wide.w[i + 1];
    return r;
}

// ----- series coefficients, made at compile time --------------------------

// Taylor coefficients c0 = 1, c(n) = c(n-1) / divisor(n): 1/n! (exp),
// 1/(2n)! (cos) and 1/(2n+1)! (sin); each is floor(2^F / product), since
// repeated floor division is exact floor division, so below 1 ulp off. The
// table ends before the first coefficient that is 0; as the argument u < 1
// and each ratio is at most 1/2, the terms left out sum to below 2 ulp.
enum class Taylor { exp, cos, sin };

constexpr uint64_t Divisor(Taylor series, uint64_t n) {
    switch (series) {
    case Taylor::exp: return n;
    case Taylor::cos: return (2 * n - 1) * (2 * n);
    case Taylor::sin: return (2 * n) * (2 * n + 1);
    }
    return 1;
}

template <int N, Taylor S>
constexpr int TermCount() {
    Fixed<N> c = One<N>();
    int n = 0;
    while (!IsZero(c)) {
        ++n;
        c = DivSmall(c, Divisor(S, uint64_t(n)));
    }
    return n;
}

template <int N, Taylor S>
constexpr std::array<Fixed<N>, TermCount<N, S>()> TaylorCoefficients() {
    std::array<Fixed<N>, TermCount<N, S>()> c{};
    c[0] = One<N>();
    for (std::size_t n = 1; n < c.size(); ++n) c[n] = DivSmall(c[n - 1], Divisor(S, n));
    return c;
}

template <int N, Taylor S>
inline constexpr auto kTaylor = TaylorCoefficients<N, S>();

// 1/(2n+1), n = 0..K-1, for atanh's series in u = s^2 < 2^-5: with
// 5K >= F + 1 the terms left out sum to below 1 ulp.
template <int N>
constexpr std::array<Fixed<N>, Fixed<N>::kFractionBits / 5 + 1> OddReciprocals() {
    std::array<Fixed<N>, Fixed<N>::kFractionBits / 5 + 1> c{};
    for (std::size_t n = 0; n < c.size(); ++n) c[n] = DivSmall(One<N>(), 2 * n + 1);
    return c;
}

template <int N>
inline constexpr auto kOddReciprocals = OddReciprocals<N>();

// sum c(n) u^n for u < 1 by Horner's rule, all terms added.
template <int N, std::size_t K>
Fixed<N> HornerSum(const std::array<Fixed<N>, K>& c, const Fixed<N>& u) {
    Fixed<N> p = c[K - 1];
    for (std::size_t n = K - 1; n-- > 0;) p = Add(c[n], MulByFraction(u, p));
    return p;
}

// sum c(n) (-u)^n by Horner's rule; no step goes below 0 as u < 1 and each
// coefficient is at most half the one before.
template <int N, std::size_t K>
Fixed<N> HornerAlternating(const std::array<Fixed<N>, K>& c, const Fixed<N>& u) {
    Fixed<N> p = c[K - 1];
    for (std::size_t n = K - 1; n-- > 0;) p = Sub(c[n], MulByFraction(u, p));
    return p;
}

// ----- rounding to the extended format ------------------------------------

struct Rounded {
    ExtendedFields value;
    bool overflow = false;
    bool operator==(const Rounded&) const = default;
};

// The extended value nearest to v * 2^scale (v read as an integer), ties to
// even, subnormal below 2^-16382; overflow beyond the largest finite value.
template <int N>
Rounded RoundToExtended(const Fixed<N>& v, long scale, bool negative) {
    constexpr long kLowestBit = 1 - kExtendedBias - 63;  // weight of a subnormal's last bit
    Rounded r;
    long top = TopBit(v.w.data(), N);
    if (top < 0) return r;
    long exponent = top + scale + kExtendedBias;  // biased, if v is kept normal
    long dropped = exponent >= 1 ? top - 63 : kLowestBit - scale;
    uint64_t kept = BitsAt(v.w.data(), N, dropped);
    bool half = dropped >= 1 && ((BitsAt(v.w.data(), N, dropped - 1) & 1) != 0);
    bool sticky = AnyBitBelow(v.w.data(), N, dropped - 1);
    if (half && (sticky || (kept & 1) != 0)) {
        ++kept;
        if (kept == 0) {  // carried out of 64 bits: the next binade
            kept = uint64_t(1) << 63;
            ++exponent;
        }
    }
    if (exponent < 1) exponent = (kept >> 63) != 0 ? 1 : 0;  // subnormal, or rounded up to normal
    if (exponent > kExtendedMaxExponent) {
        r.overflow = true;
        return r;
    }
    r.value = {negative && kept != 0, std::uint16_t(exponent), kept};
    if (kept == 0) r.value.exponent = 0;
    return r;
}

// Rounds v * 2^scale if the whole interval v +- error rounds alike; with
// lastTry the centre's rounding is taken anyway.
template <int N>
bool Settle(const Fixed<N>& v, uint64_t error, long scale, bool negative, bool lastTry,
            ElementaryResult& out) {
    Fixed<N> e;
    e.w[0] = error;
    Rounded result = RoundToExtended(v, scale, negative);
    if (!lastTry) {
        if (Less(v, e)) return false;
        if (!(RoundToExtended(Sub(v, e), scale, negative) == result)) return false;
        if (!(RoundToExtended(Add(v, e), scale, negative) == result)) return false;
    }
    out.value = result.value;
    if (result.overflow) {
        out.value = {};
        out.fault = ArithmeticFault::overflow;
    }
    return true;
}

// The argument as X * 2^E with X its significand.
int ScaleOf(const ExtendedFields& x) {
    return (x.exponent == 0 ? 1 : int(x.exponent)) - kExtendedBias - 63;
}

constexpr ExtendedFields kOne{false, kExtendedBias, uint64_t(1) << 63};

// ----- ln -----------------------------------------------------------------

// ln x = e ln 2 + ln m, m = x / 2^e in [sqrt(1/2), sqrt(2)), and
// ln m = 2 atanh s = 2 s (1 + u/3 + u^2/5 + ...), s = (m-1)/(m+1), u = s^2.
// Errors in ulps: s 1 (a truncated quotient), u 1.35, the series 4.5, 2 s times
// it 5.6, e ln 2 1.01: within 7, bounded by 16.
template <int N>
bool LnAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    uint64_t M = x.significand;
    int shift = __builtin_clzll(M);
    M <<= shift;
    long e = long(ScaleOf(x)) + 63 - shift;  // x = M / 2^63 * 2^e
    constexpr uint64_t kSqrt2 = 0xb504f333f9de6484;  // floor(sqrt(2) * 2^63)
    bool below = M >= kSqrt2;  // then m = M / 2^64, below 1
    U128 numerator, denominator;
    if (below) {
        ++e;
        numerator = (U128(1) << 64) - M;
        denominator = (U128(1) << 64) + M;
    } else {
        numerator = M - (uint64_t(1) << 63);
        denominator = U128(M) + (uint64_t(1) << 63);
    }
    // s = numerator / denominator by long division, 32 bits at a time (the
    // remainder stays below 2^65).
    Fixed<N> s;
    U128 rest = numerator;
    for (int chunk = 2 * (N - 1) - 1; chunk >= 0; --chunk) {
        rest <<= 32;
        uint64_t digit = uint64_t(rest / denominator);
        rest %= denominator;
        s.w[chunk / 2] |= digit << (32 * (chunk % 2));
    }
    Fixed<N> lnM = MulSmall(Mul(s, HornerSum(kOddReciprocals<N>, Mul(s, s))), 2);
    bool negative = below;
    Fixed<N> v = lnM;
    if (e != 0) {
        Fixed<N> eLn2 = TimesLn2<N>(uint64_t(e < 0 ? -e : e));
        v = (e < 0) == below ? Add(eLn2, lnM) : Sub(eLn2, lnM);
        negative = e < 0;
    }
    return Settle(v, 16, -Fixed<N>::kFractionBits, negative, lastTry, out);
}

// ----- exp ----------------------------------------------------------------

// e^x = 2^k e^r with k = floor(x / ln 2), r = x - k ln 2 in [0, ln 2), and
// e^r by its Taylor series. Errors in ulps: x 1 (truncated), k ln 2 1.01, r 3,
// the series below 23: bounded by 64.
template <int N>
bool ExpAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    constexpr int F = Fixed<N>::kFractionBits;
    Fixed<N> a = FromScaled<N>(x.significand, ScaleOf(x));  // |x| < 2^14
    // k estimated from |x| in 14.16 fixed point times 1/ln 2 (1.64 fixed),
    // then corrected against the computed k ln 2.
    uint64_t a30 = (a.w[N - 1] << 16) | (a.w[N - 2] >> 48);
    long k = long((U128(a30) * (U128(1) << 64 | 0x71547652b82fe177u)) >> 80);
    Fixed<N> r;
    if (!x.negative) {
        while (k > 0 && Less(a, TimesLn2<N>(uint64_t(k)))) --k;
        while (!Less(a, TimesLn2<N>(uint64_t(k + 1)))) ++k;
        r = Sub(a, TimesLn2<N>(uint64_t(k)));
    } else {  // x = -a = -k ln 2 + r, k = ceil(a / ln 2)
        ++k;
        while (Less(TimesLn2<N>(uint64_t(k)), a)) ++k;
        while (k > 1 && !Less(TimesLn2<N>(uint64_t(k - 1)), a)) --k;
        r = Sub(TimesLn2<N>(uint64_t(k)), a);
        k = -k;
    }
    Fixed<N> v = HornerSum(kTaylor<N, Taylor::exp>, r);
    return Settle(v, 64, k - F, false, lastTry, out);
}

// ----- cos ----------------------------------------------------------------

// Limb capacity of the reduction window and the bits of 2/pi it may use.
constexpr int kMaxWindow = 64;
constexpr long kTwoOverPiBitCount = 64L * sizeof(constants::kTwoOverPiBits) / 8;

// Bits i .. i+63 of 2/pi (bit i weighs 2^-i; bits before the point are 0).
uint64_t TwoOverPiBits(long i) {
    long index = i - 1;
    long limb = index >= 0 ? index / 64 : -((-index + 63) / 64);
    int offset = int(index - limb * 64);
    auto at = [](long j) {
        return j >= 0 && j < long(sizeof(constants::kTwoOverPiBits) / 8) ? constants::kTwoOverPiBits[j]
                                                                         : uint64_t(0);
    };
    if (offset == 0) return at(limb);
    return (at(limb) << offset) | (at(limb + 1) >> (64 - offset));
}

// x (2/pi) = q + t with q an integer (only q mod 4 is kept) and |t| <= 1/2;
// |t| = m 2^-z with m in [1/2, 1) when the reduction has found its leading bit.
template <int N>
struct Reduced {
    unsigned quadrant = 0;   // q mod 4
    bool negative = false;   // t < 0
    long z = 0;
    Fixed<N> m;
    bool precise = true;     // m within 2 ulp
};

// Payne-Hanek reduction of x = X 2^E: the bits of 2/pi of weight above 2^(1-E)
// only add multiples of 4 to x (2/pi); the window of L limbs after them gives
// x (2/pi) - (those) as P 2^(2-64L) with P = X * window, too small by less than
// 2^(66-64L). So t is known within 2^(66-64L), and m = |t| 2^z within 1 ulp
// plus its truncation once 64L >= F + z + 66; L grows until it is.
template <int N>
Reduced<N> ReduceQuarterTurns(uint64_t X, long E) {
    constexpr long F = Fixed<N>::kFractionBits;
    auto windowFor = [](long z) { return (F + z + 66 + 63) / 64; };
    Reduced<N> out;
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
        if (fold) {  // t - 1 instead of t: |t| = 2^B - P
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
        for (int i = 0; i < N - 1; ++i) out.m.w[i] = BitsAt(P.data(), int(L), B - z - F + 64L * i);
        if (top < 0) out.precise = false;
        return out;
    }
}

// cos(q pi/2 + r) with r = t pi/2: +-cos r for even q, +-sin r for odd q;
// cos r = 1 - u/2! + u^2/4! ..., sin r = r (1 - u/3! + ...), u = r^2.
// Errors in ulps: m 2, r's significand m pi/2 6, u 12, the cosine series 23,
// r times the sine series 27: bounded by 64 (sin r at the scale of r).
template <int N>
bool CosAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    constexpr long F = Fixed<N>::kFractionBits;
    Reduced<N> t = ReduceQuarterTurns<N>(x.significand, ScaleOf(x));
    if (!t.precise && !lastTry) return false;
    Fixed<N> rm = Mul(t.m, FromConstant<N>(1, constants::kHalfPiFraction));  // r = rm 2^-z
    Fixed<N> u = Mul(rm, rm);
    Fixed<N> uShifted;
    for (int i = 0; i < N; ++i) uShifted.w[i] = BitsAt(u.w.data(), N, 64L * i + 2 * t.z);
    if (t.quadrant % 2 == 0) {
        Fixed<N> c = HornerAlternating(kTaylor<N, Taylor::cos>, uShifted);
        return Settle(c, 64, -F, t.quadrant == 2, lastTry, out);
    }
    Fixed<N> s = Mul(rm, HornerAlternating(kTaylor<N, Taylor::sin>, uShifted));
    return Settle(s, 64, -F - t.z, (t.quadrant == 1) != t.negative, lastTry, out);
}

// ----- Ziv's loop ---------------------------------------------------------

template <template <int> class Attempt>
ElementaryResult Evaluate(ExtendedFields x) {
    ElementaryResult out;
    if (Attempt<3>::Run(x, false, out)) return out;
    if (Attempt<6>::Run(x, false, out)) return out;
    // 704 fraction bits: hundreds of bits beyond the closest any extended
    // value's result is known to come to a rounding boundary.
    Attempt<12>::Run(x, true, out);
    return out;
}

template <int N>
struct LnAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) { return LnAttempt<N>(x, lastTry, out); }
};
template <int N>
struct ExpAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) { return ExpAttempt<N>(x, lastTry, out); }
};
template <int N>
struct CosAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) { return CosAttempt<N>(x, lastTry, out); }
};

}  // namespace

ElementaryResult LnFields(ExtendedFields x) {
    if (x.significand == 0 || x.negative) return {{}, ArithmeticFault::invalidOperation};
    if (x == kOne) return {};
    return Evaluate<LnAt>(x);
}

ElementaryResult ExpFields(ExtendedFields x) {
    // |x| < 2^-66: e^x lies within 2^-65.9 of 1, closer than either neighbour's midpoint.
    if (x.exponent < kExtendedBias - 66) return {kOne};
    // |x| >= 2^14: e^x beyond the largest finite value, or below half the least subnormal.
    if (x.exponent >= kExtendedBias + 14) {
        if (x.negative) return {};
        return {{}, ArithmeticFault::overflow};
    }
    return Evaluate<ExpAt>(x);
}

ElementaryResult CosFields(ExtendedFields x) {
    // |x| < 2^-33: 1 - x^2/2 > 1 - 2^-67, above the midpoint below 1.
    if (x.exponent < kExtendedBias - 33) return {kOne};
    return Evaluate<CosAt>(x);
}

}  // namespace screen
