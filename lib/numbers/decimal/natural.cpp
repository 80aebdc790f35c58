// Natural's arithmetic: schoolbook products and squares, long division one
// limb at a time, and the conversions to and from decimal digits.
#include "numbers/decimal/natural.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace numbers {
namespace {

constexpr Natural::Limb kFiveTo27 = 7450580596923828125ull;  // the largest power of 5 in a limb
constexpr Natural::Limb kTenTo19 = 10000000000000000000ull;  // the largest power of 10 in a limb

}  // namespace

// The integer the decimal digits spell, 19 at a time.
Natural Natural::FromDigits(std::string_view digits) {
    Natural n;
    n.limbs_.reserve(digits.size() / 19 + 1);
    for (std::size_t start = 0; start < digits.size(); start += 19) {
        const std::size_t length = std::min<std::size_t>(19, digits.size() - start);
        Limb chunk = 0;
        Limb scale = 1;
        for (std::size_t i = start; i < start + length; ++i) {
            chunk = chunk * 10 + static_cast<Limb>(digits[i] - '0');
            scale *= 10;
        }
        n.MultiplyAdd(scale, chunk);
    }
    return n;
}

std::int64_t Natural::BitLength() const {
    if (limbs_.empty()) return 0;
    return 64 * static_cast<std::int64_t>(limbs_.size()) - std::countl_zero(limbs_.back());
}

void Natural::MultiplyAdd(Limb factor, Limb addend) {
    Limb carry = addend;
    for (Limb& limb : limbs_) {
        const U128 product = static_cast<U128>(limb) * factor + carry;
        limb = static_cast<Limb>(product);
        carry = static_cast<Limb>(product >> 64);
    }
    if (carry != 0) limbs_.push_back(carry);
    Trim();
}

// 5^n: (5^27)^(n / 27) by repeated squaring, then 5^(n mod 27).
Natural Natural::PowerOfFive(std::int64_t n) {
    Natural power(1);
    const std::int64_t q = n / 27;
    for (int bit = 63 - std::countl_zero(static_cast<std::uint64_t>(q)); bit >= 0; --bit) {
        power = power.Squared();
        if (((q >> bit) & 1) != 0) power.MultiplyAdd(kFiveTo27, 0);
    }
    Limb rest = 1;
    for (n %= 27; n > 0; --n) rest *= 5;
    power.MultiplyAdd(rest, 0);
    return power;
}

// this^2: each cross product once, doubled, then the squares added.
Natural Natural::Squared() const {
    const std::size_t n = limbs_.size();
    Natural square;
    if (n == 0) return square;
    std::vector<Limb>& r = square.limbs_;
    r.assign(2 * n, 0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Limb carry = 0;
        for (std::size_t j = i + 1; j < n; ++j) {
            const U128 t = static_cast<U128>(limbs_[i]) * limbs_[j] + r[i + j] + carry;
            r[i + j] = static_cast<Limb>(t);
            carry = static_cast<Limb>(t >> 64);
        }
        r[i + n] = carry;
    }
    Limb shifted = 0;  // the bit doubling moves into the next limb
    Limb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const U128 diagonal = static_cast<U128>(limbs_[i]) * limbs_[i];
        for (int half = 0; half < 2; ++half) {
            Limb& limb = r[2 * i + half];
            const Limb doubled = limb << 1 | shifted;
            shifted = limb >> 63;
            const U128 sum = static_cast<U128>(doubled) + static_cast<Limb>(diagonal >> (64 * half)) + carry;
            limb = static_cast<Limb>(sum);
            carry = static_cast<Limb>(sum >> 64);
        }
    }
    square.Trim();
    return square;
}

Natural Product(const Natural& a, const Natural& b) {
    Natural product;
    if (a.IsZero() || b.IsZero()) return product;
    product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
    for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
        Natural::Limb carry = 0;
        for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
            const U128 t = static_cast<U128>(a.limbs_[i]) * b.limbs_[j] + product.limbs_[i + j] + carry;
            product.limbs_[i + j] = static_cast<Natural::Limb>(t);
            carry = static_cast<Natural::Limb>(t >> 64);
        }
        product.limbs_[i + b.limbs_.size()] = carry;
    }
    product.Trim();
    return product;
}

void Natural::ShiftLeft(std::int64_t bits) {
    if (limbs_.empty() || bits <= 0) return;
    const int rest = static_cast<int>(bits % 64);
    if (rest != 0) {
        Limb carry = 0;
        for (Limb& limb : limbs_) {
            const Limb out = limb >> (64 - rest);
            limb = limb << rest | carry;
            carry = out;
        }
        if (carry != 0) limbs_.push_back(carry);
    }
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 64), 0);
}

