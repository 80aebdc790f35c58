// Fixed-size arrays indexed from 1, as the programs' tables, per-kind arrays,
// grid nodes and difference systems are: entry i of an array of N places is
// a[i] for i = 1..N. The only shift to the storage's 0-based places is here.
// Arrays indexed by a node or pixel-column number that starts at 0 stay
// std::array.
#pragma once

#include <array>
#include <initializer_list>
#include <span>

namespace charts {

template <typename T, int N>
class OneBasedArray {
public:
    OneBasedArray() = default;
    // Entries 1, 2, ... from the list, at most N of them; the rest
    // value-initialised.
    OneBasedArray(std::initializer_list<T> values) {
        int i = 1;
        for (const T& value : values) {
            if (i > N) break;
            (*this)[i++] = value;
        }
    }

    T& operator[](int i) { return entries_[i - 1]; }
    const T& operator[](int i) const { return entries_[i - 1]; }

    // Entries 1..count in order, for a routine that reads a run of them.
    std::span<const T> First(int count) const {
        return std::span<const T>(entries_.data(), static_cast<std::size_t>(count));
    }

private:
    std::array<T, N> entries_{};
};

}  // namespace charts
