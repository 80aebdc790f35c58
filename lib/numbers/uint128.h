// The unsigned 128-bit integer the number model computes exact intermediate
// results in, and the helpers its arithmetic, the elementary functions and the
// decimal conversions share.
// Conventions: bit 0 is the least significant.
#pragma once

#include <bit>
#include <cstdint>

namespace numbers {

using U128 = unsigned __int128;

// The number of zero bits above the highest set one: 128 for 0.
constexpr int LeadingZeros(U128 x) {
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

// value shifted right by count, with every bit shifted out folded into bit 0,
// so that a nonzero remainder is never lost to a rounding that follows.
constexpr U128 ShiftRightJam(U128 value, std::int64_t count) {
    if (count <= 0) return value;
    if (count >= 128) return value != 0 ? 1 : 0;
    const bool lost = (value << (128 - count)) != 0;
    return (value >> count) | (lost ? 1 : 0);
}

}  // namespace numbers
