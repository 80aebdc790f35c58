// The careful rounding of the elementary functions' results: v split at its
// top bit for RoundPack, and the interval v +- error rounded at both ends
// when its guard bits alone cannot tell.
#include "numbers/elementary/evaluation.h"

namespace numbers::elementary {
namespace {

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

}  // namespace

template <int N>
bool SettleCarefully(const Fixed<N>& v, uint64_t error, long scale, bool negative, bool lastTry,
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

template bool SettleCarefully<3>(const Fixed<3>&, uint64_t, long, bool, bool, ElementaryResult&);
template bool SettleCarefully<6>(const Fixed<6>&, uint64_t, long, bool, bool, ElementaryResult&);
template bool SettleCarefully<12>(const Fixed<12>&, uint64_t, long, bool, bool, ElementaryResult&);

}  // namespace numbers::elementary
