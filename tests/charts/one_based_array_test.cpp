// OneBasedArray's bounds where the build checks them (the sanitizer build):
// an index beside the array, which would read a neighbouring member array
// without AddressSanitizer noticing, ends the run with the index named.
#include "charts/one_based_array.h"

#include <gtest/gtest.h>

namespace {

// Two member arrays side by side, as the programs' tables are: B[0] is
// where A[7] is stored, B[8] is past the end of both.
struct TwoColumns {
    charts::OneBasedArray<int, 7> A = {1, 2, 3, 4, 5, 6, 7};
    charts::OneBasedArray<int, 7> B = {10, 20, 30, 40, 50, 60, 70};
};

TEST(OneBasedArray, EntriesFromOne) {
    const TwoColumns t;
    EXPECT_EQ(t.A[1], 1);
    EXPECT_EQ(t.A[7], 7);
    EXPECT_EQ(t.B[1], 10);
    EXPECT_EQ(t.B.First(3).size(), 3u);
    EXPECT_EQ(t.B.First(3).back(), 30);
}

// An index the compiler cannot see through, so that no out-of-bounds
// warning is given for the build that does not check.
int Opaque(int i) {
    volatile int index = i;
    return index;
}

TEST(OneBasedArrayDeathTest, AnIndexBesideTheArrayEndsTheRun) {
    if (!charts::kCheckedBounds)
        GTEST_SKIP() << "bounds are checked only with _GLIBCXX_ASSERTIONS (make test-sanitize)";
    TwoColumns t;
    EXPECT_DEATH(static_cast<void>(t.B[Opaque(0)]), "index 0 outside 1\\.\\.7");  // would read A[7]
    EXPECT_DEATH(static_cast<void>(t.A[Opaque(8)]), "index 8 outside 1\\.\\.7");  // would read B[1]
    EXPECT_DEATH(t.B[Opaque(-1)] = 0, "index -1 outside 1\\.\\.7");               // would write A[6]
    EXPECT_DEATH(static_cast<void>(t.A.First(Opaque(8))), "index 8 outside 0\\.\\.7");
    EXPECT_EQ(t.B.First(Opaque(0)).size(), 0u);
    EXPECT_EQ(t.B[Opaque(7)], 70);
}

}  // namespace
