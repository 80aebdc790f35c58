// The square root, correctly rounded: the integer square root of the
// significand scaled to 128 bits, rounded by its remainder.
#include <bit>
#include <cstdint>

#include "numbers/elementary/elementary.h"
#include "numbers/round_pack.h"
#include "numbers/uint128.h"

namespace numbers {
namespace {

struct IntegerRoot {
    std::uint64_t root;  // floor(sqrt(N))
    U128 remainder;      // N - root^2, at most 2 root
};

// The square root of N in [2^126, 2^128), digit by digit in base 4:
// the remainder of the root so far stays N's leading digits minus its square.
IntegerRoot SquareRoot(U128 N) {
    std::uint64_t root = 0;
    U128 remainder = 0;
    for (int i = 0; i < 64; ++i) {
        remainder = (remainder << 2) | (N >> 126);
        N <<= 2;
        const U128 trial = (U128{root} << 2) | 1;  // (2 root + 1)^2 - (2 root)^2
        root <<= 1;
        if (remainder >= trial) {
            remainder -= trial;
            root |= 1;
        }
    }
    return {root, remainder};
}

}  // namespace

ElementaryResult SqrtFields(ExtendedFields x) {
    if (x.significand == 0) return {x};
    if (x.negative) return {{}, ArithmeticFault::invalidOperation};
    // x = m 2^e with m in [2^63, 2^64), then N = m 2^k with k = 63 or 64, so
    // that e - k is even: sqrt x = sqrt(N) 2^((e - k) / 2), sqrt(N) in
    // [2^63, 2^64).
    const int shift = std::countl_zero(x.significand);
    const std::uint64_t m = x.significand << shift;
    const int e = ScaleOf(x) - shift;
    const int k = (e & 1) != 0 ? 63 : 64;
    const IntegerRoot r = SquareRoot(U128{m} << k);
    // sqrt(N) = root + f with f > 1/2 exactly when the remainder exceeds the
    // root ((root + 1/2)^2 = root^2 + root + 1/4); never f = 1/2.
    const std::uint64_t extra = r.remainder > r.root ? (std::uint64_t{1} << 63) | 1 : r.remainder != 0 ? 1 : 0;
    return RoundPack(false, (e - k) / 2 + kExtendedBias + 63, r.root, extra);
}

}  // namespace numbers
