// Fixed-size arrays indexed from 1, as the programs' tables, per-kind arrays,
// grid nodes and difference systems are: entry i of an array of N places is
// a[i] for i = 1..N. The only shift to the storage's 0-based places is here.
// Arrays indexed by a node or pixel-column number that starts at 0 stay
// std::array. Where the standard library checks its bounds
// (_GLIBCXX_ASSERTIONS, as in the sanitizer build), so does this: an index
// outside 1..N ends the program with a message instead of reaching into the
// memory beside the array, a neighbouring member array's, where
// AddressSanitizer sees nothing wrong.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <span>

namespace charts {

#ifdef _GLIBCXX_ASSERTIONS
inline constexpr bool kCheckedBounds = true;
#else
inline constexpr bool kCheckedBounds = false;
#endif

// The end of a run that indexed outside an array: a fault of the code.
[[noreturn]] inline void IndexOutsideArray(int i, int first, int last) {
    std::fprintf(stderr, "OneBasedArray: index %d outside %d..%d\n", i, first, last);
    std::abort();
}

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

    T& operator[](int i) {
        Check(i, 1);
        return entries_[i - 1];
    }
    const T& operator[](int i) const {
        Check(i, 1);
        return entries_[i - 1];
    }

    // Entries 1..count in order, for a routine that reads a run of them.
    std::span<const T> First(int count) const {
        Check(count, 0);
        return std::span<const T>(entries_.data(), static_cast<std::size_t>(count));
    }

private:
    static void Check(int i, int first) {
        if constexpr (kCheckedBounds) {
            if (i < first || i > N) IndexOutsideArray(i, first, N);
        }
    }

    std::array<T, N> entries_{};
};

}  // namespace charts
