// Ln, Exp and Cos of extended values, correctly rounded for every argument.
// Conventions: each function is evaluated in unsigned fixed point, Fixed<N>,
// with N 64-bit limbs of which the top one is the integer part, so F = 64(N-1)
// fraction bits; an "ulp" below is 2^-F. Every step truncates, and each
// evaluation carries a proven bound on its error in ulps. The result is
// rounded from both ends of that error interval: when the two agree the
// rounding is the correct one; when not, the function is evaluated again with
// twice as many limbs (Ziv's strategy): 3, 6, then 12 limbs. Tables of
// elementary_tables.h shrink the arguments so that the series are short; the
// 3-limb first attempt has its own straight-line arithmetic, and for ln and
// exp a shorter series, good to about 2^-98 (LnQuickly, ExpQuickly).
#include "numbers/elementary/elementary.h"

#include <array>
#include <cstdint>
#include <type_traits>

#include "numbers/elementary/elementary_constants.h"
#include "numbers/elementary/elementary_tables.h"
#include "numbers/round_pack.h"
#include "numbers/uint128.h"

namespace screen {
namespace {

using std::uint64_t;
namespace constants = elementary_constants;
namespace tables = elementary_tables;

// ----- fixed-point arithmetic --------------------------------------------

template <int N>
struct Fixed {
    static constexpr int kLimbs = N;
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

// Limb by limb with the carry (borrow) as 0 or 1.
template <int N>
constexpr Fixed<N> Add(Fixed<N> a, const Fixed<N>& b) {
    bool carry = false;
    for (int i = 0; i < N; ++i) {
        bool over = __builtin_add_overflow(a.w[i], b.w[i], &a.w[i]);
        carry = __builtin_add_overflow(a.w[i], uint64_t(carry), &a.w[i]) | over;
    }
    return a;
}

// a - b for a >= b.
template <int N>
constexpr Fixed<N> Sub(Fixed<N> a, const Fixed<N>& b) {
    bool borrow = false;
    for (int i = 0; i < N; ++i) {
        bool under = __builtin_sub_overflow(a.w[i], b.w[i], &a.w[i]);
        borrow = __builtin_sub_overflow(a.w[i], uint64_t(borrow), &a.w[i]) | under;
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

// The first attempt's three limbs, with the fraction limbs as one 128-bit
// word: the same operations, straight-line.
constexpr U128 FractionOf(const Fixed<3>& a) { return U128(a.w[1]) << 64 | a.w[0]; }

constexpr Fixed<3> FromParts(uint64_t integerPart, U128 fraction) {
    return {{uint64_t(fraction), uint64_t(fraction >> 64), integerPart}};
}

constexpr bool Less(const Fixed<3>& a, const Fixed<3>& b) {
    return a.w[2] != b.w[2] ? a.w[2] < b.w[2] : FractionOf(a) < FractionOf(b);
}

constexpr Fixed<3> Add(const Fixed<3>& a, const Fixed<3>& b) {
    U128 f = FractionOf(a) + FractionOf(b);
    return FromParts(a.w[2] + b.w[2] + (f < FractionOf(a)), f);
}

constexpr Fixed<3> Sub(const Fixed<3>& a, const Fixed<3>& b) {
    U128 f = FractionOf(a) - FractionOf(b);
    return FromParts(a.w[2] - b.w[2] - (f > FractionOf(a)), f);
}

// floor(a b / 2^128).
constexpr U128 MulHigh(U128 a, U128 b) {
    const uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64), b0 = uint64_t(b), b1 = uint64_t(b >> 64);
    const U128 low = (U128(a0) * b0) >> 64;
    const U128 cross1 = U128(a0) * b1 + low;  // below 2^128, as is the next
    const U128 cross2 = U128(a1) * b0 + uint64_t(cross1);
    return U128(a1) * b1 + (cross1 >> 64) + (cross2 >> 64);
}

// f k for a fraction f, exact.
constexpr Fixed<3> FractionTimes(U128 f, uint64_t k) {
    const U128 low = U128(uint64_t(f)) * k;
    const U128 high = U128(uint64_t(f >> 64)) * k + (low >> 64);
    return FromParts(uint64_t(high >> 64), high << 64 | uint64_t(low));
}

// (A + a)(B + b) = A B + A b + B a + a b with only a b truncated.
constexpr Fixed<3> Mul(const Fixed<3>& x, const Fixed<3>& y) {
    Fixed<3> r = FromParts(x.w[2] * y.w[2], MulHigh(FractionOf(x), FractionOf(y)));
    if (x.w[2] != 0) r = Add(r, FractionTimes(FractionOf(y), x.w[2]));
    if (y.w[2] != 0) r = Add(r, FractionTimes(FractionOf(x), y.w[2]));
    return r;
}

constexpr Fixed<3> MulByFraction(const Fixed<3>& u, const Fixed<3>& p) {
    Fixed<3> r = FromParts(0, MulHigh(FractionOf(u), FractionOf(p)));
    if (p.w[2] != 0) r = Add(r, MulSmall(u, p.w[2]));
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
    long index = pos >> 6;  // rounded down
    int offset = int(pos & 63);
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
constexpr Fixed<N> FromScaled(U128 X, int E) {
    Fixed<N> r;
    int pos = E + Fixed<N>::kFractionBits;  // of X's last bit
    if (pos < 0) {
        X = pos > -128 ? X >> -pos : 0;
        pos = 0;
    }
    const int limb = pos / 64, offset = pos % 64;
    const U128 low = X << offset;
    if (limb < N) r.w[limb] = uint64_t(low);
    if (limb + 1 < N) r.w[limb + 1] = uint64_t(low >> 64);
    if (limb + 2 < N && offset != 0) r.w[limb + 2] = uint64_t(X >> (128 - offset));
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

// k c for k < 2^15 and a constant c < 2 given as for FromConstant, within
// 1.01 ulp: c with a limb more, times k exact, then truncated to N limbs.
template <int N>
Fixed<N> Multiple(uint64_t integerPart, const uint64_t* fraction, uint64_t k) {
    Fixed<N + 1> wide = MulSmall(FromConstant<N + 1>(integerPart, fraction), k);
    Fixed<N> r;
    for (int i = 0; i < N; ++i) r.w[i] = wide.w[i + 1];
    return r;
}

// The same for three limbs, straight-line: the four-limb product's top three.
template <>
Fixed<3> Multiple<3>(uint64_t integerPart, const uint64_t* fraction, uint64_t k) {
    const U128 low = U128(fraction[2]) * k;
    const U128 middle = U128(fraction[1]) * k + uint64_t(low >> 64);
    const U128 high = U128(fraction[0]) * k + uint64_t(middle >> 64);
    return FromParts(integerPart * k + uint64_t(high >> 64), high << 64 | uint64_t(middle));
}

template <int N>
Fixed<N> TimesLn2(uint64_t k) {
    return Multiple<N>(0, constants::kLn2Fraction, k);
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

// The number of terms the series needs for an argument u < 2^-bits to leave
// out only terms below 1 ulp: the first n with floor(2^F c(n) 2^(-bits n))
// = 0. Each term left out is at most 2^-bits times the one before, so
// together they stay below 1.01 ulp.
template <int N, Taylor S>
constexpr int TermsFor(int bits) {
    Fixed<N> t = One<N>();
    int n = 0;
    while (!IsZero(t)) {
        ++n;
        t = DivSmall(DivSmall(t, Divisor(S, uint64_t(n))), uint64_t(1) << bits);
    }
    return n;
}

// u p for fractions u, p < 1, truncated: below 1 ulp off.
template <int N>
Fixed<N> FractionProduct(const Fixed<N>& u, const Fixed<N>& p) {
    Fixed<N> r;
    ProductLimbs<N - 1>(u.w.data(), p.w.data(), N - 1, N - 1, r.w.data());
    return r;
}

Fixed<3> FractionProduct(const Fixed<3>& u, const Fixed<3>& p) {
    return FromParts(0, MulHigh(FractionOf(u), FractionOf(p)));
}

enum class Signs { plus, alternating };

template <Signs S, int N>
Fixed<N> Combine(const Fixed<N>& c, const Fixed<N>& t) {
    return S == Signs::plus ? Add(c, t) : Sub(c, t);
}

// Where Horner's rule below moves the partial sums from n = H on into one
// 64-bit word scaled by 2^(64+s): the first H >= 2 with s + bits H >= F - 52,
// where c(H) < 2^-s (2^-s/2 for plus), or K for none.
struct Tail {
    int H;
    int s;
};

template <int N, std::size_t M>
constexpr Tail PlanTail(const std::array<Fixed<N>, M>& c, int K, int bits, bool plus) {
    constexpr int F = Fixed<N>::kFractionBits;
    for (int H = 2; H < K - 1; ++H) {
        int s = F - 1 - int(TopBit(c[H].w.data(), N)) - (plus ? 1 : 0);
        if (s + bits * H >= F - 52) return {H, s};
    }
    return {K, 0};
}

// The tail's coefficients c(n) 2^(64+s), truncated.
template <int N, std::size_t M>
constexpr std::array<uint64_t, M> TailWords(const std::array<Fixed<N>, M>& c, Tail tail) {
    std::array<uint64_t, M> words{};
    for (int n = tail.H; n < int(M); ++n) words[n] = BitsAt(c[n].w.data(), N, Fixed<N>::kFractionBits - 64 - tail.s);
    return words;
}

// sum c(n) u^n (plus) or sum c(n) (-u)^n (alternating), n < K, by Horner's
// rule, for u < 2^-bits and falling coefficients with c(2) <= 1/2, so every
// partial sum from n = 2 on is a fraction: alternating ones lie between 0 and
// their first coefficient; for plus, with bits >= 1 and each coefficient at
// most half the one before, they stay below twice their first coefficient.
// Each step adds at most 2 ulp (a coefficient and a truncated product) to u
// times the error so far. The partial sums from H on (PlanTail) are taken in
// one word of units 2^(F-64-s) ulp, each step adding at most 3 units, and
// taking the word back truncates by below 1 ulp; shrunk by u^H < 2^-bits H,
// the word's error stays below 3K 2^-12 ulp. So the sum is within
// 2/(1 - u) + 1 + 3K 2^-12 ulp.
template <const auto& c, int K, int bits, Signs S>
auto Horner(const std::remove_cvref_t<decltype(c[0])>& u) {
    constexpr int N = std::remove_cvref_t<decltype(c[0])>::kLimbs;
    static_assert(K <= int(c.size()) && K >= 2 && (S == Signs::alternating || bits >= 1));
    constexpr Tail tail = PlanTail(c, K, bits, S == Signs::plus);
    auto p = c[K - 1];
    if constexpr (tail.H < K - 1) {
        static constexpr auto kWords = TailWords(c, tail);
        uint64_t word = kWords[K - 1];
        for (int n = K - 1; n-- > tail.H;) {
            uint64_t t = uint64_t((U128(u.w[N - 2]) * word) >> 64);
            word = S == Signs::plus ? kWords[n] + t : kWords[n] - t;
        }
        p = FromScaled<N>(word, -64 - tail.s);
    }
    for (int n = tail.H < K - 1 ? tail.H : K - 1; n-- > 1;) p = Combine<S>(c[n], FractionProduct(u, p));
    return Combine<S>(c[0], MulByFraction(u, p));
}

// ----- rounding to the extended format ------------------------------------

// v * 2^scale (v read as an integer, not 0) as RoundPack takes it: the 64
// bits from v's top bit down, the 64 guard bits below them, and whether any
// bit below those is set.
struct Split {
    long exponent;  // biased
    uint64_t significand;
    uint64_t guard;
    bool sticky;
};

template <int N>
Split SplitAtTop(const Fixed<N>& v, long top, long scale) {
    return {top + scale + kExtendedBias, BitsAt(v.w.data(), N, top - 63), BitsAt(v.w.data(), N, top - 127),
            AnyBitBelow(v.w.data(), N, top - 127)};
}

FieldsResult Rounded(const Split& s, bool negative) {
    return RoundPack(negative, int(s.exponent), s.significand, s.guard | (s.sticky ? 1 : 0));
}

// The extended value nearest to v * 2^scale, ties to even, subnormal below
// 2^-16382; overflow beyond the largest finite value; +0 for v = 0.
template <int N>
FieldsResult RoundToExtended(const Fixed<N>& v, long scale, bool negative) {
    long top = TopBit(v.w.data(), N);
    if (top < 0) return {};
    return Rounded(SplitAtTop(v, top, scale), negative);
}

// Whether v +- error rounds as v does, judged from its guard bits G alone,
// the last of weight 2^below in ulps, for a value kept normal: when G stays
// at least error + 2 of its units (error in them rounded up, and the bits
// below G) from 0, from the half 2^63 and from 2^64, every value in the
// interval has v's significand, so its top bit, and rounds the same way.
// False when it cannot tell, or when the error reaches 2^62 units or more.
constexpr bool FarFromRoundingBoundaries(uint64_t guard, long below, uint64_t error) {
    constexpr uint64_t kHalf = uint64_t(1) << 63;
    if (below < -62 || (below < 0 && (error >> (62 + below)) != 0)) return false;
    const uint64_t reach = (below >= 0 ? (below < 64 ? error >> below : 0) : error << -below) + 2;
    const uint64_t offset = guard & ~kHalf;  // G above the boundary below it
    return offset >= reach && offset <= kHalf - reach;
}

// The first attempt's common case of Settle below, straight-line: a result
// that is normal and below the top binade, with v's guard bits far from the
// rounding boundaries. False when it does not apply.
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
    // The top binade is left to the careful rounding: it alone decides overflow.
    if (exponent < 1 || exponent >= kExtendedMaxExponent || !FarFromRoundingBoundaries(guard, top - 127, error))
        return false;
    // With the guard bits that far from the half, the bits below them cannot
    // change the rounding: they are left out.
    out = RoundPack(negative, int(exponent), uint64_t(bits >> 64), guard);
    return true;
}

// Rounds v * 2^scale if the whole interval v +- error rounds alike; with
// lastTry the centre's rounding is taken anyway.
template <int N>
[[gnu::noinline]] bool SettleCarefully(const Fixed<N>& v, uint64_t error, long scale, bool negative, bool lastTry,
                                       ElementaryResult& out) {
    long top = TopBit(v.w.data(), N);
    if (top < 0 && !lastTry) return false;
    const Split split = top < 0 ? Split{} : SplitAtTop(v, top, scale);
    const FieldsResult result = top < 0 ? FieldsResult{} : Rounded(split, negative);
    if (!lastTry && !(split.exponent >= 1 && FarFromRoundingBoundaries(split.guard, top - 127, error))) {
        Fixed<N> e;
        e.w[0] = error;
        if (Less(v, e)) return false;
        if (!(RoundToExtended(Sub(v, e), scale, negative) == result)) return false;
        if (!(RoundToExtended(Add(v, e), scale, negative) == result)) return false;
    }
    out = result;
    return true;
}

// Settles v as SettleCarefully does, trying the straight-line test first on
// three limbs (the careful test is kept out of line: it is seldom needed).
template <int N>
bool Settle(const Fixed<N>& v, uint64_t error, long scale, bool negative, bool lastTry, ElementaryResult& out) {
    if constexpr (N == 3) {
        if (!lastTry && SettleQuickly(v, error, scale, negative, out)) return true;
    }
    return SettleCarefully(v, error, scale, negative, lastTry, out);
}

constexpr ExtendedFields kOne{false, kExtendedBias, uint64_t(1) << 63};

// ----- ln -----------------------------------------------------------------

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

// ln x = e ln 2 - ln c_j - ln d_i + ln(1 + y): the error of ln(1 + y), each
// table entry 1 ulp and e ln 2 1.01 ulp.
template <int N>
Fixed<N> LnFromReduction(const LnReduction& r, const Fixed<N>& lnYPlusOne) {
    Fixed<N> lnM = Add(Add(FromConstant<N>(0, tables::kLnFirst[r.j]), FromConstant<N>(0, tables::kLnSecond[r.i])),
                       lnYPlusOne);
    if (r.e > 0) return Add(TimesLn2<N>(uint64_t(r.e)), lnM);
    if (r.e < 0) return Sub(TimesLn2<N>(uint64_t(-r.e)), lnM);  // ln m < ln 2
    return lnM;
}

// Errors of ln(1 + y) in ulps: the series 3.01 and 0.5 left out, y times it
// and a truncation 1.01; with the rest within 4.1, bounded by 8.
template <int N>
bool LnAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    const LnReduction r = ReduceForLn(x);
    Fixed<N> y = FromScaled<N>(r.y, -91);
    constexpr int K = kLogReciprocals<N>.size();
    Fixed<N> v = LnFromReduction(r, Mul(y, Horner<kLogReciprocals<N>, K, 11, Signs::alternating>(y)));
    return Settle(v, 8, -Fixed<N>::kFractionBits, r.e < 0, lastTry, out);
}

// ----- the first attempt's series ---------------------------------------

// The first attempt computes ln(1 + y) and e^r - 1 for y, r < 2^-11.97 to
// about 2^-98 only, with the higher terms in one 64-bit word p (units 2^-64)
// and three products of 128 bits; that still leaves some 30 bits beyond the
// result's 64 for results above 2^-30 or so, and the rest go on to the next
// attempt. The word's Horner steps p = c(n) +- floor(h p / 2^64), with h the
// top 64 fraction bits of the argument, each add below 3 units (c(n)
// truncated, the product truncated, and h short of the argument by below
// 2^-64, times p < 1) to the argument times the error so far: the word is
// within 3.001 units.

// The coefficients floor(2^64 / (n+1)) of ln(1 + y) and floor(2^64 / n!) of e^r.
constexpr std::array<uint64_t, 8> kLnWords = {0, 0, ~uint64_t(0) / 3, uint64_t(1) << 62, ~uint64_t(0) / 5,
                                              ~uint64_t(0) / 6, ~uint64_t(0) / 7, uint64_t(1) << 61};
constexpr std::array<uint64_t, 8> kExpWords = {0, 0, 0, ~uint64_t(0) / 6, ~uint64_t(0) / 24, ~uint64_t(0) / 120,
                                               ~uint64_t(0) / 720, ~uint64_t(0) / 5040};

constexpr uint64_t MulHigh(uint64_t a, uint64_t b) { return uint64_t((U128(a) * b) >> 64); }

// a b / 2^128 short by below 3: the cross products' low halves and a0 b0 left out.
constexpr U128 MulHighRoughly(U128 a, U128 b) {
    const uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64), b0 = uint64_t(b), b1 = uint64_t(b >> 64);
    return U128(a1) * b1 + ((U128(a1) * b0) >> 64) + ((U128(a0) * b1) >> 64);
}

// floor(a w / 2^64), exactly.
constexpr U128 MulByWord(U128 a, uint64_t w) {
    return U128(uint64_t(a >> 64)) * w + ((U128(uint64_t(a)) * w) >> 64);
}

// ln(1 + y) = y - y (y p1), p1 = 1/2 - y p2, p2 = 1/3 - y/4 + ... - y^5/8 in
// the word, for the fraction y (units 2^-128) below 2^-11.97. Errors in ulps
// of 2^-128: p2 3.001 2^64; p1 y times that and 1 (truncated) below
// 3.001 2^52.03 + 1; y p1 3.001 2^40.06 + 4 (a rough product), y (y p1)
// 3.001 2^28.09 + 4, and the terms left out below y^9/9 < 2^17.1: within
// 2^29.7.
U128 LnOfOnePlusQuickly(U128 y) {
    const uint64_t h = uint64_t(y >> 64);
    uint64_t p = kLnWords[7];
    for (int n = 6; n >= 2; --n) p = kLnWords[n] - MulHigh(h, p);
    const U128 p1 = (U128(1) << 127) - MulByWord(y, p);
    return y - MulHighRoughly(y, MulHighRoughly(y, p1));
}

// e^r - 1 = r + r (r p2), p2 = 1/2 + r p3, p3 = 1/3! + r/4! + ... + r^4/7! in
// the word, for the fraction r below 2^-12; the errors as for ln above, r^8/8!
// 1.001 < 2^16.7 left out: within 2^29.6 ulps.
U128 ExpMinusOneQuickly(U128 r) {
    const uint64_t h = uint64_t(r >> 64);
    uint64_t p = kExpWords[7];
    for (int n = 6; n >= 3; --n) p = kExpWords[n] + MulHigh(h, p);
    const U128 p2 = (U128(1) << 127) + MulByWord(r, p);
    return r + MulHighRoughly(r, MulHighRoughly(r, p2));
}

// ln x reduced as LnAttempt reduces it, ln(1 + y) as above: within 2^29.7 +
// 3.01 ulps, bounded by 2^30. Only the straight-line rounding is tried.
bool LnQuickly(ExtendedFields x, ElementaryResult& out) {
    const LnReduction r = ReduceForLn(x);
    const Fixed<3> v = LnFromReduction(r, FromParts(0, LnOfOnePlusQuickly(r.y << 37)));
    return SettleQuickly(v, uint64_t(1) << 30, -128, r.e < 0, out);
}

// ----- exp ----------------------------------------------------------------

// e^x = 2^k e^r with k = floor(x / ln 2), r = x - k ln 2 in [0, ln 2). Errors
// in ulps: x 1 (truncated), k ln 2 1.01, ln 2 taken off at most twice 2, so r
// within 4.01.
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
// r'' < 2^-12, and e^r'' by its Taylor series. Errors in ulps: r 4.01, so
// e^r'' 4.02 from it; the series 3.01 and 1.01 left out, so e^r'' within
// 8.04; the product of the two table entries (each within 1, below 2) 4.02;
// the whole product 2 * 8.04 + 4.03 + 1: within 21.2, bounded by 32.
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
    return Settle(Mul(q, p), 32, k - F, false, lastTry, out);
}

// e^x reduced as ExpAttempt reduces it, e^r'' - 1 = s by ExpMinusOneQuickly and
// (1 + t1)(1 + t2)(1 + s) = 1 + q + s + q s, q = t1 + t2 + t1 t2, all below 3.
// Errors in ulps: q 6.02 (the entries 1 each, times 1 + the other below 2,
// and a rough product 3), times 1 + s; s 2^29.6 and e^r'' 4.02 from r, times
// 1 + q below 2; q s 3: within 2^30.61, bounded by 2^31.
bool ExpQuickly(ExtendedFields x, ElementaryResult& out) {
    long k;
    const Fixed<3> r = ReduceForExp<3>(x, k);
    const uint64_t lead = r.w[1];
    const U128 t1 = FractionOf(FromConstant<3>(0, tables::kExpSixtyFourths[lead >> 58]));
    const U128 t2 = FractionOf(FromConstant<3>(0, tables::kExpFourThousandths[(lead >> 52) & 63]));
    const U128 q = t1 + t2 + MulHighRoughly(t1, t2);  // below 1, as the product below 2 = e^(ln 2)
    const U128 s = ExpMinusOneQuickly(FractionOf(r) & ((U128(1) << 116) - 1));
    const Fixed<3> v = Add(Add(FromParts(1, q), FromParts(0, s)), FromParts(0, MulHighRoughly(q, s)));
    return SettleQuickly(v, uint64_t(1) << 31, k - 128, false, out);
}

// ----- cos ----------------------------------------------------------------

// Limb capacity of the reduction window and the bits of 2/pi it may use.
constexpr int kMaxWindow = 64;
constexpr long kTwoOverPiBitCount = 64L * sizeof(constants::kTwoOverPiBits) / 8;

// Bits i .. i+63 of 2/pi (bit i weighs 2^-i; bits before the point are 0).
uint64_t TwoOverPiBits(long i) {
    long index = i - 1;
    long limb = index >> 6;  // rounded down
    int offset = int(index & 63);
    auto at = [](long j) {
        return j >= 0 && j < long(sizeof(constants::kTwoOverPiBits) / 8) ? constants::kTwoOverPiBits[j]
                                                                         : uint64_t(0);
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
    bool precise = true;    // rm within its bound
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

// cos(q pi/2 + r): +-cos r for even q, +-sin r for odd q; cos r = 1 - u/2!
// + u^2/4! ..., sin r = r (1 - u/3! + ...), u = r^2. Errors in ulps: rm 5.2,
// u = r^2 (2 rm 5.2 2^-2z + 1 with |r| = rm 2^-z <= 0.79) 10.5; the cosine
// series 6.3 (u <= 0.62), 2 left out and half of u's: 13.6; the sine series
// 6.3, 2 and a sixth of u's: 10.1, times rm 1.58 * 10.1 + 5.2 + 1: 22.2;
// bounded by 64 (sin r at the scale of r). Before the last try, |x| < 2^14 is
// reduced near zero.
template <int N>
bool CosAttempt(ExtendedFields x, bool lastTry, ElementaryResult& out) {
    constexpr long F = Fixed<N>::kFractionBits;
    Angle<N> r = !lastTry && x.exponent < kExtendedBias + 14 ? ReduceNearZero<N>(x) : ReduceAnywhere<N>(x);
    if (!r.precise && !lastTry) return false;
    Fixed<N> u = Mul(r.rm, r.rm);
    if (r.z != 0) {
        Fixed<N> shifted;
        for (int i = 0; i < N; ++i) shifted.w[i] = BitsAt(u.w.data(), N, 64L * i + 2 * r.z);
        u = shifted;
    }
    if (r.quadrant % 2 == 0) {
        Fixed<N> c = Horner<kTaylor<N, Taylor::cos>, kTaylor<N, Taylor::cos>.size(), 0, Signs::alternating>(u);
        return Settle(c, 64, -F, r.quadrant == 2, lastTry, out);
    }
    Fixed<N> s = Mul(r.rm, Horner<kTaylor<N, Taylor::sin>, kTaylor<N, Taylor::sin>.size(), 0, Signs::alternating>(u));
    return Settle(s, 64, -F - r.z, (r.quadrant == 1) != r.negative, lastTry, out);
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
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) {
        if constexpr (N == 3) return LnQuickly(x, out);
        return LnAttempt<N>(x, lastTry, out);
    }
};
template <int N>
struct ExpAt {
    static bool Run(ExtendedFields x, bool lastTry, ElementaryResult& out) {
        if constexpr (N == 3) return ExpQuickly(x, out);
        return ExpAttempt<N>(x, lastTry, out);
    }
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