U128 Natural::BitsFrom(std::int64_t from) const {
    const std::size_t word = static_cast<std::size_t>(from / 64);
    const int rest = static_cast<int>(from % 64);
    const U128 low = LimbAt(word) | static_cast<U128>(LimbAt(word + 1)) << 64;
    if (rest == 0) return low;
    return low >> rest | static_cast<U128>(LimbAt(word + 2)) << (128 - rest);
}

bool Natural::AnyBitBelow(std::int64_t below) const {
    const std::size_t word = static_cast<std::size_t>(below / 64);
    for (std::size_t i = 0; i < word && i < limbs_.size(); ++i) {
        if (limbs_[i] != 0) return true;
    }
    const int rest = static_cast<int>(below % 64);
    return rest != 0 && (LimbAt(word) & ((Limb{1} << rest) - 1)) != 0;
}

int Compare(const Natural& a, const Natural& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
        if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
}

std::string Natural::ToDecimal() const {
    Natural rest = *this;
    std::vector<Limb> groups;  // base 10^19, least significant first
    while (!rest.IsZero()) groups.push_back(rest.DivideSmall(kTenTo19));
    std::string text;
    for (std::size_t g = groups.size(); g-- > 0;) {
        char group[19];
        Limb value = groups[g];
        for (int i = 18; i >= 0; --i, value /= 10) group[i] = static_cast<char>('0' + value % 10);
        int first = 0;
        if (g + 1 == groups.size()) {
            while (first < 18 && group[first] == '0') ++first;
        }
        text.append(group + first, group + 19);
    }
    return text;
}

void Natural::Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

Natural::Limb Natural::DivideSmall(Limb divisor) {
    Limb remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
        const U128 part = static_cast<U128>(remainder) << 64 | limbs_[i];
        limbs_[i] = static_cast<Limb>(part / divisor);
        remainder = static_cast<Limb>(part % divisor);
    }
    Trim();
    return remainder;
}

Natural::Limb Natural::SubtractMultiple(Limb* window, const std::vector<Limb>& divisor, Limb q) {
    const std::size_t n = divisor.size();
    Limb carry = 0;
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const U128 product = static_cast<U128>(q) * divisor[i] + carry;
        carry = static_cast<Limb>(product >> 64);
        const Limb low = static_cast<Limb>(product);
        const Limb before = window[i];
        window[i] = before - low - borrow;
        borrow = (before < low || before - low < borrow) ? 1 : 0;
    }
    const Limb before = window[n];
    window[n] = before - carry - borrow;
    if (before >= carry && before - carry >= borrow) return q;
    Limb add = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const U128 sum = static_cast<U128>(window[i]) + divisor[i] + add;
        window[i] = static_cast<Limb>(sum);
        add = static_cast<Limb>(sum >> 64);
    }
    window[n] += add;
    return q - 1;
}

// Long division one limb of quotient at a time: each quotient limb is
// estimated from the top two limbs of the partial remainder and the top limb
// of the divisor (shifted so its top bit is set, which makes the estimate at
// most two too large), refined by the second divisor limb, and settled by the
// multiply-subtract.
Natural::Division Natural::DivideBy(Natural divisor) const {
    if (Compare(*this, divisor) < 0) return {Natural(), *this};
    if (divisor.limbs_.size() == 1) {
        Division result{*this, Natural()};
        result.remainder = Natural(result.quotient.DivideSmall(divisor.limbs_[0]));
        return result;
    }
    const int shift = std::countl_zero(divisor.limbs_.back());
    const std::size_t n = divisor.limbs_.size();
    const std::size_t m = limbs_.size() - n;
    Natural u = *this;
    u.ShiftLeft(shift);
    divisor.ShiftLeft(shift);
    u.limbs_.resize(limbs_.size() + 1, 0);
    const std::vector<Limb>& v = divisor.limbs_;
    Division result;
    result.quotient.limbs_.assign(m + 1, 0);
    for (std::size_t j = m + 1; j-- > 0;) {
        Limb* window = u.limbs_.data() + j;
        const U128 top = static_cast<U128>(window[n]) << 64 | window[n - 1];
        U128 q = top / v[n - 1];
        U128 r = top % v[n - 1];
        while (q >> 64 != 0 || q * v[n - 2] > (r << 64 | window[n - 2])) {
            --q;
            r += v[n - 1];
            if (r >> 64 != 0) break;
        }
        result.quotient.limbs_[j] = SubtractMultiple(window, v, static_cast<Limb>(q));
    }
    result.quotient.Trim();
    u.limbs_.resize(n);
    u.Trim();
    if (shift != 0) {
        for (std::size_t i = 0; i < u.limbs_.size(); ++i) {
            const Limb next = i + 1 < u.limbs_.size() ? u.limbs_[i + 1] : 0;
            u.limbs_[i] = u.limbs_[i] >> shift | next << (64 - shift);
        }
        u.Trim();
    }
    result.remainder = std::move(u);
    return result;
}

}  // namespace numbers
