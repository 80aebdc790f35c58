// Natural: a non-negative integer of any size, for the exact decimal
// conversions (decimal.cpp), which hold a value as a ratio of two of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numbers/uint128.h"

namespace numbers {

// 64-bit limbs, least significant first, never a zero limb at the top (zero
// has no limbs).
class Natural {
public:
    using Limb = std::uint64_t;
    struct Division;

    Natural() = default;
    explicit Natural(Limb value) {
        if (value != 0) limbs_.push_back(value);
    }

    // The integer the decimal digits spell, 19 at a time.
    static Natural FromDigits(std::string_view digits);
    // 5^n, n >= 0.
    static Natural PowerOfFive(std::int64_t n);

    bool IsZero() const { return limbs_.empty(); }
    std::int64_t BitLength() const;

    // this = this * factor + addend
    void MultiplyAdd(Limb factor, Limb addend);
    // this = this * 2^bits (nothing for bits <= 0).
    void ShiftLeft(std::int64_t bits);
    Natural Squared() const;
    friend Natural Product(const Natural& a, const Natural& b);
    // Quotient and remainder by a nonzero divisor.
    Division DivideBy(Natural divisor) const;
    // -1, 0 or 1 as a is below, equal to or above b.
    friend int Compare(const Natural& a, const Natural& b);

    // The 128 bits from bit `from` up: (this >> from) mod 2^128.
    U128 BitsFrom(std::int64_t from) const;
    // Whether any bit below bit `below` is set.
    bool AnyBitBelow(std::int64_t below) const;
    // Decimal digits, none for zero.
    std::string ToDecimal() const;

private:
    Limb LimbAt(std::size_t i) const { return i < limbs_.size() ? limbs_[i] : 0; }
    void Trim();
    // this = this / divisor; returns the remainder.
    Limb DivideSmall(Limb divisor);
    // Subtracts q * divisor from the n + 1 limbs of `window` (n = divisor's
    // limb count); when that goes below zero, adds the divisor back once and
    // returns q - 1 instead of q.
    static Limb SubtractMultiple(Limb* window, const std::vector<Limb>& divisor, Limb q);

    std::vector<Limb> limbs_;
};

struct Natural::Division {
    Natural quotient;
    Natural remainder;
};

Natural Product(const Natural& a, const Natural& b);
int Compare(const Natural& a, const Natural& b);

}  // namespace numbers
