// The series of the elementary functions: Taylor coefficients made at
// compile time, and Horner's rule over them with the higher terms in one
// 64-bit word.
// Conventions: as fixed_point.h; a coefficient table c holds c(0) .. c(K-1)
// of the argument's powers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "numbers/elementary/fixed_point.h"

namespace numbers::elementary {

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
// rule, for u < 2^-bits and falling coefficients with c(2) <= 1/2 (for plus,
// bits >= 1 and each coefficient at most half the one before): within
// 2/(1 - u) + 1 + 3K 2^-12 ulp, derived in docs/elementary-error-bounds.md.
// The partial sums from n = H on (PlanTail) are taken in one 64-bit word.
// Each instance serves one attempt, into which it is made inline.
template <const auto& c, int K, int bits, Signs S>
[[gnu::always_inline]] inline auto Horner(const std::remove_cvref_t<decltype(c[0])>& u) {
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

}  // namespace numbers::elementary
