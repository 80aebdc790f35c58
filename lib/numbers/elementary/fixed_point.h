// Unsigned fixed-point numbers for the elementary functions and their
// arithmetic, every step truncating.
// Conventions: Fixed<N> has N 64-bit limbs, least significant first, of which
// the top one is the integer part, so F = 64(N-1) fraction bits; an "ulp" is
// 2^-F. Each operation states how far below the exact result it may fall (a
// truncation is below 1 ulp); docs/elementary-error-bounds.md adds these up
// for each function. Fixed<3>, the first attempt's size, has straight-line
// versions of the common operations that treat its two fraction limbs as one
// 128-bit word; the first attempt's shorter series also use the 128-bit word
// helpers at the end.
#pragma once

#include <array>
#include <cstdint>

#include "numbers/uint128.h"

namespace numbers::elementary {

using std::uint64_t;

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
inline Fixed<3> Multiple<3>(uint64_t integerPart, const uint64_t* fraction, uint64_t k) {
    const U128 low = U128(fraction[2]) * k;
    const U128 middle = U128(fraction[1]) * k + uint64_t(low >> 64);
    const U128 high = U128(fraction[0]) * k + uint64_t(middle >> 64);
    return FromParts(integerPart * k + uint64_t(high >> 64), high << 64 | uint64_t(middle));
}

// u p for fractions u, p < 1, truncated: below 1 ulp off.
template <int N>
Fixed<N> FractionProduct(const Fixed<N>& u, const Fixed<N>& p) {
    Fixed<N> r;
    ProductLimbs<N - 1>(u.w.data(), p.w.data(), N - 1, N - 1, r.w.data());
    return r;
}

inline Fixed<3> FractionProduct(const Fixed<3>& u, const Fixed<3>& p) {
    return FromParts(0, MulHigh(FractionOf(u), FractionOf(p)));
}

// ----- the first attempt's 128-bit words --------------------------------

constexpr uint64_t MulHigh(uint64_t a, uint64_t b) { return uint64_t((U128(a) * b) >> 64); }

// a b / 2^128 short by below 3: the cross products' low halves and a0 b0 left out.
constexpr U128 MulHighRoughly(U128 a, U128 b) {
    const uint64_t a0 = uint64_t(a), a1 = uint64_t(a >> 64), b0 = uint64_t(b), b1 = uint64_t(b >> 64);
    return U128(a1) * b1 + ((U128(a1) * b0) >> 64) + ((U128(a0) * b1) >> 64);
}

// floor(a w / 2^64), exactly.
constexpr U128 MulByWord(U128 a, uint64_t w) { return U128(uint64_t(a >> 64)) * w + ((U128(uint64_t(a)) * w) >> 64); }

}  // namespace numbers::elementary
